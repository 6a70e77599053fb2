#pragma once
// Rotations as unit quaternions. Axes: +x right, +y up, +z forward (left-handed); angles in
// degrees. A positive yaw turns forward towards right: yaw θ looks along (sin θ, 0, cos θ), and
// a positive pitch (about +x) turns forward downwards.
// Euler angles apply z first, then x, then y:
//   Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
#include "engine/core/math/vector.h"

#include <fmt/format.h>

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    // The default is the identity rotation (not the all-zero quaternion).
    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
    // The Euler angles of this rotation, each in [0, 360). x comes back in [0, 90] or
    // [270, 360); at x = ±90 (gimbal lock) z reads 0 and y carries the whole turn.
    Vector3 eulerAngles() const;

    // Rotation by angleDeg around axis, clockwise seen from the tip of the axis (left-hand
    // rule); a zero axis gives identity.
    static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
    // angleDeg in [0, 360]; axis is unit length ((1, 0, 0) for the identity).
    void ToAngleAxis(float& angleDeg, Vector3& axis) const;
    // The rotation whose +z is forward and whose +y is as close to up as it can be. A zero
    // forward gives identity; an up parallel to forward gives the shortest turn from +z.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The shortest rotation that turns direction from into direction to.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees of the turn between the two rotations, 0..180.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static Quaternion Inverse(const Quaternion& q);
    // Unit length copy; identity when q is (close to) zero.
    static Quaternion Normalize(const Quaternion& q);
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Component lerp along the shorter way round, normalised. Lerp clamps t to 0..1.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Constant angular speed along the shorter arc. Slerp clamps t to 0..1.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from towards to by at most maxDegreesDelta (negative turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);
};

// a * b applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q is expected to be unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
    Vector3 u(q.x, q.y, q.z);
    Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// Equal when they are the same rotation to within about 0.16 degrees. As usual for game
// engines, q and -q (the same turn, opposite sign) compare unequal; use Angle for that case.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) { return Quaternion::Dot(a, b) > 1.f - 1e-6f; }

}  // namespace engine

// fmt: "(x, y, z, w)" with five decimals (components are all within -1..1).
template <>
struct fmt::formatter<engine::Quaternion> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Quaternion& q, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "({:.5f}, {:.5f}, {:.5f}, {:.5f})", q.x, q.y, q.z, q.w);
    }
};
