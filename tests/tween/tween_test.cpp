// Tweens: ease curves against reference values, sequences, loops, time scale, kills, targets,
// and a throwing tween that ends alone.
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "engine/tween/tween.h"
#include "tests/ui/ui_test_support.h"

#include <cmath>
#include <functional>
#include <stdexcept>

namespace uitest {
namespace {

// Checks the ease curves by value, then plays tweens on a world that advances 0.1 s per frame.
// Five frames are therefore half of a one-second tween, and a linear move from 0 to 10 stands at
// 5. The tests start tweens, run frames, and compare the target's position or scale and the
// callback counts with that arithmetic. They run some frames past the end where it matters that a
// tween stops there and reports completion once.
TEST(TweenEase, FamiliesAtStartMiddleAndEnd) {
    // Values at t = 0.5 from the closed forms of the standard easing curves.
    struct Case { Ease e; float mid; } cases[] = {
        {Ease::Linear, 0.5f},
        {Ease::InSine, 0.29289322f}, {Ease::OutSine, 0.70710678f}, {Ease::InOutSine, 0.5f},
        {Ease::InQuad, 0.25f}, {Ease::OutQuad, 0.75f}, {Ease::InOutQuad, 0.5f},
        {Ease::InCubic, 0.125f}, {Ease::OutCubic, 0.875f}, {Ease::InOutCubic, 0.5f},
        {Ease::InQuart, 0.0625f}, {Ease::OutQuart, 0.9375f}, {Ease::InOutQuart, 0.5f},
        {Ease::InQuint, 0.03125f}, {Ease::OutQuint, 0.96875f}, {Ease::InOutQuint, 0.5f},
        {Ease::InExpo, 0.03125f}, {Ease::OutExpo, 0.96875f}, {Ease::InOutExpo, 0.5f},
        {Ease::InCirc, 0.13397460f}, {Ease::OutCirc, 0.86602540f}, {Ease::InOutCirc, 0.5f},
        {Ease::InBack, -0.08769750f}, {Ease::OutBack, 1.08769750f}, {Ease::InOutBack, 0.5f},
        {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f}, {Ease::InOutElastic, 0.5f},
        {Ease::InBounce, 0.234375f}, {Ease::OutBounce, 0.765625f}, {Ease::InOutBounce, 0.5f},
    };
    // Every curve must start at 0 and end at 1, even those that leave that range on the way. The
    // number printed on failure is the ease's enum value.
    for (const auto& c : cases) {
        EXPECT_NEAR(Evaluate(c.e, 0), 0, 1e-6f) << static_cast<int>(c.e);
        EXPECT_NEAR(Evaluate(c.e, 0.5f), c.mid, 1e-5f) << static_cast<int>(c.e);
        EXPECT_NEAR(Evaluate(c.e, 1), 1, 1e-6f) << static_cast<int>(c.e);
    }
    // A quarter of the way, where the in-out halves are not symmetric about the middle.
    EXPECT_NEAR(Evaluate(Ease::InOutCubic, 0.25f), 0.0625f, 1e-6f);
    // Closed form: 1 + 2^(-2.5) * sin(1.75 * 2 * pi / 3) = 1 - 0.1768 * 0.5 = 0.9116.
    EXPECT_NEAR(Evaluate(Ease::OutElastic, 0.25f), 0.91161165f, 1e-5f);
    // The tolerance of 0 asks for the very same value: an unset ease must evaluate as the default
    // one.
    EXPECT_NEAR(Evaluate(Ease::Unset, 0.5f), Evaluate(kDefaultEase, 0.5f), 0);
}

// The mover starts at the origin, so its expected x is simply 10 times the share of the move that
// is done.
struct TweenWorld : UIWorld {
    Transform* t;
    TweenWorld() {
        world.SetFrameDelta(0.1);
        t = GameObject::Create("Mover")->transform();
    }
};

// Eleven frames take the clock to 1.1 s, past the end. The position stays at 10 and both counts
// stay at 1.
TEST(Tween, MovesWithTheEaseAndCompletesOnce) {
    TweenWorld w;
    int completes = 0, starts = 0;
    Tween tw = Tween::Move(w.t, {10, 0, 0}, 1).SetEase(Ease::Linear).OnStart([&] { ++starts; }).OnComplete([&] { ++completes; });
    w.world.Frames(5);
    EXPECT_NEAR(w.t->position().x, 5, 1e-4f);
    EXPECT_TRUE(tw.IsPlaying());
    w.world.Frames(6);
    EXPECT_NEAR(w.t->position().x, 10, 1e-5f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(tw.IsActive());
}

// Append adds at the end of the sequence, Join starts together with the tween appended before it,
// and Insert takes an absolute time. The length is 1 + 0.5 + 1 = 2.5 s; the inserted move ends at
// 0.6 s and the callback sits at 1.2 s, so neither makes it longer.
TEST(Tween, SequenceAppendJoinInsertAndCallbacks) {
    TweenWorld w;
    Transform* other = GameObject::Create("Other")->transform();
    std::vector<std::string> log;
    Sequence s = Sequence::Create();
    s.Append(Tween::Move(w.t, {10, 0, 0}, 1).SetEase(Ease::Linear))          // 0 .. 1
        .Join(Tween::Scale(w.t, 2.f, 0.5f).SetEase(Ease::Linear))             // 0 .. 0.5
        .AppendInterval(0.5f)                                                 // 1 .. 1.5
        .Append(Tween::Move(w.t, {10, 10, 0}, 1).SetEase(Ease::Linear))       // 1.5 .. 2.5
        .Insert(0.2f, Tween::LocalMove(other, {0, 0, 4}, 0.4f).SetEase(Ease::Linear))
        .InsertCallback(1.2f, [&] { log.push_back("mid"); })
        .OnComplete([&] { log.push_back("done"); });
    EXPECT_NEAR(s.Duration(), 2.5f, 1e-6f);
    w.world.Frames(4);  // 0.4 s
    EXPECT_NEAR(w.t->position().x, 4, 1e-4f);
    // The scale is 0.4 / 0.5 = 80 percent of the way from 1 to 2, so 1.8. The inserted move began
    // at 0.2 s and is halfway through its 0.4 s, so z is 2.
    EXPECT_NEAR(w.t->localScale().x, 1.8f, 1e-4f);
    EXPECT_NEAR(other->localPosition().z, 2, 1e-4f);
    w.world.Frames(8);  // 1.2 s: first move done, in the interval
    EXPECT_NEAR(w.t->position().x, 10, 1e-4f);
    EXPECT_NEAR(w.t->position().y, 0, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"mid"}));
    w.world.Frames(8);  // 2.0 s
    // The second move began at 1.5 s, so it is half done at 2.0 s.
    EXPECT_NEAR(w.t->position().y, 5, 1e-4f);
    w.world.Frames(6);
    EXPECT_NEAR(w.t->position().y, 10, 1e-4f);
    EXPECT_EQ(log, (std::vector<std::string>{"mid", "done"}));
}

// Loop 1 goes out, loop 2 comes back and loop 3 goes out again, one second each. At 1.3 s the
// mover has come back 3 of its 10 units, which gives 7. The step callback fires for each loop, the
// last included, but completion fires once for the whole tween.
TEST(Tween, YoyoLoopsGoThereAndBack) {
    TweenWorld w;
    int steps = 0, completes = 0;
    Tween::Move(w.t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetLoops(3, LoopType::Yoyo)
        .OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    w.world.Frames(13);  // 1.3 s: on the way back
    EXPECT_NEAR(w.t->position().x, 7, 1e-4f);
    w.world.Frames(7);  // 2.0 s: back at the start
    EXPECT_NEAR(w.t->position().x, 0, 1e-4f);
    w.world.Frames(15);
    EXPECT_NEAR(w.t->position().x, 10, 1e-4f);  // the odd last loop ends at the end value
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completes, 1);
}

TEST(Tween, UnscaledRunsWhilePausedScaledWaits) {
    TweenWorld w;
    Transform* real = GameObject::Create("Real")->transform();
    Time::SetTimeScale(0);
    Tween::Move(w.t, {10, 0, 0}, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so a time scale of 0 does not hold it.
    Tween::Move(real, {10, 0, 0}, 1).SetEase(Ease::Linear).SetUpdate(true);
    w.world.Frames(5);
    EXPECT_NEAR(real->position().x, 5, 1e-4f);
    EXPECT_EQ(w.t->position().x, 0);
    Time::SetTimeScale(1);
    w.world.Frames(5);
    // Five frames after the pause the scaled tween is at 5, so it did not jump over the paused
    // time.
    EXPECT_NEAR(w.t->position().x, 5, 1e-4f);
}

// Two tweens share one target and a third moves another object under an id, so a kill by target
// must return 2 and leave the third alone.
TEST(Tween, KillByTargetAndIdAndComplete) {
    TweenWorld w;
    Transform* other = GameObject::Create("Other")->transform();
    int killed = 0, completed = 0;
    Tween::Move(w.t, {10, 0, 0}, 1).OnKill([&] { ++killed; });
    Tween::Scale(w.t, 3.f, 1).OnKill([&] { ++killed; });
    Tween::Move(other, {10, 0, 0}, 1).SetId("other").OnComplete([&] { ++completed; });
    w.world.Frames(2);
    EXPECT_TRUE(Tween::IsTweening(w.t));
    EXPECT_EQ(Tween::KillByTarget(w.t), 2);
    EXPECT_EQ(killed, 2);
    // No ease is set here, so the place reached is remembered instead of computed; a killed tween
    // must leave it exactly as it was.
    float x = w.t->position().x;
    w.world.Frames(3);
    EXPECT_EQ(w.t->position().x, x);
    EXPECT_EQ(Tween::KillById(Value("other"), true), 1);  // jumps to the end first
    EXPECT_NEAR(other->position().x, 10, 1e-5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);
}

// 20 frames are 2 s, twice the tween's length, so a completion callback would have had its chance
// to run.
TEST(Tween, DestroyedTargetEndsWithoutCallingIt) {
    TweenWorld w;
    GameObject* go = GameObject::Create("Doomed");
    int updates = 0, completes = 0;
    Tween tw = Tween::Move(go->transform(), {10, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
    w.world.Frames(2);
    int before = updates;
    Destroy(go);
    w.world.Frames(20);
    EXPECT_EQ(updates, before + 1);  // the frame of the Destroy call still runs (refs live until its end)
    EXPECT_EQ(completes, 0);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(Tween::TotalActiveTweens(), 0);
}

TEST(Tween, CubicBezierPathEndsAtTheLastPoint) {
    TweenWorld w;
    // At the middle a cubic curve is (start + 3 * control 1 + 3 * control 2 + end) / 8. That gives
    // x = (0 + 0 + 300 + 100) / 8 = 50 and y = (0 + 300 + 300 + 0) / 8 = 75.
    std::vector<Vector3> wp = {{100, 0, 0}, {0, 100, 0}, {100, 100, 0}};  // end, control 1, control 2
    Tween::Path(w.t, wp, 1, PathType::CubicBezier, 10).SetEase(Ease::Linear);
    w.world.Frames(5);
    Vector3 mid = w.t->position();
    EXPECT_NEAR(mid.x, 50, 2);  // the symmetric curve's midpoint (50, 75)
    EXPECT_NEAR(mid.y, 75, 2);
    w.world.Frames(6);
    EXPECT_NEAR(w.t->position().x, 100, 1e-3f);
    EXPECT_NEAR(w.t->position().y, 0, 1e-3f);
}

// Both effects last 1 s. At 0.3 s the scale must differ from 1, and at 1.3 s the scale and the
// position must be back where they began.
TEST(Tween, PunchAndShakeReturnToTheStart) {
    TweenWorld w;
    w.t->SetLocalScale({1, 1, 1});
    Tween::PunchScale(w.t, {0.5f, 0.5f, 0}, 1);
    Tween::ShakePosition(w.t, 1, {5, 5, 0});
    w.world.Frames(3);
    EXPECT_NE(w.t->localScale().x, 1);
    w.world.Frames(10);
    EXPECT_NEAR(w.t->localScale().x, 1, 1e-4f);
    EXPECT_NEAR(w.t->localPosition().x, 0, 1e-4f);
}

// A getter or setter that throws kills its own tween, logged once; the tweens after it in the
// same frame and in later frames keep playing.
TEST(Tween, AThrowingGetterOrSetterKillsOnlyItsOwnTween) {
    // One accessor pair per case; one half throws and the other is harmless, so the failure has a
    // single source.
    struct Case {
        const char* name;
        std::function<float()> get;
        std::function<void(float)> set;
    } cases[] = {
        {"getter", []() -> float { throw std::runtime_error("no start value"); }, [](float) {}},
        {"setter", [] { return 0.f; }, [](float) { throw std::runtime_error("no place to write"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case keeps the error count below from including the previous case.
        TweenWorld w;
        float before = 0, after = 0;
        Tween first = Tween::Float(0, 10, 1, [&](float v) { before = v; }).SetEase(Ease::Linear);
        bool killed = false;
        // Started between two healthy tweens, so the test sees both the one updated before it and
        // the one after it.
        Tween bad = Tween::To(c.get, c.set, 1.f, 1).OnKill([&] { killed = true; });
        Tween last = Tween::Float(0, 10, 1, [&](float v) { after = v; }).SetEase(Ease::Linear);
        w.world.Frames(5);
        EXPECT_NEAR(before, 5, 1e-4f);
        EXPECT_NEAR(after, 5, 1e-4f);
        EXPECT_FALSE(bad.IsActive());
        EXPECT_TRUE(killed);
        // Five frames but one error: the tween is dropped at its first throw and does not throw
        // again on the next frame.
        EXPECT_EQ(w.world.log().CountLevel(LogLevel::Error), 1) << w.world.log().Text();
        EXPECT_TRUE(w.world.log().Contains(LogLevel::Error, "Tween.Update: a getter or setter threw"));
        EXPECT_TRUE(first.IsPlaying());
        EXPECT_TRUE(last.IsPlaying());
    }
}

}  // namespace
}  // namespace uitest
