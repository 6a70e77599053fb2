// The campaign's ball flow: which ball comes next and when, the ball held back on a
// goal-to-proceed level, aim dots over the laps, the timed levels' next ball, the countdown's
// clock, the moving pole, the site panel and the racks.
#include "tests/levels/round_fixture.h"

#include "src/common/common_util.h"
#include "src/game/ball_holder.h"
#include "src/modes/site_info.h"

#include "engine/anim/animator.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace round_test {
namespace {

class LevelFlow : public RoundTest {
protected:
    bool HintShown() { return lc->hintAgain->GetComponent<engine::Animator>()->GetBool("show"); }
    // The layout reduced to one site of one ball with n aim dots: every ball is a lap.
    void OneBallSites(int numDots) {
        swish::LevelDataPos site = lc->_levelData.positions.front();
        site.balls.resize(1);
        site.balls[0].numDots = numDots;
        lc->_levelData.positions = {site};
        lc->_currentPosData = site;
    }
};

TEST_F(LevelFlow, AGoalToProceedMissHandsTheSameBallAgainWithTheAgainHint) {
    Play(10);
    ASSERT_NE(Throw({.goal = false}), nullptr);
    EXPECT_EQ(lc->_ballIdx, 0);
    EXPECT_EQ(lc->_idxInSite, 0);
    EXPECT_TRUE(HintShown());
    world->Seconds(1.1);
    EXPECT_FALSE(HintShown());
    ASSERT_NE(Throw({.goal = true}), nullptr);
    EXPECT_EQ(lc->_ballIdx, 1);
}

TEST_F(LevelFlow, StandingCollectablesHoldTheBallBackUnlessTheLevelLetsItGoOn) {
    Play(5);  // ball 0 carries collectable 106, ball 1 collectable 107 and an obstacle
    ASSERT_FALSE(lc->_levelCfg.isCollectToProceed);  // the layout lets balls go on
    lc->_levelCfg.isCollectToProceed = true;
    ASSERT_EQ(gc->collectObjs.size(), 1u);
    ASSERT_NE(Throw({.goal = false}), nullptr);
    EXPECT_EQ(lc->_ballIdx, 0);
    EXPECT_FALSE(HintShown());
    lc->_levelCfg.isCollectToProceed = false;
    engine::Ref<GameObject> first = gc->collectObjs.front();
    ASSERT_NE(Throw({.goal = false}), nullptr);
    ASSERT_EQ(lc->_ballIdx, 1);
    ASSERT_EQ(gc->obstacleObjs.size(), 1u);
    engine::Ref<GameObject> obstacle = gc->obstacleObjs.front();
    world->Seconds(0.5);
    EXPECT_TRUE(first);
    world->Seconds(0.6);
    EXPECT_FALSE(first);  // gone a second after the ball moved on
    ASSERT_NE(Throw({.goal = false}), nullptr);  // on to ball 2
    EXPECT_TRUE(obstacle);
    world->Seconds(0.15);
    EXPECT_FALSE(obstacle);
    for (auto& o : gc->obstacleObjs) EXPECT_TRUE(o);  // the new ball's stay
}

TEST_F(LevelFlow, AnUnthrownBallIsHandedAgainWithoutAdvancing) {
    Play(12);
    ASSERT_NE(BallInHand(), nullptr);
    lc->NextBall(true);
    EXPECT_EQ(lc->_ballIdx, 0);
    ASSERT_NE(BallInHand(), nullptr);
}

TEST_F(LevelFlow, AimDotsFallATenthALapButNeverBelowEightAndTheBoosterAddsATenth) {
    struct Case {
        int numDots;
        bool booster;
        std::vector<int> dots;  // laps 0, 1, 2, 3
    };
    for (const Case& c : {Case{10, false, {10, 9, 8, 8}}, Case{5, false, {5, 5, 5, 5}}, Case{20, true, {}}}) {
        LoadLevel(12);
        OneBallSites(c.numDots);
        ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400));
        shooter()->aimDotsNum = 60;
        if (c.booster) ChooseBoosters({3});
        lc->StartPanelPlay();
        std::vector<int> seen;
        int previous = 60;
        for (int lap = 0; lap < 4; ++lap) {
            ASSERT_NE(BallInHand(), nullptr);
            EXPECT_EQ(lc->_roundNum, lap);
            const int dots = shooter()->aimDotsNum;
            if (c.booster) {
                const int base = std::max(std::min(8, c.numDots), static_cast<int>((1 - 0.1f * lap) * c.numDots));
                EXPECT_EQ(dots, base + std::max(1, previous / 10)) << "lap " << lap;
            }
            seen.push_back(dots);
            previous = dots;
            Throw({.goal = true});
        }
        if (!c.booster) EXPECT_EQ(seen, c.dots) << c.numDots;
    }
}

