// The time attack in its scene: the draining bar and what goals add, balls requested a second
// after each throw, the end on a result with an empty bar (and when no result will come), the
// revive that restores 18 s, the ticks, the spawn box's width and the experience curve.
#include "tests/modes/modes_fixture.h"

#include "src/data/data_achieve.h"
#include "src/modes/revive_panel_single.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/ui/selectable.h"

namespace modes_test {
namespace {

class TimeAttack : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameTimeAttack", /*hideHelp=*/false);
        mode = gc->GetComponent<ControllerTimeAttack>();
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(gc->startPanel->activeSelf()) << "the time attack always shows its start panel";
        gc->StartPlay();
    }
    float Bar() const { return mode->TimeLeft(); }
    // Throws the ball in hand without a result yet: it hangs in the air (no body for the
    // judging's rest test) until the test gives it one.
    Ball* Release() {
        Ball* ball = BallInHand();
        if (!ball) return nullptr;
        shooter()->_OnThrowBall.Raise(0);
        ball->SetThrown();
        ball->thisRigidbody = nullptr;
        return ball;
    }
    void Land(Ball* ball, bool goal, float distance = 6, bool clear = false) {
        ball->distance = distance;
        ball->clear = clear;
        if (goal) ball->SetGoaled(gc->getRing());
        else ball->SetFailed(nullptr);
    }
    int Ticks() const {
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls()) n += c.op == "Play" && c.clip == "tictac";
        return n;
    }
    ControllerTimeAttack* mode = nullptr;
};

TEST_F(TimeAttack, TheBarDrainsFiveUnitsASecondAndGoalsAddFiveOrTenSeconds) {
    ASSERT_FLOAT_EQ(Bar(), 150);
    world->Seconds(2);
    EXPECT_NEAR(Bar(), 140, 0.2);
    Ball* ball = Release();
    mode->timeSlider->SetValue(60);
    Land(ball, true);
    EXPECT_NEAR(Bar(), 85, 0.01);
    ball = Release();
    mode->timeSlider->SetValue(60);
    Land(ball, true, 6, /*clear=*/true);
    EXPECT_NEAR(Bar(), 110, 0.01);
    float before = 0;
    ball = Release();
    before = Bar();
    Land(ball, false);
    EXPECT_NEAR(Bar(), before, 0.01) << "a miss costs no time";
    Land(Release(), true, 6, true);
    Land(Release(), true, 6, true);
    EXPECT_FLOAT_EQ(Bar(), 150) << "the bar stops at its maximum";
    // Paused, the bar stands still.
    gc->togglePause();
    const float paused = Bar();
    world->Seconds(3);
    EXPECT_FLOAT_EQ(Bar(), paused);
}

TEST_F(TimeAttack, ABallComesASecondAfterEveryThrowSoSeveralFlyAndEachScoresAsItLands) {
    Ball* first = Release();
    ASSERT_NE(first, nullptr);
    world->Seconds(0.9);
    EXPECT_EQ(shooter()->currentBall.get(), first->gameObject()) << "not before a second";
    Ball* second = Release();  // the next came after spawnPeriod
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(mode->ballsInAir, 2);
    Land(second, true, 7);
    Land(first, true, 5);
    EXPECT_EQ(mode->score, 7 + 12);  // in landing order: 7, then the streak 7 + 5
}

TEST_F(TimeAttack, AGoalThatLandsOnAnEmptyBarScoresAddsNoTimeAndOpensTheReviveOffer) {
    Ball* ball = Release();
    mode->timeSlider->SetValue(2);  // 0.4 s left: the bar is empty before the next ball is due
    world->Seconds(1.2);
    EXPECT_FLOAT_EQ(Bar(), 0);
    EXPECT_EQ(gc->gameState, State::InGame) << "the ball in the air may still land";
    Land(ball, true, 8);
    EXPECT_EQ(mode->score, 8);
    EXPECT_FLOAT_EQ(Bar(), 0);
    EXPECT_EQ(gc->gameState, State::Paused);
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_EQ(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->textNumLeft->text, "3 chances left");
    // The revive restores 18 s; the pending throw brings the next ball at once.
    mode->DoRevive();
    EXPECT_FLOAT_EQ(Bar(), 90);
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_NE(Release(), nullptr);
}

