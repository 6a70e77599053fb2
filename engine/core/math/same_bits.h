#pragma once
// Equality to the bit (a cached result stands only for exactly the inputs it was computed from:
// -0 differs from +0, and a NaN equals the same NaN).
#include "engine/core/math/quaternion.h"
#include "engine/core/math/vector.h"

#include <bit>
#include <cstdint>

namespace engine {

inline bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
inline bool SameBits(const Vector3& a, const Vector3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}
inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

}  // namespace engine
