// The campaign end to end: the real boot against the in-process development servers, a fresh data
// folder, a level entered from the home scene through the level entry (the scripts load the
// scene), the start panel's play clicked, throws by touch held to a perfect aim or to the meter's
// edge, and the result and revive panels' buttons.
#include "tests/support/live_boot.h"

#include "tests/game/reverse_aim.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/shooter.h"
#include "src/game/reverse_shooter.h"
#include "src/levels/level_controller.h"
#include "src/levels/level_hud.h"
#include "src/modes/game_controller.h"
#include "src/network/profile_controller.h"

#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_pointer_source.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

using State = GameController::State;

// Enters the level from the home scene and plays the checked-in script with its frames counted as
// in the app, which enters a level at about frame 34 and then runs at the game's own frame rate;
// its pointer is the mouse and the touches that Input reports. Null when the level never loads.
std::shared_ptr<engine::InputScriptPlayer> PlayLevelScript(LiveBoot& game, int32_t code, const char* path) {
    constexpr int64_t kAppEntryFrame = 34;
    game.world().SetFrameDelta(0);  // 1 / the target frame rate, as the app's manual clock
    CommonUtil::EnterLevel(code);
    if (!game.PumpUntil([] { return LevelController::instance != nullptr; }, 600)) return nullptr;
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(std::string(SWISH_ROOT_DIR) + path);
    const int64_t shift = engine::Time::frameCount() - kAppEntryFrame;
    for (auto& entry : script.entries) entry.frame += shift;
    return engine::InstallInputScript(std::move(script));
}

class LevelRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    }
    // The level entry from the home scene, then the start panel's play once it has popped up.
    void Enter(int32_t code) {
        CommonUtil::EnterLevel(code);
        ASSERT_TRUE(game.PumpUntil([&] { return LevelController::instance && LevelController::instance->_level == code; }, 600));
        lc = LevelController::instance.get();
        gc = GameController::instance.get();
        ASSERT_TRUE(game.PumpUntil([&] { return lc->startPanel->activeSelf(); }, 300)) << "after the opening move";
        game.PumpSeconds(0.5);  // it pops up
        ASSERT_TRUE(game.Click("/Canvas/StartPanel/Frame/PlayButton"));
        ASSERT_EQ(gc->gameState, State::InGame);
    }
    // A touch released when the meter's error reaches `releaseAt`, then frames until the ball's
    // result; true for a goal.
    bool Throw(float releaseAt) {
        Shooter* s = gc->shooter.get();
        const bool inHand = game.PumpUntil([&] {
            BasketballPlayer* f = gc->player.get();
            return gc->isPlaying && f && f->ballInHand && !f->shooting && s->currentBall == f->ballInHand && !s->isBallThrown;
        }, 400);
        if (!inHand) return false;
        int results = 0;
        bool goal = false;
        Ball::OnGoal.Add(this, "e2e", [&](BallResultData) { ++results, goal = true; });
        Ball::OnFail.Add(this, "e2e", [&](BallResultData) { ++results; });
        const engine::Vector2 sky(540, 1700);
        input.TouchDown(0, sky);
        game.PumpUntil([&] { return s->aimMeter->Error() >= releaseAt || s->isBallThrown; }, 120);
        input.TouchUp(0, sky);
        game.PumpUntil([&] { return results > 0; }, 900);
        Ball::OnGoal.Remove(this, "e2e");
        Ball::OnFail.Remove(this, "e2e");
        return goal;
    }
    // The reverse thrower's waiting ball: the ring dragged onto its flight where the drag reaches
    // it (else, or unless `onPath`, dragged a metre aside), released, then frames until its
    // result; true for a goal.
    bool DragAndThrow(bool onPath = true) {
        ReverseShooter* r = gc->rShooter.get();
        const bool waiting = game.PumpUntil([&] {
            return gc->isPlaying && r->currentBall && r->currentBall->activeSelf() && !r->needBall && !r->isBallThrown;
        }, 400);
        if (!waiting) return false;
        int results = 0;
        bool goal = false;
        Ball::OnGoal.Add(this, "e2e", [&](BallResultData) { ++results, goal = true; });
        Ball::OnFail.Add(this, "e2e", [&](BallResultData) { ++results; });
        engine::GameObject* pole = gc->pole.get();
        const auto aim = AimFor(*r, pole->transform()->position(), r->ring->transform()->position());
        const engine::Vector2 from(540, 1000);
        const engine::Vector2 aside(-50, -50);
        const engine::Vector2 to = from + (aim && onPath ? aim->Drag(pole->transform()->position()) : aside);
        auto frame = [&] {
            int k = 0;
            game.PumpUntil([&] { return k++ > 0; }, 2);
        };
        input.TouchDown(0, from);
        frame();
        for (int i = 1; i <= 4; ++i) {
            input.TouchMove(0, from + (to - from) * (static_cast<float>(i) / 4));
            frame();
        }
        input.TouchUp(0, to);
        game.PumpUntil([&] { return results > 0; }, 900);
        Ball::OnGoal.Remove(this, "e2e");
        Ball::OnFail.Remove(this, "e2e");
        return goal;
    }
    int Rows(const std::string& sql) {
        Statement st(*DBController::getCon(), sql, "e2e");
        int n = 0;
        while (st.Next()) ++n;
        return n;
    }

    LiveBoot game;
    engine::testing::InputInjector input;
    LevelController* lc = nullptr;
    GameController* gc = nullptr;
};

