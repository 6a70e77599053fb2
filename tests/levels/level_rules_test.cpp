// The campaign's rules and rewards: combo points and the bonuses of a success, stars, experience
// and gems of a first and a later pass, the round decided once (a ball judged after a quit pays
// nothing more), the site and time limits, the bonus phase, collectables, and the revive path.
#include "tests/levels/round_fixture.h"

#include "src/data/data_booking.h"
#include "src/game/basketball_pole.h"
#include "src/levels/panel_level_complete.h"
#include "src/modes/revive_panel_single.h"

#include "engine/platform/ads.h"
#include "engine/ui/graphic.h"

namespace round_test {
namespace {

using swish::LevelTargetConfig;

// The tests play a round through the fixture's throws and then read the level controller's own
// fields, the booking notes and the database rows. Several overwrite the level's settings or clock
// right after Play, so that the outcome rests on numbers seen in the test. The balance and the
// passed levels last through a test, so a second Play in it meets what the first one left.
class LevelRules : public RoundTest {
protected:
    // A bonus target of the plain form.
    static LevelTargetConfig Bonus(int32_t id, int32_t num) {
        // Only the kind and the amount are set; the other fields keep their defaults.
        LevelTargetConfig t;
        t.targetId = id;
        t.targetNum = num;
        return t;
    }
    // The total runs on from round to round, so a test takes it before the end and compares the
    // difference.
    int64_t Exp() { return DataPlayer::getInstance().Exp(); }
};

TEST_F(LevelRules, ComboPointsGrowByTheStreakBeforeEachGoalAndAMissClearsThem) {
    Play(1);  // 3 sites, 7 balls, 5 goals to pass
    const bool shots[] = {true, true, true, false, true, true};
    // A goal adds the number of goals already in a row before it: 0, then 0 + 1 = 1, then 1 + 2 =
    // 3. The miss clears both points and streak, so the fifth shot adds 0 again and the sixth adds
    // 1.
    const int combo[] = {0, 1, 3, 0, 0, 1};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(Throw({.goal = shots[i]}), nullptr);
        EXPECT_EQ(lc->comboScore, combo[i]) << "after shot " << i + 1;
    }
    // Six of the seven balls are thrown, so the round is still open and has to be ended by a quit.
    gc->togglePause();
    lc->quitEarly();  // 5 goals: a pass
    // The bonus is a third of the combo points rounded up, so the single point left still pays 1
    // where rounding down would pay 0.
    EXPECT_EQ(lc->_comboBonus, 1);  // ceil(1 / 3)
    EXPECT_EQ(lc->_totalScore, lc->_baseScore + lc->_comboBonus + lc->_clearBonus);
    EXPECT_EQ(lc->_timeBonus, 0);
}

TEST_F(LevelRules, AFirstPassWithBothBonusTargetsPaysThreeStarsAndALaterPassLess) {
    struct Case {
        const char* name;
        int64_t exp;
        int32_t gems;
        bool firstPass;
    };
    // The order of the cases matters: the second is a later pass only because the first has
    // already recorded one for level 1 in the same test.
    for (const Case& c : {Case{"first", 300, 5, true}, Case{"later", 30, 1, false}}) {
        Play(1);
        // One star comes from the pass and one from each bonus target, so both targets must be met
        // for three. A round of goals alone reaches both.
        lc->_levelCfg.bonusTargets = {Bonus(LevelConfig::LEVEL_TARGET_SCORE, 5), Bonus(LevelConfig::LEVEL_TARGET_COMBO, 2)};
        const int64_t exp0 = Exp();
        const int32_t gems0 = DataPlayer::getInstance().NumGem();
        ThrowUntilEnd({.goal = true});
        EXPECT_EQ(gc->gameState, State::Complete) << c.name;
        EXPECT_EQ(lc->_star, 3) << c.name;
        EXPECT_EQ(lc->_firstPass, c.firstPass) << c.name;
        EXPECT_EQ(Exp() - exp0, c.exp) << c.name;
        EXPECT_EQ(DataPlayer::getInstance().NumGem() - gems0, c.gems) << c.name;
        EXPECT_EQ(Notes(21).back(), "1_3") << c.name;
        EXPECT_EQ(DataLevels::getInstance().getItem(1)->num, 3) << c.name;
    }
    // One note for each of the two passes: a later pass is booked as well, and neither is booked
    // twice.
    EXPECT_EQ(Notes(21).size(), 2u);
}

TEST_F(LevelRules, AQuitWithABallInTheAirIsPaidOnceWhateverTheBallDoesAfterwards) {
    Play(1);
    // With no bonus targets only the star of the pass itself is left, which gives the "1_1" note
    // and the 100 experience checked below.
    lc->_levelCfg.bonusTargets.clear();  // one star
    for (int i = 0; i < 5; ++i) ASSERT_NE(Throw({.goal = true}), nullptr);
    ASSERT_TRUE(lc->isPass());
    Ball* inAir = BallInHand();
    ASSERT_NE(inAir, nullptr);
    // The ball is thrown by hand, not with Throw, so that it stays unjudged while the round is
    // ended.
    inAir->SetThrown();
    EXPECT_EQ(lc->_numBallInAir, 1);
    const int64_t exp0 = Exp();
    gc->togglePause();
    lc->quitEarly();
    EXPECT_EQ(gc->gameState, State::Complete);
    inAir->SetGoaled(gc->getRing());  // judged after the end
    // Time for anything delayed to run; the late goal must still leave one note, one payment and
    // five goals, not six.
    world->Seconds(3);
    EXPECT_EQ(Notes(21), std::vector<std::string>{"1_1"});
    EXPECT_EQ(Exp() - exp0, 100);
    EXPECT_EQ(lc->_goalNum, 5);
    EXPECT_EQ(Column("SELECT level FROM t_level", "level"), std::vector<std::string>{"1"});
}

TEST_F(LevelRules, ASiteLimitOfThreeWithOneReviveEndsAfterTheFourthSite) {
    // Twenty gems pay for exactly one revive.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(20, 0, "test"));
    Play(1);
    ThrowUntilEnd({.goal = false});
    ASSERT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(lc->endLimitType, LevelLimitType::SITE);
    // Sites are numbered from 0, so 2 is the third site. The number runs on over the laps: the
    // fourth site is number 3, although it is site 0 of the layout again.
    EXPECT_EQ(lc->SiteNumber(), 2);
    lc->PressReviveButtonGem();
    ASSERT_EQ(gc->gameState, State::InGame);
    EXPECT_EQ(ThrowUntilEnd({.goal = false}), 2);  // the 4th site: site 0 of the second lap
    EXPECT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(lc->SiteNumber(), 3);
    EXPECT_EQ(lc->endLimitType, LevelLimitType::SITE);
}

TEST_F(LevelRules, TimeUpEndsAGoalToProceedLevelToo) {
    Play(10);  // 55 s, goal to proceed
    ASSERT_TRUE(lc->_levelCfg.isGoalToProceed);
    // No ball is thrown, so nothing in the air holds the end back once the 55 seconds are over.
    world->Seconds(56);
    EXPECT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(lc->endLimitType, LevelLimitType::TIME);
    // The clock stops at 0 and does not run below it.
    EXPECT_FLOAT_EQ(lc->_currentTimeCd, 0);
}

TEST_F(LevelRules, TheEndWaitsForEveryBallInTheAirWhenTimeRunsOut) {
    Play(7);  // 50 s, the next ball a second after each throw
    Ball* first = BallInHand();
    ASSERT_NE(first, nullptr);
    first->SetThrown();
    // The next ball comes while the first is still unjudged, which puts two in the air at once.
    Ball* second = BallInHand();
    ASSERT_NE(second, nullptr);
    second->SetThrown();
    // Less than the three frames below, so the time is up while both balls are flying.
    lc->_currentTimeCd = 0.01f;
    world->Frames(3);
    EXPECT_EQ(gc->gameState, State::InGame);
    first->SetFailed(nullptr);
    // One ball is still in the air, so the round goes on. The last judgement ends it within the
    // call itself: no frame runs between it and the check.
    EXPECT_EQ(gc->gameState, State::InGame);
    second->SetFailed(nullptr);
    EXPECT_EQ(gc->gameState, State::Revive);
    EXPECT_EQ(lc->endLimitType, LevelLimitType::TIME);
}

TEST_F(LevelRules, InTheBonusPhaseOfACollectLevelEveryBallCostsOneUntilTheCountEndsItPassed) {
    Play(27);  // 3 balls, each miss costs one
    lc->_levelCfg.target.collects = std::map<int32_t, int32_t>{{1, 1}};  // one goal of ball kind 1
    // The progress is replaced together with the target, so that both speak of the same ball kind.
    lc->_targetProgress = {{1, 0}};
    ASSERT_NE(Throw({.goal = true}), nullptr);  // opens the bonus phase and costs a ball
    EXPECT_EQ(lc->_levelState, LS::BONUS);
    EXPECT_EQ(lc->_currentBallsCount, 2);
    // The balls go 3, 2, 2, 1, 0: a clear goal gives one back and costs one, while a plain goal
    // costs one just as a miss does.
    ASSERT_NE(Throw({.goal = true, .clear = true}), nullptr);  // +1 - 1
    EXPECT_EQ(lc->_currentBallsCount, 2);
    ASSERT_NE(Throw({.goal = false}), nullptr);
    EXPECT_EQ(lc->_currentBallsCount, 1);
    ASSERT_NE(Throw({.goal = true}), nullptr);
    EXPECT_EQ(lc->_currentBallsCount, 0);
    // The target was met before the balls ran out, so the round completes as a pass and no revive
    // is offered, though the limit that ended it is still MISS.
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(lc->endLimitType, LevelLimitType::MISS);
    EXPECT_GE(lc->_star, 1);
}

TEST_F(LevelRules, ACollectableOutsideTheTargetPaysForEveryScoringBallAndAMissUndoesItsHit) {
    Play(12);  // no limit: the round goes on
    auto* item = GameObject::Create("Collect")->AddComponent<CollectItem>();
    item->collectId = 60;
    item->score = 4;
    gc->globalCollectObjs.emplace_back(item->gameObject());
    for (int i = 0; i < 2; ++i) {
        Ball* ball = BallInHand();
        ASSERT_NE(ball, nullptr);
        // The hit is entered by hand in place of a real contact. It pays only when the ball is
        // judged: a goal adds the item's 4 points to the ball's own score, and a miss takes the
        // ball off the list again.
        item->hitBalls.emplace_back(ball->gameObject());
        const int before = lc->_baseScore;
        ball->SetThrown();
        ball->SetGoaled(gc->getRing());
        EXPECT_EQ(lc->_baseScore - before, 4 + lc->_levelBallDatas[ball->ballId].score);
    }
    Ball* missed = BallInHand();
    ASSERT_NE(missed, nullptr);
    item->hitBalls.emplace_back(missed->gameObject());
    missed->SetThrown();
    missed->SetFailed(nullptr);
    EXPECT_FALSE(item->isInHitBalls(missed->gameObject()));
    // Neither the two paid goals nor the miss uses the item up.
    EXPECT_FALSE(item->isCollected());
}

TEST_F(LevelRules, ACollectedLevelWideSetIsReplacedAtOnce) {
    Play(10);  // three court collectables of kind 51
    ASSERT_EQ(gc->globalCollectObjs.size(), 3u);
    // A copy, because the controller refills its own list; the check below needs the former
    // objects to tell new ones from old ones reset in place.
    std::vector<engine::Ref<GameObject>> old = gc->globalCollectObjs;
    for (auto& o : old) o->GetComponent<CollectItem>()->itemState = CollectItem::CollectItemState::COLLECTED;
    ASSERT_NE(Throw({.goal = true}), nullptr);
    ASSERT_EQ(gc->globalCollectObjs.size(), 3u);
    for (auto& o : gc->globalCollectObjs) {
        EXPECT_FALSE(o->GetComponent<CollectItem>()->isCollected());
        EXPECT_EQ(std::count(old.begin(), old.end(), o), 0);
    }
}

TEST_F(LevelRules, TheRevivePanelCountsDownFiveChancesAndTheSixthFailureEndsTheRound) {
    // Five revives at 20 gems each, which leaves the balance at 0 after the loop.
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(100, 0, "test"));
    Play(27);  // 3 balls
    auto* panel = lc->revivePanel->GetComponentInChildren<RevivePanelSingle>(true);
    for (int left = 5; left >= 1; --left) {
        ThrowUntilEnd({.goal = false});
        ASSERT_EQ(gc->gameState, State::Revive);
        EXPECT_EQ(panel->textNumLeft->text, std::to_string(left) + (left > 1 ? " chances left" : " chance left"));
        lc->PressReviveButtonGem();
        EXPECT_EQ(lc->_currentBallsCount, 3);
    }
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 0);
    ThrowUntilEnd({.goal = false});
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_FALSE(lc->revivePanel->activeSelf());
    EXPECT_TRUE(lc->completePanel->activeSelf());
    EXPECT_EQ(lc->_star, 0);
    // Each note holds the level code and the number of the revive within the round.
    EXPECT_EQ(Notes(72), (std::vector<std::string>{"27_1", "27_2", "27_3", "27_4", "27_5"}));
}

