#pragma once
// 4x4 float matrices for transforms and cameras. Points are column vectors: M * p, so
// A * B applies B first. Elements are read as m(row, col); storage is column-major, which is
// what GL uploads expect (data()).
//
// Camera conventions: view space follows OpenGL and looks down -z, while the world (and every
// object, the camera included) looks along +z. So world-to-camera is the camera's inverted
// transform with z flipped:
//     view = Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse()
// Perspective and Ortho map that view space to OpenGL clip space (x, y, z all in -1..1 after
// the divide; z = -1 at the near plane, +1 at the far plane).
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};  // column-major: m[col * 4 + row]

    constexpr Matrix4x4() = default;  // all zero
    // Builds from four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w, c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    constexpr float& operator()(int row, int col) { return m[col * 4 + row]; }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    const float* data() const { return m; }

    static constexpr Matrix4x4 zero() { return {}; }
    static constexpr Matrix4x4 identity() {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    }

    constexpr Vector4 GetColumn(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    constexpr Vector4 GetRow(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    constexpr void SetColumn(int c, const Vector4& v) {
        m[c * 4] = v.x; m[c * 4 + 1] = v.y; m[c * 4 + 2] = v.z; m[c * 4 + 3] = v.w;
    }

    // Transforms a point, dividing by the resulting w (for projections). A w of zero is left
    // undivided rather than producing infinities.
    Vector3 MultiplyPoint(const Vector3& p) const {
        Vector4 r = *this * Vector4(p, 1.f);
        if (r.w == 0.f) return XYZ(r);
        return {r.x / r.w, r.y / r.w, r.z / r.w};
    }
    // Transforms a point by an affine matrix (ignores the bottom row): the fast path for transforms.
    constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
        const Matrix4x4& a = *this;
        return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
                a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
                a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    }
    // Transforms a direction: no translation.
    constexpr Vector3 MultiplyVector(const Vector3& v) const {
        const Matrix4x4& a = *this;
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
                a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
    }

    constexpr Matrix4x4 transpose() const {
        Matrix4x4 t;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) t(r, c) = (*this)(c, r);
        return t;
    }
    float determinant() const;
    // The inverse; the zero matrix when this one is singular.
    Matrix4x4 inverse() const;

    static constexpr Matrix4x4 Translate(const Vector3& v) {
        return {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v.x, v.y, v.z, 1}};
    }
    static Matrix4x4 Rotate(const Quaternion& q);
    static constexpr Matrix4x4 Scale(const Vector3& s) {
        return {{s.x, 0, 0, 0}, {0, s.y, 0, 0}, {0, 0, s.z, 0}, {0, 0, 0, 1}};
    }
    // Translate(pos) * Rotate(rot) * Scale(scale): scale first, then rotate, then move.
    static Matrix4x4 TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale);
    // Object-to-world matrix of something at `from` whose +z faces `to` (see the camera note above).
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up());
    // fovDegrees is the vertical field of view; aspect is width / height.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

    constexpr friend Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
        return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
                a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
                a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
                a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
    }
    constexpr friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
        Matrix4x4 r;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 4; ++col)
                r(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                              a(row, 3) * b(3, col);
        return r;
    }
    constexpr friend bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
        for (int i = 0; i < 16; ++i)
            if (a.m[i] != b.m[i]) return false;
        return true;
    }
};

inline bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f) {
    for (int i = 0; i < 16; ++i)
        if (Mathf::Abs(a.m[i] - b.m[i]) > eps) return false;
    return true;
}

}  // namespace engine
