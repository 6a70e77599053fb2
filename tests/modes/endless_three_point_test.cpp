// The endless three-point in its scene: the spot table by round and ball, the money ball and its
// marker, site numbers that differ for every spot, the round banner and the harder rounds, the
// streak score, the stock with its clean-goal refund, the aim bonus from round 2 and the revive
// limit.
#include "tests/modes/modes_fixture.h"

#include "src/modes/controller_3ptr_endless.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/site_info.h"

#include "engine/anim/animator.h"
#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

using swish::Controller3PtrEndless;
using swish::SiteInfo;

// Each test starts two frames after the scene is loaded and works through the mode object found
// beside the scene controller. Throws are judged by hand through the helpers, so a test picks the
// distance, height and swish flag itself instead of waiting for a flight.
class Endless : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        // The flag is stored before the load so that the scene's start already finds it; the tests
        // then throw without starting play themselves.
        engine::PlayerPrefs::SetInt("3ptsEndlessHideHelp", 1);
        ASSERT_TRUE(world->LoadScene("game3PtrEndless")) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        mode = gc->GetComponent<Controller3PtrEndless>();
        ASSERT_NE(mode, nullptr);
        world->Frames(2);
    }
    // Throws the ball in hand and judges it at once.
    Ball* Shoot(bool goal, float distance = 7.2f, bool clear = false, float maxHeight = 2) {
        return Throw({.goal = goal, .distance = distance, .clear = clear, .maxHeight = maxHeight});
    }
    // Plays the rest of the round with goals; the next round's banner then opens.
    void FinishRound() {
        while (mode->_ballIdx < 24) ASSERT_NE(Shoot(true), nullptr) << "ball " << mode->_ballIdx;
        // The loop stops at index 24, which leaves the round's 25th ball to this throw. A failed
        // assertion here leaves the helper, not the test that called it.
        ASSERT_NE(Shoot(true), nullptr);
    }
    Controller3PtrEndless* mode = nullptr;
};

TEST_F(Endless, BallsFollowTheSpotTableAndTheFifthOfEachSpotIsTheMoneyBall) {
    struct Case {
        int ball;  // index in round 1
        Vector3 at;
        bool money;
    };
    // Index / 5 gives the spot and index % 5 the place in it: ball 10 is the first of the third
    // spot, while 4 and 24 both leave 4 and so are money balls.
    const Case cases[] = {
        {0, {1, 1, 6.4f}, false}, {4, {1, 1, 6.4f}, true}, {5, {6, 1, 5}, false}, {10, {8, 1, 0}, false},
        {24, {1, 1, -6.4f}, true},
    };
    std::vector<int32_t> sites;
    for (const Case& c : cases) {
        while (mode->_ballIdx < c.ball) ASSERT_NE(Shoot(true), nullptr);
        Ball* b = BallInHand();
        ASSERT_NE(b, nullptr) << "ball " << c.ball;
        EXPECT_LT(Vector3::Distance(shooter()->newBallPosition, c.at), 1e-4) << "ball " << c.ball;
        EXPECT_EQ(mode->doubleScoreNode->activeSelf(), c.money) << "ball " << c.ball;
        EXPECT_EQ(b->idxInSite, c.ball % 5);
        sites.push_back(b->siteIdx);
        // The throw is played step by step here, unlike in Shoot, so that the ball's special flag
        // can be read between the throw event and the goal. The distance is filled in before the
        // goal is judged.
        shooter()->_OnThrowBall.Raise(0);
        EXPECT_EQ(b->special, c.money) << "ball " << c.ball;
        b->SetThrown();
        b->distance = 7;
        b->SetGoaled(gc->getRing());
    }
    // Entries 0 and 1 are balls 0 and 4 of the same spot; entry 2 is ball 5, the first one
    // recorded from another spot.
    EXPECT_NE(sites[0], sites[2]);
    // Round 2: its first spot, further out, with a plain ball and its own site number.
    ASSERT_TRUE(world->RunUntil([&] { return mode->_round == 1 && BallInHand(1) != nullptr; }, 200));
    EXPECT_LT(Vector3::Distance(shooter()->newBallPosition, Vector3(1, 1, 6.8f)), 1e-4);
    EXPECT_FALSE(mode->doubleScoreNode->activeSelf()) << "a round's first ball is no money ball";
    auto* site = mode->infoNode->GetComponent<SiteInfo>();
    EXPECT_EQ(site->_siteIdx, mode->SiteNumber());
    // Round 2 starts again at the first spot of the table, yet its number must not repeat one
    // recorded in round 1.
    for (int32_t s : sites) EXPECT_NE(s, mode->SiteNumber());
}

TEST_F(Endless, ARoundOpensWithItsBannerAndTheFirstBallASecondLater) {
    auto* banner = mode->roundPanel.get();
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_TRUE(banner->GetComponent<engine::Animator>()->GetBool("show"));
    EXPECT_EQ(mode->roundPanelTxt->text, "Round 1");
    EXPECT_EQ(mode->roundTxt->text, "1");
    EXPECT_EQ(shooter()->currentBall.get(), nullptr) << "no ball before the banner's second";
    world->Seconds(0.5);
    // The animator's flag alone would not show that anything moved, so the drawn scale is checked
    // as well, half a second in.
    EXPECT_GT(banner->transform()->localScale().x, 0.9f) << "the banner is drawn";
    ASSERT_NE(BallInHand(90), nullptr);
    world->Seconds(2.2);
    EXPECT_FALSE(banner->GetComponent<engine::Animator>()->GetBool("show"));
}