TEST_F(LevelRules, AGemReviveOfANightLevelIsBookedWithItsCodeAndRefusedBelowTwentyGems) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(19, 0, "test"));
    Play(1007);  // 50 s
    lc->_currentTimeCd = 0;
    world->Frames(2);
    ASSERT_EQ(gc->gameState, State::Revive);
    lc->PressReviveButtonGem();
    // With 19 gems the press changes nothing: the panel stays and no revive is booked. One more
    // gem makes exactly 20, which is enough.
    EXPECT_EQ(gc->gameState, State::Revive);
    EXPECT_TRUE(Notes(72).empty());
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(1, 0, "test"));
    // A leftover value, to show that the revive starts the ball timer again from 0.
    lc->_ballTimer = 0.7f;
    lc->PressReviveButtonGem();
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_EQ(Notes(72), std::vector<std::string>{"1007_1"});
    EXPECT_EQ(Column("SELECT delta FROM t_booking WHERE event = 72", "delta"), std::vector<std::string>{"-20"});
    EXPECT_NEAR(lc->_currentTimeCd, 16.4f, 0.05f);
    EXPECT_FLOAT_EQ(lc->_ballTimer, 0);
    EXPECT_EQ(gc->reviveGem, 20);
}

TEST_F(LevelRules, AnAdReviveComesAfterAnEarnedCloseAndAnUnearnedCloseOnlyCounts) {
    Play(27);
    ThrowUntilEnd({.goal = false});
    ASSERT_EQ(gc->gameState, State::Revive);
    world->Frames(2);  // the requested advertisement loads
    ASSERT_TRUE(AdController::instance->isRewardedAdLoaded());
    // The outcome is queued before the press, since the press is what shows the advertisement.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    lc->PressReviveButton();
    world->Frames(30);
    // Both showings are counted here, while reviveNum rises only with the earned one.
    EXPECT_EQ(gc->reviveAd, 1);
    EXPECT_EQ(gc->gameState, State::Revive);
    world->Frames(2);
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    lc->PressReviveButton();
    world->Frames(30);
    EXPECT_EQ(gc->reviveAd, 2);
    EXPECT_EQ(gc->reviveNum, 1);
    EXPECT_EQ(gc->gameState, State::InGame);
    EXPECT_EQ(lc->_currentBallsCount, 3);
}

