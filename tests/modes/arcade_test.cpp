// The arcade and the moving basket in their scenes: streak scoring and the money ball, the
// lost-balls level, the record, the spawn box, the ball cycle across a revive, the revive offer
// and its buttons, the pole motion and the experience of the final score.
#include "tests/modes/modes_fixture.h"

#include "src/main/status_widgets.h"
#include "src/modes/revive_panel_single.h"
#include "src/modes/difficulty_increase.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

class Arcade : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameArcade");
        mode = GameObject::Find("GameController")->GetComponent<ControllerArcade>();
        ASSERT_NE(mode, nullptr);
    }
    std::string Popup() const { return mode->plusScoreTxt->text; }
    ControllerArcade* mode = nullptr;
};

TEST_F(Arcade, AStreakScoresItsWholeSumAndTheMoneyBallAddsItsHeight) {
    ASSERT_EQ(gc->gameState, State::InGame);
    Throw({.distance = 6.4f});
    EXPECT_EQ(mode->score, 6);
    Throw({.distance = 7.9f});
    EXPECT_EQ(mode->score, 19);  // 6 + 13
    // The third ball of the position is the money ball: its goal adds its height too.
    Throw({.distance = 5.2f, .maxHeight = 4.7f});
    EXPECT_EQ(mode->score, 19 + 18 + 4);
    EXPECT_EQ(Popup(), "+18\n+4");
    EXPECT_EQ(gc->Score(), mode->score);
    // A miss starts the streak again.
    Throw({.goal = false});
    Throw({.distance = 6.9f});
    EXPECT_EQ(Popup(), "+6");
    EXPECT_EQ(mode->score, 41 + 6);
}

TEST_F(Arcade, TheThirdBallOfEveryPositionIsTheMoneyBallAlsoAcrossARevive) {
    mode->currentBallsCount = 1;
    Ball* first = Throw({.goal = false});
    EXPECT_FALSE(first->special);
    EXPECT_FALSE(gc->isPlaying);  // out of balls: the revive offer
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    // The next ball is asked for while the panel is open; the thrower hands it out once play runs.
    world->Frames(5);
    EXPECT_TRUE(shooter()->needBall);
    mode->DoRevive();
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_EQ(mode->currentBallsCount, 4);
    Ball* second = Throw({.goal = false});
    EXPECT_FALSE(second->special);
    Ball* third = Throw({.goal = false});
    EXPECT_TRUE(third->special);
    EXPECT_EQ(mode->roundNum, 2);
    EXPECT_EQ(mode->posBallIdx, 0);
}

TEST_F(Arcade, OneScoreStepPassingTwoThresholdsRaisesTheLostBallsLevelByTwoWithOneHint) {
    mode->difficultyScores = {10, 20, 40};
    auto* hint = mode->difficultyIncHint.get();
    auto* anim = hint->GetComponent<engine::Animator>();
    mode->AddScore(25);
    EXPECT_EQ(mode->difficultyLevel, 3);
    EXPECT_EQ(hint->textDesc->text, "Lose 3 Balls on Miss");
    EXPECT_TRUE(anim->GetBool("show"));  // one trigger, set once
    world->Frame();
    anim->ResetTrigger("show");
    mode->AddScore(5);  // 30: no threshold
    EXPECT_FALSE(anim->GetBool("show"));
    mode->AddScore(100);  // past the last: the level stops at the array length + 1
    EXPECT_EQ(mode->difficultyLevel, 4);
    // A miss at level 4 with 2 balls left takes both and opens the revive offer in that step.
    mode->currentBallsCount = 2;
    Throw({.goal = false});
    EXPECT_EQ(mode->currentBallsCount, 0);
    EXPECT_EQ(mode->subBallCount->textNum->text, "-2");
    EXPECT_TRUE(mode->revivePanel->activeSelf());
}

