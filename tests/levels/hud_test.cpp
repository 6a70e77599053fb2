// The campaign HUD pieces: the countdown's two number formats and its sounds, the collect cells,
// the collect strip of one entry, the minus-one marker and the banners.
#include "tests/levels/round_fixture.h"

#include "src/levels/level_hud.h"
#include "src/levels/time_cd_block.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace round_test {
namespace {

using swish::LevelTargetsProgress;
using swish::TargetProgressItem;
using swish::TimeCdBlock;

// Each test starts a real round with Play, then either builds a HUD piece by hand (the countdown,
// the collect cell) or takes the live one from the level controller (the strip, the ball count).
// It feeds the piece values or throws and reads back its texts, active flags, scales and recorded
// sounds. Time passes in the world's own frames, so a check on a pulse or a tick depends on how
// many were run before it.
class Hud : public RoundTest {
protected:
    // A countdown block of its own (the level played has no time limit, so nothing else drives it).
    TimeCdBlock* MakeBlock() {
        GameObject* obj = GameObject::Create("Countdown");
        obj->AddComponent<engine::AudioSource>();
        auto* block = obj->AddComponent<TimeCdBlock>();
        auto text = [&](const char* name) { return GameObject::Create(name, obj->transform())->AddComponent<engine::Text>(); };
        block->textMinute = text("Minute");
        block->textSecond = text("Second");
        block->nodeComma = GameObject::Create("Comma", obj->transform());
        block->nodeDot = GameObject::Create("Dot", obj->transform());
        block->audioLastSeconds = engine::AudioClip::Create("lastSeconds", 0.5f);
        // The tick clip is held by the shared SoundController, not by the block, so it is set
        // there. The names given to the two clips are the ones SoundCount is asked for later.
        SoundController::instance->tictac = engine::AudioClip::Create("tictac", 0.05f);
        return block;
    }
};

TEST_F(Hud, TheCountdownShowsMinutesAndSecondsFromAMinuteAndSixtiethsBelow) {
    Play(12);
    TimeCdBlock* block = MakeBlock();
    struct Case {
        float seconds;
        const char *minute, *second;
        bool comma;
    };
    // Below 60 the first text holds whole seconds and the second holds sixtieths: 0.5 gives 0.5 *
    // 60 = 30, and 59.99 gives 59 and 0.99 * 60 = 59.4, cut to 59. From 60 on they hold minutes
    // and seconds. Minutes do not roll over into hours: 3725 = 62 * 60 + 5, and 6000 takes three
    // digits.
    for (const Case& c : {Case{-3, "00", "00", false}, Case{0.5f, "00", "30", false}, Case{59.99f, "59", "59", false},
                          Case{60, "01", "00", true}, Case{3725, "62", "05", true}, Case{6000, "100", "00", true}}) {
        block->SetSecond(c.seconds);
        EXPECT_EQ(block->textMinute->text, c.minute) << c.seconds;
        EXPECT_EQ(block->textSecond->text, c.second) << c.seconds;
        EXPECT_EQ(block->nodeComma->activeSelf(), c.comma) << c.seconds;
        EXPECT_EQ(block->nodeDot->activeSelf(), !c.comma) << c.seconds;
    }
    // The clamp at zero must reach the stored time as well as the texts.
    block->SetSecond(-3);
    EXPECT_FLOAT_EQ(block->remainTime, 0);
}

TEST_F(Hud, TheCountdownTicksEveryHalfSecondBelowTenAndPlaysTheLastClipOnceOnlyInPlay) {
    Play(12);
    TimeCdBlock* block = MakeBlock();
    engine::NullAudioBackend::ClearCalls();
    // 12 s down to 0 once a frame.
    for (float t = 12; t >= 0; t -= 1.f / 60) {
        block->SetSecond(t);
        world->Frame();
    }
    const int ticks = SoundCount("tictac");
    // Ten seconds at two ticks a second make 20. One fewer is accepted because t is a running
    // float sum, so a tick at either edge of the range may fall outside the loop.
    EXPECT_GE(ticks, 19);
    EXPECT_LE(ticks, 20);
    EXPECT_EQ(SoundCount("lastSeconds"), 1);
    // Paused: no sound and the tick timer stands still; a revive's time later never replays the clip.
    gc->Pause(true);
    const float timer = block->_ticTimer;
    block->SetSecond(5);
    block->SetSecond(2);
    EXPECT_FLOAT_EQ(block->_ticTimer, timer);
    gc->Pause(false);
    block->SetSecond(2);
    EXPECT_EQ(SoundCount("lastSeconds"), 1);
    // Complete: the block's source stops.
    gc->Complete(0);
    // Cleared after Complete, so that the Stop counted below comes from the SetSecond call and the
    // earlier ticks do not count.
    engine::NullAudioBackend::ClearCalls();
    block->SetSecond(1);
    int stops = 0;
    for (const auto& c : engine::NullAudioBackend::Calls()) stops += c.op == "Stop";
    EXPECT_GE(stops, 1);
    EXPECT_EQ(SoundCount("tictac"), 0);
}

TEST_F(Hud, ACollectCellCountsToItsGoalThenShowsTheTickAndPulsesNoMoreAboveIt) {
    Play(12);
    GameObject* cell = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/Levels/TargetCell"));
    auto* item = cell->GetComponentInChildren<TargetProgressItem>(true);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->iconCheck->activeSelf());
    item->Init(51, 3);
    EXPECT_EQ(item->targetProgressTxt->text, "0/3");
    world->Seconds(1);
    item->SetProgress(3);
    EXPECT_FALSE(item->targetProgressTxt->gameObject()->activeSelf());
    EXPECT_TRUE(item->iconCheck->activeSelf());
    world->Frames(6);
    // The text's object is already inactive here, yet its scale must still move: the pulse does
    // not depend on the text being shown.
    EXPECT_GT(item->targetProgressTxt->transform()->localScale().x, 1.01f);  // pulsing
    // Lets the first pulse run out. The next check waits the same six frames that caught it, so a
    // scale of exactly 1 means that going from 3 to 4 started no new one.
    world->Seconds(1);
    item->SetProgress(4);
    world->Frames(6);
    EXPECT_FLOAT_EQ(item->targetProgressTxt->transform()->localScale().x, 1);
    EXPECT_TRUE(item->iconCheck->activeSelf());
}

