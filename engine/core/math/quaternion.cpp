#include "engine/core/math/quaternion.h"

namespace engine {

namespace {

// Rotation matrix elements (row, col) of a unit quaternion.
struct Basis {
    float m00, m01, m02, m10, m11, m12, m20, m21, m22;
};

Basis ToBasis(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {1.f - 2.f * (yy + zz), 2.f * (xy - wz), 2.f * (xz + wy),
            2.f * (xy + wz), 1.f - 2.f * (xx + zz), 2.f * (yz - wx),
            2.f * (xz - wy), 2.f * (yz + wx), 1.f - 2.f * (xx + yy)};
}

// Picks the best-conditioned branch so no divisor gets near zero.
Quaternion FromBasis(const Basis& m) {
    float trace = m.m00 + m.m11 + m.m22;
    Quaternion q;
    if (trace > 0.f) {
        float s = Mathf::Sqrt(trace + 1.f) * 2.f;
        q = {(m.m21 - m.m12) / s, (m.m02 - m.m20) / s, (m.m10 - m.m01) / s, 0.25f * s};
    } else if (m.m00 > m.m11 && m.m00 > m.m22) {
        float s = Mathf::Sqrt(1.f + m.m00 - m.m11 - m.m22) * 2.f;
        q = {0.25f * s, (m.m01 + m.m10) / s, (m.m02 + m.m20) / s, (m.m21 - m.m12) / s};
    } else if (m.m11 > m.m22) {
        float s = Mathf::Sqrt(1.f + m.m11 - m.m00 - m.m22) * 2.f;
        q = {(m.m01 + m.m10) / s, 0.25f * s, (m.m12 + m.m21) / s, (m.m02 - m.m20) / s};
    } else {
        float s = Mathf::Sqrt(1.f + m.m22 - m.m00 - m.m11) * 2.f;
        q = {(m.m02 + m.m20) / s, (m.m12 + m.m21) / s, 0.25f * s, (m.m10 - m.m01) / s};
    }
    return Quaternion::Normalize(q);
}

float Wrap360(float deg) { return Mathf::Repeat(deg, 360.f); }

// The turn about an axis of length 1 (normalizing one gives it back unchanged).
Quaternion TurnAbout(float angleDeg, const Vector3& unitAxis) {
    float half = angleDeg * Mathf::Deg2Rad * 0.5f;
    float s = Mathf::Sin(half);
    return {unitAxis.x * s, unitAxis.y * s, unitAxis.z * s, Mathf::Cos(half)};
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    return TurnAbout(yDeg, Vector3::up()) * TurnAbout(xDeg, Vector3::right()) * TurnAbout(zDeg, Vector3::forward());
}

Vector3 Quaternion::eulerAngles() const {
    // With R = Ry * Rx * Rz: m12 = -sin x, (m10, m11) = cos x * (sin z, cos z),
    // (m02, m22) = cos x * (sin y, cos y).
    Basis m = ToBasis(normalized());
    float cosX = Mathf::Sqrt(m.m10 * m.m10 + m.m11 * m.m11);
    float x = Mathf::Atan2(-m.m12, cosX);
    float y, z;
    if (cosX > 1e-3f) {
        y = Mathf::Atan2(m.m02, m.m22);
        z = Mathf::Atan2(m.m10, m.m11);
    } else {
        // Gimbal lock: only y - z (x = +90) or y + z (x = -90) is defined; put it all in y.
        y = Mathf::Atan2(-m.m20, m.m00);
        z = 0.f;
    }
    return {Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg), Wrap360(z * Mathf::Rad2Deg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    return TurnAbout(angleDeg, n);
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
    Quaternion q = normalized();
    float s = Mathf::Sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    angleDeg = 2.f * Mathf::Atan2(s, q.w) * Mathf::Rad2Deg;
    axis = s > 1e-6f ? Vector3(q.x / s, q.y / s, q.z / s) : Vector3::right();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.magnitude() <= kNormalizeEpsilon) return FromToRotation(Vector3::forward(), f);
    r.Normalize();
    Vector3 u = Vector3::Cross(f, r);
    // Columns of the rotation matrix are the rotated axes: right, up, forward.
    return FromBasis({r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z});
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized(), b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::Dot(a, b);
    if (d < -1.f + 1e-6f) {
        // Opposite: half a turn around any axis perpendicular to from.
        Vector3 axis = Vector3::Cross(a, Mathf::Abs(a.x) < 0.9f ? Vector3::right() : Vector3::up());
        return AngleAxis(180.f, axis);
    }
    // Half-angle trick: (a x b, 1 + a.b) normalised is the rotation by the angle between them.
    Vector3 c = Vector3::Cross(a, b);
    return Normalize({c.x, c.y, c.z, 1.f + d});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    // atan2 of the relative rotation stays precise for tiny angles where acos(dot) does not.
    Quaternion r = Inverse(a.normalized()) * b.normalized();
    float s = Mathf::Sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.f * Mathf::Atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
    float sq = Dot(q, q);
    if (sq <= 0.f) return identity();
    return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float m = Mathf::Sqrt(Dot(q, q));
    if (m < 1e-6f) return identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float sign = Dot(a, b) < 0.f ? -1.f : 1.f;
    float u = 1.f - t;
    return Normalize({a.x * u + b.x * sign * t, a.y * u + b.y * sign * t, a.z * u + b.z * sign * t,
                      a.w * u + b.w * sign * t});
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion from = a.normalized(), to = b.normalized();
    float d = Dot(from, to);
    if (d < 0.f) {
        to = {-to.x, -to.y, -to.z, -to.w};
        d = -d;
    }
    if (d > 0.9995f) return LerpUnclamped(from, to, t);  // nearly parallel: sin(theta) ~ 0
    float theta = Mathf::Acos(Mathf::Min(d, 1.f));
    float sinTheta = Mathf::Sin(theta);
    float wa = Mathf::Sin((1.f - t) * theta) / sinTheta;
    float wb = Mathf::Sin(t * theta) / sinTheta;
    return Normalize({from.x * wa + to.x * wb, from.y * wa + to.y * wb, from.z * wa + to.z * wb,
                      from.w * wa + to.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.f, maxDegreesDelta / angle));
}

}  // namespace engine
