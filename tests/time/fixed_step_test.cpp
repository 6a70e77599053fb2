// Fixed steps: how many run per frame at common frame rates, none while paused, the delta a
// fixed step sees and the catch-up limit after a long frame.
#include "tests/core/recorder.h"

#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace coretest {
namespace {
using namespace engine;

// Checks how the engine turns frame time into fixed steps by counting FixedUpdate calls against
// plain arithmetic. The component adds one per step and keeps the time values it saw in the latest
// step. The tests make a World first, set Time and run frames by hand, so elapsed time is the
// frame count times the frame delta. The remaining time reads show what pausing, scaling, capping
// and loading a scene do to the game clock and the real one.
class FixedCounter : public Component {
public:
    int steps = 0;
    float deltaSeen = -1;
    float unscaledSeen = -1;
    bool inStepSeen = false;
    void FixedUpdate() override {
        ++steps;
        deltaSeen = Time::deltaTime();
        unscaledSeen = Time::unscaledDeltaTime();
        inStepSeen = Time::inFixedTimeStep();
    }
};

// One frame rate with its expected steps. The total is elapsed time over the fixed delta: 60
// frames of 1/60 s make 1 s, and 1 / 0.02 = 50 steps.
struct RateCase {
    double frameDelta;
    int frames;
    std::vector<int> firstStepsPerFrame;  // steps in each of the first frames
    int totalSteps;
};

class FixedSteps : public ::testing::TestWithParam<RateCase> {};

// The counter holds a running total, so the steps of one frame are its value after the frame minus
// its value before.
TEST_P(FixedSteps, CountPerFrame) {
    const RateCase& c = GetParam();
    World world({.content = FixtureContent(), .frameDelta = c.frameDelta});
    Time::SetFixedDeltaTime(0.02f);
    auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
    std::vector<int> perFrame;
    int before = 0;
    for (int i = 0; i < c.frames; ++i) {
        world.Frame();
        perFrame.push_back(counter->steps - before);
        before = counter->steps;
    }
    // The range takes as many entries as the case lists, so a case must not list more than it has
    // frames.
    std::vector<int> first(perFrame.begin(), perFrame.begin() + c.firstStepsPerFrame.size());
    EXPECT_EQ(first, c.firstStepsPerFrame);
    EXPECT_EQ(counter->steps, c.totalSteps);
}

INSTANTIATE_TEST_SUITE_P(Rates, FixedSteps,
                         ::testing::Values(
                             // 60 fps: a step on 5 frames of every 6 (the first frame holds 1/60 s).
                             RateCase{1.0 / 60, 60, {0, 1, 1, 1, 1, 1, 0, 1}, 50},
                             // 30 fps: 1, 2, 2, then the same again (the first frame holds 1/30 s).
                             RateCase{1.0 / 30, 30, {1, 2, 2, 1, 2, 2}, 50},
                             // 50 fps: exactly one per frame, no drift.
                             RateCase{1.0 / 50, 50, {1, 1, 1, 1}, 50}));

// 120 frames at 1/60 s are 2 s of real time but none of game time. The 60 frames after the pause
// give 50 steps, one second's worth, so the paused time is not made up later.
TEST(FixedStep, NoneWhileTimeScaleIsZero) {
    World world({.content = FixtureContent()});
    auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
    Time::SetTimeScale(0);
    world.Frames(120);
    EXPECT_EQ(counter->steps, 0);
    EXPECT_FLOAT_EQ(Time::time(), 0.f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0, 1e-6);
    EXPECT_NEAR(Time::unscaledTime(), 2.0, 1e-6);
    Time::SetTimeScale(1);
    world.Frames(60);
    EXPECT_EQ(counter->steps, 50);
}

// Three frames of 1/30 s make 0.1 s, which is five steps. The scaled delta switches to 0.02 inside
// a step and is back at the frame's own value once the frame is over.
TEST(FixedStep, DeltaTimeInsideAFixedStepIsTheFixedDelta) {
    World world({.content = FixtureContent(), .frameDelta = 1.0 / 30});
    Time::SetFixedDeltaTime(0.02f);
    auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
    world.Frames(3);
    EXPECT_FLOAT_EQ(counter->deltaSeen, 0.02f);
    EXPECT_FLOAT_EQ(counter->unscaledSeen, 1.f / 30) << "unscaledDeltaTime stays the frame's";
    EXPECT_TRUE(counter->inStepSeen);
    EXPECT_FALSE(Time::inFixedTimeStep());
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 30);
}

// 100 frames of 0.02 s at half scale are 1 s of game time, hence 50 steps.
TEST(FixedStep, HalfTimeScaleHalvesTheSteps) {
    World world({.content = FixtureContent(), .frameDelta = 1.0 / 50});
    auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
    Time::SetTimeScale(0.5f);
    world.Frames(100);
    EXPECT_EQ(counter->steps, 50);
    EXPECT_NEAR(Time::time(), 1.0, 1e-4);
    EXPECT_NEAR(Time::deltaTime(), 0.01, 1e-6);
}

TEST(FixedStep, HugeFrameIsCappedByMaximumDeltaTime) {
    World world({.content = FixtureContent()});
    Time::SetFixedDeltaTime(0.02f);
    Time::SetMaximumDeltaTime(0.1f);
    auto* counter = GameObject::Create("C")->AddComponent<FixedCounter>();
    world.SetFrameDelta(10.0);
    world.Frame();
    EXPECT_EQ(counter->steps, 5) << "0.1 s of scaled time makes five steps, not five hundred";
    EXPECT_NEAR(Time::deltaTime(), 0.1, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 10.0, 1e-6);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 10.0, 1e-6);
    // Back to normal frames: no backlog is carried over.
    world.SetFrameDelta(0.02);
    // Counts from zero again, so the step seen next belongs to the normal frame alone.
    counter->steps = 0;
    world.Frame();
    EXPECT_EQ(counter->steps, 1);
}

// Four frames of 0.25 s reach 1.0. The load resets the level clock, while the game clock runs on
// to 1.25.
TEST(FixedStep, TimeSinceLevelLoadRestartsWithTheScene) {
    World world({.content = FixtureContent(), .frameDelta = 0.25});
    world.Frames(4);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 1.0, 1e-6);
    ASSERT_TRUE(world.LoadScene("empty"));
    world.Frames(1);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.25, 1e-6);
    EXPECT_NEAR(Time::time(), 1.25, 1e-6);
}

}  // namespace
}  // namespace coretest
