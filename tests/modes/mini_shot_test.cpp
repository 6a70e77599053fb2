// The daily shot mini-games in their scenes: the long shot's ten stages, its revives, its lock,
// and the lucky shot's prize of failed days, its single revive and its journal and ledger rows.
#include "tests/modes/modes_fixture.h"

#include "src/data/data_levels.h"
#include "src/data/data_mini_game.h"
#include "src/modes/controller_long.h"
#include "src/modes/controller_lucky_shot.h"
#include "src/modes/revive_panel_single.h"

#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

// Plays the long shot and the lucky shot by throwing, reviving and giving up, then checks the
// panels, the ledger in t_booking and the run's row in t_mini_game. A fixture's Open has to come
// first: it prepares what the mode depends on, such as passed levels or failed days, then loads
// the scene and keeps the mode's controller. The long shot books under event 62 and level 9802,
// the lucky shot under 61 and 9801, so the helpers never mix them. Strings gives expected values
// the vector type that Column returns.
std::vector<std::string> Strings(std::initializer_list<const char*> v) { return {v.begin(), v.end()}; }

class LongShot : public ModesTest {
protected:
    // Has to return void, because a failing ASSERT macro leaves the function with a plain return.
    // With passed = false the day levels stay open and the mode is locked.
    void Open(bool passed = true) {
        if (passed)
            for (int level = 1; level <= 10; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
        // Set before the scene loads; otherwise the help panel would come first and wait for its
        // start button.
        engine::PlayerPrefs::SetInt("longHideHelp", 1);
        LoadMode("gameLong");
        mode = gc->GetComponent<ControllerLong>();
        ASSERT_NE(mode, nullptr);
    }
    // Takes the last row found and needs at least one: back() on an empty result is undefined, so
    // call it once the mode has opened its row.
    std::string Journal(const char* column) {
        return Column("SELECT " + std::string(column) + " FROM t_mini_game WHERE level = 9802", column).back();
    }
    std::vector<std::string> LongRows() { return Column("SELECT delta FROM t_booking WHERE event = 62", "delta"); }
    ControllerLong* mode = nullptr;
};

TEST_F(LongShot, TenGoalsPayTheTotalOnceAndCloseTheRowAtStageTen) {
    Open();
    // Goal k + 1 adds 5 * (k + 1) gems: 5, then 5 + 10 = 15, then 15 + 15 = 30, up to 5 * 55 = 275
    // after ten.
    const std::vector<int> totals{5, 15, 30, 50, 75, 105, 140, 180, 225, 275};
    for (int k = 0; k < 10; ++k) {
        ASSERT_NE(BallInHand(), nullptr) << k;
        // Each goal takes away two aim dots. The floor of 5 is not reached in ten stages: the last
        // one still has 24 - 18 = 6.
        EXPECT_EQ(shooter()->aimDotsNum, std::max(5, 24 - 2 * k)) << k;
        // Every goal moves the next ball 2.5 further along x.
        EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, 2.5f * (mode->startDistance + k)) << k;
        EXPECT_GE(shooter()->newBallPosition.y, 4.f);
        EXPECT_LT(shooter()->newBallPosition.y, 5.4f);
        Throw({.distance = 8});
        EXPECT_EQ(mode->_numGemTotal, totals[k]) << k;
        EXPECT_EQ(mode->totalGemTxt[0]->text, std::to_string(totals[k]));
        // The tenth goal is left out because it closes the row, as checked after the loop.
        if (k < 9) EXPECT_EQ(Journal("upload"), "0") << k;  // the run is still open
    }
    EXPECT_TRUE(mode->winPanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(gc->Score(), 275);
    EXPECT_EQ(LongRows(), Strings({"275"}));
    EXPECT_EQ(Journal("stage"), "10");
    EXPECT_EQ(Journal("score"), "275");
    EXPECT_EQ(Journal("upload"), "1");
    // The ten stages update a single row instead of adding one each.
    EXPECT_EQ(Column("SELECT COUNT(*) AS n FROM t_mini_game", "n").back(), "1");
}

TEST_F(LongShot, AMissAfterThreeGoalsOffersThreeChancesAtTwentyAndGivingUpPaysThirty) {
    Open();
    for (int k = 0; k < 3; ++k) Throw({.distance = 8});
    // Remembered before the miss, to show that a revive does not move the spot.
    const float x = shooter()->newBallPosition.x;
    Throw({.goal = false});
    ASSERT_TRUE(mode->revivePanel->activeSelf());
    auto* panel = mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true);
    EXPECT_EQ(panel->textNumLeft->text, "3 chances left");
    EXPECT_EQ(panel->gemNum->text, "20");
    EXPECT_TRUE(LongRows().empty());  // a miss books nothing
    // A gem revive throws again from the same stage and spot.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(20, 0, "test"));
    mode->PressReviveButtonGem();
    EXPECT_EQ(Column("SELECT delta FROM t_booking WHERE event = 62", "delta"), Strings({"-20"}));
    EXPECT_EQ(Column("SELECT note FROM t_booking WHERE event = 62", "note"), Strings({"9802_1"}));
    ASSERT_NE(BallInHand(), nullptr);
    EXPECT_FLOAT_EQ(shooter()->newBallPosition.x, x);
    Throw({.goal = false});
    mode->PressGiveupButton();
    EXPECT_TRUE(mode->failPanel->activeSelf());
    // The cost of the revive stays a row of its own and is not taken off the payout: three goals
    // still pay 5 + 10 + 15 = 30.
    EXPECT_EQ(LongRows(), Strings({"-20", "30"}));
    EXPECT_EQ(Journal("stage"), "3");
    EXPECT_EQ(Journal("score"), "30");
    EXPECT_EQ(Journal("upload"), "1");
}

