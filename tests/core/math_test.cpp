/*
 * Checks the engine's math types against values worked out by hand: scalar helpers, vectors,
 * quaternions, matrices, colours and simple geometry. The PrintTo overloads sit in namespace
 * engine, beside the types, because googletest finds them by argument-dependent lookup. The Expect
 * helpers compare with a tolerance and in a way that suits the quantity, so equivalent angles or
 * rotations pass. Tests share no state and may run in any order. The expected numbers fix the
 * conventions: x right, y up, z forward, left-handed, with rotations given in degrees.
 */
#include "engine/core/math/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace engine {

// Readable failure messages.
void PrintTo(const Vector2& v, std::ostream* os) { *os << fmt::format("{}", v); }
void PrintTo(const Vector3& v, std::ostream* os) { *os << fmt::format("{}", v); }
void PrintTo(const Vector4& v, std::ostream* os) { *os << fmt::format("{}", v); }
void PrintTo(const Quaternion& q, std::ostream* os) { *os << fmt::format("{}", q); }
void PrintTo(const Color& c, std::ostream* os) { *os << fmt::format("{}", c); }
// Spells out the channels as numbers, so a failed comparison shows something like (255, 128, 0,
// 255).
void PrintTo(const Color32& c, std::ostream* os) { *os << fmt::format("({}, {}, {}, {})", c.r, c.g, c.b, c.a); }

namespace {

// Angles in degrees are equal modulo 360.
void ExpectAngle(float expected, float actual, float tol = 1e-2f) {
    // DeltaAngle gives the signed shortest difference, so expected 0 and actual 359.999 differ by
    // about -0.001 and pass. Subtracting the two directly would report almost 360.
    EXPECT_NEAR(Mathf::DeltaAngle(expected, actual), 0.f, tol) << "expected " << expected << ", got " << actual;
}
// The expected value comes first. Swapping the arguments changes no result but makes the failure
// text misleading.
void ExpectVec(const Vector3& expected, const Vector3& actual, float eps = 1e-4f) {
    EXPECT_TRUE(ApproxEqual(expected, actual, eps)) << fmt::format("expected {}, got {}", expected, actual);
}
// Same rotation (q and -q included).
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual, float tolDeg = 0.02f) {
    // Quaternion::Angle measures the turn between the two and so ignores the overall sign. A NaN
    // angle fails too, since no comparison with NaN holds.
    EXPECT_LT(Quaternion::Angle(expected, actual), tolDeg) << fmt::format("expected {}, got {}", expected, actual);
}

// ---- Mathf ----

TEST(MathfTest, AnglesWrapTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30.f, 360.f), 330.f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725.f, 360.f), 5.f);
    // Floats near 360 are about 3e-5 apart, so -1e-6 + 360 rounds to exactly 360, which lies
    // outside the half-open range.
    EXPECT_LT(Mathf::Repeat(-1e-6f, 360.f), 360.f);  // rounding must not reach length
    // The raw difference 10 - 350 is -340; adding a full turn gives the short way, 20. Swapping
    // the arguments flips the sign.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.f, 10.f), 20.f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.f, 350.f), -20.f);
    // The result is 350 + 20 * 0.5 and is not wrapped back to 0, so callers can receive 360 or
    // more.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.f, 10.f, 0.5f), 360.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.f, 10.f, 5.f), 355.f);
    // With 20 degrees left and a step of 50 the target itself comes back: 10, not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.f, 10.f, 50.f), 10.f);
    // The value climbs to the length and walks back with a period of 4: 3 is one past the top,
    // giving 4 - 3 = 1, and 5 is one into the next period.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3.f, 2.f), 1.f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5.f, 2.f), 1.f);
}

TEST(MathfTest, InterpolationAndRounding) {
    // Lerp clamps t = 1.5 to 1 and stops at 4; the unclamped form continues to 2 + 2 * 1.5 = 5.
    EXPECT_FLOAT_EQ(Mathf::Lerp(2.f, 4.f, 1.5f), 4.f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2.f, 4.f, 1.5f), 5.f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.f, 4.f, 3.f), 0.5f);
    // Equal bounds would mean dividing by zero; the agreed answer is 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.f, 2.f, 3.f), 0.f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0.f, 10.f, 0.5f), 5.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.f, 10.f, 3.f), 3.f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.f, 10.f, 3.f), 10.f);
    // Zero counts as positive, so Sign yields 1 or -1 here and can be used as a factor without
    // wiping out the product.
    EXPECT_EQ(Mathf::Sign(0.f), 1.f);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1.f);
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);  // halves go to even
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    // 1 + 1e-7f rounds to the next float above 1, so == would already tell the two apart.
    EXPECT_TRUE(Mathf::Approximately(1.f, 1.f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.f, 1.001f));
}

