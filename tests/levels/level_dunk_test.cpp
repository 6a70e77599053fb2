// Dunk play of the campaign: the dunk cycle of level 3 (a goal-to-proceed dunk level with three
// balls to lose) on the manual clock. The figure's animation is stopped, so the test plays the
// dunker's events itself: the ball is marked thrown and judged, and the dunk's end raised,
// for the dunk and for each replay.
#include "tests/levels/round_fixture.h"

#include "src/data/data_player.h"
#include "src/game/adaptive_camera.h"
#include "src/game/dunker.h"

#include "engine/anim/animator.h"
#include "engine/core/math/mathf.h"
#include "engine/ui/graphic.h"

namespace round_test {
namespace {

using swish::AdaptiveCamera;
using swish::Dunker;
using Cam = AdaptiveCamera::CamType;

class LevelDunk : public RoundTest {
protected:
    // Level 3 from its start panel, with the figure's animation stopped. `site0` moves the first
    // site before play.
    void PlayDunks(bool goalToProceed = true, const Vector3* site0 = nullptr) {
        LoadLevel(3);
        d = nullptr;
        ASSERT_TRUE(lc->isDunk());
        ASSERT_TRUE(world->RunUntil([&] { return lc->_levelState == LS::INIT; }, 400));
        gc->player->animator()->SetEnabled(false);
        lc->_levelCfg.isGoalToProceed = goalToProceed;
        if (site0) lc->_currentPosData.pos = lc->_levelData.positions[0].pos = *site0;
        lc->StartPanelPlay();
        d = lc->dunker.get();
        ASSERT_NE(d, nullptr);
    }
    // The current dunk's ball once its motion has started (1 s after the ball was asked for).
    // The test clears the dunker's dunk id when it has played a dunk, so a new start shows.
    Ball* DunkBall() {
        const bool started = world->RunUntil([&] {
            GameObject* b = d->currentBall.get();
            return b && b->activeSelf() && !d->needBall && !d->isBallThrown && d->_dunkId != 0;
        }, 200);
        return started ? d->currentBall->GetComponent<Ball>() : nullptr;
    }
    // The dunk released and judged, then its end: the finish comes at the end of the frame.
    void Dunk(bool goal) {
        Ball* ball = DunkBall();
        ASSERT_NE(ball, nullptr) << world->log().Text();
        d->isBallThrown = true;
        ball->SetThrown();
        if (goal) ball->SetGoaled(gc->getRing());
        else ball->SetFailed(gc->getRing());
        d->_dunkId = 0;
        d->DunkEnd();
        world->Frame();
        ASSERT_EQ(d->ActionState(), Dunker::DunkActionState::FINISH);
    }
    // A running replay played to its end (after its slow motion has begun).
    void EndReplay() {
        ASSERT_TRUE(d->IsRecap());
        world->Seconds(1.5);
        d->_dunkId = 0;
        d->DunkEnd();
        world->Frame();
    }
    int NewDunks() { return world->log().Count("LevelController.NewDunk"); }
    bool HintShown(GameObject* hint) { return hint->GetComponent<engine::Animator>()->GetBool("show"); }