TEST_F(LongShot, AfterThreeRevivesTheFourthMissLosesAndPays) {
    Open();
    Throw({.distance = 8});
    for (int i = 0; i < 3; ++i) {
        Throw({.goal = false});
        ASSERT_TRUE(mode->revivePanel->activeSelf()) << i;
        // Revives directly, without the gem payment of the button: no -20 shows up in the ledger
        // at the end.
        mode->DoRevive();
    }
    Throw({.goal = false});
    // With the three chances used up, the miss ends the game without a give-up and pays the one
    // goal's 5 gems.
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    EXPECT_TRUE(mode->failPanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(LongRows(), Strings({"5"}));
}

TEST_F(LongShot, AnImmediateMissAndGiveUpBooksAZeroRowAtStageZero) {
    Open();
    Throw({.goal = false});
    mode->PressGiveupButton();
    // A payout of zero is still booked, so a finished run leaves its ledger row.
    EXPECT_EQ(LongRows(), Strings({"0"}));
    EXPECT_EQ(Journal("stage"), "0");
    EXPECT_EQ(Journal("score"), "0");
}

TEST_F(LongShot, BeforeDayLevelTenTheLockPanelShowsAndNothingStarts) {
    Open(false);
    // Gives the mode time to start a game if the lock failed to hold it back.
    world->Frames(30);
    EXPECT_TRUE(mode->lockPanel->activeSelf());
    EXPECT_FALSE(mode->titleNode->activeSelf());
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_EQ(gc->player->ballInHand.get(), nullptr);
    EXPECT_TRUE(Column("SELECT id FROM t_mini_game", "id").empty());
}

TEST_F(LongShot, AnInvalidThrowShowsTheHintForFourSecondsOfGameTime) {
    Open();
    ASSERT_NE(BallInHand(), nullptr);
    // Raised by hand, so the hint is tested without having to produce an invalid throw.
    Shooter::OnInvalidThrow.Raise();
    EXPECT_TRUE(mode->correctionPanel->activeSelf());
    EXPECT_EQ(engine::Analytics::Count("long_correction"), 1);
    // 3.9 s and then 4.1 s bracket the hint's four seconds.
    world->Seconds(3.9f);
    EXPECT_TRUE(mode->correctionPanel->activeSelf());
    world->Seconds(0.2f);
    EXPECT_FALSE(mode->correctionPanel->activeSelf());
    EXPECT_TRUE(LongRows().empty());
}

class LuckyShot : public ModesTest {
protected:
    void Open(int failedDays) {
        // Stored before the scene loads, since the mode works out its prize and aim dots from the
        // failed days when it opens.
        DataPlayer::getInstance().setMiniGameFailDays(MiniGameMode::LUCKY, failedDays);
        engine::PlayerPrefs::SetInt("luckyshotHideHelp", 1);
        LoadMode("gameLuckyshot");
        mode = gc->GetComponent<ControllerLuckyShot>();
        ASSERT_NE(mode, nullptr);
    }
    std::vector<std::string> LuckyRows() { return Column("SELECT delta FROM t_booking WHERE event = 61", "delta"); }
    std::string Journal(const char* column) {
        return Column("SELECT " + std::string(column) + " FROM t_mini_game WHERE level = 9801", column).back();
    }
    ControllerLuckyShot* mode = nullptr;
};

TEST(LuckyShotPrize, GrowsByFiveThenFourThenThreeAFailedDay) {
    // The prize starts at 20. Days 1 to 5 add 5 each (20 + 25 = 45), days 6 to 10 add 4 each (45 +
    // 20 = 65), and later days add 3 each, so 20 days give 65 + 30 = 95. The cases sit on both
    // sides of each change of rate.
    const std::vector<std::pair<int, int>> cases{{0, 20}, {1, 25}, {5, 45}, {6, 49}, {10, 65}, {11, 68}, {20, 95}};
    for (auto [days, prize] : cases) EXPECT_EQ(ControllerLuckyShot::Prize(days), prize) << days;
}

TEST_F(LuckyShot, ThePrizeAndAimDotsFollowTheFailedDays) {
    Open(11);
    EXPECT_EQ(mode->_numGem, 68);
    EXPECT_EQ(mode->numGemTxt->text, "68");
    EXPECT_EQ(shooter()->aimDotsNum, 26);
    DataPlayer::getInstance().setMiniGameFailDays(MiniGameMode::LUCKY, 40);
    // The days were changed after the scene had loaded, so the dots have to be worked out again;
    // 40 days run into the upper limit.
    mode->UpdateAimDotsNum();
    EXPECT_EQ(shooter()->aimDotsNum, ControllerLuckyShot::MaxDotsNum);
}

TEST_F(LuckyShot, AFirstBallGoalBooksThePrizeWithTheDaysAndLeavesThemUnchanged) {
    Open(3);
    Ball* ball = Throw({.distance = 14});
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->special);
    EXPECT_TRUE(mode->winPanel->activeSelf());
    // Three failed days: 20 + 3 * 5 = 35.
    EXPECT_EQ(LuckyRows(), Strings({"35"}));
    EXPECT_EQ(Column("SELECT note FROM t_booking WHERE event = 61", "note"), Strings({"days:3"}));
    EXPECT_EQ(Journal("stage"), "1");
    EXPECT_EQ(Journal("score"), "35");
    EXPECT_EQ(Journal("upload"), "1");
    // Compares just the first ten characters, the start of a JSON array of objects; the numbers
    // after them depend on the throw.
    EXPECT_EQ(Journal("replay").substr(0, 10), "[{\"angle\":");
    EXPECT_EQ(ControllerLuckyShot::FailedDays(), 3);
    EXPECT_EQ(gc->gameState, State::Complete);
}