TEST_F(LevelRun, AFirstLevelPassedOpensTheResultAfterTheBannerAndNextEntersTheFollowingLevel) {
    const int64_t exp0 = DataPlayer::getInstance().Exp();
    Enter(1);
    int goals = 0;
    for (int i = 0; i < 7 && gc->gameState == State::InGame; ++i) goals += Throw(0);
    ASSERT_EQ(gc->gameState, State::Complete) << goals << " goals";
    ASSERT_TRUE(lc->isPass()) << goals << " goals";
    EXPECT_TRUE(lc->winHint->gameObject()->activeSelf());
    const double bannerAt = engine::Time::unscaledTime();
    ASSERT_TRUE(game.PumpUntil([&] { return lc->completePanel->activeSelf(); }, 300));
    EXPECT_NEAR(engine::Time::unscaledTime() - bannerAt, 2.0, 0.05);
    game.PumpSeconds(3);
    EXPECT_EQ(game.ui().TextOf("/Canvas/CompletePanel/Frame/Gems/Value"), "x5");
    EXPECT_EQ(Rows("SELECT id FROM t_booking WHERE event = 21"), 1);
    EXPECT_EQ(Rows("SELECT level FROM t_level WHERE level = 1"), 1);
    EXPECT_EQ(DataPlayer::getInstance().Exp() - exp0, 100 * lc->_star);
    ASSERT_TRUE(game.Click("/Canvas/CompletePanel/Frame/Next"));
    ASSERT_TRUE(game.PumpUntil([] { return LevelController::instance && LevelController::instance->_level == 2; }, 600));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "gameLevel");
    EXPECT_EQ(ProfileController::instance->lastPlayedLevel, 2);
    EXPECT_EQ(Rows("SELECT id FROM t_booking WHERE event = 21"), 1);
}

TEST_F(LevelRun, AMissLevelFailedIsRevivedForGemsThenGivenUp) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(40, 0, "e2e"));
    Enter(27);  // 3 balls
    for (int i = 0; i < 6 && gc->gameState == State::InGame; ++i) Throw(0.95f);
    ASSERT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "5 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/ReviveGem"));
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 20);
    EXPECT_EQ(lc->_currentBallsCount, 3);
    for (int i = 0; i < 6 && gc->gameState == State::InGame; ++i) Throw(0.95f);
    ASSERT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "4 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    EXPECT_EQ(gc->gameState, State::Complete);
    ASSERT_TRUE(game.PumpUntil([&] { return lc->completePanel->activeSelf(); }, 10));
    game.PumpSeconds(1);
    EXPECT_TRUE(lc->completePanel->transform()->Find("Frame/Restart")->gameObject()->activeSelf());
    EXPECT_FALSE(lc->completePanel->transform()->Find("Frame/Next")->gameObject()->activeSelf());
    EXPECT_EQ(Rows("SELECT id FROM t_booking WHERE event = 72"), 1);
    EXPECT_EQ(Rows("SELECT id FROM t_booking WHERE event = 21"), 0);
    ASSERT_TRUE(game.Click("/Canvas/CompletePanel/Frame/Menu"));
    EXPECT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 120));
}

