// Routines: every wait kind resumes in the right frame, starting runs to the first wait, and
// routines end when stopped, when their object goes inactive or away, or when they throw.
#include "tests/core/recorder.h"

#include "engine/time/time.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace coretest {
namespace {
using namespace engine;
using Strings = std::vector<std::string>;

// Stamps each entry with the frame it ran in, so a routine that resumes one frame early or late
// gives a different string and not just a different order.
void At(const std::string& tag) { Note(fmt::format("{}@{}", tag, Time::frameCount())); }

// Adds nothing of its own: it gives routines an owner and logs no hooks, so the shared log holds
// just what the routine bodies write.
class Host : public Component {};

// Shared flags the waits look at, set by phase hooks in a given frame.
struct Flags {
    bool until = false;
    bool whileOn = true;
    // Shared ownership lets WaitsAsync keep a copy in its coroutine while the phase hook completes
    // the same operation through Flags.
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();
};

Routine WaitsNextFrame() { At("before"); co_await WaitNextFrame(); At("after"); }
Routine WaitsEndOfFrame() { At("before"); co_await WaitEndOfFrame(); At("after"); }
Routine WaitsFixedStep() { At("before"); co_await WaitFixedStep(); At("after"); }
Routine WaitsSeconds(double s) { At("before"); co_await WaitSeconds(s); At("after"); }
Routine WaitsRealSeconds(double s) { At("before"); co_await WaitRealSeconds(s); At("after"); }
// The condition holds a plain pointer, so the Flags must stay alive for as long as the routine can
// still be polled.
Routine WaitsUntil(Flags* f) { At("before"); co_await WaitUntil([f] { return f->until; }); At("after"); }
Routine WaitsWhile(Flags* f) { At("before"); co_await WaitWhile([f] { return f->whileOn; }); At("after"); }
Routine WaitsAsync(std::shared_ptr<AsyncOperation> op) { At("before"); co_await op; At("after"); }
// Two waits put the end in frame 2 when started in frame 0. WaitsChild then logs "after@2", which
// shows that a parent resumes in the frame its child finishes, not one later.
Routine Child() {
    At("child");
    co_await WaitNextFrame();
    co_await WaitNextFrame();
    At("child-done");
}
Routine WaitsChild() { At("before"); co_await Child(); At("after"); }

struct WaitCase {
    const char* name;
    float timeScale;
    // A factory rather than a ready Routine, because the table is built before any test runs and
    // each run needs a fresh coroutine bound to its own Flags.
    std::function<Routine(Flags*)> make;
    Strings expected;  // with frame numbers; frame 0 is before the first frame
    // Routines left after the ten frames; nonzero just for the scaled wait at time scale 0, whose
    // clock doesn't advance.
    std::size_t stillWaiting = 0;
};

class RoutineWaits : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheExpectedFrame) {
    const WaitCase& c = GetParam();
    World world({.content = FixtureContent(), .frameDelta = 0.1});
    Time::SetFixedDeltaTime(0.05f);
    Time::SetTimeScale(c.timeScale);
    Flags flags;
    // The flags flip in the Input phase of frame 3 and the table expects "after@3", so conditions
    // and async operations have to be looked at later in that same frame.
    world.runtime().AddPhaseHook(Phase::Input, "flags", [&] {
        if (Time::frameCount() == 3) {
            flags.until = true;
            flags.whileOn = false;
            flags.op->Complete();
        }
    });
    auto* host = GameObject::Create("H")->AddComponent<Host>();
    // The log is one static shared by all tests in the process, so entries from earlier ones must
    // go before the routine starts.
    Calls().clear();
    host->StartRoutine(c.make(&flags));
    world.Frames(10);
    EXPECT_EQ(Calls(), c.expected);
    EXPECT_EQ(world.runtime().routineCount(), c.stillWaiting);
}

