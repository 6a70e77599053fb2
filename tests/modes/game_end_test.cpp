// The end of a game in the scene controller: the gems of the experience in single precision, the
// try record with its statistics and the interstitial gate's outcome, the delayed interstitial on
// game time, the rank request on real time, a mini-game's end and the early restart.
#include "tests/modes/modes_fixture.h"

#include "src/data/data_challenge.h"

#include "engine/time/time.h"

namespace modes_test {
namespace {

// Ends or restarts a game through the controller `gc`, then reads the outcome back from database
// rows, analytics counts and the scene log. SetUp loads gameArcade, so a try is already open when
// a test body starts, and TryColumn finds its row through the controller's current try id.
// PlaySeconds moves the wall clock that decides how long a game has lasted. A further LoadMode
// inside a test starts another game, but ledger rows and analytics counts carry over, so later
// expectations are cumulative.
class GameEnd : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameArcade");
    }
    std::string TryColumn(const std::string& column) {
        auto v = Column("SELECT " + column + " FROM t_level_try WHERE id = " + std::to_string(gc->_tryId), column);
        return v.empty() ? "<none>" : v.front();
    }
    // Sets the clock and does not add to it: 9 puts it 9000 ms after the DeviceStartMs() of that
    // moment, so a second call replaces the first.
    void PlaySeconds(double s) { engine::WallClock::SetManual(DeviceStartMs() + static_cast<int64_t>(s * 1000)); }
};

TEST_F(GameEnd, OneGemForEveryFullHundredExperienceInSinglePrecisionAndAZeroBookingToo) {
    struct Case {
        int exp, gems;
    };
    // 99 lies just under the first gem, 250 shows that the remainder is dropped, and 300 must not
    // round down to 2.
    for (const Case& k : {Case{99, 0}, Case{100, 1}, Case{250, 2}, Case{300, 3}}) {
        LoadMode("gameArcade");
        // Taken anew in each round, because the gems of earlier rounds may still be in the
        // balance.
        const int64_t before = DataPlayer::getInstance().NumGem();
        gc->expAdd = k.exp;
        gc->Complete(1);
        EXPECT_EQ(gc->coinAdd, k.gems) << k.exp;
        EXPECT_EQ(DataPlayer::getInstance().NumGem() - before, k.gems) << k.exp;
    }
    EXPECT_EQ(Column("SELECT delta FROM t_booking WHERE event = 9901", "delta"),
              (std::vector<std::string>{"0", "1", "2", "3"}));
}

TEST_F(GameEnd, TheTryRecordClosesWithItsStatisticsAndTheGatesOutcome) {
    gc->UseBooster(3);
    gc->UseBooster(3);
    gc->reviveNum = 1, gc->reviveGem = 20, gc->numRemain = 4;
    Throw({});
    Throw({.goal = false});
    // Must come before Complete, where the gate judges the play time; 9 s stays below its
    // ten-second limit.
    PlaySeconds(9);
    gc->Complete(1);
    EXPECT_EQ(TryColumn("pass"), "1");
    EXPECT_EQ(TryColumn("inter_ad"), "4");  // under 10 s of play
    EXPECT_EQ(TryColumn("shoot"), "2");
    EXPECT_EQ(TryColumn("goal"), "1");
    EXPECT_EQ(TryColumn("boosters"), "3~2");
    EXPECT_EQ(TryColumn("revive_gem"), "20");
    EXPECT_EQ(engine::Analytics::Count("level_end"), 1);
    // After 11 s with the advertisements removed: 99.
    LoadMode("gameArcade");
    DataPlayer::getInstance().isRmAd = true;
    // 11 s clears the ten-second limit, so the 99 comes from the removed advertisements and not
    // from a short game.
    PlaySeconds(11);
    gc->Complete(1);
    EXPECT_EQ(TryColumn("inter_ad"), "99");
    EXPECT_EQ(engine::Analytics::Count("ad_inter_level_end"), 0) << "a gate that never asked the service reports nothing";
}