TEST_F(Arcade, TheRecordLabelFollowsABeatenBestAndTheFanfarePlaysOnceOnlyOverAStoredBest) {
    // No stored best: the label follows from the first point, no fanfare.
    mode->AddScore(5);
    EXPECT_EQ(mode->bestScoreTxt->text, "RECORD - 5");
    EXPECT_FALSE(gc->hitRecord);
    EXPECT_EQ(DataBestScore::getInstance().getBestScore(9901), 5);
    EXPECT_EQ(SoundCount("newRecord"), 0);
    // A stored best of 120 at the start: the fanfare on the step that passes it, once.
    gc->Restart();
    DataBestScore::getInstance().Update(9901, 120);
    ASSERT_TRUE(world->LoadScene("gameArcade"));
    world->Frames(2);
    gc = GameController::instance.get();
    mode = GameObject::Find("GameController")->GetComponent<ControllerArcade>();
    EXPECT_EQ(mode->record.lastRecord, 120);
    mode->AddScore(100);
    EXPECT_FALSE(gc->hitRecord);
    mode->AddScore(30);
    EXPECT_TRUE(gc->hitRecord);
    EXPECT_EQ(mode->bestScoreTxt->text, "RECORD - 130");
    mode->AddScore(30);
    EXPECT_EQ(DataBestScore::getInstance().getBestScore(9901), 160);
    const engine::Color gold = mode->bestScoreTxt->color;
    EXPECT_EQ(std::lround(gold.g * 255), 235);
}

TEST_F(Arcade, TheSpawnBoxWidensWithTheExperienceLevelAndMovesOutWithTheBonusRing) {
    struct Case {
        int score;
        bool ring;
        float nearEdge, width;
    };
    auto* box = mode->spawnCollider.get();
    for (const Case& k : {Case{0, false, 1.70f, 5}, Case{200, false, 1.70f, 5}, Case{201, false, 1.70f, 6},
                          Case{700, false, 1.70f, 11}, Case{5000, false, 1.70f, 11}, Case{0, true, 1.93f, 5}}) {
        mode->xpLevel = k.score > 200 ? k.score / 100 : 1;
        mode->bonusRing.active = k.ring;
        mode->UpdateSpawnCollider();
        EXPECT_FLOAT_EQ(box->size().x, k.width) << k.score;
        EXPECT_NEAR(box->transform()->position().x - k.width / 2, k.nearEdge, 1e-4) << k.score;
        for (int i = 0; i < 50; ++i) {
            const Vector3 p = mode->GetRandomPosInCollider();
            EXPECT_GE(p.x, k.nearEdge - 1e-4f);
            EXPECT_LE(p.x, k.nearEdge + k.width + 1e-4f);
        }
    }
}

TEST_F(Arcade, TheFourthRunOutEndsTheGameWithoutAnOffer) {
    for (int revive = 0; revive < 3; ++revive) {
        mode->currentBallsCount = 1;
        Throw({.goal = false});
        ASSERT_TRUE(mode->revivePanel->activeSelf()) << revive;
        EXPECT_EQ(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->textNumLeft->text,
                  std::to_string(3 - revive) + (3 - revive > 1 ? " chances left" : " chance left"));
        mode->DoRevive();
        EXPECT_TRUE(mode->opNode->activeSelf()) << "the play controls come back with the revive";
    }
    mode->currentBallsCount = 1;
    Throw({.goal = false});
    EXPECT_FALSE(mode->revivePanel->activeSelf());
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(gc->reviveNum, 3);
}

TEST_F(Arcade, TheGemReviveCostsTwentyAndARefusedBookingRevivesNothing) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(19, 0, "test"));
    mode->currentBallsCount = 1;
    Throw({.goal = false});
    mode->PressReviveButtonGem();
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_EQ(gc->reviveGem, 0);
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(1, 0, "test"));
    mode->PressReviveButtonGem();
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 0);
    EXPECT_EQ(gc->reviveGem, 20);
    EXPECT_EQ(Column("SELECT note FROM t_booking WHERE event = 71", "note"), std::vector<std::string>{"9901_1"});
    EXPECT_EQ(SoundCount("button"), 0) << "no click clip in the test's sound service";
}