TEST(MathfTest, PowersOfTwo) {
    // next is the smallest power of two not below v, or 0 when there is none to give: for v <= 0,
    // and for 2^30 + 1, whose answer 2^31 does not fit in an int.
    struct Case { int v, next; bool pow2; };
    // The first entry names Case so that the element type of the list can be deduced; the plain
    // braces after it then convert to Case.
    for (Case c : {Case{-4, 0, false}, {0, 0, false}, {1, 1, true}, {3, 4, false}, {64, 64, true}, {65, 128, false},
                   {(1 << 30) + 1, 0, false}}) {
        EXPECT_EQ(Mathf::NextPowerOfTwo(c.v), c.next) << c.v;
        EXPECT_EQ(Mathf::IsPowerOfTwo(c.v), c.pow2) << c.v;
    }
}

TEST(MathfTest, SmoothDampArrivesWithoutOvershootAndSurvivesAPausedClock) {
    // velocity is passed by reference and carries the motion from one call to the next, so it must
    // persist across the loop.
    float x = 0.f, velocity = 0.f;
    // 200 steps of 1/60 s are about 3.3 s, some eleven smoothing times, which is enough to settle
    // within 1e-3.
    for (int i = 0; i < 200; ++i) {
        x = Mathf::SmoothDamp(x, 10.f, velocity, 0.3f, Mathf::Infinity, 1.f / 60.f);
        // ASSERT stops at the first overshoot instead of repeating the failure for the remaining
        // steps.
        ASSERT_LE(x, 10.f);
    }
    EXPECT_NEAR(x, 10.f, 1e-3f);

    // A time step of zero must leave both position and velocity alone; a velocity derived by
    // dividing by the step would become NaN or infinite here.
    velocity = 2.f;
    EXPECT_FLOAT_EQ(Mathf::SmoothDamp(1.f, 10.f, velocity, 0.3f, Mathf::Infinity, 0.f), 1.f);
    EXPECT_FLOAT_EQ(velocity, 2.f);

    velocity = 0.f;  // maxSpeed caps the step
    // At speed 1 for 0.1 s the value may move 0.1 at most, although the target is 100 away. The
    // extra 1e-5 absorbs rounding.
    float capped = Mathf::SmoothDamp(0.f, 100.f, velocity, 0.1f, 1.f, 0.1f);
    EXPECT_LE(capped, 0.1f + 1e-5f);
}

// ---- Vectors ----

TEST(Vector3Test, NormalizedOfTinyVectorsIsZero) {
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    // The cut-off applies to the length, not to a single component: this one is 5e-6 * sqrt(3),
    // about 8.7e-6, and still gives zero. A length of 2e-5 below is normalised as usual.
    EXPECT_EQ(Vector3(5e-6f, 5e-6f, 5e-6f).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    ExpectVec(Vector3(1, 0, 0), Vector3(2e-5f, 0, 0).normalized());
    ExpectVec(Vector3(0.6f, 0.8f, 0), Vector3(3, 4, 0).normalized());
    Vector3 v(0, 0, 1e-7f);
    // The in-place form has to follow the same rule as normalized().
    v.Normalize();
    EXPECT_EQ(v, Vector3::zero());
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero());
}

TEST(Vector3Test, Angles) {
    // The cases vary the lengths on purpose, since only direction may count. A zero vector has no
    // direction and yields 0 instead of NaN.
    struct Case { Vector3 from, to; float deg; };
    for (Case c : {Case{Vector3::forward(), Vector3::right(), 90.f}, {Vector3::forward(), Vector3::back(), 180.f},
                   {Vector3(1, 1, 0), Vector3(3, 0, 0), 45.f}, {Vector3::up(), Vector3::up() * 5.f, 0.f},
                   {Vector3::zero(), Vector3::up(), 0.f},
                   {Vector3::forward(), Quaternion::AngleAxis(0.01f, Vector3::up()) * Vector3::forward(), 0.01f}}) {
        // The 0.01 degree case guards precision: its cosine differs from 1 by about 1.5e-8, which
        // a float rounds away, so an acos of a float dot would report 0.
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.deg, 1e-4f) << fmt::format("{} {}", c.from, c.to);
    }
    // Around up, forward -> right is a positive turn, like a positive yaw.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.f);
    // The third argument decides the sign: seen around up, turning to the left is negative. The 2D
    // form below has no axis and counts right to up as positive.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.f);
}