TEST_F(GameEnd, TheInterstitialWaitsItsDelayOnGameTimeAndTheRankRequestRealTime) {
    PlaySeconds(30);
    AdController::instance->interstitialInterval = 0;
    world->Frames(2);  // the interstitial loads
    ASSERT_TRUE(AdController::instance->isInterstitialLoaded());
    gc->Complete(1);
    EXPECT_EQ(engine::Analytics::Count("ad_inter_level_end"), 0);
    // Separates the two clocks: the 3.5 s below reach the rank request's 3 s but add nothing to
    // the interstitial's delay.
    engine::Time::SetTimeScale(0);
    world->Seconds(3.5);  // real time runs; game time stands still
    EXPECT_EQ(engine::Analytics::Count("ad_inter_level_end"), 0);
    EXPECT_TRUE(world->log().Contains("GameController.RequestRankAfter 3"));
    engine::Time::SetTimeScale(1);
    // The delay is bracketed: nothing after 1.4 s of running game time, shown by 1.6 s. The frozen
    // 3.5 s do not count.
    world->Seconds(1.4);
    EXPECT_EQ(engine::Analytics::Count("ad_inter_level_end"), 0);
    world->Seconds(0.2);
    EXPECT_EQ(engine::Analytics::Count("ad_inter_level_end"), 1);
    EXPECT_EQ(gc->interAd, AdController::INTER_SHOWN);
    // No delay: during the completion.
    LoadMode("gameArcade");
    gc->showAdDelayMs = 0;
    world->Frames(2);
    PlaySeconds(60);
    gc->Complete(1);
    // No frame runs after Complete, so the second event has to come from inside the call.
    EXPECT_EQ(engine::Analytics::Count("ad_inter_level_end"), 2);
}

TEST_F(GameEnd, AMiniGameEndsWithItsChallengeButNoGemsPanelTryOrRankRequest) {
    const int32_t challenge = DataChallenge::getInstance().Insert(ChallengeType::MINI, 9801, 1, 5);
    ASSERT_TRUE(world->LoadScene("gameFree"));
    // The scene was loaded without LoadMode, so the controller has to be fetched again from the
    // new scene.
    gc = GameController::instance.get();
    gc->levelCode = 9801;
    world->Frames(2);
    const int64_t gems = DataPlayer::getInstance().NumGem();
    // Would pay 5 gems in the arcade mode, so an unchanged balance means something.
    gc->expAdd = 500;
    gc->Complete(1);
    EXPECT_EQ(gc->_tryId, 0);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    EXPECT_FALSE(gc->completePanel->activeSelf());
    EXPECT_EQ(DataChallenge::getInstance().getItem(challenge)->progress, 1);
    // Longer than the 3 s after which the arcade mode logs its rank request.
    world->Seconds(4);
    EXPECT_FALSE(world->log().Contains("GameController.RequestRankAfter"));
}

TEST_F(GameEnd, AnEarlyRestartClosesTheTryAsNotPassedWithTheSceneCoins) {
    gc->Coin = 7;
    // Differs from Coin on purpose: the 7 in the coin column shows which of the two is stored.
    gc->coinAdd = 3;
    gc->SetScore(40);
    // Copied before the restart, so the queries stay on the closed try even if the controller's id
    // changes.
    const int64_t id = gc->_tryId;
    gc->RestartEarly();
    EXPECT_EQ(Column("SELECT pass FROM t_level_try WHERE id = " + std::to_string(id), "pass"), std::vector<std::string>{"0"});
    EXPECT_EQ(Column("SELECT coin FROM t_level_try WHERE id = " + std::to_string(id), "coin"), std::vector<std::string>{"7"});
    EXPECT_EQ(Column("SELECT score FROM t_level_try WHERE id = " + std::to_string(id), "score"), std::vector<std::string>{"40"});
    EXPECT_TRUE(world->log().Contains("CommonUtil.EnterScene gameArcade"));
}

TEST_F(GameEnd, CompletingTwiceBooksOnce) {
    gc->expAdd = 300;
    gc->Complete(1);
    gc->Complete(1);
    // 300 experience makes one row of 3; a second booking would show as a second row.
    EXPECT_EQ(Column("SELECT delta FROM t_booking WHERE event = 9901", "delta"), std::vector<std::string>{"3"});
}

}  // namespace
}  // namespace modes_test