TEST_F(Arcade, TheAdReviveAttachesItsHandlersOncePerAdvertisementAndAnUnearnedCloseRevivesNothing) {
    mode->currentBallsCount = 1;
    Throw({.goal = false});
    world->Frames(2);  // the requested advertisement loads
    ASSERT_TRUE(AdController::instance->isRewardedAdLoaded());
    engine::RewardedAd* ad = AdController::instance->rewardedAd.get();
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    mode->PressReviveButton();
    EXPECT_EQ(gc->reviveAdWatch, 1);
    EXPECT_EQ(ad->earnedReward.HandlerCount(), 1u);
    world->Frames(30);  // closed without the reward
    EXPECT_EQ(gc->reviveAd, 1);
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    // A new advertisement object: the handlers go on it; a second press while it shows adds
    // nothing and counts nothing.
    world->Frames(2);
    engine::RewardedAd* next = AdController::instance->rewardedAd.get();
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->IsLoaded());
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);  // the object after this one finds no fill
    mode->PressReviveButton();
    mode->PressReviveButton();
    EXPECT_EQ(next->earnedReward.HandlerCount(), 1u);
    EXPECT_EQ(gc->reviveAdWatch, 2);
    world->Frames(30);
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_EQ(gc->reviveNum, 1);
    EXPECT_EQ(gc->reviveAd, 2);
    EXPECT_EQ(engine::Analytics::Count("reward_ad_complete"), 1);
    // No advertisement loaded: counted, reported and the tip shows.
    mode->currentBallsCount = 1;
    Throw({.goal = false});
    world->Frames(2);
    mode->PressReviveButton();
    EXPECT_EQ(gc->reviveCant, 1);
    EXPECT_EQ(engine::Analytics::Count("reward_ad_cant_watch"), 1);
    EXPECT_TRUE(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->tipAdLoading->activeSelf());
}

TEST_F(Arcade, TheExperienceOfTheFinalScoreFollowsItsCurve) {
    struct Case {
        int score, exp;
    };
    for (const Case& k : {Case{2999, 299}, Case{3000, 300}, Case{4000, 350}, Case{10000, 562}})
        EXPECT_EQ(ModeEnd::Exp(k.score, 3000, 0.1), k.exp) << k.score;
    mode->AddScore(250);
    mode->GameEndEarly();
    EXPECT_EQ(gc->expAdd, 25);
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(Column("SELECT pass FROM t_level_try", "pass"), std::vector<std::string>{"0"});
}

class MovingBasket : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameMobile");
        mode = GameObject::Find("GameController")->GetComponent<ControllerArcade>();
        ASSERT_NE(mode, nullptr);
    }
    ControllerArcade* mode = nullptr;
};

TEST_F(MovingBasket, ThePoleMovesForwardAndBackOnOddPositionsAndUpAndDownOnEvenOnes) {
    ASSERT_TRUE(mode->isMobile);
    // The player's chosen pole replaced the authored one at the start: its post is hidden.
    ASSERT_NE(gc->pole.get(), nullptr);
    EXPECT_FALSE(gc->pole->transform()->Find("pole")->gameObject()->activeSelf());
    auto* anim = gc->pole->GetComponent<engine::Animator>();
    const std::string expected[] = {"pole_forwardback", "pole_updown", "pole_forwardback"};
    for (int position = 0; position < 3; ++position) {
        ASSERT_NE(BallInHand(), nullptr);
        world->Frames(140);  // the cross-fade of 1 s at half speed
        EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName(expected[position])) << position;
        EXPECT_FLOAT_EQ(anim->speed, 0.5f);
        for (int ball = 0; ball < 3; ++ball) Throw({.distance = 6});
    }
    // The spawn box of the moving basket starts 0.33 further out.
    mode->xpLevel = 1;
    mode->bonusRing.active = false;
    mode->UpdateSpawnCollider();
    EXPECT_NEAR(mode->spawnCollider->transform()->position().x - 2.5f, 2.03f, 1e-4);
}

}  // namespace
}  // namespace modes_test
