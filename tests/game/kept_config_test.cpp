// The configuration made by the boot scene serves every later scene: after the boot and the home
// scene, the court scene's own copy (there for a start with --scene) gives way, and the tables
// were read once.
#include "tests/startup/boot_fixture.h"

#include "src/config/orvo_game_config.h"
#include "src/game/register.h"
#include "src/game/shot_effects.h"

#include "engine/anim/register.h"
#include "engine/core/register.h"
#include "engine/input/register.h"
#include "engine/physics/register.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/register.h"
#include "engine/view/register.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

// The services are held by reference across both scene changes, so the checks at the end compare
// the very objects made at boot and not just that some instance exists.
TEST(KeptConfiguration, BootMenuThenTheCourtKeepOneConfigurationReadOnce) {
    BootWorld boot;
    engine::RegisterCoreTypes();
    engine::RegisterViewTypes();
    engine::RegisterAnimTypes();
    engine::RegisterTweenTypes();
    engine::RegisterInputTypes();
    engine::RegisterPhysicsTypes();
    RegisterGameTypes();
    engine::InstallSceneModule();
    engine::InstallViewModule();
    engine::InstallAnimModule();
    engine::InstallPhysicsModule();
    engine::InstallInputModule();
    engine::InstallUIModule();
    engine::InstallTweenModule();
    boot.ServeManifest(boot.PackedManifest());
    boot.ServePackedFiles();
    ASSERT_TRUE(boot.world.LoadScene("boot"));
    ASSERT_TRUE(boot.BootUntilInitialized());
    // The test loads only boot and gameFree itself. Menu is reached by the boot flow, so the wait
    // is on the active scene's name.
    ASSERT_TRUE(boot.world.RunUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 2000));
    engine::Ref<OrvoGameConfig> config = OrvoGameConfig::instance;
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->FinishedLoad());
    // These are exact counts: adding or removing a prefab or sprite in the configuration means
    // changing its number here.
    EXPECT_EQ(config->audiencePrefabs.size(), 4u);
    EXPECT_EQ(config->vsAudienceGroupPrefabs.size(), 2u);
    EXPECT_EQ(config->envPrefabs.size(), 5u);
    EXPECT_EQ(config->goalSprites.size(), 3u);
    EXPECT_TRUE(config->missSprite);
    EXPECT_EQ(config->comboSprites.size(), 5u);
    engine::Ref<EffectController> effects = EffectController::instance;
    ASSERT_TRUE(effects) << "the boot scene's effect service";

    // From here a second configuration and a second effect service come in with the court, and
    // both must yield to the ones held above.
    ASSERT_TRUE(boot.world.LoadScene("gameFree"));
    boot.world.Frames(3);
    EXPECT_EQ(OrvoGameConfig::instance.get(), config.get());
    EXPECT_EQ(engine::FindObjectsOfType<OrvoGameConfig>().size(), 1u);
    EXPECT_EQ(EffectController::instance.get(), effects.get());
    // The log covers the whole run, boot included, so a count of one leaves the court no second
    // read.
    EXPECT_EQ(boot.world.log().Count("OrvoGameConfig.ReadDunksConfig"), 1) << "the tables were read once";
    // This line proves that the court did bring a copy. Without it the pointer checks above would
    // also pass for a court scene that has no configuration at all.
    EXPECT_EQ(boot.world.log().Count("a configuration is loaded already; this copy gives way"), 1);
    EXPECT_EQ(boot.world.log().Count("EffectController component is singleton, Destroying object EffectController"), 1);
}

}  // namespace
}  // namespace swish::testing