TEST_F(LevelFlow, ATimedLevelHandsTheNextBallASpawnPeriodAfterEachThrowAndASecondMoreAfterASitesLast) {
    Play(7);  // 50 s; sites of 3 balls
    std::vector<int> frames;
    for (int i = 0; i < 3; ++i) {
        Ball* ball = BallInHand();
        ASSERT_NE(ball, nullptr);
        shooter()->isBallThrown = true;
        ball->SetThrown();  // never judged: the next ball does not wait for it
        const int idx = lc->_ballIdx;
        int n = 0;
        ASSERT_TRUE(world->RunUntil([&] { return ++n, lc->_ballIdx == idx + 1; }, 400));
        frames.push_back(n);
    }
    EXPECT_NEAR(frames[0], 60, 2);  // 1 s at 60 frames a second
    EXPECT_NEAR(frames[1], 60, 2);
    EXPECT_NEAR(frames[2], 120, 2);  // the site's last ball
}

TEST_F(LevelFlow, TheCountdownRunsOnRealTimeOnlyInPlay) {
    LoadLevel(7);
    world->Seconds(3);  // before play
    EXPECT_FLOAT_EQ(lc->_currentTimeCd, 50);
    ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400));
    lc->StartPanelPlay();
    world->Seconds(2);
    EXPECT_NEAR(lc->_currentTimeCd, 48, 0.05);
    EXPECT_EQ(gc->numRemain, static_cast<int>(lc->_currentTimeCd * 1000));
    gc->Pause(true);
    world->Seconds(2);
    EXPECT_NEAR(lc->_currentTimeCd, 48, 0.05);
    gc->Pause(false);
    engine::Time::SetTimeScale(0.5f);  // slowed play: the countdown keeps real time
    world->Seconds(1);
    EXPECT_NEAR(lc->_currentTimeCd, 47, 0.05);
}

TEST_F(LevelFlow, AnAutoMovingPoleTakesItsStateByBallAndBySideOfTheSite) {
    Play(13);  // sites of 2 balls at z -3, of 3 at z 0, ...
    EXPECT_EQ(lc->mobileMode, LevelController::MobileMode::AUTO);
    auto* anim = gc->pole->GetComponent<engine::Animator>();
    EXPECT_TRUE(anim->enabled());
    EXPECT_FALSE(swish::CommonUtil::getChildByName(gc->pole.get(), "pole", true)->activeSelf());
    for (const char* state : {"Base Layer.pole_updown", "Base Layer.pole_side", "Base Layer.pole_round",
                              "Base Layer.pole_updown"}) {
        ASSERT_NE(BallInHand(), nullptr);
        world->Seconds(2.2);  // a second's cross-fade at half speed
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName(state)) << state << " at ball " << lc->_ballIdx;
        EXPECT_FLOAT_EQ(anim->speed, 0.5f);
        Throw({.goal = true});
    }
}

TEST_F(LevelFlow, TheSitePanelCountsSitesAgainstTheLimitAndItsRevivesOrAloneWithoutOne) {
    struct Case {
        int32_t level;
        int revives;
        const char* text;
    };
    for (const Case& c : {Case{1, 0, "1/3"}, Case{1, 1, "1/4"}, Case{12, 0, "1"}}) {
        Play(c.level);
        gc->reviveNum = c.revives;
        lc->TryNewSiteInfo();
        EXPECT_EQ(lc->siteInfoNode->GetComponent<SiteInfo>()->siteProgress->text, c.text) << c.level;
    }
}

TEST_F(LevelFlow, WithoutABallTheSiteLimitReadsTheControllersSite) {
    Play(1);
    lc->_siteIdx = 2;
    lc->_idxInSite = 1;  // the last ball of the last site
    LevelLimitType type = LevelLimitType::NONE;
    EXPECT_TRUE(lc->RunOutOfBalls(nullptr, type));
    EXPECT_EQ(type, LevelLimitType::SITE);
    lc->_idxInSite = 0;
    EXPECT_FALSE(lc->RunOutOfBalls(nullptr, type));
    EXPECT_EQ(type, LevelLimitType::NONE);
}

TEST_F(LevelFlow, ARackHandsTheSameLayoutBallAgainAfterAGoalToProceedMiss) {
    LoadLevel(10, true);
    ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400));
    ASSERT_EQ(gc->ballHolders.size(), 3u);
    lc->StartPanelPlay();
    Ball* first = BallInHand();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->idxInSite, 0);
    EXPECT_EQ(shooter()->aimDotsNum, lc->_currentBallData.numDots);
    world->Seconds(1);  // the pick-up ends before the throw
    Throw({.goal = false});
    Ball* again = BallInHand();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->siteIdx, 0);
    EXPECT_EQ(again->idxInSite, 0);
    EXPECT_EQ(lc->_ballIdx, 0);
    // The rack holds the rest of the site after this ball.
    EXPECT_EQ(gc->ballHolders[0]->GetComponent<swish::BallHolder>()->balls.size(), 1u);
}

}  // namespace
}  // namespace round_test
