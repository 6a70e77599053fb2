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

// The checked-in script of a long-shot game, its frames counted as in the app, which enters the
// mode at about frame 34 and then runs at the game's own frame rate.
TEST_F(MiniGameRun, TheLongShotInputScriptReachesTheFailPanelAndHome) {
    constexpr int64_t kAppEntryFrame = 34;
    for (int level = 1; level <= 10; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
    RandomUtil::Seed(2);
    game.world().SetFrameDelta(0);  // 1 / the target frame rate, as the app's manual clock
    ASSERT_TRUE(game.EnterScene("gameLong"));
    gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/modes/gameLong_run.input");
    const int64_t shift = engine::Time::frameCount() - kAppEntryFrame;
    for (auto& entry : script.entries) entry.frame += shift;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 1200));
    EXPECT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 120));
    // Which near-centre aims score depends on the draws before the mode, which differ from the app's.
    EXPECT_EQ(One("SELECT delta FROM t_booking WHERE event = 62", "delta"),
              One("SELECT score FROM t_mini_game WHERE level = 9802", "score"));
    EXPECT_EQ(One("SELECT upload FROM t_mini_game WHERE level = 9802", "upload"), "1");
    for (const char* step : {"ControllerLong.ChooseStart", "ControllerLong.Fail",
                             "ControllerLong.GameOver", "ControllerLong.Lose", "ControllerLong.GameEnd"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
}

}  // namespace
}  // namespace swish::testing