// Frames last 0.1 s. A wait of 0.33 s is unmet after three frames (0.3) and met after four (0.4);
// at half speed six frames give 0.30 and seven give 0.35. Staying off exact multiples of the step
// keeps floating-point rounding from moving the expected frame.
const WaitCase kWaitCases[] = {
    {"NextFrame", 1, [](Flags*) { return WaitsNextFrame(); }, {"before@0", "after@1"}},
    {"EndOfFrame", 1, [](Flags*) { return WaitsEndOfFrame(); }, {"before@0", "after@1"}},
    {"FixedStep", 1, [](Flags*) { return WaitsFixedStep(); }, {"before@0", "after@1"}},
    {"ScaledSeconds", 1, [](Flags*) { return WaitsSeconds(0.33); }, {"before@0", "after@4"}},
    {"ScaledSecondsAtHalfSpeed", 0.5f, [](Flags*) { return WaitsSeconds(0.33); }, {"before@0", "after@7"}},
    {"RealSecondsWhilePaused", 0, [](Flags*) { return WaitsRealSeconds(0.33); }, {"before@0", "after@4"}},
    {"ScaledSecondsNeverWhilePaused", 0, [](Flags*) { return WaitsSeconds(0.01); }, {"before@0"}, 1},
    {"Until", 1, [](Flags* f) { return WaitsUntil(f); }, {"before@0", "after@3"}},
    {"While", 1, [](Flags* f) { return WaitsWhile(f); }, {"before@0", "after@3"}},
    {"AsyncOperation", 1, [](Flags* f) { return WaitsAsync(f->op); }, {"before@0", "after@3"}},
    {"NestedRoutine", 1, [](Flags*) { return WaitsChild(); }, {"before@0", "child@0", "child-done@2", "after@2"}},
};

INSTANTIATE_TEST_SUITE_P(Kinds, RoutineWaits, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The tag is taken by value because the coroutine outlives the call that made it; a reference to
// the caller's temporary string would dangle after the first wait.
Routine Forever(std::string tag) {
    for (int i = 0;; ++i) {
        At(tag);
        co_await WaitNextFrame();
    }
}

class RoutineEnds : public ::testing::Test {
protected:
    // Declared before host, since members are initialised in order and the object has to be
    // created inside a living world.
    World world{{.content = FixtureContent()}};
    Host* host = GameObject::Create("H")->AddComponent<Host>();
    void SetUp() override { Calls().clear(); }
};

TEST_F(RoutineEnds, StopRoutineEndsOnlyThatOne) {
    RoutineHandle a = host->StartRoutine(Forever("a"));
    host->StartRoutine(Forever("b"));
    EXPECT_TRUE(a);
    world.Frames(1);
    host->StopRoutine(a);
    // Frame 2 adds "b@2" alone. The later StopAllRoutines then holds the log at these five
    // entries.
    world.Frames(1);
    EXPECT_EQ(Calls(), (Strings{"a@0", "b@0", "a@1", "b@1", "b@2"}));
    host->StopAllRoutines();
    world.Frames(2);
    EXPECT_EQ(Calls().size(), 5u);
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

TEST_F(RoutineEnds, DeactivatingTheObjectEndsItsRoutines) {
    GameObject* parent = GameObject::Create("P");
    host->transform()->SetParent(parent->transform());
    host->StartRoutine(Forever("r"));
    world.Frames(1);
    parent->SetActive(false);  // the host goes inactive through its parent
    world.Frames(2);
    parent->SetActive(true);   // and does not come back by itself
    world.Frames(2);
    EXPECT_EQ(Calls(), (Strings{"r@0", "r@1"}));
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

// Unlike deactivating the object, disabling just the component leaves the routine running, so
// "r@1" still appears.
TEST_F(RoutineEnds, DisablingTheComponentKeepsItsRoutines) {
    host->StartRoutine(Forever("r"));
    host->SetEnabled(false);
    world.Frames(1);
    EXPECT_EQ(Calls(), (Strings{"r@0", "r@1"}));
}

TEST_F(RoutineEnds, DestroyingTheOwnerEndsItsRoutines) {
    host->StartRoutine(Forever("r"));
    // Destroy is deferred, so the routine gets one more turn in frame 1 before its owner goes.
    Destroy(host->gameObject());
    world.Frames(3);
    EXPECT_EQ(Calls(), (Strings{"r@0", "r@1"})) << "it runs in the frame of the destroy, not after";
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

TEST_F(RoutineEnds, StartOnInactiveObjectIsRefused) {
    host->gameObject()->SetActive(false);
    RoutineHandle h = host->StartRoutine(Forever("r"));
    EXPECT_FALSE(h);
    // Forever logs before its first wait, so an empty log proves that neither creating the Routine
    // nor the refused start ran any of its body.
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "inactive"));
}

Routine Throws(std::string tag) {
    At(tag);
    co_await WaitNextFrame();
    throw std::runtime_error("routine went wrong");
}

TEST_F(RoutineEnds, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    host->StartRoutine(Throws("bad"));
    host->StartRoutine(Forever("good"));
    world.Frames(3);
    EXPECT_EQ(Calls(), (Strings{"bad@0", "good@0", "good@1", "good@2", "good@3"}));
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "routine went wrong"));
    // The object is named "H", so this text has to come from the component's class name.
    EXPECT_TRUE(world.log().Contains("Host"));
    EXPECT_EQ(world.runtime().routineCount(), 1u);
}