    Dunker* d = nullptr;
};

TEST_F(LevelDunk, AScoredDunkIsFramedThenReplayedFromTheSideBehindAndUnderTheBoardBeforeTheNextBall) {
    const Vector3 site(3, 3, -4);
    PlayDunks(false, &site);
    EXPECT_EQ(lc->dunkRoundText->text, "1");
    EXPECT_FLOAT_EQ(d->_angle, engine::Mathf::Atan2(3.f, -4.f) * engine::Mathf::Rad2Deg);  // 143.1
    Dunk(true);
    EXPECT_TRUE(d->showGuide);  // level 3 shows the dunk guide
    // Framed from the court side of the figure, which lands facing the board (its local -x).
    engine::Transform* fig = gc->player->transform();
    Vector3 expected = fig->position() + fig->rotation() * Vector3(2.6f, 0, 0);
    expected.y = 1.2f;
    const Vector3 camPos = AdaptiveCamera::instance->transform()->position();
    EXPECT_LT((camPos - expected).magnitude(), 1e-3f) << camPos.x << " " << camPos.z;
    const Vector3 look = AdaptiveCamera::instance->transform()->rotation() * Vector3(0, 0, 1);
    const Vector3 toFigure = (Vector3(fig->position().x, 1.6f, fig->position().z) - camPos).normalized();
    EXPECT_GT(Vector3::Dot(look, toFigure), 0.9999f);
    EXPECT_EQ(SoundCount("ohno"), 0);

    const Cam order[] = {Cam::DUNK_SIDE, Cam::DUNK_BEHIND, Cam::DUNK_UNDER_BOARD};
    for (int r = 0; r < 3; ++r) {
        world->Seconds(2.9);
        EXPECT_EQ(lc->recapTypes.size(), static_cast<std::size_t>(r));
        if (r == 1) {  // the pause is scaled time: it holds while the game is paused
            gc->Pause(true);
            world->Seconds(2);
            EXPECT_EQ(lc->recapTypes.size(), 1u);
            gc->Pause(false);
        }
        world->Seconds(0.2);
        ASSERT_EQ(lc->recapTypes.size(), static_cast<std::size_t>(r + 1));
        ASSERT_TRUE(d->IsRecap()) << r;
        EXPECT_EQ(d->RecapCam(), order[r]) << r;
        EXPECT_TRUE(lc->skipRecapPanel->activeSelf());
        EndReplay();
    }
    EXPECT_EQ(lc->_ballIdx, 0);
    world->Seconds(3.1);
    EXPECT_EQ(d->State(), Dunker::DunkState::INIT);  // ended (END), then the next dunk began
    EXPECT_FALSE(lc->skipRecapPanel->activeSelf());
    EXPECT_EQ(lc->_ballIdx, 1);
    EXPECT_EQ(lc->dunkRoundText->text, "2");
    EXPECT_EQ(NewDunks(), 2);
    EXPECT_EQ(lc->_goalNum, 1);  // the replays scored nothing
}

// Skip in the first replay: its ball ends at once, the next ball comes a second later, and a
// step left over from the skipped dunk does nothing, also once the new dunk has finished (its
// phase then reads FINISH just as the old one did).
TEST_F(LevelDunk, SkipInTheFirstReplayHandsTheNextBallASecondLaterAndTheOldDunksStepsDoNothing) {
    PlayDunks(false);
    Dunk(true);
    world->Seconds(3.1);
    ASSERT_TRUE(d->IsRecap());
    Ball* replayBall = DunkBall();
    ASSERT_NE(replayBall, nullptr);
    d->_dunkId = 0;
    world->Seconds(1.1);  // into the replay's slow motion
    lc->SkipRecap();
    EXPECT_TRUE(replayBall->failed);
    EXPECT_FALSE(lc->skipRecapPanel->activeSelf());
    world->Seconds(0.5);
    d->DunkEnd();  // the replay's animation still reaches its end: a pause begins for it
    world->Frame();
    EXPECT_EQ(lc->_ballIdx, 0);
    world->Seconds(0.6);
    EXPECT_EQ(lc->_ballIdx, 1);
    EXPECT_EQ(NewDunks(), 2);
    EXPECT_EQ(d->State(), Dunker::DunkState::INIT);
    Dunk(true);  // the new dunk finishes before the old pause runs out
    EXPECT_EQ(d->currentBall->GetComponent<Ball>()->idxInSite, 1);  // marked by the round
    EXPECT_EQ(d->currentBall->GetComponent<Ball>()->siteIdx, 0);
    world->Seconds(1.7);  // the skipped replay's pause is over
    EXPECT_FALSE(d->IsRecap());
    world->Seconds(1.4);  // and the new dunk's own
    EXPECT_TRUE(d->IsRecap());
    EXPECT_EQ(d->RecapCam(), Cam::DUNK_SIDE);
}

// A skip before the replay's slow motion has begun: the replay stays still, and neither the rest
// of the wait nor a pause after the next ball brings its slow motion back.
TEST_F(LevelDunk, ASkipInTheFirstSecondOfAReplayLeavesNoSlowMotionBehind) {
    PlayDunks(false);
    Dunk(true);
    world->Seconds(3.1);
    ASSERT_TRUE(d->IsRecap());
    ASSERT_NE(DunkBall(), nullptr);
    world->Seconds(0.3);  // the replay's start still waits for its trigger
    lc->SkipRecap();
    world->Seconds(0.9);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    ASSERT_TRUE(world->RunUntil([&] { return lc->_ballIdx == 1; }, 200));
    gc->Pause(true);
    world->Frame();
    gc->Pause(false);
    world->Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(LevelDunk, AFailedDunkOnAGoalToProceedLevelIsNotReplayedAndTheSameBallComesBackAfterThreeSeconds) {
    PlayDunks(true);
    Dunk(false);
    EXPECT_EQ(SoundCount("ohno"), 1);
    EXPECT_EQ(lc->_currentBallsCount, 2);
    world->Seconds(2.9);
    EXPECT_EQ(NewDunks(), 1);
    world->Seconds(0.2);
    EXPECT_EQ(NewDunks(), 2);
    EXPECT_EQ(lc->_ballIdx, 0);
    EXPECT_EQ(lc->dunkRoundText->text, "1");
    EXPECT_TRUE(HintShown(lc->hintAgain.get()));
    EXPECT_FALSE(d->IsRecap());
    EXPECT_TRUE(lc->recapTypes.empty());
    // Scored, it goes on with the "next dunk" hint once its replays are skipped.
    Dunk(true);
    world->Seconds(3.1);
    lc->SkipRecap();
    world->Seconds(1.1);
    EXPECT_EQ(lc->_ballIdx, 1);
    EXPECT_TRUE(HintShown(lc->dunkRoundHint.get()));
}

// A missed dunk decides the round at once (from the ball's miss); 3 s later the dunk cycle's
// step must neither hand a ball out behind the revive panel nor replay the dunk there.
TEST_F(LevelDunk, AMissedDunkThatFailsTheRoundIsDecidedOnceAndTheCycleWaitsBehindTheRevivePanel) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(20, 0, "test"));
    for (bool goalToProceed : {true, false}) {
        SCOPED_TRACE(goalToProceed);
        PlayDunks(goalToProceed);
        lc->_currentBallsCount = 1;
        Dunk(false);
        ASSERT_EQ(gc->gameState, State::Revive);
        EXPECT_FALSE(d->aimMeter->gameObject()->activeSelf());
        const int dunks = NewDunks();
        world->Seconds(5);
        EXPECT_EQ(NewDunks(), dunks);
        EXPECT_FALSE(d->IsRecap());
        EXPECT_EQ(world->log().Count("LevelController.Fail"), 1);
        if (!goalToProceed) break;
        lc->PressReviveButtonGem();  // a MISS dunk level revives with two balls
        EXPECT_EQ(gc->gameState, State::InGame);
        EXPECT_EQ(lc->_currentBallsCount, 2);
        EXPECT_EQ(NewDunks(), dunks + 1);
        world->log().Clear();
    }
}

TEST_F(LevelDunk, AMissedDunkThatEndsTheRoundCompletesItOnce) {
    PlayDunks(true);
    gc->reviveNum = LevelController::MAX_REVIVE;
    lc->_currentBallsCount = 1;
    Dunk(false);
    ASSERT_EQ(gc->gameState, State::Complete);
    const int dunks = NewDunks();
    world->Seconds(5);
    EXPECT_EQ(world->log().Count("LevelController.FailLast"), 1);
    EXPECT_EQ(world->log().Count("GameController.Complete"), 1);
    EXPECT_EQ(NewDunks(), dunks);
    EXPECT_FALSE(d->IsRecap());
}

}  // namespace
}  // namespace round_test
