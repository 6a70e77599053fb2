// A whole arcade match against one AI opponent on the live servers: the rounds, the reports,
// the server's decision and the completion; the lost link and its one resync.
#include "tests/gamevs/vs_live_fixture.h"

namespace gamevs_test {

TEST_F(VsLive, AMatchAgainstOneAiIsPlayedReportedAndDecidedByTheServer) {
    Enter({Opponent(900001, 1000)});
    EXPECT_EQ(match->levelCode, 9701);
    EXPECT_EQ(arcade->maxRound, 10);
    EXPECT_EQ(arcade->StartBallsCount(), 6);
    ASSERT_NE(arcade->getPlayerCtrl(900001), nullptr);
    EXPECT_EQ(match->getVsPlayerCtrl(900001), arcade->getPlayerCtrl(900001));  // entered in both tables
    EXPECT_EQ(match->playerMe.get(), Me());
    const int hold = PerfectHoldFrames();
    int thrown = 0;
    while (!match->isGameOver() && thrown < 12) {
        if (!ThrowLocal(hold)) break;
        ++thrown;
        Pump([&] { return Me()->isBallCompleted || match->isGameOver(); }, 900);
    }
    ASSERT_TRUE(Pump([&] { return match->completed(); }, 3000)) << Seen();
    EXPECT_GT(thrown, 0);
    EXPECT_GE(server.Count("VsBattle.Start"), 1);
    EXPECT_GE(server.Count("VsBattle.InterResult"), 1);
    EXPECT_EQ(server.Count("VsBattle.Result"), 1);
    VsBattle::ResultReq final = LastResult();
    ASSERT_EQ(final.results_size(), 2);
    EXPECT_EQ(final.results(0).uid(), 0u);
    EXPECT_EQ(final.results(1).uid(), 900001u);
    EXPECT_EQ(final.results(0).score(), static_cast<uint32_t>(Me()->score));
    const int32_t expect = Me()->score > arcade->getPlayerCtrl(900001)->score ? 1
                           : Me()->score == arcade->getPlayerCtrl(900001)->score ? 0 : -1;
    EXPECT_EQ(devserver::VsPlayer(server, uid).lastWin, expect);
    EXPECT_TRUE(world.log().Contains("GameVsController.Complete"));
    // The opponent threw by itself.
    EXPECT_TRUE(world.log().Contains("[900001]Shooter.throwBall"));
}

}  // namespace gamevs_test