TEST(Vector3Test, CrossFollowsTheLeftHandedAxes) {
    // Holds for the three cyclic pairs; swapping the operands negates the result. Exact equality
    // is fine because the products involve just 0 and 1.
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
    EXPECT_EQ(Vector3::Cross(Vector3::forward(), Vector3::right()), Vector3::up());
}

TEST(Vector3Test, ProjectionsAndSteps) {
    // The target vector need not be unit length: the dot is 10, divided by the squared length 25
    // gives 0.4, and 0.4 * 5 = 2.
    ExpectVec({0, 2, 0}, Vector3::Project({3, 2, 1}, {0, 5, 0}));
    // Projecting onto a zero vector must not divide by its zero length.
    ExpectVec({0, 0, 0}, Vector3::Project({3, 2, 1}, Vector3::zero()));
    ExpectVec({3, 0, 1}, Vector3::ProjectOnPlane({3, 2, 1}, Vector3::up()));
    // Reflect flips the part along the normal: the dot is -1, so twice up is added and -1 becomes
    // 1.
    ExpectVec({1, 1, 0}, Vector3::Reflect({1, -1, 0}, Vector3::up()));
    ExpectVec({0, 0, 3}, Vector3::MoveTowards(Vector3::zero(), {0, 0, 10}, 3.f));
    // One unit remains and the step is 3, so the move stops on the target.
    ExpectVec({0, 0, 10}, Vector3::MoveTowards({0, 0, 9}, {0, 0, 10}, 3.f));
    // Length 10 is scaled by a half to reach 5. The next vector has length 0.5, under the limit,
    // and must come back unscaled.
    ExpectVec({0, 3, 4}, Vector3::ClampMagnitude({0, 6, 8}, 5.f));
    ExpectVec({0, 0.3f, 0.4f}, Vector3::ClampMagnitude({0, 0.3f, 0.4f}, 5.f));

    // Removing the normal's part from this tangent leaves nothing, so a replacement direction has
    // to be found. The checks ask for unit lengths and right angles and leave the chosen direction
    // open.
    Vector3 n(0, 2, 0), t(0, 5, 0), b(1, 1, 1);  // tangent parallel to the normal
    Vector3::OrthoNormalize(n, t, b);
    EXPECT_NEAR(n.magnitude(), 1.f, 1e-5f);
    EXPECT_NEAR(t.magnitude(), 1.f, 1e-5f);
    EXPECT_NEAR(b.magnitude(), 1.f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n, t), 0.f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(n, b), 0.f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(t, b), 0.f, 1e-5f);
}

TEST(Vector3Test, IndexingConversionsAndFormatting) {
    Vector3 v(1, 2, 3);
    v[1] = 5;
    EXPECT_EQ(v, Vector3(1, 5, 3));
    // An index past z throws instead of touching memory behind the vector.
    EXPECT_THROW(v[3], std::out_of_range);
    EXPECT_EQ(XY(v), Vector2(1, 5));
    EXPECT_EQ(ToVector3(Vector2(1, 5)), Vector3(1, 5, 0));
    EXPECT_EQ(Vector4(v, 1.f), Vector4(1, 5, 3, 1));
    EXPECT_NE(Vector3(0, 0, 0), Vector3(0, 0, 1e-7f));  // == is exact
    EXPECT_EQ(fmt::format("{}", Vector3(0, 3.05f, 0)), "(0.00, 3.05, 0.00)");
    EXPECT_EQ(fmt::format("{}", Vector2(-1, 0.5f)), "(-1.00, 0.50)");
    EXPECT_EQ(fmt::format("{}", Vector3Int(1, -2, 3)), "(1, -2, 3)");
    // Floors towards minus infinity: -1.5 becomes -2, where a plain cast would give -1.
    EXPECT_EQ(Vector3Int::FloorToInt({1.5f, -1.5f, 2}), Vector3Int(1, -2, 2));
}

// ---- Quaternions ----

