// The thirteen phases of a frame, pinned in one recorded frame.
#include "tests/core/recorder.h"

#include "engine/core/main_thread.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace coretest {
namespace {
using namespace engine;
using Strings = std::vector<std::string>;

// Pins the order of work in a frame by letting each participant write a tag into one shared list,
// read through Calls(). Routines, phase hooks, a recorder component, a posted job and a destroyed
// object leave their tags, and the list is compared whole, so a missing, extra or swapped entry
// fails. The list is shared between tests, so they clear it before the frames they measure. The
// later tests use it to check replacing, removing and throwing hooks.
Routine LoopOn(FixedStep, std::string tag) {
    for (;;) {
        co_await WaitFixedStep();
        Note(tag);
    }
}
// The wait stands before the note, so a tag marks a resume and not the start of the routine.
Routine LoopOnNext(std::string tag) {
    for (;;) {
        co_await WaitNextFrame();
        Note(tag);
    }
}
Routine LoopOnEnd(std::string tag) {
    for (;;) {
        co_await WaitEndOfFrame();
        Note(tag);
    }
}

// Its tag shows when in the frame the object really goes away.
class DestroyProbe : public Component {
public:
    void OnDestroy() override { Note("13.DeferredDestroy"); }
};

TEST(FrameOrder, ThirteenPhasesInOrder) {
    World world({.content = FixtureContent(), .frameDelta = 0.02});  // exactly one fixed step
    RegisterRecorders();
    Runtime& rt = world.runtime();
    Time::SetFixedDeltaTime(0.02f);
    rt.BeginBuild();
    GameObject* g = GameObject::Create("G");
    AddRecorder(g, "R");
    rt.EndBuild({g});
    auto* rec = g->GetComponent<Recorder>();
    rec->StartRoutine(LoopOn(FixedStep{}, "5.FixedStepRoutine"));
    rec->StartRoutine(LoopOnNext("7.NextFrameRoutine"));
    rec->StartRoutine(LoopOnEnd("12.EndOfFrameRoutine"));
    // These hooks share the name "t" without replacing one another, because each sits on a
    // different phase.
    rt.AddPhaseHook(Phase::Input, "t", [] { Note("3.Input"); });
    rt.AddPhaseHook(Phase::Physics, "t", [] { Note("5.Physics"); });
    rt.AddPhaseHook(Phase::Animation, "t", [] { Note("8.Animation"); });
    rt.AddPhaseHook(Phase::Tween, "t", [] { Note("9.Tween"); });
    rt.AddPhaseHook(Phase::Render, "t", [] { Note("11.Render"); });
    rt.AddPhaseHook(Phase::FrameEnd, "t", [] { Note("13.FrameEnd"); });
    MainThread::Post([] { Note("2.MainThread"); });
    // The starting -1 cannot pass for a measured delta if a hook does not run. The name "dt" keeps
    // these hooks beside the "t" hooks of the same phases.
    double dtInFixed = -1, dtInUpdate = -1;
    rt.AddPhaseHook(Phase::Physics, "dt", [&] { dtInFixed = Time::deltaTime(); });
    rt.AddPhaseHook(Phase::Animation, "dt", [&] { dtInUpdate = Time::deltaTime(); });
    GameObject::Create("Doomed")->AddComponent<DestroyProbe>();
    Destroy(GameObject::Find("Doomed"));
    // Cleared after Destroy on purpose: had the object died at once, its tag would be wiped here
    // and missing from the list below.
    Calls().clear();
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"2.MainThread", "3.Input", "R.Start", "R.FixedUpdate", "5.Physics",
                                "5.FixedStepRoutine", "R.Update", "7.NextFrameRoutine", "8.Animation",
                                "9.Tween", "R.LateUpdate", "11.Render", "12.EndOfFrameRoutine",
                                "13.DeferredDestroy", "13.FrameEnd"}));
    EXPECT_FLOAT_EQ(dtInFixed, 0.02f);
    EXPECT_FLOAT_EQ(dtInUpdate, 0.02f);
    EXPECT_EQ(Time::frameCount(), 1);

    // The next frame repeats without the one-off entries.
    Calls().clear();
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"3.Input", "R.FixedUpdate", "5.Physics", "5.FixedStepRoutine", "R.Update",
                                "7.NextFrameRoutine", "8.Animation", "9.Tween", "R.LateUpdate", "11.Render",
                                "12.EndOfFrameRoutine", "13.FrameEnd"}));
}

// Two frames leave a single entry: the first frame runs the replacement once, and the second runs
// nothing because the hook is gone.
TEST(FrameOrder, PhaseHookCanBeReplacedAndRemoved) {
    World world({.content = FixtureContent()});
    Runtime& rt = world.runtime();
    Calls().clear();
    rt.AddPhaseHook(Phase::Tween, "h", [] { Note("first"); });
    rt.AddPhaseHook(Phase::Tween, "h", [] { Note("second"); });  // same name replaces
    world.Frame();
    rt.RemovePhaseHook(Phase::Tween, "h");
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"second"}));
}

// Animation comes before Tween, so the "tween" entry proves that the frame went on past the throw.
// The log must hold both the exception's text and the name of the hook.
TEST(FrameOrder, ThrowingHookIsLoggedAndTheFrameGoesOn) {
    World world({.content = FixtureContent()});
    Runtime& rt = world.runtime();
    Calls().clear();
    rt.AddPhaseHook(Phase::Animation, "Boom", [] { throw std::runtime_error("hook failed"); });
    rt.AddPhaseHook(Phase::Tween, "After", [] { Note("tween"); });
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"tween"}));
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "hook failed"));
    EXPECT_TRUE(world.log().Contains("Boom"));
}

}  // namespace
}  // namespace coretest
