// End to end, one match of each further mode as a player starts it: boot.scene against the
// in-process development servers on the manual clock, the scripts' match request for the mode,
// the mode's scene, one AI opponent, the local player throwing by injected holds, the server's
// decision, the result panel, and a click on claim back to "Menu".
#include "tests/support/live_boot.h"
#include "tests/gamevs/vs_test_util.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_3ptr.h"
#include "src/gamevs/controller_vs_3ptr_player.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/controller_vs_perimeter_player.h"
#include "src/gamevs/controller_vs_time_attack.h"
#include "src/gamevs/controller_vs_time_attack_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/mini_court_ptr3.h"
#include "src/gamevs/panel_vs_complete.h"
#include "src/gamevs/vs_hud_modes.h"
#include "src/startup/util.h"
#include "tools/devserver/game_vs.h"

#include "engine/core/transform.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/input_injector.h"
#include "engine/ui/graphic.h"

#include "proto/vsbattle.pb.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gamevs_test {

using namespace swish;

class VsModesBoot : public ::testing::Test {
protected:
    void SetUp() override {
        devserver::VsSettings(game.server()).matchDelaySeconds = 0.5;
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
        injector = std::make_unique<engine::testing::InputInjector>();
    }
    void TearDown() override { injector.reset(); }

    // The scripts' request for that mode against one opponent, up to the mode's scene.
    void Match(int32_t mode, const char* scene, devserver::VsOpponentSpec opponent) {
        devserver::VsSettings(game.server()).opponents = {opponent};
        ASSERT_TRUE(Util::CallMethod("VsCtrl", "RequestMatch", {engine::Value(mode), engine::Value(1)}));
        ASSERT_TRUE(game.PumpUntil([&] { return engine::SceneManager::activeSceneName() == scene; }, 600))
            << game.Seen();
        match = GameVsController::instance.get();
        ASSERT_TRUE(match);
        Frames(2);  // the mode sets up at its first frame
    }
    void Frames(int n) {
        int k = 0;
        game.PumpUntil([&] { return k++ >= n; }, n + 1);
    }
    // A hold of about a perfect aim once the local figure holds a ball that may be thrown;
    // false once the match is over (or nothing to throw comes within the frames).
    bool ThrowWhenHeld(ControllerVsPlayer* me, int maxFrames) {
        BasketballPlayer* f = me->player.get();
        Shooter* s = me->shooter.get();
        auto ready = [&] {
            return f->ballInHand && !f->shooting && s->currentBall && !s->isBallThrown && match->canShoot();
        };
        if (!game.PumpUntil([&] { return match->isGameOver() || ready(); }, maxFrames)) return false;
        if (match->isGameOver()) return false;
        injector->TouchDown(0, {540, 900});
        Frames(PerfectHoldFrames());
        injector->TouchUp(0, {540, 900});
        Frames(2);
        return true;
    }
    // A timed match with one opponent: both entered, nobody throws during the start delay (the
    // clock restarts with play), then the local player throws every ball it gets.
    void PlayTimed(ControllerVsTimed* mode, ControllerVsPlayer* me, ControllerVsRackPlayer*& op) {
        ASSERT_TRUE(mode);
        ASSERT_EQ(mode->playersCtrls.size(), 2u);
        EXPECT_EQ(match->playerMe.get(), me);
        for (auto& [uid, p] : mode->playersCtrls)
            if (uid != 0) op = p.get();
        ASSERT_TRUE(op);
        ASSERT_TRUE(game.PumpUntil([&] { return mode->isStarted(); }, 600));
        EXPECT_EQ(op->numShoot, 0);
        while (ThrowWhenHeld(me, 900)) {
        }
    }
    VsBattle::ResultReq FinalReport() {
        VsBattle::ResultReq final;
        for (auto& r : game.server().Requests())
            if (r.name == "VsBattle.Result") final.ParseFromString(r.body);
        return final;
    }
    int Count(const char* name) { return game.server().Count(name); }
    // The result panel on the server's decision, then claim back to the menu.
    void ResultPanelToMenu() {
        ASSERT_TRUE(game.PumpUntil([&] { return match->completePanel->activeSelf(); }, 1200)) << game.Seen();
        Frames(70);  // the panel's count-up
        ASSERT_TRUE(game.Click("/HUD/CompletePanel/Frame/Claim"));
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 400));
    }

    swish::testing::LiveBoot game;
    std::unique_ptr<engine::testing::InputInjector> injector;
    GameVsController* match = nullptr;
};

