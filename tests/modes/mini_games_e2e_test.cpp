// The daily shot mini-games end to end: the real boot against the development servers, a fresh
// data folder with the campaign's first ten day levels passed, the scene entered from the home
// scene, and the game played by UI clicks and injected touches.
#include "tests/modes/e2e_throws.h"
#include "tests/support/live_boot.h"

#include "src/data/data_booking.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/modes/controller_dunk.h"
#include "src/progression/login_reward_panel.h"
#include "src/modes/controller_long.h"
#include "src/modes/game_controller.h"

#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"
#include "engine/ui/input_pointer_source.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

using State = GameController::State;

class MiniGameRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    }
    Shooter* shooter() const { return gc->shooter.get(); }
    bool BallInHand() { return E2eBallInHand(game, *gc); }
    bool Throw(float releaseAt) { return E2eThrow(game, input, *gc, releaseAt); }
    bool Shown(const std::string& path) {
        engine::GameObject* go = game.ui().Find(path);
        return go && go->activeInHierarchy();
    }
    // Plays a checked-in script of the app, whose frames count from the app's start: the app
    // enters a mode from the home scene at about frame 34, this run now.
    bool PlayAppScript(const char* name) {
        constexpr int64_t kAppEntryFrame = 34;
        game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
        engine::InputScript script = engine::LoadInputScript(std::string(SWISH_ROOT_DIR "/tests/modes/") + name);
        const int64_t shift = engine::Time::frameCount() - kAppEntryFrame;
        for (auto& entry : script.entries) entry.frame += shift;
        auto player = engine::InstallInputScript(std::move(script));
        return game.PumpUntil([&] { return player->finished(); }, 1200);
    }
    std::string One(const std::string& sql, const std::string& column) {
        Statement st(*DBController::getCon(), sql, "e2e");
        return st.Next() ? st.row().Text(column) : "<none>";
    }

    LiveBoot game;
    engine::testing::InputInjector input;
    GameController* gc = nullptr;
};

TEST_F(MiniGameRun, ALongShotOfThreeGoalsAMissAndAGiveUpPaysThirtyGems) {
    for (int level = 1; level <= 10; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
    ASSERT_TRUE(game.EnterScene("gameLong"));
    gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    auto* mode = gc->GetComponent<ControllerLong>();
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(game.PumpUntil([&] { return gc->startPanel->activeSelf(); }, 30)) << "a fresh game shows its help";
    ASSERT_TRUE(game.Click("/Canvas/StartPanel/Frame/StartBtn"));
    EXPECT_TRUE(mode->titleNode->activeSelf());
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(BallInHand()) << k;
        EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, 2.5f * (mode->startDistance + k)) << k;
        EXPECT_TRUE(Throw(0)) << "a perfect aim scores from stage " << k + 1;
    }
    EXPECT_EQ(game.ui().TextOf("/Canvas/HUD/TitleNode/Total"), "30");
    EXPECT_FALSE(Throw(0.95f));
    ASSERT_TRUE(game.PumpUntil([&] { return mode->revivePanel->activeSelf(); }, 10));
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/ReviveGem/Price"), "20");
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "3 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    EXPECT_TRUE(mode->failPanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(One("SELECT delta FROM t_booking WHERE event = 62", "delta"), "30");
    EXPECT_EQ(One("SELECT stage FROM t_mini_game WHERE level = 9802", "stage"), "3");
    EXPECT_EQ(One("SELECT upload FROM t_mini_game WHERE level = 9802", "upload"), "1");
    ASSERT_TRUE(game.Click("/Canvas/FailPanel/Frame/Continue"));
    EXPECT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 120));
}

// The checked-in script of a long-shot game, its frames counted as in the app.
TEST_F(MiniGameRun, TheLongShotInputScriptReachesTheFailPanelAndHome) {
    for (int level = 1; level <= 10; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
    RandomUtil::Seed(2);
    game.world().SetFrameDelta(0);  // 1 / the target frame rate, as the app's manual clock
    ASSERT_TRUE(game.EnterScene("gameLong"));
    gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(PlayAppScript("gameLong_run.input"));
    EXPECT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 120));
    // Which near-centre aims score depends on the draws before the mode, which differ from the app's.
    EXPECT_EQ(One("SELECT delta FROM t_booking WHERE event = 62", "delta"),
              One("SELECT score FROM t_mini_game WHERE level = 9802", "score"));
    EXPECT_EQ(One("SELECT upload FROM t_mini_game WHERE level = 9802", "upload"), "1");
    for (const char* step : {"ControllerLong.ChooseStart", "ControllerLong.Fail",
                             "ControllerLong.GameOver", "ControllerLong.Lose", "ControllerLong.GameEnd"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
}

// The dunk mini-game from the home's mini-game list: the checked-in script starts the day, picks the
// third type in the chooser, starts the dunk and stops the aim meter in the window; the dunk
// scores, is shown and replayed under three cameras, and the second dunk is offered.
TEST_F(MiniGameRun, TheDunkScriptFromTheHomeListScoresADunkAndReplaysIt) {
    for (int level = 1; level <= 14; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
    RandomUtil::Seed(3);
    // The day's login reward comes first on a fresh profile.
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(game.PumpUntil([&] { return Shown("/LoginRewardPanel/Frame/ButtonClose"); }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("MenuControllerL.Init"); }, 900));
    ASSERT_TRUE(game.PumpSeconds(0.7));
    ASSERT_TRUE(game.Click("/MenuUI/MainUI/ButtonMiniGames"));
    ASSERT_TRUE(game.PumpSeconds(1.2));  // the list's buttons take their state once a second
    ASSERT_TRUE(game.Click("/MenuUI/PanelMini/List/ButtonMiniGame_9805"));
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "gameDunk"; }, 600))
        << game.world().log().Text();
    game.world().SetFrameDelta(0);  // 1 / the target frame rate, as the app's manual clock
    gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    auto* mode = gc->GetComponent<ControllerDunk>();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->numUnlockedDunk, 3);
    ASSERT_TRUE(PlayAppScript("gameDunk_run.input"));
    ASSERT_TRUE(game.PumpUntil([&] { return mode->DunkIdx() == 1; }, 1500)) << "the replays end in the second dunk";
    EXPECT_TRUE(mode->prePanel->activeSelf());
    EXPECT_EQ(mode->day.dunkIds[0], 203);
    EXPECT_GT(mode->day.scores[0], 60) << "a goal";
    EXPECT_EQ(gc->Score(), mode->day.scores[0]);
    EXPECT_EQ(One("SELECT stage FROM t_mini_game WHERE level = 9805", "stage"), "1");
    EXPECT_EQ(One("SELECT score FROM t_mini_game WHERE level = 9805", "score"), std::to_string(mode->day.scores[0]));
    EXPECT_EQ(One("SELECT note FROM t_mini_game WHERE level = 9805", "note"),
              R"({"dunks":[203,0,0,0,0],"scores":[)" + std::to_string(mode->day.scores[0]) + R"(,0,0,0,0],"revives":[0,0,0,0,0]})");
    for (const char* step : {"ControllerDunk.ChooseStart", "DunkOption.OnChoose 203", "ControllerDunk.StartDunk 1 type 203",
                             "Dunker.DunkEnd finish goal=true recap=false", "ControllerDunk.ShowScore replay 13",
                             "ControllerDunk.ShowScore replay 11", "ControllerDunk.ShowScore replay 12",
                             "ControllerDunk.NextDunk 2 of 3 open"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
}

}  // namespace
}  // namespace swish::testing
