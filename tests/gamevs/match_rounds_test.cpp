// The rounds of an arcade match on the live servers: the round clock at any frame rate, what a
// time-out touches, the local player out of balls, an item's round, the reports.
#include "tests/gamevs/vs_live_fixture.h"

#include "src/game/ball.h"

namespace gamevs_test {

class VsRounds : public VsLive {};

// Clock seconds from the start of round 1 to the start of round 2 when nobody throws.
class RoundLength : public VsRounds, public ::testing::WithParamInterface<int> {};

TEST_P(RoundLength, ARoundNobodyThrowsInEndsAfterNineSecondsAtAnyFrameRate) {
    world.SetFrameDelta(1.0 / GetParam());
    Enter({Opponent(900001, -1)});  // no agent: the opponent never throws
    EXPECT_EQ(arcade->getPlayerCtrl(900001)->agent.get(), nullptr);
    ASSERT_EQ(arcade->roundIdx, 1);
    const double start = engine::Time::timeAsDouble();
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx == 2; }, 30 * GetParam())) << Seen();
    const double length = engine::Time::timeAsDouble() - start;
    EXPECT_NEAR(length, 9.0, 0.1) << GetParam() << " fps";
    // Both held balls were missed: one ball less each.
    EXPECT_EQ(Me()->BallsCount(), 5);
    EXPECT_EQ(arcade->getPlayerCtrl(900001)->BallsCount(), 5);
    EXPECT_EQ(world.log().Count("ControllerVsArcadePlayer.RoundOutOfTime uid_900001"), 1);
}
INSTANTIATE_TEST_SUITE_P(Fps, RoundLength, ::testing::Values(60, 120));

TEST_F(VsRounds, ATimeOutMissesTheHeldBallButLeavesOneInTheAir) {
    Enter({Opponent(900001, -1)});
    world.log().Clear();
    ASSERT_TRUE(ThrowLocal(PerfectHoldFrames()));
    ASSERT_TRUE(Pump([&] { return LocalShooter()->isBallThrown; }, 120));
    // The round runs out a moment after the release.
    arcade->roundTimeLimit = static_cast<float>(arcade->roundElapsedTime) + 0.1f;
    ASSERT_TRUE(Pump([&] { return world.log().Contains("RoundOutOfTime uid_900001"); }, 60));
    arcade->roundTimeLimit = 9;
    EXPECT_FALSE(Me()->isBallCompleted);  // still in flight: the round waits for it
    EXPECT_FALSE(world.log().Contains("ControllerVsArcadePlayer.RoundOutOfTime  "));  // not the local one
    EXPECT_EQ(arcade->roundIdx, 1);
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx == 2; }, 600));  // the flight decided it
    EXPECT_EQ(Me()->numRemain, Me()->BallsCount());
}

TEST_F(VsRounds, OutOfBallsTheLocalPlayerWatchesTheOpponentPlayOn) {
    Enter({Opponent(900001, 1000)});
    Me()->currentBallsCount = 1;
    ASSERT_TRUE(Pump([&] { return Me()->BallsCount() == 0; }, 1200));  // its last ball times out
    ASSERT_TRUE(Pump([&] { return arcade->tipUsedAllBalls->activeSelf(); }, 600));
    EXPECT_FALSE(match->isGameOver());
    ControllerVsArcadePlayer* op = arcade->getPlayerCtrl(900001);
    EXPECT_TRUE(op->shooter->isCameraFollow);
    const int round = arcade->roundIdx;
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx > round; }, 1200));  // the rounds go on
    EXPECT_FALSE(LocalShooter()->needBall);  // no ball for the local player
    op->currentBallsCount = 0;
    op->isBallCompleted = true;
    arcade->NextRound();
    EXPECT_TRUE(match->isGameOver());
    EXPECT_FALSE(arcade->tipUsedAllBalls->activeSelf());
}

TEST_F(VsRounds, AnItemPlayedInARoundWorksOnItsTargetForTheNextOne) {
    Enter({Opponent(900001, -1)});
    engine::GameObject* obstacle = Me()->itemObstacle.get();
    ASSERT_NE(obstacle, nullptr);
    ControllerVsArcadePlayer* op = arcade->getPlayerCtrl(900001);
    // Each participant's obstacle stands at its own basket.
    EXPECT_NEAR(op->itemObstacle->transform()->position().z, arcade->poleOffsetArr[1].z, 1e-4);
    EXPECT_NEAR(obstacle->transform()->position().z, arcade->poleOffsetArr[0].z, 1e-4);
    ASSERT_TRUE(op->UseItem(103, 0));
    EXPECT_EQ(Me()->BeUsedItemNextRound(), 103);
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx == 2; }, 1500));
    const double changed = engine::Time::timeAsDouble();
    ASSERT_TRUE(Pump([&] { return world.log().Contains("NewRoundBeUsedItem item 103"); }, 300));
    EXPECT_NEAR(engine::Time::timeAsDouble() - changed, 1.5, 0.05);  // the item pause
    EXPECT_TRUE(obstacle->activeSelf());
    EXPECT_EQ(Me()->BeUsedItemNextRound(), 0);
    EXPECT_TRUE(op->UseItem(102, 0));  // a second item may follow the first
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx == 3; }, 1500));
    EXPECT_FALSE(obstacle->activeSelf());  // the first one ended with its round
    ASSERT_TRUE(Pump([&] { return Me()->poleHideEff->activeSelf(); }, 300));  // the second one took over
    EXPECT_EQ(match->GetUsedItem(900001, 103), 1);
    EXPECT_EQ(match->GetUsedItem(900001, 102), 1);
    // The round report carries the tally per item for the opponent, nothing for the local player.
    ASSERT_TRUE(Pump([&] { return server.Count("VsBattle.InterResult") >= 3; }, 1500));
    VsBattle::InterResultReq report;
    for (auto& r : server.Requests())
        if (r.name == "VsBattle.InterResult") report.ParseFromString(r.body);
    ASSERT_EQ(report.results_size(), 2);
    EXPECT_EQ(report.results(0).items_size(), 0);
    ASSERT_EQ(report.results(1).items_size(), 2);
    EXPECT_EQ(report.results(1).items(0).itemid(), 102);
    EXPECT_EQ(report.results(1).items(0).itemnum(), 1);
    EXPECT_EQ(report.results(1).items(1).itemid(), 103);
    EXPECT_EQ(report.results(1).items(1).itemnum(), 1);
}

}  // namespace gamevs_test