TEST(QuaternionTest, YawLooksAlongSinCos) {
    // -45 and 400 check that yaw needs no wrapping before it reaches Euler.
    for (float yaw : {0.f, 30.f, 90.f, 135.f, 180.f, 270.f, -45.f, 400.f}) {
        float r = yaw * Mathf::Deg2Rad;
        ExpectVec({std::sin(r), 0, std::cos(r)}, Quaternion::Euler(0, yaw, 0) * Vector3::forward());
    }
    // Positive pitch looks down; roll turns right into up.
    ExpectVec({0, -0.5f, std::sqrt(3.f) / 2.f}, Quaternion::Euler(30, 0, 0) * Vector3::forward());
    ExpectVec(Vector3::up(), Quaternion::Euler(0, 0, 90) * Vector3::right());
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Three different, non-zero angles, so that applying the axes in another order would give a
    // visibly different rotation.
    Vector3 e(20, 50, 70);
    // In a quaternion product the rightmost factor acts first, hence z stands last and y first.
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up()) * Quaternion::AngleAxis(e.x, Vector3::right()) *
                          Quaternion::AngleAxis(e.z, Vector3::forward());
    ExpectSameRotation(composed, Quaternion::Euler(e), 1e-3f);
    Vector3 p(1, 2, 3);
    // The same order once more, applied to a point one axis at a time from the innermost call
    // outwards.
    ExpectVec(Quaternion::Euler(0, e.y, 0) * (Quaternion::Euler(e.x, 0, 0) * (Quaternion::Euler(0, 0, e.z) * p)),
              Quaternion::Euler(e) * p);
}

TEST(QuaternionTest, EulerAnglesRoundTripInto0To360) {
    struct Case { Vector3 in, out; };
    // Out-of-range input comes back wrapped: -30 reads 330, 400 reads 40, and -370 + 720 = 350.
    for (Case c : {Case{{0, 0, 0}, {0, 0, 0}}, {{30, 45, 60}, {30, 45, 60}}, {{-30, -45, -60}, {330, 315, 300}},
                   {{10, 400, -370}, {10, 40, 350}}, {{80, 190, 270}, {80, 190, 270}},
                   {{-89, 359, 1}, {271, 359, 1}}, {{45, 720, 180}, {45, 0, 180}}, {{370, -720, 725}, {10, 0, 5}}}) {
        Vector3 got = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // The range is checked separately because ExpectAngle treats 360 as equal to 0 and
            // would let it through.
            EXPECT_GE(got[i], 0.f);
            EXPECT_LT(got[i], 360.f);
            ExpectAngle(c.out[i], got[i]);
        }
    }
    // x beyond ±90 has a second, equivalent reading; it must still be the same rotation.
    for (Vector3 e : {Vector3(120, 30, 40), Vector3(200, -10, 5), Vector3(-100, 0, 0)}) {
        // A pitch of 120 can read back as 60 with 180 added to both yaw and roll, so the rotations
        // are compared and not the three numbers.
        Quaternion q = Quaternion::Euler(e);
        ExpectSameRotation(q, Quaternion::Euler(q.eulerAngles()));
    }
}

TEST(QuaternionTest, GimbalLockReadsBackTheSameRotation) {
    // At a pitch of ±90 yaw and roll turn about the same line, so only their combination survives.
    // The reading puts it all into y and leaves z at 0: (90, 30, 40) becomes yaw 30 - 40 = -10,
    // read as 350.
    for (Vector3 e : {Vector3(90, 30, 40), Vector3(90, 0, 0), Vector3(-90, 30, 40), Vector3(270, 200, -75)}) {
        Quaternion q = Quaternion::Euler(e);
        Vector3 got = q.eulerAngles();
        // The tolerance is wider because the sine is flat near ±90, where a tiny rounding error
        // turns into a larger angle.
        ExpectAngle(e.x, got.x, 0.1f);
        EXPECT_FLOAT_EQ(got.z, 0.f);
        EXPECT_LT(got.y, 360.f);
        ExpectSameRotation(q, Quaternion::Euler(got));
        // Operator == tells q from -q, and rebuilding from other angles may land on either sign.
        EXPECT_TRUE(Quaternion::Euler(got) == q || Quaternion::Euler(got) == Quaternion(-q.x, -q.y, -q.z, -q.w));
    }
}