TEST_F(TimeAttack, ABallInTheHandWhenTheBarRunsOutCanStillBeThrownAndItsLandingEnds) {
    world->Seconds(31);
    EXPECT_FLOAT_EQ(Bar(), 0);
    Ball* ball = Release();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(gc->gameState, State::InGame);
    Land(ball, false);
    EXPECT_EQ(gc->gameState, State::Paused);
}

TEST_F(TimeAttack, TheBarRunningOutAfterTheLastBallLandedEndsTheGameToo) {
    Ball* ball = Release();
    mode->timeSlider->SetValue(3);  // 0.6 s left
    Land(ball, false);              // landed at once; the next ball is due only after 1 s
    EXPECT_EQ(gc->gameState, State::InGame);
    world->Seconds(1);
    EXPECT_EQ(gc->gameState, State::Paused) << "no result will come: the bar's end offers the revive";
    EXPECT_TRUE(mode->revivePanel->activeSelf());
}

TEST_F(TimeAttack, TheFourthEmptyBarEndsTheGameAndALaterLandingChangesNothing) {
    for (int i = 0; i < 3; ++i) {
        Ball* ball = Release();
        mode->timeSlider->SetValue(2);
        world->Seconds(1);
        Land(ball, false);
        ASSERT_EQ(gc->gameState, State::Paused) << i;
        mode->DoRevive();
    }
    Ball* early = Release();
    mode->timeSlider->SetValue(10);  // 2 s: the next ball comes after 1 s
    world->Seconds(1.1);
    Ball* last = Release();
    ASSERT_NE(last, nullptr);
    world->Seconds(2);
    Land(last, false);
    ASSERT_EQ(gc->gameState, State::Complete);
    const int score = mode->score;
    Land(early, true, 9);
    EXPECT_EQ(mode->score, score);
    EXPECT_EQ(gc->Score(), score);
}

TEST_F(TimeAttack, TicksComeFasterAsTheBarEmpties) {
    const int start = Ticks();
    world->Seconds(3.35);  // a full bar ticks every 1.1 s
    EXPECT_EQ(Ticks() - start, 3);
    EXPECT_EQ(gc->numRemain, 26);  // whole seconds left at the last tick (133.25 units)
    mode->timeSlider->SetValue(75);  // half the bar: about every 0.6 s
    const int half = Ticks();
    world->Seconds(3.05);
    EXPECT_EQ(Ticks() - half, 6);
}

TEST_F(TimeAttack, TheSpawnBoxWidensWithTheGoalsBeforeTheOneBeingScored) {
    auto* box = mode->spawnCollider.get();
    EXPECT_FLOAT_EQ(box->size().x, 4);
    for (int goal = 1; goal <= 14; ++goal) {
        Throw({.distance = 5});
        const float width = std::clamp(goal - 1 + 3, 4, 16);
        EXPECT_FLOAT_EQ(box->size().x, width) << goal;
        EXPECT_NEAR(box->transform()->position().x, 1.5f + width / 2, 1e-4) << goal;
    }
}

TEST_F(TimeAttack, TheAchievementsFollowEveryScoreAndTheExperienceItsCurve) {
    struct Case {
        int score, exp;
    };
    for (const Case& k : {Case{1499, 299}, Case{1500, 300}, Case{2000, 350}, Case{5000, 562}})
        EXPECT_EQ(ModeEnd::Exp(k.score, 1500, 0.2), k.exp) << k.score;
    Throw({.distance = 6});
    Throw({.distance = 6});
    ASSERT_NE(DataAchieve::getInstance().getItem(AchieveType::TIME_TOTAL), nullptr);
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::TIME_TOTAL)->progress, 6 + 12);
}

}  // namespace
}  // namespace modes_test