TEST_F(LevelRun, EndingALevelWithoutLimitsFromThePausePanelShowsTheResult) {
    Enter(12);  // no limit: only the player ends it
    Throw(0);
    ASSERT_TRUE(game.Click("/Canvas/OpNode/PauseButton"));
    ASSERT_EQ(gc->gameState, State::Paused);
    ASSERT_TRUE(game.Click("/Canvas/PausePanel/Frame/EndGame"));
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_FALSE(lc->pausePanel->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), OrvoGameConfig::gameTimeScale);
    ASSERT_TRUE(game.PumpUntil([&] { return lc->completePanel->activeSelf(); }, 10));
    EXPECT_EQ(lc->_star, 0);  // 68 points were not made
    EXPECT_EQ(Rows("SELECT id FROM t_booking WHERE event = 21"), 0);
}

TEST_F(LevelRun, AReverseLevelIsPlayedByDraggingTheBasketOntoEachFlightAndPassed) {
    Enter(14);  // reverse: 6 goals to pass; the fourth miss ends the round
    ASSERT_NE(gc->rShooter, nullptr);
    EXPECT_EQ(gc->shooter, nullptr);
    int goals = 0, throws = 0;
    for (; throws < 20 && !lc->isPass(); ++throws) goals += DragAndThrow();
    ASSERT_TRUE(lc->isPass()) << goals << " goals of " << throws;
    EXPECT_EQ(goals, 6);
    EXPECT_EQ(lc->_goalNum, 6);
    EXPECT_EQ(gc->gameState, State::InGame) << "balls are left";
    // The player now lets the balls go by: the misses use up the stock and the level is won.
    for (int i = 0; i < 12 && gc->gameState == State::InGame; ++i) DragAndThrow(false);
    ASSERT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(lc->_currentBallsCount, 0);
    ASSERT_TRUE(game.PumpUntil([&] { return lc->completePanel->activeSelf(); }, 300));
    EXPECT_EQ(Rows("SELECT level FROM t_level WHERE level = 14"), 1);
    for (const char* step : {"LevelController.NextBall", "ReverseShooter.throwBall", "LevelController.Thrown",
                             "LevelController.Goal", "LevelController.Success"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
}

// The checked-in script of a player's first level.
TEST_F(LevelRun, TheFirstLevelInputScriptPassesTheLevelAndGoesOnToTheNext) {
    RandomUtil::Seed(1);
    auto player = PlayLevelScript(game, 1, "/tests/levels/level1_pass.input");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 5200));
    ASSERT_TRUE(game.PumpUntil([] { return LevelController::instance && LevelController::instance->_level == 2; }, 300))
        << game.world().log().Text();
    for (const char* step : {"LevelController constructor", "LevelController.NextBall", "LevelController.Thrown",
                             "LevelController.Goal", "LevelController.Success", "PanelLevelComplete.Show star="})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
    EXPECT_EQ(Rows("SELECT level FROM t_level WHERE level = 1"), 1);
}