TEST_F(VsModesBoot, APerimeterMatchAlternatesTurnsToTheResult) {
    Match(9704, "gameVsPerimeter", {500, 100, 0});
    ControllerVsPerimeter* mode = ControllerVsPerimeter::instance.get();
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->playerTurns.size(), 2u);
    EXPECT_EQ(match->playersCtrls.size(), 2u);
    EXPECT_EQ(match->playerMe.get(), mode->playerMe.get());
    ControllerVsPerimeterPlayer* me = mode->playerMe.get();
    ControllerVsPerimeterPlayer* op = mode->getPlayerCtrl(mode->playerTurns[0] == 0 ? mode->playerTurns[1] : mode->playerTurns[0]);
    ASSERT_TRUE(op);
    // No throw of the opponent before play starts.
    ASSERT_TRUE(game.PumpUntil([&] { return mode->currentPlayer.get() != nullptr; }, 600));
    EXPECT_EQ(op->numShoot + me->numShoot, 0);

    std::set<std::string> banners;
    int turnChanges = 0;
    ControllerVsPerimeterPlayer* last = nullptr;
    for (int guard = 0; guard < 400 && !match->isGameOver(); ++guard) {
        if (mode->currentPlayer.get() != last) {
            last = mode->currentPlayer.get();
            ++turnChanges;
            banners.insert(mode->nextPlayerHint->title->text);
            if (last == me) EXPECT_TRUE(mode->tipMyTurn->activeSelf());
            else EXPECT_EQ(mode->tipOpTurn->text, match->getOtherPlayers()[0].nickname + "'s Turn");
        }
        if (mode->currentPlayer.get() == me) {
            ThrowWhenHeld(me, 900);
        } else {
            const ControllerVsPerimeterPlayer* was = mode->currentPlayer.get();
            game.PumpUntil([&] { return match->isGameOver() || mode->currentPlayer.get() != was; }, 1200);
        }
    }
    ASSERT_TRUE(match->isGameOver()) << game.Seen();
    EXPECT_GE(turnChanges, 2);
    EXPECT_TRUE(banners.count("Your Turn"));
    EXPECT_TRUE(banners.count(match->getOtherPlayers()[0].nickname + "'s Turn"));
    EXPECT_TRUE(game.world().log().Contains("ControllerVsPerimeter.NextPlayer startTime"));
    ResultPanelToMenu();
    const VsBattle::ResultReq final = FinalReport();
    ASSERT_EQ(final.results_size(), 2);
    EXPECT_EQ(final.results(0).uid(), 0);
    EXPECT_EQ(final.roundsremain(), 0u);
    EXPECT_GT(Count("VsBattle.InterResult"), 0);
}

TEST_F(VsModesBoot, AThreePointMatchEndsByTheClockOrWhenEveryoneIsThrough) {
    Match(9702, "gameVs3Ptr", {500, 100, 0});
    ControllerVs3Ptr* mode = ControllerVs3Ptr::instance.get();
    ControllerVsRackPlayer* op = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayTimed(mode, mode->playerMe.get(), op));
    ASSERT_TRUE(game.PumpUntil([&] { return match->isGameOver(); }, 80 * 60)) << game.Seen();
    EXPECT_TRUE(mode->isTimeUp() || mode->isAllFinished());
    // The local player took all five racks (the clock had time for it) and is through.
    EXPECT_EQ(mode->playerMe->numShoot, 25);
    EXPECT_TRUE(mode->playerMe->hasFinished());
    // The mini court followed the local racks: one marker set per site, at the map's points.
    MiniCourtPtr3Vs* court = mode->court();
    ASSERT_TRUE(court);
    const float at[5][2] = {{208, 32}, {160, 176}, {0, 249.6f}, {-160, 176}, {-208, 32}};
    ASSERT_EQ(court->_ballsets.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const engine::Vector3 p = court->ballset(i)->transform()->localPosition();
        EXPECT_NEAR(p.x, at[i][0], 1e-3) << i;
        EXPECT_NEAR(p.y, at[i][1], 1e-3) << i;
    }
    // Every ball after a rack's first comes while the last shot still plays: each is thrown.
    EXPECT_GT(mode->playerMe->numShoot, 1);
    EXPECT_GT(op->numShoot, 1);
    const int32_t myScore = mode->playerMe->score;
    ResultPanelToMenu();
    const VsBattle::ResultReq final = FinalReport();
    ASSERT_EQ(final.results_size(), 2);
    EXPECT_EQ(final.results(0).uid(), 0);
    EXPECT_EQ(final.results(0).score(), myScore);
    EXPECT_EQ(final.roundsremain(), 0u);  // by the clock or with everyone through
    EXPECT_GT(Count("VsBattle.InterResult"), 0);
}

TEST_F(VsModesBoot, ATimeAttackMatchEndsByTheClock) {
    Match(9708, "gameVsTimeAttack", {500, 100, 0});
    ControllerVsTimeAttack* mode = ControllerVsTimeAttack::instance.get();
    ControllerVsRackPlayer* op = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayTimed(mode, mode->playerMe.get(), op));
    ASSERT_TRUE(match->isGameOver()) << game.Seen();
    EXPECT_TRUE(mode->isTimeUp());
    EXPECT_GT(mode->playerMe->numShoot, 0);
    EXPECT_EQ(mode->shotNumMe->text, std::to_string(mode->playerMe->numShoot));
    const int32_t myScore = mode->playerMe->score;
    ResultPanelToMenu();
    const VsBattle::ResultReq final = FinalReport();
    ASSERT_EQ(final.results_size(), 2);
    EXPECT_EQ(final.roundsremain(), 0u);
    EXPECT_EQ(final.results(0).score(), myScore);
}

}  // namespace gamevs_test