TEST_F(Hud, AStripOfOneCollectMovesRightAndNarrowsWhileLongerStripsKeepTheirPlace) {
    Play(12);
    auto* strip = lc->targetsBlock->GetComponent<LevelTargetsProgress>();
    // Place and width are read before the test's own InitWithTargets calls, as the shift below is
    // measured from here.
    const engine::Vector3 at = strip->transform()->localPosition();
    const float width = dynamic_cast<engine::RectTransform*>(strip->bg->transform())->sizeDelta().x;
    strip->InitWithTargets({{51, 2}, {2, 3}});
    EXPECT_EQ(strip->nodeTargets->transform()->childCount(), 2);
    EXPECT_FLOAT_EQ(strip->_targetProgressItems[51]->transform()->parent()->localPosition().x, 162);
    EXPECT_FLOAT_EQ(strip->transform()->localPosition().x, at.x);
    // The same strip is filled again, so the old cells must be replaced and not added to.
    strip->InitWithTargets({{51, 2}});
    world->Frame();  // the old cells go at the end of the frame
    EXPECT_EQ(strip->nodeTargets->transform()->childCount(), 1);
    EXPECT_FLOAT_EQ(strip->transform()->localPosition().x, at.x + 120);
    EXPECT_FLOAT_EQ(dynamic_cast<engine::RectTransform*>(strip->bg->transform())->sizeDelta().x, 300);
    // Guards the check above: had the strip been 300 wide from the start, that check would prove
    // no narrowing.
    EXPECT_NE(width, 300);
}

TEST_F(Hud, AMissPlaysTheMinusOneMarkerAndACleanGoalGivesABallBack) {
    Play(27);  // 3 balls
    auto* block = lc->ballCountBlock->GetComponent<swish::BallsCountBlock>();
    EXPECT_FALSE(block->subBall->activeSelf());
    EXPECT_EQ(block->ballCountText->text, "3");
    Throw({.goal = false});
    EXPECT_TRUE(block->subBall->activeSelf());
    EXPECT_EQ(block->ballCountText->text, "2");
    // The clean goal brings the count from 2 back to 3, which undoes the miss before it.
    Throw({.goal = true, .clear = true});
    EXPECT_EQ(block->ballCountText->text, "3");
}

}  // namespace
}  // namespace round_test
