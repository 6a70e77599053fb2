// The game as a player starts it: boot.scene against the in-process development servers, on the
// manual clock (tests/support/live_boot.h), through the login, into scenes and dialogs.
#include "tests/support/live_boot.h"

#include "src/common/common_util.h"
#include "src/common/game_links.h"
#include "src/config/orvo_game_config.h"
#include "src/game/shot_effects.h"
#include "src/network/fb_controller.h"
#include "src/network/profile_controller.h"
#include "src/startup/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

TEST(LiveBoot, BootsThroughTheLoginIntoTheMenuEntersScenesAndClicksDialogs) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    EXPECT_TRUE(GameManager::IsInitialized());
    EXPECT_TRUE(game.world().log().Contains("Game.OnInitOK"));
    EXPECT_EQ(game.Posted("LOGIN_SUC"), 1);
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));

    // Into the court and back, the way the game enters scenes (through the scripts).
    ASSERT_TRUE(game.EnterScene("gameFree"));
    EXPECT_NE(engine::GameObject::Find("GameController"), nullptr);
    ASSERT_TRUE(game.EnterScene("Menu"));

    // A level without a layout answers with the message dialog; its button closes it.
    CommonUtil::EnterLevel(999);
    ASSERT_TRUE(game.PumpUntil([&] { return game.ui().Find("/MessageDialog") != nullptr; }, 10));
    EXPECT_EQ(game.ui().TextOf("/MessageDialog/Frame/Message"), "Data Error");
    ASSERT_TRUE(game.Click("/MessageDialog/Frame/ButtonClose"));
    EXPECT_TRUE(game.PumpUntil([&] { return game.ui().Find("/MessageDialog") == nullptr; }, 10));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Menu");
}

// The configuration is made with the boot scene and serves every later scene: after a real
// boot the home scene reads the tables and the templates the boot scene assigned; a second copy
// gives way to the first.
TEST(LiveBoot, TheConfigurationLivesOnInTheMenuAndASecondCopyGivesWay) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    engine::Ref<OrvoGameConfig> config = OrvoGameConfig::instance;
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->FinishedLoad());
    EXPECT_FALSE(config->ballsConfig.empty());
    EXPECT_NE(config->GetEnvCfg(1), nullptr);
    EXPECT_EQ(config->getPlayerById(1)->name(), "player_1");
    ASSERT_NE(config->getPlayerCfg(1), nullptr);
    EXPECT_EQ(config->GetBallPrefabById(999)->name(), "ball_999");
    EXPECT_EQ(config->getPoleById(1)->name(), "pole_1");
    EXPECT_NE(config->getPoleCfg(1), nullptr);
    EXPECT_EQ(config->getLevelCollectPrefab(1)->name(), "level_collect_1");
    EXPECT_EQ(config->ballHolderPrefabs.size(), 1u);
    EXPECT_EQ(config->ballMaterials.size(), 8u) << "one per ball row, in id order";
    EXPECT_EQ(config->GetBallPrefabById(3)->name(), "ball_3");
    EXPECT_TRUE(config->boardMeMat && config->boardOpMat);
    EXPECT_EQ(config->goalSprites.size(), 3u);
    EXPECT_TRUE(config->missSprite);
    EXPECT_EQ(config->comboSprites.size(), 5u);
    EXPECT_EQ(config->audiencePrefabs.size(), 4u);
    EXPECT_EQ(config->vsAudienceGroupPrefabs.size(), 2u);
    EXPECT_EQ(config->envPrefabs.size(), 5u);
    engine::Ref<EffectController> effects = EffectController::instance;
    EXPECT_TRUE(effects) << "the boot scene's effect service";

    engine::Ref<engine::GameObject> copy(engine::GameObject::Create("SecondConfig"));
    copy->AddComponent<OrvoGameConfig>();
    ASSERT_TRUE(game.PumpUntil([&] { return !copy; }, 2));
    EXPECT_EQ(OrvoGameConfig::instance.get(), config.get());

    EXPECT_TRUE(FBController::instance) << "the social account service lives on for the home's FBLogin";

    // The court carries its own configuration and effect service for a start with --scene;
    // after the boot they give way, and the tables were read once.
    ASSERT_TRUE(game.EnterScene("gameFree"));
    game.world().Frames(3);
    EXPECT_EQ(OrvoGameConfig::instance.get(), config.get());
    EXPECT_TRUE(config->FinishedLoad());
    EXPECT_EQ(engine::FindObjectsOfType<OrvoGameConfig>().size(), 1u);
    EXPECT_EQ(game.world().log().Count("OrvoGameConfig.ReadDunksConfig"), 1) << "the tables were read once";
    EXPECT_EQ(EffectController::instance.get(), effects.get());
    EXPECT_EQ(game.world().log().Count("EffectController component is singleton, Destroying object EffectController"), 1);
}

// The development servers go down and come back during a run: the scripts answer the lost link
// with a reconnect after 5 s, doubling while the new links drop again (here the sign-in's
// answer is cut twice), and a login resets the pause.
TEST(LiveBoot, RestartedServersEndInASecondLoginAfterAPauseThatDoubles) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    auto& log = game.world().log();
    devserver::GameKnob cut;
    cut.closeMidFrame = true;
    cut.times = 2;

    ASSERT_TRUE(game.RestartServers());
    game.server().SetGameKnob("Login.Signin", cut);
    const double lostAt = game.world().runtime().time().realtimeSinceStartup;
    ASSERT_TRUE(game.PumpUntil([&] { return game.Posted("LOGIN_SUC") == 2; }, 60 * 60)) << log.Text();
    const double back = game.world().runtime().time().realtimeSinceStartup - lostAt;
    EXPECT_EQ(game.Posted("CONN_LOST"), 3);
    EXPECT_EQ(log.Count("Network.OnConnLost reconnect in 5 s"), 1);
    EXPECT_EQ(log.Count("Network.OnConnLost reconnect in 10 s"), 1);
    EXPECT_EQ(log.Count("Network.OnConnLost reconnect in 20 s"), 1);
    EXPECT_GE(back, 35.0);  // 5 + 10 + 20 s of pauses
    EXPECT_LT(back, 40.0);

    // After the login the pause starts at 5 s again.
    ASSERT_TRUE(game.RestartServers());
    ASSERT_TRUE(game.PumpUntil([&] { return game.Posted("LOGIN_SUC") == 3; }, 60 * 20)) << log.Text();
    EXPECT_EQ(log.Count("Network.OnConnLost reconnect in 5 s"), 2);
}

// The foundation reads the layers above it through GameLinks: after the app's start-up and a
// real boot, no slot is left empty (an empty one answers "not there" for the whole run).
TEST(LiveBoot, ARealBootFillsEveryGameLinksSlot) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    EXPECT_EQ(GameLinks::EmptySlots(), std::vector<std::string>{});
    // The slots answer from the live game, not their "not there" defaults.
    EXPECT_GT(GameLinks::PlayerUid(), 0);
    EXPECT_TRUE(GameLinks::LuaReady());
    EXPECT_EQ(GameLinks::LatestVersion(), "0.1.0");  // the development server's "lver"
    EXPECT_EQ(GameLinks::MaxOpenDayLevel(), 1);
    ASSERT_TRUE(game.PumpUntil([] { return GameLinks::NetworkSynced(); }));
    GameLinks::SetLastPlayedLevel(7);
    EXPECT_EQ(ProfileController::instance->lastPlayedLevel, 7);
}

}  // namespace
}  // namespace swish::testing
