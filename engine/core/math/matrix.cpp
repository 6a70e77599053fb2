/*
 * Builds transform and projection matrices and inverts them. TRS starts from the rotation matrix
 * and adds scale and position in place, and LookAt is a TRS with unit scale. The two projections
 * expect a view space that looks down -z, so their depth terms carry a minus sign. Determinant and
 * inverse share one expansion, so both work from the same determinant value.
 */
#include "engine/core/math/matrix.h"

namespace engine {

namespace {

// Cofactor expansion of a 4x4 matrix, shared by determinant() and inverse().
struct Cofactors {
    float inv[16];
    float det;
};

// Fills inv with the adjugate, already transposed, so dividing each element by det gives the
// inverse. It uses the same column-major layout as Matrix4x4::m, so the indices match one to one.
Cofactors Expand(const float* a) {
    Cofactors c;
    float* inv = c.inv;
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of the adjugate times the first column of the matrix, which reuses four
    // cofactors instead of expanding again.
    c.det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    return c;
}

}  // namespace

float Matrix4x4::determinant() const { return Expand(m).det; }

Matrix4x4 Matrix4x4::inverse() const {
    Cofactors c = Expand(m);
    // A zero scale on one axis gives det 0. The finite check also catches elements that are NaN or
    // so large that the products overflow.
    if (c.det == 0.f || !std::isfinite(c.det)) return zero();
    Matrix4x4 r;
    float invDet = 1.f / c.det;
    for (int i = 0; i < 16; ++i) r.m[i] = c.inv[i] * invDet;
    return r;
}

// Expects a unit quaternion, since nothing here normalises it; another length would add scale or
// skew. A quarter turn about z has z = w = 0.7071, so zz and wz are 0.5 and the first column
// becomes (0, 1, 0): +x turns to +y.
Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    Matrix4x4 r = identity();
    r(0, 0) = 1.f - 2.f * (yy + zz); r(0, 1) = 2.f * (xy - wz);       r(0, 2) = 2.f * (xz + wy);
    r(1, 0) = 2.f * (xy + wz);       r(1, 1) = 1.f - 2.f * (xx + zz); r(1, 2) = 2.f * (yz - wx);
    r(2, 0) = 2.f * (xz - wy);       r(2, 1) = 2.f * (yz + wx);       r(2, 2) = 1.f - 2.f * (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
    Matrix4x4 r = Rotate(rot);
    // Scaling whole columns equals multiplying by Scale on the right, so scale acts along the
    // object's own axes before rotation. The bottom row stays (0, 0, 0, 1), as MultiplyPoint3x4
    // assumes.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = pos.x;
    r(1, 3) = pos.y;
    r(2, 3) = pos.z;
    return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one());
}

Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float zNear, float zFar) {
    // Cotangent of half the vertical angle: 90 degrees gives 1, so a point at depth 5 and height 5
    // lands on the top edge.
    float f = 1.f / Mathf::Tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With zNear = 1 and zFar = 3 the two depth terms are -2 and -3. View z = -1 gives -1 over w =
    // 1, and z = -3 gives 3 over w = 3, so the planes land on -1 and +1.
    r(2, 2) = (zFar + zNear) / (zNear - zFar);
    r(2, 3) = 2.f * zFar * zNear / (zNear - zFar);
    // Makes w equal to -z, the positive depth in front of the camera; dividing by it shrinks
    // distant things.
    r(3, 2) = -1.f;
    return r;
}

// Each axis is scaled to a length of 2 and then centred: left = 0 and right = 10 give 0.2 and -1,
// so x = 10 maps to 1. Opposite planes must differ, or the divisions have a zero denominator.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity();
    r(0, 0) = 2.f / (right - left);
    r(1, 1) = 2.f / (top - bottom);
    r(2, 2) = -2.f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

}  // namespace engine