TEST(QuaternionTest, LookRotation) {
    struct Case { Vector3 forward; Vector3 euler; };
    // The forwards are mostly not unit length. In the last case the horizontal length sqrt(2)
    // equals the drop, giving a pitch of 45, and x = z gives a yaw of 45. Looking upwards is a
    // negative pitch, so it reads 315.
    for (Case c : {Case{{1, 0, 0}, {0, 90, 0}}, {{0, 0, -1}, {0, 180, 0}}, {{-1, 0, 0}, {0, 270, 0}},
                   {{0, 0, 5}, {0, 0, 0}}, {{0, -1, 1}, {45, 0, 0}}, {{0, 1, 1}, {315, 0, 0}},
                   {{1, -std::sqrt(2.f), 1}, {45, 45, 0}}}) {
        Quaternion q = Quaternion::LookRotation(c.forward);
        ExpectVec(c.forward.normalized(), q * Vector3::forward());
        Vector3 got = q.eulerAngles();
        for (int i = 0; i < 3; ++i) ExpectAngle(c.euler[i], got[i]);
    }
    // Up is honoured as far as it can be: here it rolls the object onto its side.
    ExpectVec(Vector3::right(), Quaternion::LookRotation(Vector3::forward(), Vector3::right()) * Vector3::up());
    // Degenerate inputs.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Forward is parallel to the default up, which leaves the roll undetermined, so just the
    // forward direction is checked.
    ExpectVec(Vector3::up(), Quaternion::LookRotation(Vector3::up()) * Vector3::forward());
}

TEST(QuaternionTest, AngleBetweenRotations) {
    Quaternion yaw90 = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), yaw90), 90.f, 1e-3f);
    // A turn of 270 is the same as 90 the other way; the angle reported does not exceed 180.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(270, Vector3::up())), 90.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::AngleAxis(180, Vector3::right())), 180.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(yaw90, Quaternion(-yaw90.x, -yaw90.y, -yaw90.z, -yaw90.w)), 0.f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(yaw90, Quaternion::Euler(0, 90.01f, 0)), 0.01f, 1e-3f);
    // The shared yaw cancels, which leaves the 40 degree roll.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 30, 0), Quaternion::Euler(0, 30, 40)), 40.f, 1e-3f);
}

TEST(QuaternionTest, EqualityUsesTheDot) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_EQ(q, Quaternion::Euler(10, 20, 30));
    // One degree of yaw is already enough to make two rotations unequal.
    EXPECT_NE(q, Quaternion::Euler(10, 21, 30));
    EXPECT_NE(q, Quaternion(-q.x, -q.y, -q.z, -q.w));  // same turn, but the sign differs
}

TEST(QuaternionTest, FromToRotation) {
    struct Case { Vector3 from, to; };
    // Opposite vectors have a zero cross product and thus no unique axis, so a perpendicular one
    // must be picked. Both the vertical and the horizontal pair are tried, since a single fixed
    // fallback axis would be parallel to one of them.
    for (Case c : {Case{Vector3::forward(), Vector3::right()}, {Vector3::up(), Vector3::down()},
                   {{1, 0, 0}, {-1, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 2}, {0, 0, 7}}}) {
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        ExpectVec(c.to.normalized(), q * c.from.normalized());
        // The turn must also be the smallest one that works: no additional twist about the target.
        EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), q), Vector3::Angle(c.from, c.to), 1e-2f);
    }
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(QuaternionTest, SlerpAndLerpTakeTheShortWay) {
    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    // Same rotation as b, but its dot with a is negative (about -0.71). Without a sign flip the
    // blend would go the long way round.
    Quaternion negB(-b.x, -b.y, -b.z, -b.w);
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(a, b, 0.5f), 1e-2f);
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Slerp(a, negB, 0.5f), 1e-2f);
    // Halfway, the normalised straight blend meets the arc by symmetry, so Lerp can be held to the
    // same 45 degrees as Slerp.
    ExpectSameRotation(Quaternion::Euler(0, 45, 0), Quaternion::Lerp(a, negB, 0.5f), 1e-2f);
    ExpectSameRotation(Quaternion::Euler(0, 30, 0), Quaternion::Slerp(a, b, 1.f / 3.f), 1e-2f);
    // t = 2 is clamped and stops at b; the unclamped form goes on to 180 degrees.
    ExpectSameRotation(b, Quaternion::Slerp(a, b, 2.f), 1e-2f);
    ExpectSameRotation(Quaternion::Euler(0, 180, 0), Quaternion::SlerpUnclamped(a, b, 2.f), 1e-2f);
    // Equal ends span a zero angle, where the usual division by its sine would fail.
    ExpectSameRotation(b, Quaternion::Slerp(b, b, 0.3f), 1e-2f);
}