Routine ParentOfThrower() {
    co_await Throws("child");
    At("parent-after-throw");  // must not run: the failure ends the whole routine
}

// The child starts inside the parent's first run, giving "child@0", and throws in frame 1. The
// count of 0 shows that the waiting parent is dropped too.
TEST_F(RoutineEnds, ExceptionInNestedRoutineEndsTheWholeChain) {
    host->StartRoutine(ParentOfThrower());
    world.Frames(3);
    EXPECT_EQ(Calls(), (Strings{"child@0"}));
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "routine went wrong"));
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

Routine ThrowsAtOnce() {
    throw std::runtime_error("thrown before the first wait");
    // Never reached, but it makes the function a coroutine. Without it the throw would happen in
    // the plain call, before StartRoutine could catch and log it.
    co_return;
}

TEST_F(RoutineEnds, ExceptionBeforeFirstWaitIsLogged) {
    host->StartRoutine(ThrowsAtOnce());
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "thrown before the first wait"));
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

// The handle comes by pointer because it doesn't exist yet while StartRoutine runs the body to its
// first wait; it is read only after that wait, once the caller has stored it.
Routine StopsItself(Host* h, RoutineHandle* self) {
    At("once");
    co_await WaitNextFrame();
    h->StopRoutine(*self);
    At("after-stop");  // runs to the next wait, then ends
    co_await WaitNextFrame();
    At("never");
}

TEST_F(RoutineEnds, StopFromInsideTheRoutine) {
    RoutineHandle self;
    self = host->StartRoutine(StopsItself(host, &self));
    world.Frames(3);
    EXPECT_EQ(Calls(), (Strings{"once@0", "after-stop@1"}));
}

Routine DestroysOwner(Host* h) {
    co_await WaitNextFrame();
    // The coroutine's own frame has to survive its owner's destruction until the next wait. From
    // here on h must not be used, so the following lines touch only the log.
    DestroyImmediate(h->gameObject());
    At("after-destroy");
    co_await WaitNextFrame();
    At("never");
}

TEST_F(RoutineEnds, DestroyImmediateOfOwnerFromInsideTheRoutine) {
    host->StartRoutine(DestroysOwner(host));
    world.Frames(3);
    EXPECT_EQ(Calls(), (Strings{"after-destroy@1"}));
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

TEST_F(RoutineEnds, ThrowingConditionEndsTheRoutine) {
    // The lambda captures nothing because the closure object is gone after this statement, while
    // the coroutine made from it runs later.
    Routine r = [](int) -> Routine {
        co_await WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
        At("never");
    }(0);
    host->StartRoutine(std::move(r));
    world.Frames(2);
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "bad condition"));
    EXPECT_EQ(world.runtime().routineCount(), 0u);
}

}  // namespace
}  // namespace coretest