TEST_F(LevelRules, GivingUpEndsTheRoundAndAReviveOutsideThePanelDoesNothing) {
    Play(27);
    // Called directly, past the buttons and their price, to show that the revive itself checks the
    // state of the round.
    lc->DoRevive();  // in play: nothing to revive
    EXPECT_EQ(gc->reviveNum, 0);
    ThrowUntilEnd({.goal = false});
    ASSERT_EQ(gc->gameState, State::Revive);
    lc->PressGiveupButton();
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_TRUE(lc->completePanel->activeSelf());
    lc->DoRevive();
    EXPECT_EQ(gc->reviveNum, 0);
    EXPECT_EQ(gc->gameState, State::Complete);
}

TEST_F(LevelRules, NextGoesToTheFollowingCodeOfItsHalfAndHomeAfterTheLastLevel) {
    struct Case {
        int32_t level;
        const char* logged;
    };
    // A night code moves on within the night codes and a day code within the day codes; 40 has no
    // successor, so it leads to the menu.
    for (const Case& c : {Case{1007, "SetLastPlayedLevel 1008"}, Case{7, "SetLastPlayedLevel 8"},
                          Case{40, "CommonUtil.EnterScene Menu"}}) {
        Play(c.level);
        // The log is emptied after Play, so a line found below comes from NextLevel and not from
        // entering the level.
        world->log().Clear();
        lc->NextLevel();
        EXPECT_NE(world->log().Text().find(c.logged), std::string::npos) << c.level << "\n" << world->log().Text();
    }
    world->log().Clear();
    lc->Restart();  // the same code again
    EXPECT_TRUE(world->log().Contains("SetLastPlayedLevel 40"));
}

}  // namespace
}  // namespace round_test
