/*
 * Evaluates colour gradients and curves by linear interpolation between timed keys, and registers
 * their fields for reflection. Gradient and AnimationCurve both go through Sample, which sorts a
 * copy of the keys on each call, so the stored lists may be in any order and are left as they are.
 */
#include "engine/view/gradient.h"

#include <algorithm>

namespace engine {
namespace {
// Piecewise-linear lookup over keys sorted by time.
template <class K, class V, class Get>
V Sample(const std::vector<K>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    std::vector<K> sorted = keys;
    // Stable, so keys of equal time keep their list order and make a jump: at that time the first
    // one's value is read, just after it the last one's.
    std::stable_sort(sorted.begin(), sorted.end(), [](const K& a, const K& b) { return a.time < b.time; });
    if (t <= sorted.front().time) return get(sorted.front());
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (t <= sorted[i].time) {
            const K& a = sorted[i - 1];
            const K& b = sorted[i];
            float span = b.time - a.time;
            // Here a.time < t <= b.time. Keys (0, 2) and (4, 10) at t = 1 give u = 0.25 and the
            // value 4.
            float u = span > 0 ? (t - a.time) / span : 1.f;
            return get(a) + (get(b) - get(a)) * u;
        }
    }
    return get(sorted.back());
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    Color c = Sample(colorKeys, t, Color::white(), [](const GradientColorKey& k) { return k.color; });
    // Replaces whatever alpha the colour keys carried; opacity comes from alphaKeys alone.
    c.a = Sample(alphaKeys, t, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return c;
}

void Gradient::SetKeys(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas) {
    colorKeys = std::move(colors);
    alphaKeys = std::move(alphas);
}

float AnimationCurve::Evaluate(float time) const {
    return Sample(keys, time, 0.f, [](const Keyframe& k) { return k.value; });
}

void GradientColorKey::Reflect(ClassBuilder<GradientColorKey>& c) {
    c.field("color", &GradientColorKey::color).field("time", &GradientColorKey::time);
}
void GradientAlphaKey::Reflect(ClassBuilder<GradientAlphaKey>& c) {
    c.field("alpha", &GradientAlphaKey::alpha).field("time", &GradientAlphaKey::time);
}
void Gradient::Reflect(ClassBuilder<Gradient>& c) {
    c.field("colorKeys", &Gradient::colorKeys).field("alphaKeys", &Gradient::alphaKeys).method("Evaluate", &Gradient::Evaluate);
}
void Keyframe::Reflect(ClassBuilder<Keyframe>& c) {
    c.field("time", &Keyframe::time).field("value", &Keyframe::value);
}
void AnimationCurve::Reflect(ClassBuilder<AnimationCurve>& c) {
    c.field("keys", &AnimationCurve::keys).method("Evaluate", &AnimationCurve::Evaluate);
}

}  // namespace engine