// The checked-in script of the first dunk level: the first dunk pressed in its perfect band, the
// skip button clicked during its first replay, the second dunk pressed. Then the test presses in
// every aim window, as a player would (and revives for gems when three dunks are lost), until
// the level is passed: a scored dunk that is not skipped is replayed from the side, from behind
// and from under the board.
TEST_F(LevelRun, TheDunkLevelInputScriptSkipsTheFirstReplayAndTheLevelIsPassedByDunks) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(200, 0, "e2e"));
    RandomUtil::Seed(1);
    auto player = PlayLevelScript(game, 3, "/tests/levels/level3_dunks.input");
    ASSERT_NE(player, nullptr);
    lc = LevelController::instance.get();
    gc = GameController::instance.get();
    std::vector<std::pair<bool, AdaptiveCamera::CamType>> finishes;  // replay?, its camera
    Dunker::_OnDunkFinish.Add(this, "e2e", [&] {
        const Dunker* d = Dunker::instance.get();
        finishes.emplace_back(d->IsRecap(), d->RecapCam());
    });
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 2000));
    EXPECT_EQ(game.world().log().Count("LevelController.EndDunkRecap 1"), 1);  // the click reached SKIP
    EXPECT_EQ(game.world().log().Count("LevelController.NewDunk"), 2);  // the next ball came
    EXPECT_GE(lc->_goalNum, 1);
    Dunker* d = Dunker::instance.get();
    for (int dunks = 0; dunks < 16 && gc->gameState != State::Complete; ++dunks) {
        if (gc->gameState == State::Revive) {
            game.PumpSeconds(0.5);  // the panel comes in
            const engine::Vector2 button = game.ui().CenterOf("/Canvas/RevivePanel/Frame/ReviveGem");
            input.TouchDown(0, button);  // a tap: the script's pointer source reads touches
            game.world().Frames(2);
            input.TouchUp(0, button);
            game.world().Frames(2);
            ASSERT_EQ(gc->gameState, State::InGame) << game.world().log().Text();
        }
        const bool window = game.PumpUntil([&] {
            return d->ActionState() == Dunker::DunkActionState::PRE_AIM || gc->gameState != State::InGame;
        }, 3000);
        ASSERT_TRUE(window) << game.world().log().Text();
        if (gc->gameState != State::InGame) continue;
        game.world().Frames(16);
        const engine::Vector2 at(540, 900);
        input.TouchDown(0, at);
        game.world().Frames(22);
        input.TouchUp(0, at);
        game.PumpUntil([&] { return d->ActionState() == Dunker::DunkActionState::START || gc->gameState != State::InGame; }, 3000);
    }
    ASSERT_EQ(gc->gameState, State::Complete);
    ASSERT_TRUE(game.PumpUntil([&] { return lc->completePanel->activeSelf(); }, 300));
    Dunker::_OnDunkFinish.Remove(this, "e2e");
    EXPECT_TRUE(lc->isPass());
    EXPECT_EQ(lc->_goalNum, 3);
    // Every replay came after a scored dunk, in the order side, behind, under the board.
    using Cam = AdaptiveCamera::CamType;
    const Cam order[] = {Cam::DUNK_SIDE, Cam::DUNK_BEHIND, Cam::DUNK_UNDER_BOARD};
    int replays = 0;
    for (const auto& [recap, cam] : finishes)
        if (recap) EXPECT_EQ(cam, order[replays++ % 3]);
    EXPECT_EQ(replays, 6);  // the two scored dunks that were not skipped
    EXPECT_EQ(Rows("SELECT level FROM t_level WHERE level = 3"), 1);
    EXPECT_EQ(Rows("SELECT id FROM t_booking WHERE event = 21"), 1);
}

// The checked-in script of a reverse level. Its drags fit
// the targets of the app's seed 1 run, so the boot is seeded as the app's --seed 1 seeds it: they
// put the ring on each flight until the level is passed, then let the balls go by.
TEST(ReverseLevelScript, PassesTheLevelByDragsAlone) {
    LiveBootOptions options = LiveBoot::Defaults();
    options.seed = 1;
    LiveBoot game(options);
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    auto player = PlayLevelScript(game, 14, "/tests/levels/level14_reverse.input");
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 3600));
    LevelController* lc = LevelController::instance.get();
    GameController* gc = GameController::instance.get();
    ASSERT_TRUE(game.PumpUntil([&] { return gc->gameState == State::Complete; }, 600)) << game.world().log().Text();
    EXPECT_TRUE(lc->isPass());
    EXPECT_EQ(lc->_goalNum, 6);
    EXPECT_EQ(lc->_currentBallsCount, 0);
    for (const char* step : {"LevelController constructor", "LevelController.NextBall", "ReverseShooter.throwBall",
                             "LevelController.Thrown", "LevelController.Goal", "LevelController.Success"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
    EXPECT_TRUE(game.PumpUntil([&] { return lc->completePanel->activeSelf(); }, 300));
}

}  // namespace
}  // namespace swish::testing
