#pragma once
// Float helpers for gameplay code: clamping, interpolation, angles in degrees, rounding.
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
// The smallest positive float. Not a tolerance: use Approximately to compare results.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

inline float Abs(float f) { return std::fabs(f); }
inline int Abs(int i) { return i < 0 ? -i : i; }
inline constexpr float Min(float a, float b) { return a < b ? a : b; }
inline constexpr int Min(int a, int b) { return a < b ? a : b; }
inline constexpr float Max(float a, float b) { return a > b ? a : b; }
inline constexpr int Max(int a, int b) { return a > b ? a : b; }

inline constexpr float Clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
inline constexpr int Clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }
inline constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline constexpr float Lerp(float a, float b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
// Where v lies between a and b, 0..1; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.f; }

inline float Sqrt(float f) { return std::sqrt(f); }
inline float Pow(float f, float p) { return std::pow(f, p); }
inline float Exp(float f) { return std::exp(f); }
inline float Log(float f) { return std::log(f); }
inline float Log(float f, float base) { return std::log(f) / std::log(base); }
inline float Log10(float f) { return std::log10(f); }
// Trigonometry works in radians, like the standard library.
inline float Sin(float r) { return std::sin(r); }
inline float Cos(float r) { return std::cos(r); }
inline float Tan(float r) { return std::tan(r); }
inline float Asin(float f) { return std::asin(f); }
inline float Acos(float f) { return std::acos(f); }
inline float Atan(float f) { return std::atan(f); }
inline float Atan2(float y, float x) { return std::atan2(y, x); }

// Halves go to the even neighbour (2.5 -> 2, 3.5 -> 4), as gameplay code usually expects.
inline float Round(float f) { return std::nearbyint(f); }
inline float Floor(float f) { return std::floor(f); }
inline float Ceil(float f) { return std::ceil(f); }
inline int RoundToInt(float f) { return static_cast<int>(Round(f)); }
inline int FloorToInt(float f) { return static_cast<int>(Floor(f)); }
inline int CeilToInt(float f) { return static_cast<int>(Ceil(f)); }

// 1 for zero and positive values, -1 for negative ones.
inline constexpr float Sign(float f) { return f >= 0.f ? 1.f : -1.f; }

// Equal within a millionth of the larger magnitude (and a few ulps around zero).
inline bool Approximately(float a, float b) {
    return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.f);
}

// Wraps t into [0, length).
inline float Repeat(float t, float length) {
    float r = Clamp(t - Floor(t / length) * length, 0.f, length);
    return r >= length ? 0.f : r;  // rounding can land exactly on length
}
// Goes 0 -> length -> 0 as t grows, period 2 * length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - Abs(t - length);
}

// Shortest signed difference between two angles in degrees, in (-180, 180].
inline float DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    return delta > 180.f ? delta - 360.f : delta;
}
// Lerp along the shortest way round; degrees.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Moves current towards target by at most maxDelta (a negative maxDelta moves away).
inline float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

// Hermite ease between from and to; t is clamped to 0..1.
inline float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

// Critically damped spring towards target. smoothTime is roughly the seconds to arrive,
// maxSpeed caps units per second, deltaTime is the step in seconds. A step of zero (a paused
// clock) leaves current and the velocity as they are instead of dividing by zero.
inline float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (deltaTime <= 0.f) return current;
    smoothTime = Max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((originalTo - current > 0.f) == (output > originalTo)) {
        output = originalTo;
        currentVelocity = 0.f;
    }
    return output;
}

inline constexpr bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
// The smallest power of two >= v; 0 for v <= 0, and 0 when no int power of two is large enough.
inline constexpr int NextPowerOfTwo(int v) {
    if (v <= 0) return 0;
    if (v > (1 << 30)) return 0;
    uint32_t u = static_cast<uint32_t>(v) - 1u;
    u |= u >> 1; u |= u >> 2; u |= u >> 4; u |= u >> 8; u |= u >> 16;
    return static_cast<int>(u + 1u);
}

}  // namespace engine::Mathf