TEST_F(LuckyShot, AMissAGemReviveAndAGoalBookZeroThenTheReviveThenThePrize) {
    Open(0);
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(20, 0, "test"));
    Throw({.goal = false});
    ASSERT_TRUE(mode->revivePanel->activeSelf());
    // Unlike the long shot, a miss is booked at once with 0, before the player decides about a
    // revive.
    EXPECT_EQ(LuckyRows(), Strings({"0"}));
    mode->PressReviveButtonGem();
    EXPECT_EQ(Column("SELECT note FROM t_booking WHERE event = 61", "note").back(), "9801_1");
    Throw({.distance = 14});
    // The rows keep the order of events. With no failed days the prize is 20, just what the revive
    // cost.
    EXPECT_EQ(LuckyRows(), Strings({"0", "-20", "20"}));
}

TEST_F(LuckyShot, TwoMissesLoseAtOnceRaiseTheDaysAndScoreThePrizeOnTheScene) {
    Open(5);
    Throw({.goal = false});
    mode->DoRevive();
    Throw({.goal = false});
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    EXPECT_TRUE(mode->failPanel->activeSelf());
    // The loss raises the days from 5 to 6, and the prize with them from 45 to 49.
    EXPECT_EQ(mode->textGemUp->text, "+4");
    EXPECT_FALSE(mode->nodeDotsUp->activeSelf());
    EXPECT_EQ(ControllerLuckyShot::FailedDays(), 6);
    // One zero row for each miss; DoRevive itself books nothing.
    EXPECT_EQ(LuckyRows(), Strings({"0", "0"}));
    EXPECT_EQ(Journal("score"), "0");
    // The scene shows the prize that was at stake, 45 for five days, while the journal keeps 0.
    EXPECT_EQ(gc->Score(), 45);
}

TEST_F(LuckyShot, AnInvalidThrowShowsTheHintAndWritesNoRow) {
    Open(0);
    Ball* ball = BallInHand();
    ASSERT_NE(ball, nullptr);
    Shooter::OnInvalidThrow.Raise();
    EXPECT_TRUE(mode->correctionPanel->activeSelf());
    EXPECT_EQ(engine::Analytics::Count("luckyshot_correction"), 1);
    world->Seconds(4.1f);
    EXPECT_FALSE(mode->correctionPanel->activeSelf());
    EXPECT_TRUE(LuckyRows().empty());
    // An invalid throw does not use up the ball: the same one is still in hand after the hint has
    // gone.
    EXPECT_EQ(gc->player->ballInHand.get(), ball->gameObject());
}

}  // namespace
}  // namespace modes_test