TEST(QuaternionTest, RotateTowardsInverseAndAngleAxis) {
    Quaternion target = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Euler(0, 30, 0), Quaternion::RotateTowards(Quaternion::identity(), target, 30.f));
    // 100 exceeds the 90 degrees available, so the target comes back without overshoot.
    EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity(), target, 100.f), target);

    Quaternion q = Quaternion::Euler(10, 20, 30);
    ExpectSameRotation(Quaternion::identity(), Quaternion::Inverse(q) * q, 1e-2f);
    ExpectVec({1, 2, 3}, Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)));

    float angle;
    Vector3 axis;
    // The axis passed in has length 5 and comes back normalised, (0, 0.6, 0.8).
    Quaternion::AngleAxis(70.f, {0, 3, 4}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.f, 1e-3f);
    ExpectVec({0, 0.6f, 0.8f}, axis);
    // Identity has no axis of its own, yet callers must still receive a unit vector.
    Quaternion::identity().ToAngleAxis(angle, axis);
    EXPECT_EQ(angle, 0.f);
    EXPECT_NEAR(axis.magnitude(), 1.f, 1e-6f);

    // A zero quaternion cannot be scaled to length 1; identity replaces it.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
    EXPECT_EQ(fmt::format("{}", Quaternion::identity()), "(0.00000, 0.00000, 0.00000, 1.00000)");
}

// ---- Matrices ----

TEST(MatrixTest, TrsInverseAndPointsAgreeWithTheQuaternion) {
    struct Case { Vector3 pos; Vector3 euler; Vector3 scale; };
    // The cases add up to the hard ones: uniform scale, uneven scale combined with a pitch of 90,
    // and a mirror through x = -1.
    for (Case c : {Case{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}, {{1, 2, 3}, {10, 20, 30}, {2, 2, 2}},
                   {{-5, 0.5f, 7}, {90, 45, 0}, {1, 3, 0.5f}}, {{0, 10, 0}, {-30, 200, 15}, {-1, 1, 1}}}) {
        Quaternion rot = Quaternion::Euler(c.euler);
        Matrix4x4 m = Matrix4x4::TRS(c.pos, rot, c.scale);
        EXPECT_TRUE(ApproxEqual(m * m.inverse(), Matrix4x4::identity(), 1e-5f));
        EXPECT_TRUE(ApproxEqual(m.inverse() * m, Matrix4x4::identity(), 1e-5f));
        Vector3 p(0.5f, -2, 4);
        // The order TRS stands for: scale first, then rotate, then move. Another order would
        // differ as soon as the scale is uneven.
        Vector3 expected = c.pos + rot * Vector3::Scale(c.scale, p);
        ExpectVec(expected, m.MultiplyPoint(p));
        ExpectVec(expected, m.MultiplyPoint3x4(p));
        // Directions take scale and rotation but not the position.
        ExpectVec(rot * Vector3::Scale(c.scale, p), m.MultiplyVector(p));
        ExpectVec(p, m.inverse().MultiplyPoint3x4(expected));
    }
    // Zero scale on y flattens space and has no inverse; the zero matrix signals that.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero());  // singular
    // Translation lives in the last column, so transposing brings it into row 3.
    EXPECT_EQ(Matrix4x4::TRS({1, 2, 3}, Quaternion::identity(), Vector3::one()).transpose().GetRow(3),
              Vector4(1, 2, 3, 1));
    EXPECT_EQ(Matrix4x4::Translate({1, 2, 3})(1, 3), 2.f);  // (row, col)
}

TEST(MatrixTest, PerspectiveMapsTheFrustumCornersToTheClipCube) {
    float fov = 60.f, aspect = 16.f / 9.f, n = 0.5f, f = 100.f;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
    // Half the frustum's height at distance 1; multiplied by a depth it gives that plane's top
    // edge, and by the aspect its right edge.
    float t = std::tan(fov * 0.5f * Mathf::Deg2Rad);
    // View space looks down -z.
    ExpectVec({1, 1, -1}, p.MultiplyPoint({n * t * aspect, n * t, -n}));
    ExpectVec({-1, -1, -1}, p.MultiplyPoint({-n * t * aspect, -n * t, -n}));
    // The far plane maps to +1 and the near plane to -1. The tolerance is looser because x reaches
    // about 102.6 before the division by w.
    ExpectVec({1, -1, 1}, p.MultiplyPoint({f * t * aspect, -f * t, -f}), 1e-3f);
    ExpectVec({0, 0, -1}, p.MultiplyPoint({0, 0, -n}));
}

TEST(MatrixTest, OrthoMapsTheBoxCornersToTheClipCube) {
    // Arguments run left, right, bottom, top, near, far. The box centre checked last is ((-4 + 6)
    // / 2, (-2 + 3) / 2, -(0.1 + 50) / 2).
    Matrix4x4 o = Matrix4x4::Ortho(-4, 6, -2, 3, 0.1f, 50);
    ExpectVec({-1, -1, -1}, o.MultiplyPoint({-4, -2, -0.1f}));
    ExpectVec({1, 1, 1}, o.MultiplyPoint({6, 3, -50}));
    ExpectVec({0, 0, 0}, o.MultiplyPoint({1, 0.5f, -25.05f}));
}

