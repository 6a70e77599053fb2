#pragma once
// Colour gradients and curves that renderers and particles read: piecewise-linear keys.
#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <vector>

namespace engine {

struct GradientColorKey {
    Color color = Color::white();
    float time = 0;  // 0..1
    static void Reflect(ClassBuilder<GradientColorKey>& c);
};

struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;  // 0..1
    static void Reflect(ClassBuilder<GradientAlphaKey>& c);
};

struct Gradient {
    std::vector<GradientColorKey> colorKeys;  // by time; none reads as white
    std::vector<GradientAlphaKey> alphaKeys;  // by time; none reads as opaque
    // The colour at t in 0..1 (keys sorted by time, clamped at the ends).
    Color Evaluate(float t) const;
    void SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);
    static void Reflect(ClassBuilder<Gradient>& c);
};

struct Keyframe {
    float time = 0;
    float value = 0;
    static void Reflect(ClassBuilder<Keyframe>& c);
};

// Linear between keys, constant beyond the first and last.
struct AnimationCurve {
    std::vector<Keyframe> keys;
    float Evaluate(float time) const;
    static AnimationCurve Constant(float value) { return {{{0, value}}}; }
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) { return {{{t0, v0}, {t1, v1}}}; }
    static void Reflect(ClassBuilder<AnimationCurve>& c);
};

}  // namespace engine
