// End to end: the game as a player starts it (boot.scene against the in-process development
// servers on the manual clock), through the login, then the scripts ask for a match, fill the
// session from the server's push and enter "gameVsArcade"; the local player throws by injected
// touches against one AI; the server decides; the scripts show the result panel and book the
// bonus and the experience; a click on claim leaves for "Menu". Then a lost clock mid-match.
#include "tests/support/live_boot.h"
#include "tests/gamevs/vs_test_util.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/game/aim_meter.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/controller_vs_arcade_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/panel_vs_complete.h"
#include "src/startup/util.h"
#include "tools/devserver/game_vs.h"

#include "engine/scene/scene_manager.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include "proto/vsbattle.pb.h"

#include <gtest/gtest.h>

namespace gamevs_test {

using namespace swish;

class VsBoot : public ::testing::Test {
protected:
    void SetUp() override {
        auto& vs = devserver::VsSettings(game.server());
        vs.matchDelaySeconds = 0.5;
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
        injector = std::make_unique<engine::testing::InputInjector>();
    }
    void TearDown() override { injector.reset(); }

    // The scripts' match request for that opponent, up to the first round.
    void Match(devserver::VsOpponentSpec opponent) {
        devserver::VsSettings(game.server()).opponents = {opponent};
        NotificationCenter::getInstance().Register(
            "vs_matched", DelegateNoti(this, "m", [this](const GenericDictionary&) { ++matched; }));
        ASSERT_TRUE(Util::CallMethod("VsCtrl", "RequestMatch", {engine::Value(9701), engine::Value(1)}));
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "gameVsArcade"; }, 600))
            << game.Seen();
        match = GameVsController::instance.get();
        arcade = ControllerVsArcade::instance.get();
        ASSERT_TRUE(match && arcade);
        ASSERT_TRUE(game.PumpUntil([&] { return arcade->roundIdx >= 1 && match->isStateInGame(); }, 600));
        NotificationCenter::getInstance().UnRegister("vs_matched", DelegateNoti(this, "m", [](const GenericDictionary&) {}));
    }
    ControllerVsArcadePlayer* Me() const { return arcade->getPlayerCtrl(0); }
    void Frames(int n) {
        int k = 0;
        game.PumpUntil([&] { return k++ >= n; }, n + 1);
    }
    // Holds for about a perfect aim once the ball is in hand, and waits for the round's end.
    bool ThrowAndWait() {
        BasketballPlayer* f = Me()->player.get();
        if (!game.PumpUntil([&] { return match->isGameOver() || (f->ballInHand && !f->shooting && match->canShoot()); }, 900))
            return false;
        if (match->isGameOver()) return false;
        const int round = arcade->roundIdx;
        injector->TouchDown(0, {540, 900});
        Frames(PerfectHoldFrames());
        injector->TouchUp(0, {540, 900});
        return game.PumpUntil([&] { return arcade->roundIdx > round || match->isGameOver(); }, 1200);
    }

    swish::testing::LiveBoot game;
    std::unique_ptr<engine::testing::InputInjector> injector;
    GameVsController* match = nullptr;
    ControllerVsArcade* arcade = nullptr;
    int matched = 0;
};

TEST_F(VsBoot, AMatchFromTheScriptsRequestToTheMenu) {
    const int64_t gems = DataPlayer::getInstance().NumGem();
    const int64_t exp = DataPlayer::getInstance().Exp();
    EXPECT_EQ(DataPlayer::getInstance().NumCoin(), 1000);  // the login's coin push
    Match({-1, 0, 0});  // an opponent that never throws: the local player wins
    EXPECT_EQ(matched, 1);  // one push handler, though the load script ran twice
    ASSERT_EQ(match->getOtherPlayers().size(), 1u);
    EXPECT_EQ(match->getOtherPlayers()[0].nickname, "Rival 1");
    while (ThrowAndWait()) {
    }
    ASSERT_TRUE(game.PumpUntil([&] { return match->completePanel->activeSelf(); }, 1200)) << game.Seen();
    EXPECT_TRUE(game.world().log().Contains("ControllerVsArcade.NextRound startTime"));
    VsBattle::ResultReq final;
    int interResults = 0;
    for (auto& r : game.server().Requests()) {
        if (r.name == "VsBattle.Result") final.ParseFromString(r.body);
        interResults += r.name == "VsBattle.InterResult";
    }
    EXPECT_EQ(final.roundsremain(), 0u);
    EXPECT_EQ(interResults, arcade->roundIdx - 1);  // the last decided round sends only the result
    auto* panel = match->completePanel->GetComponent<PanelVsComplete>();
    ASSERT_GT(Me()->score, 0);
    EXPECT_EQ(panel->title->text, "You Win !");
    EXPECT_EQ(panel->winCoin, 100);  // the stake of level 1
    EXPECT_EQ(panel->numGem, 1);
    EXPECT_EQ(panel->numExp, ControllerVsArcade::CalExp(Me()->score));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 1);
    EXPECT_EQ(DataPlayer::getInstance().Exp(), exp + panel->numExp);
    auto rows = DataBooking::getInstance().queryLatestItems(static_cast<int32_t>(BookingEventType::VS_ARCADE), 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].delta, 1);
    ASSERT_TRUE(game.PumpUntil([&] { return DataPlayer::getInstance().NumCoin() == 1100; }, 300)) << game.Seen();
    EXPECT_EQ(devserver::VsPlayer(game.server(), DataPlayer::getInstance().Uid()).trophy, 1);

    Frames(70);  // the panel's count-up
    ASSERT_TRUE(game.Click("/HUD/CompletePanel/Frame/Claim"));
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 400));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 1);  // booked once
}

TEST_F(VsBoot, AClockThatStopsAnsweringMidMatchFreezesItAndOneResyncResumesIt) {
    Match({500, 0, 0});
    devserver::GameKnob withhold;
    withhold.withhold = true;
    withhold.times = 1;
    game.server().SetGameKnob("Login.Time", withhold);
    ASSERT_TRUE(game.PumpUntil([&] { return !match->isSync; }, 600)) << game.Seen();
    EXPECT_EQ(engine::Time::timeScale(), 0);
    const int round = arcade->roundIdx;
    ASSERT_TRUE(game.PumpUntil([&] { return match->isSync; }, 900)) << game.Seen();
    EXPECT_EQ(game.server().Count("VsBattle.Sync"), 1);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    ASSERT_TRUE(game.PumpUntil([&] { return arcade->roundIdx > round; }, 1500));  // play goes on
}

}  // namespace gamevs_test
