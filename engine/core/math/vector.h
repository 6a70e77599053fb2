/*
 * Supplies the small value types for positions, directions, sizes and grid cells, in float and
 * whole-number form, together with their arithmetic and text output. Float normalising goes
 * through magnitude() and turns a too short vector into an exact zero(), which callers such as the
 * quaternion code test for with ==. The in-class functions work directly on components, while the
 * longer statics are declared in the structs and defined inline after the free operators, because
 * they are written in terms of those. The types hold nothing but their components, so copies are
 * independent and there is no shared state. Fmt formatters at the end let each type be printed
 * with a plain {}.
 */
#pragma once
// Vectors. World axes: +x right, +y up, +z forward (left-handed). Angles are in degrees.
// == compares components exactly; use ApproxEqual for computed values.
#include "engine/core/math/mathf.h"

#include <fmt/format.h>

#include <stdexcept>

namespace engine {

// Vectors shorter than this normalise to zero instead of blowing up.
inline constexpr float kNormalizeEpsilon = 1e-5f;

// Two-component float vector, also used with the z part of a cross product to tell left from right
// turns. A default-constructed one is zero, thanks to the member initialisers.
struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    // Returns a reference, so v[1] = 5 writes y. An index outside the range throws instead of
    // reading past the struct.
    float& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2 index must be 0 or 1");
    }
    // Casts const away to share the checked lookup above. The value is returned by copy, so no
    // caller can write to a const vector through it.
    float operator[](int i) const { return const_cast<Vector2&>(*this)[i]; }

    // Skips the square root, which is enough for comparing lengths; MoveTowards and ClampMagnitude
    // rely on that.
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector2 normalized() const {
        float m = magnitude();
        // The divisor is above the epsilon whenever the division runs. A NaN length fails the
        // comparison as well and therefore gives zero() too.
        return m > kNormalizeEpsilon ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Scale(const Vector2& s) { x *= s.x; y *= s.y; }

    constexpr Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
    // There is no check on s: dividing by zero follows float rules and leaves infinities or NaNs
    // in the components.
    constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    // Builds the difference through the constructor because the free operator- is declared only
    // further down.
    static float Distance(const Vector2& a, const Vector2& b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    // t outside 0..1 extrapolates along the same line: from (0, 0) to (10, 0), t = 1.5 gives (15,
    // 0). At t = 1 the result is a + (b - a), which rounding can leave slightly off b.
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta);
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength);
    // Unsigned angle between the two directions, 0..180; 0 when either is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        // The cross term and the dot both grow with the product of the two lengths, so the ratio
        // needs no normalising. From (1, 0) to (0, 2) this is atan2(2, 0), which is 90 degrees.
        // Unlike acos of a dot product, it cannot leave the valid input range through rounding.
        return Mathf::Atan2(Mathf::Abs(from.x * to.y - from.y * to.x), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Positive when `to` is counter-clockwise from `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // Angle gives the size and the z part of the cross product gives the side: from (1, 0) to
        // (0, -1) that part is -1, so the result is -90. For parallel or opposite directions it is
        // 0, and the outcome then rests on Mathf::Sign(0).
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    // normal must have unit length, since its length enters twice, once in d and once in the
    // product. With dir (1, -1) and normal (0, 1), d is 2 and the result is (1, 1).
    static constexpr Vector2 Reflect(const Vector2& dir, const Vector2& normal) {
        float d = -2.f * Dot(normal, dir);
        return {dir.x + normal.x * d, dir.y + normal.y * d};
    }
    // Returns a new vector, whereas the one-argument member Scale changes the object itself.
    // Normalize is split into the same two forms.
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return {a.x * b.x, a.y * b.y}; }
    // Works per component, so the result may equal neither input: Min of (1, 5) and (3, 2) is (1,
    // 2). Together with Max this gives the corners of the box around two points.
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2 Normalize(const Vector2& v) { return v.normalized(); }
};

// Three-component float vector for world positions and directions. Cross and SignedAngle are tied
// to the left-handed axes, so changing an axis direction here would also change what a positive
// turn means in the quaternion code.
struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    // z may be left out, which places the point in the xy plane just as ToVector3 does.
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }

    float& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        if (i == 2) return z;
        throw std::out_of_range("Vector3 index must be 0, 1 or 2");
    }
    float operator[](int i) const { return const_cast<Vector3&>(*this)[i]; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector3 normalized() const {
        float m = magnitude();
        // The fallback is an exact zero, not a tiny vector. Quaternion::AngleAxis, LookRotation
        // and FromToRotation compare the result with zero() to detect a missing direction, so
        // returning the short input here would break those tests.
        return m > kNormalizeEpsilon ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Scale(const Vector3& s) { x *= s.x; y *= s.y; z *= s.z; }

    constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The usual formula; with these left-handed axes Cross(right, up) == forward.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // For right (1, 0, 0) and up (0, 1, 0) only the last term survives, 1 * 1 - 0 * 0 = 1,
        // which is forward. Swapping the arguments flips the sign, so their order matters to every
        // caller.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) {
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta);
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength);
    // Unsigned angle between the two directions, 0..180; 0 when either is zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        // Same scheme as in Vector2, with the length of the cross product as the sine part. That
        // length is never negative, so the result stays within 0..180 and carries no direction of
        // turn.
        return Mathf::Atan2(Cross(from, to).magnitude(), Dot(from, to)) * Mathf::Rad2Deg;
    }
    // Angle from `from` to `to`, positive when turning clockwise seen from the tip of axis
    // (so around up(), forward -> right is +90, matching a positive yaw).
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        // axis only decides the sign, so it need not have unit length. From forward (0, 0, 1) to
        // right (1, 0, 0) the cross product is (0, 1, 0); its dot with up is 1, giving +90, and
        // with down it is -1, giving -90. The size is the full angle between the vectors, not the
        // angle measured in the plane across axis.
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal);
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal);
    // As for Vector2, normal must be unit length. Flipping the sign of normal changes nothing,
    // because it appears in both factors.
    static constexpr Vector3 Reflect(const Vector3& dir, const Vector3& normal) {
        float d = -2.f * Dot(normal, dir);
        return {dir.x + normal.x * d, dir.y + normal.y * d, dir.z + normal.z * d};
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3 Normalize(const Vector3& v) { return v.normalized(); }
    // Makes normal unit length and tangent unit length and perpendicular to it (and binormal
    // perpendicular to both). A tangent parallel to the normal is replaced by some perpendicular.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    // Adds a third vector to the pair handled above; all three arguments are overwritten in place.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal);
};

// Four-component float vector whose length, distance and dot product treat w like the other
// components. It has no notion of direction names, angles or cross products.
struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0) : x(x_), y(y_), z(z_), w(w_) {}
    // Explicit, so a Vector3 never turns into a Vector4 silently and the choice of w stays visible
    // at the call.
    constexpr explicit Vector4(const Vector3& v, float w_ = 0) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static constexpr Vector4 zero() { return {0, 0, 0, 0}; }
    static constexpr Vector4 one() { return {1, 1, 1, 1}; }

    float& operator[](int i) {
        switch (i) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
        }
        // Reached for an index that matches no case, since each case returns.
        throw std::out_of_range("Vector4 index must be 0..3");
    }
    float operator[](int i) const { return const_cast<Vector4&>(*this)[i]; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return Mathf::Sqrt(sqrMagnitude()); }
    Vector4 normalized() const {
        float m = magnitude();
        return m > kNormalizeEpsilon ? Vector4(x / m, y / m, z / m, w / m) : zero();
    }
    void Normalize() { *this = normalized(); }
    void Scale(const Vector4& s) { x *= s.x; y *= s.y; z *= s.z; w *= s.w; }

    constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    static constexpr float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(const Vector4& a, const Vector4& b) {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta);
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    static Vector4 Normalize(const Vector4& v) { return v.normalized(); }
};

// Whole-number grid positions and sizes.
struct Vector2Int {
    // Components are exact, so == is reliable here, unlike for computed float vectors.
    int x = 0, y = 0;

    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }
    static constexpr Vector2Int up() { return {0, 1}; }
    static constexpr Vector2Int down() { return {0, -1}; }
    static constexpr Vector2Int left() { return {-1, 0}; }
    static constexpr Vector2Int right() { return {1, 0}; }

    int& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        throw std::out_of_range("Vector2Int index must be 0 or 1");
    }
    int operator[](int i) const { return const_cast<Vector2Int&>(*this)[i]; }

    // Computed in int, so the sum of squares must fit: 46340 squared still does in 32 bits, 46341
    // squared does not, and signed overflow is undefined. magnitude() and Distance go through this
    // and share the limit.
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
    void Scale(const Vector2Int& s) { x *= s.x; y *= s.y; }
    // Explicit because the conversion can lose precision: a float holds whole numbers exactly only
    // up to 2^24 in general.
    constexpr explicit operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }

    static float Distance(const Vector2Int& a, const Vector2Int& b) { return Vector2Int(a.x - b.x, a.y - b.y).magnitude(); }
    static constexpr Vector2Int Scale(const Vector2Int& a, const Vector2Int& b) { return {a.x * b.x, a.y * b.y}; }
    static constexpr Vector2Int Min(const Vector2Int& a, const Vector2Int& b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
    static constexpr Vector2Int Max(const Vector2Int& a, const Vector2Int& b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
    static Vector2Int RoundToInt(const Vector2& v) { return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y)}; }
    // Rounds towards negative infinity, so cells stay equally wide across zero: -0.5 goes to -1
    // and 0.5 to 0. A plain cast would send both to 0.
    static Vector2Int FloorToInt(const Vector2& v) { return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y)}; }
    static Vector2Int CeilToInt(const Vector2& v) { return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y)}; }
};

// Whole-number counterpart of Vector3, following the same rules as Vector2Int, including the int
// range limit on squared lengths.
struct Vector3Int {
    int x = 0, y = 0, z = 0;

    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3Int zero() { return {0, 0, 0}; }
    static constexpr Vector3Int one() { return {1, 1, 1}; }
    static constexpr Vector3Int up() { return {0, 1, 0}; }
    static constexpr Vector3Int down() { return {0, -1, 0}; }
    static constexpr Vector3Int left() { return {-1, 0, 0}; }
    static constexpr Vector3Int right() { return {1, 0, 0}; }
    static constexpr Vector3Int forward() { return {0, 0, 1}; }
    static constexpr Vector3Int back() { return {0, 0, -1}; }

    int& operator[](int i) {
        if (i == 0) return x;
        if (i == 1) return y;
        if (i == 2) return z;
        throw std::out_of_range("Vector3Int index must be 0, 1 or 2");
    }
    int operator[](int i) const { return const_cast<Vector3Int&>(*this)[i]; }

    constexpr int sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return Mathf::Sqrt(static_cast<float>(sqrMagnitude())); }
    void Scale(const Vector3Int& s) { x *= s.x; y *= s.y; z *= s.z; }
    constexpr explicit operator Vector3() const {
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    // The differences are taken in int before squaring, so both they and their squares have to
    // stay in range.
    static float Distance(const Vector3Int& a, const Vector3Int& b) {
        return Vector3Int(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
    }
    static constexpr Vector3Int Scale(const Vector3Int& a, const Vector3Int& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr Vector3Int Min(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3Int Max(const Vector3Int& a, const Vector3Int& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    static Vector3Int RoundToInt(const Vector3& v) {
        return {Mathf::RoundToInt(v.x), Mathf::RoundToInt(v.y), Mathf::RoundToInt(v.z)};
    }
    static Vector3Int FloorToInt(const Vector3& v) {
        return {Mathf::FloorToInt(v.x), Mathf::FloorToInt(v.y), Mathf::FloorToInt(v.z)};
    }
    static Vector3Int CeilToInt(const Vector3& v) {
        return {Mathf::CeilToInt(v.x), Mathf::CeilToInt(v.y), Mathf::CeilToInt(v.z)};
    }
};

// ---- operators ----
constexpr Vector2 operator+(Vector2 a, const Vector2& b) { return a += b; }
// The left operand is taken by value, so the compound operator changes a local copy and the
// caller's vector is untouched. The other float operators built on compound assignment do the
// same.
constexpr Vector2 operator-(Vector2 a, const Vector2& b) { return a -= b; }
constexpr Vector2 operator-(const Vector2& a) { return {-a.x, -a.y}; }
constexpr Vector2 operator*(Vector2 a, float s) { return a *= s; }
constexpr Vector2 operator*(float s, Vector2 a) { return a *= s; }
constexpr Vector2 operator/(Vector2 a, float s) { return a /= s; }
constexpr bool operator==(const Vector2& a, const Vector2& b) { return a.x == b.x && a.y == b.y; }

constexpr Vector3 operator+(Vector3 a, const Vector3& b) { return a += b; }
constexpr Vector3 operator-(Vector3 a, const Vector3& b) { return a -= b; }
constexpr Vector3 operator-(const Vector3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3 operator*(Vector3 a, float s) { return a *= s; }
constexpr Vector3 operator*(float s, Vector3 a) { return a *= s; }
constexpr Vector3 operator/(Vector3 a, float s) { return a /= s; }
// Exact comparison: -0 equals +0, and a vector containing NaN is unequal even to itself. It suits
// checks against the exact zero() from normalized(); SameBits covers the case where the bits must
// match.
constexpr bool operator==(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

constexpr Vector4 operator+(Vector4 a, const Vector4& b) { return a += b; }
constexpr Vector4 operator-(Vector4 a, const Vector4& b) { return a -= b; }
constexpr Vector4 operator-(const Vector4& a) { return {-a.x, -a.y, -a.z, -a.w}; }
constexpr Vector4 operator*(Vector4 a, float s) { return a *= s; }
constexpr Vector4 operator*(float s, Vector4 a) { return a *= s; }
constexpr Vector4 operator/(Vector4 a, float s) { return a /= s; }
constexpr bool operator==(const Vector4& a, const Vector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

constexpr Vector2Int operator+(const Vector2Int& a, const Vector2Int& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a, const Vector2Int& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vector2Int operator-(const Vector2Int& a) { return {-a.x, -a.y}; }
// s is an int, so a float factor is truncated before it is applied: multiplying by 0.5f gives
// zero. Convert to Vector2 first for fractional scaling.
constexpr Vector2Int operator*(const Vector2Int& a, int s) { return {a.x * s, a.y * s}; }
constexpr Vector2Int operator*(int s, const Vector2Int& a) { return {a.x * s, a.y * s}; }
// Integer division truncates towards zero, so (-3, 3) / 2 is (-1, 1), whereas FloorToInt of (-1.5,
// 1.5) is (-2, 1). s must not be 0, which is undefined for ints.
constexpr Vector2Int operator/(const Vector2Int& a, int s) { return {a.x / s, a.y / s}; }
constexpr bool operator==(const Vector2Int& a, const Vector2Int& b) { return a.x == b.x && a.y == b.y; }

constexpr Vector3Int operator+(const Vector3Int& a, const Vector3Int& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vector3Int operator-(const Vector3Int& a, const Vector3Int& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3Int operator-(const Vector3Int& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vector3Int operator*(const Vector3Int& a, int s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3Int operator*(int s, const Vector3Int& a) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vector3Int operator/(const Vector3Int& a, int s) { return {a.x / s, a.y / s, a.z / s}; }
constexpr bool operator==(const Vector3Int& a, const Vector3Int& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Component-wise comparison within eps.
inline bool ApproxEqual(const Vector2& a, const Vector2& b, float eps = 1e-5f) {
    // eps is an absolute limit, not scaled by size. From 128 upwards neighbouring floats are more
    // than 1e-5 apart, so the default then accepts only equal values; pass a larger eps for big
    // coordinates. NaN components never match.
    return Mathf::Abs(a.x - b.x) <= eps && Mathf::Abs(a.y - b.y) <= eps;
}
inline bool ApproxEqual(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
    return Mathf::Abs(a.x - b.x) <= eps && Mathf::Abs(a.y - b.y) <= eps && Mathf::Abs(a.z - b.z) <= eps;
}
inline bool ApproxEqual(const Vector4& a, const Vector4& b, float eps = 1e-5f) {
    return Mathf::Abs(a.x - b.x) <= eps && Mathf::Abs(a.y - b.y) <= eps && Mathf::Abs(a.z - b.z) <= eps &&
           Mathf::Abs(a.w - b.w) <= eps;
}

// Conversions: a 2D vector lies in the xy plane (z = 0).
constexpr Vector3 ToVector3(const Vector2& v) { return {v.x, v.y, 0}; }
constexpr Vector2 XY(const Vector3& v) { return {v.x, v.y}; }
// Just drops w; nothing is divided by it.
constexpr Vector3 XYZ(const Vector4& v) { return {v.x, v.y, v.z}; }

// ---- longer statics ----
inline Vector2 Vector2::MoveTowards(const Vector2& current, const Vector2& target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float sq = d.sqrMagnitude();
    // The zero test comes first because the step below would divide 0 by 0. The sign test is
    // needed because squaring hides it: a delta of -5 would otherwise count as reaching a target 3
    // away. Returning target itself makes arrival exact, so callers can compare with ==.
    if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    // From (0, 0) to (3, 4) with a delta of 2: the unit direction is (0.6, 0.8) and the result
    // (1.2, 1.6). A delta of -2 gives (-1.2, -1.6), moving away.
    return current + d / Mathf::Sqrt(sq) * maxDistanceDelta;
}
inline Vector2 Vector2::ClampMagnitude(const Vector2& v, float maxLength) {
    float sq = v.sqrMagnitude();
    // Vectors within the limit come back unchanged, without rounding from a square root. maxLength
    // is expected to be non-negative, since only its square is compared. A zero vector passes here
    // and so never reaches the division.
    if (sq <= maxLength * maxLength) return v;
    // (6, 8) with a limit of 5 has length 10, so it becomes (0.6, 0.8) * 5 = (3, 4).
    return v / Mathf::Sqrt(sq) * maxLength;
}
inline Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // Same early exit as in the Vector2 version: it avoids dividing by zero, prevents overshoot
    // and keeps negative deltas moving away.
    if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / Mathf::Sqrt(sq) * maxDistanceDelta;
}
inline Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = v.sqrMagnitude();
    if (sq <= maxLength * maxLength) return v;
    return v / Mathf::Sqrt(sq) * maxLength;
}
inline Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sq = Dot(onNormal, onNormal);
    // The limit applies to the squared length, so it corresponds to a length of roughly 3e-8, far
    // below kNormalizeEpsilon. Short but usable normals still project.
    if (sq < 1e-15f) return zero();
    // Dividing by the squared length lets onNormal have other lengths than 1: v (3, 4, 0) on (2,
    // 0, 0) gives 6 / 4 = 1.5 and thus (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sq);
}
// Removes the part along the normal: (3, 4, 0) with normal (2, 0, 0) leaves (0, 4, 0). For a zero
// normal Project returns zero, so v comes back unchanged.
inline Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }
inline void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    // Must come before the tangent step, whose subtraction removes the right amount only for a
    // unit normal.
    normal.Normalize();
    // A normal too short to normalise becomes up, so the pair is still usable.
    if (normal == zero()) normal = up();
    // Subtracts the part along the normal: with normal (0, 1, 0) and tangent (3, 4, 0) this leaves
    // (3, 0, 0), which ends up as (1, 0, 0).
    Vector3 t = tangent - normal * Dot(normal, tangent);
    // Uses the same limit as normalized(), so a remainder that gets past this test does not
    // collapse to zero at the end. A zero tangent lands here as well as a parallel one.
    if (t.magnitude() <= kNormalizeEpsilon) {
        // Any perpendicular will do; cross with the axis least aligned with the normal.
        Vector3 axis = Mathf::Abs(normal.x) < 0.9f ? right() : up();
        // The 0.9 split keeps this product well away from zero: its length is above 0.43 when
        // crossing with right, and about 0.9 or more when crossing with up.
        t = Cross(normal, axis);
    }
    tangent = t.normalized();
}
inline void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
    // Has to run first, because the next step needs a unit normal and a unit tangent that are
    // perpendicular to each other.
    OrthoNormalize(normal, tangent);
    Vector3 b = binormal - normal * Dot(normal, binormal) - tangent * Dot(tangent, binormal);
    // A usable binormal keeps the side it was on, so the three vectors may form either handedness.
    // When nothing is left after the subtractions, Cross(normal, tangent) supplies the missing
    // direction.
    binormal = b.magnitude() > kNormalizeEpsilon ? b.normalized() : Cross(normal, tangent).normalized();
}
inline Vector4 Vector4::MoveTowards(const Vector4& current, const Vector4& target, float maxDistanceDelta) {
    Vector4 d = target - current;
    float sq = d.sqrMagnitude();
    // Distance is measured over all four components, so w uses up part of the step too.
    if (sq == 0.f || (maxDistanceDelta >= 0.f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    return current + d / Mathf::Sqrt(sq) * maxDistanceDelta;
}

}  // namespace engine

// fmt: vectors print as "(x, y, z)" with two decimals, integer vectors as "(x, y)".
template <>
struct fmt::formatter<engine::Vector2> {
    // Consumes nothing, so the type accepts a plain {} and no format spec such as {:.3f}. The
    // other formatters below behave the same.
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Vector2& v, Ctx& ctx) const {
        // Two decimals are for reading, not for storing: values that differ by less than 0.01 can
        // print alike while == says they differ.
        return fmt::format_to(ctx.out(), "({:.2f}, {:.2f})", v.x, v.y);
    }
};
template <>
struct fmt::formatter<engine::Vector3> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Vector3& v, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
    }
};
template <>
struct fmt::formatter<engine::Vector4> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Vector4& v, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "({:.2f}, {:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z, v.w);
    }
};
template <>
struct fmt::formatter<engine::Vector2Int> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Vector2Int& v, Ctx& ctx) const {
        // Integers print in full, so this text shows the exact value.
        return fmt::format_to(ctx.out(), "({}, {})", v.x, v.y);
    }
};
template <>
struct fmt::formatter<engine::Vector3Int> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Vector3Int& v, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "({}, {}, {})", v.x, v.y, v.z);
    }
};