TEST(MatrixTest, CameraViewFromTheDocumentedFormula) {
    // A camera at z = -10 facing the origin, as a camera object in the world would be placed.
    Matrix4x4 cameraToWorld = Matrix4x4::LookAt({0, 0, -10}, Vector3::zero());
    ExpectVec({0, 0, 1}, cameraToWorld.MultiplyVector(Vector3::forward()));
    ExpectVec({0, 0, -10}, cameraToWorld.MultiplyPoint(Vector3::zero()));
    // The inverse takes the world into camera space, where forward is +z; the z flip then suits
    // Perspective, which looks down -z. The origin, 10 in front of the camera, therefore lands at
    // -10.
    Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
    ExpectVec({0, 0, -10}, view.MultiplyPoint(Vector3::zero()));
    Vector3 ndc = (Matrix4x4::Perspective(60, 1, 1, 100) * view).MultiplyPoint({1, 1, 0});
    EXPECT_GT(ndc.x, 0.f);  // world right and up stay right and up on screen
    EXPECT_GT(ndc.y, 0.f);
    EXPECT_GT(ndc.z, -1.f);
    EXPECT_LT(ndc.z, 1.f);
}

// ---- Colours ----

TEST(ColorTest, Color32RoundTripsAndRounds) {
    // The counter is an int because a uint8_t could not reach 256 to end the loop.
    for (int v = 0; v < 256; ++v) {
        uint8_t b = static_cast<uint8_t>(v);
        Color32 c(b, b, b, b);
        EXPECT_EQ(Color32(Color(c)), c) << v;
    }
    // 0.5 * 255 = 127.5 rounds up to 128; 1.5 and -1 are clamped; NaN becomes 0 rather than an
    // undefined cast.
    EXPECT_EQ(Color32(Color(0.5f, 1.5f, -1.f, std::nanf(""))), Color32(128, 255, 0, 0));
    EXPECT_EQ(Color32(Color(0.2f, 0.f, 1.f)), Color32(51, 0, 255, 255));
}

TEST(ColorTest, Hex) {
    struct Case { const char* text; bool ok; Color32 c; };
    // The leading # is optional and six digits mean full alpha. Other lengths and non-hex digits
    // fail and yield opaque black.
    for (Case c : {Case{"#FF8000", true, {255, 128, 0, 255}}, {"ff800080", true, {255, 128, 0, 128}},
                   {"#00000000", true, {0, 0, 0, 0}}, {"#FFF", false, {0, 0, 0, 255}},
                   {"#GG0000", false, {0, 0, 0, 255}}, {"", false, {0, 0, 0, 255}}, {"#FF80001", false, {0, 0, 0, 255}}}) {
        // Starts as the opposite of the expected flag, so a FromHex that forgot to write it would
        // fail.
        bool ok = !c.ok;
        Color got = Color::FromHex(c.text, ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        EXPECT_EQ(Color32(got), c.c) << c.text;
    }
    // 0.25 * 255 = 63.75 rounds to 64, which is hex 40.
    EXPECT_EQ(Color(1, 0.5f, 0, 0.25f).ToHex(), "#FF800040");
    EXPECT_EQ(Color::red().ToHex(false), "#FF0000");
}

TEST(ColorTest, HsvAndGrayscale) {
    EXPECT_EQ(Color::HSVToRGB(0, 1, 1), Color::red());
    // Hue runs from 0 to 1, so a third is green. Comparing as Color32 hides the float error of
    // 1/3.
    EXPECT_EQ(Color32(Color::HSVToRGB(1.f / 3.f, 1, 1)), Color32(Color::green()));
    EXPECT_EQ(Color32(Color::HSVToRGB(1.f, 1, 1)), Color32(Color::red()));  // hue wraps
    // Gray and black have no hue, and black also has zero value, so the conversion must not divide
    // by either.
    for (Color c : {Color(0.2f, 0.4f, 0.6f), Color(0.9f, 0.1f, 0.3f), Color::yellow(), Color::gray(), Color::black()}) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        EXPECT_EQ(Color32(Color::HSVToRGB(h, s, v)), Color32(c));
    }
    EXPECT_FLOAT_EQ(Color::white().grayscale(), 1.f);
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.f), Color::white());
}

// ---- Geometry ----

