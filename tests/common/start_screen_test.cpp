/*
 * Measures when the splash screen starts loading its scene, given a configuration whose loaded
 * flag the test controls. StartScreen looks at that flag once a second in real time, so the load
 * begins at the first poll after the flag is raised. The last test follows SwitchScreen's static
 * instance as overlays are created and destroyed.
 */
#include "services_fixture.h"

#include "src/common/start_screen.h"
#include "src/config/orvo_game_config.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace swish {
namespace {

using engine::GameObject;

class StartScreenTest : public testing::ServicesTest {
protected:
    // A configuration whose loaded flag the test raises itself.
    OrvoGameConfig* HeldConfig() {
        GameObject* go = GameObject::Create("OrvoGameConfig");
        // Deactivated before the component is added. The static instance is then set by hand, so
        // StartScreen finds this configuration.
        go->SetActive(false);
        auto* cfg = go->AddComponent<OrvoGameConfig>();
        OrvoGameConfig::instance = cfg;
        return cfg;
    }
    // Real time at which the splash began loading the home scene.
    double LoadStartTime(StartScreen* s, double maxSeconds) {
        while (!s->loadStarted() && engine::Time::realtimeSinceStartupAsDouble() < maxSeconds) world().Frame();
        // The limit is an absolute time, not a duration. If loading never starts, the returned
        // time is near that limit and fails the caller's comparison.
        return engine::Time::realtimeSinceStartupAsDouble();
    }
    // The pointer is static, so it is cleared before the world and the configuration object go
    // away.
    void TearDown() override { OrvoGameConfig::instance = nullptr; }
};

TEST_F(StartScreenTest, ConfigReadyBeforeTheSplashLoadsAfterOneSecond) {
    OrvoGameConfig* cfg = HeldConfig();
    cfg->finishedLoad = true;
    engine::Time::SetTimeScale(0);  // real time drives the polls
    auto* splash = engine::Instantiate("UI/Splash")->GetComponent<StartScreen>();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->levelName, "Menu");
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    EXPECT_NEAR(LoadStartTime(splash, start + 5) - start, 1.0, 0.05);
    ASSERT_TRUE(world().RunUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 120));
}

TEST_F(StartScreenTest, ConfigAt2_5sLoadsAtThe3sPoll) {
    OrvoGameConfig* cfg = HeldConfig();
    auto* splash = GameObject::Create("StartScreen")->AddComponent<StartScreen>();
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    world().Seconds(2.5);
    EXPECT_FALSE(splash->loadStarted());
    cfg->finishedLoad = true;
    // The poll at 2 s came too early and the flag went up at 2.5 s, so the next poll at 3 s starts
    // the load.
    EXPECT_NEAR(LoadStartTime(splash, start + 6) - start, 3.0, 0.05);
}

TEST_F(StartScreenTest, SwitchScreenTracksTheLastOverlay) {
    GameObject* a = engine::Instantiate("UI/SwitchScreen");
    GameObject* b = engine::Instantiate("UI/SwitchScreen");
    EXPECT_EQ(SwitchScreen::instance.get(), b->GetComponent<SwitchScreen>());
    world().Frame();
    EXPECT_TRUE(world().log().Contains("SwitchScreen.Start"));
    // Destroying the older overlay must leave the instance alone, because it already points to b.
    // Destroying b then clears it.
    engine::DestroyImmediate(a);
    EXPECT_EQ(SwitchScreen::instance.get(), b->GetComponent<SwitchScreen>());
    engine::DestroyImmediate(b);
    EXPECT_FALSE(SwitchScreen::instance);
    EXPECT_EQ(world().log().Count("SwitchScreen.OnDestroy"), 2);
}

}  // namespace
}  // namespace swish