TEST_F(Endless, FromRoundFourAMissCostsMoreOnlyFromTwoSecondsAfterTheRoundsFirstBall) {
    for (int r = 0; r < 3; ++r) {
        FinishRound();
        // The round index counts from 0, so the last pass waits for 3, which is round four.
        // Waiting also keeps the next FinishRound from reading the ball index before the new round
        // has begun.
        ASSERT_TRUE(world->RunUntil([&] { return mode->_round == r + 1; }, 10));
    }
    EXPECT_EQ(mode->numSubBallCount, 1);
    ASSERT_NE(BallInHand(90), nullptr);  // round 4's first ball, 1 s after its banner
    const int32_t before = mode->currentBallsCount;
    Shoot(false);
    EXPECT_EQ(mode->currentBallsCount, before - 1) << "the step comes 2 s after the first ball";
    world->Seconds(2.1);
    EXPECT_EQ(mode->numSubBallCount, 2);
    EXPECT_EQ(mode->difficultyIncHint->textDesc->text, "Lose 2 Balls on Miss");
    EXPECT_LT(Vector3::Distance(shooter()->newBallPosition, Vector3(1, 1, 7.2f)), 1e-4) << "the third row";
    Shoot(false);
    // The two misses cost 1 and then 2: a stock of 10 would go to 9 and then 7.
    EXPECT_EQ(mode->currentBallsCount, before - 3);
}

TEST_F(Endless, AStreakScoresItsWholeDistancesAndAMissStartsAgain) {
    ASSERT_NE(Shoot(true, 7.9f), nullptr);
    EXPECT_EQ(mode->score, 7);
    Shoot(true, 7.2f);
    EXPECT_EQ(mode->score, 21);
    Shoot(true, 8.0f);
    EXPECT_EQ(mode->score, 43) << "7, 14 and 22";
    EXPECT_EQ(mode->plusScoreTxt->text, "+22");
    // The miss clears the streak of 22 and is also the spot's fourth throw, which makes the next
    // one the money ball.
    Shoot(false);
    // The spot's fifth, the money ball, adds its whole height to the streak.
    Ball* money = Shoot(true, 6.5f, false, 4.7f);
    ASSERT_NE(money, nullptr);
    EXPECT_TRUE(money->special);
    EXPECT_EQ(mode->plusScoreTxt->text, "+6\n+4");
    EXPECT_EQ(mode->score, 53);
    Shoot(true, 7.0f);
    // The money ball left a streak of 6 + 4 = 10. This goal raises it to 17, and 53 + 17 = 70;
    // without the height it would be 66.
    EXPECT_EQ(mode->score, 70) << "the height stays in the streak";
}

TEST_F(Endless, TheStockLosesOnAMissWinsOnASwishAndEmptiesIntoTheReviveOffer) {
    ASSERT_NE(BallInHand(), nullptr);
    mode->currentBallsCount = 1;
    Shoot(true);
    EXPECT_EQ(mode->currentBallsCount, 1) << "a plain goal leaves the stock";
    Shoot(true, 7, /*clear=*/true);
    EXPECT_EQ(mode->currentBallsCount, 2);
    // A loss larger than the stock is forced here: 2 - 3 would be -1, and the count has to end at
    // 0.
    mode->numSubBallCount = 3;
    Shoot(false);
    EXPECT_EQ(mode->currentBallsCount, 0) << "the loss stops at the stock";
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(shooter()->needBall) << "the next ball is asked for and comes when play resumes";
}

TEST_F(Endless, TheFourthGameOverEndsTheGameAndTheExperienceFollowsTheCurve) {
    ASSERT_NE(BallInHand(), nullptr);
    for (int revive = 0; revive < 3; ++revive) {
        // With one ball left, a single miss empties the stock, so each pass uses up one revive.
        mode->currentBallsCount = 1;
        Shoot(false);
        ASSERT_TRUE(mode->revivePanel->activeSelf()) << "offer " << revive + 1;
        mode->DoRevive();
        EXPECT_EQ(mode->currentBallsCount, 4);
    }
    mode->currentBallsCount = 1;
    // The score has to be set before the miss, because that miss ends the game and works out the
    // experience. 200^0.85 is about 90.3, which gives 390 as a whole number.
    mode->score = 2500;
    Shoot(false);
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    EXPECT_EQ(gc->expAdd, 390) << "300 + (0.2 x 1000)^0.85";
}

TEST_F(Endless, TheAimBonusCountsGoalsOnlyFromTheSecondRound) {
    mode->bonusAimCombo = 3;
    // Five goals are more than the three the bonus needs, so a combo of 0 shows that round 1 is
    // not counted at all. After the switch, exactly three goals are enough.
    for (int i = 0; i < 5; ++i) Shoot(true);
    EXPECT_EQ(mode->bonusAim.combo, 0);
    EXPECT_FALSE(mode->bonusAim.active);
    mode->_round = 1;  // as if round 2 were on
    for (int i = 0; i < 3; ++i) Shoot(true);
    EXPECT_TRUE(mode->bonusAim.active);
    EXPECT_TRUE(mode->plusDotsTxt->gameObject()->activeSelf());
}

}  // namespace
}  // namespace modes_test