TEST(GeometryTest, PlaneRaycast) {
    Plane ground(Vector3::up(), Vector3(0, 1, 0));  // y = 1
    struct Case { Ray ray; bool hit; float enter; };
    // enter is a distance along the normalised ray: from y = 6 to y = 1 it is 5, even with
    // direction (0, -2, 0). Pointing away gives a miss with a negative distance, a parallel ray a
    // miss with 0. The plane can be hit from below too.
    for (Case c : {Case{Ray({0, 6, 0}, {0, -2, 0}), true, 5.f}, {Ray({0, 6, 0}, {0, 1, 0}), false, -5.f},
                   {Ray({0, 6, 0}, {1, 0, 0}), false, 0.f}, {Ray({0, 2, 0}, {1, -1, 0}), true, std::sqrt(2.f)},
                   {Ray({0, -3, 0}, {0, 1, 0}), true, 4.f}}) {
        // A value no case expects, which reveals a Raycast that leaves enter unwritten.
        float enter = -99.f;
        EXPECT_EQ(ground.Raycast(c.ray, enter), c.hit);
        EXPECT_NEAR(enter, c.enter, 1e-5f);
    }
}

TEST(GeometryTest, PlaneAndRayBasics) {
    EXPECT_NEAR(Ray(Vector3::zero(), {0, 0, 5}).GetPoint(2).z, 2.f, 1e-6f);  // direction is normalised
    Plane p({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // normal Cross(forward, right) == up
    ExpectVec(Vector3::up(), p.normal);
    EXPECT_TRUE(p.GetSide({0, 3, 0}));
    EXPECT_FALSE(p.GetSide({0, -3, 0}));
    // The distance is signed, negative on the side the normal points away from.
    EXPECT_FLOAT_EQ(p.GetDistanceToPoint({4, -3, 2}), -3.f);
    ExpectVec({4, 0, 2}, p.ClosestPointOnPlane({4, -3, 2}));
}

TEST(GeometryTest, Bounds) {
    Bounds b(Vector3(1, 1, 1), Vector3(2, 2, 2));  // center, size
    ExpectVec({1, 1, 1}, b.extents);
    ExpectVec({0, 0, 0}, b.min());
    ExpectVec({2, 2, 2}, b.max());
    EXPECT_TRUE(b.Contains({2, 2, 2}));
    EXPECT_FALSE(b.Contains({2.01f, 1, 1}));
    EXPECT_TRUE(b.Intersects(Bounds({3, 1, 1}, {2, 2, 2})));  // touching
    EXPECT_FALSE(b.Intersects(Bounds({3.5f, 1, 1}, {2, 2, 2})));
    // Encapsulate moves just the sides that need it: x down to -1 and y up to 5, with z unchanged.
    b.Encapsulate(Vector3(-1, 5, 1));
    ExpectVec({-1, 0, 0}, b.min());
    ExpectVec({2, 5, 2}, b.max());

    Bounds box(Vector3::zero(), Vector3(2, 2, 2));
    float d = -1.f;
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0, -5}, Vector3::forward()), d));
    // The box spans -1 to 1, so a ray from z = -5 enters after 4 units.
    EXPECT_NEAR(d, 4.f, 1e-5f);
    EXPECT_TRUE(box.IntersectRay(Ray({0, 0.5f, 0}, Vector3::right()), d));
    EXPECT_EQ(d, 0.f);  // starts inside
    // The box lies behind the origin; a hit at a negative distance does not count.
    EXPECT_FALSE(box.IntersectRay(Ray({0, 0, -5}, Vector3::back())));
    EXPECT_FALSE(box.IntersectRay(Ray({0, 3, -5}, Vector3::forward())));  // parallel, outside the slab
}

TEST(GeometryTest, Rect) {
    Rect r = Rect::MinMaxRect(1, 2, 5, 4);
    // Rect takes position and size, while MinMaxRect takes corners: width 5 - 1 = 4, height 4 - 2
    // = 2.
    EXPECT_EQ(r, Rect(1, 2, 4, 2));
    EXPECT_EQ(r.center(), Vector2(3, 3));
    EXPECT_TRUE(r.Contains({1, 2}));
    EXPECT_FALSE(r.Contains({5, 3}));  // max edge excluded
    EXPECT_TRUE(r.Overlaps(Rect(4, 3, 2, 2)));
    // Unlike Bounds::Intersects, a shared edge is no overlap here, which matches Contains leaving
    // out the max edge.
    EXPECT_FALSE(r.Overlaps(Rect(5, 2, 1, 1)));  // only touching
}

}  // namespace
}  // namespace engine
