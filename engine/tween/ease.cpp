/*
 * Maps progress to an eased value with closed-form curves and keeps no state. Evaluate clamps the
 * progress first, so the formulas can rely on 0..1. The other bounce curves are derived from
 * OutBounce by mirroring, and the elastic ones take their phase from ElasticShift.
 */
#include "engine/tween/ease.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// Four parabolas that meet at height 1. Each shifts t to its own low point and adds that point's
// height; as n is d squared, the arcs join without a jump. For t = 0.5 the second applies: the
// shifted t is about -0.045, giving 0.015625 + 0.75 = 0.765625.
float OutBounce(float t) {
    const float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Elastic oscillation with amplitude a >= 1 and period p (progress units).
float ElasticShift(float a, float p) { return a <= 1 ? p / 4 : p / (2 * kPi) * std::asin(1 / a); }
}  // namespace

float Evaluate(Ease ease, float t, float s, float period) {
    // Progress beyond an end is pinned to it, so 1.02 gives the same as 1 and the exact
    // comparisons with 0 and 1 below can match.
    if (t <= 0) t = 0;
    if (t >= 1) t = 1;
    switch (ease) {
        // Recurses once, because the default is a concrete curve; making kDefaultEase Unset would
        // never return.
        case Ease::Unset: return Evaluate(kDefaultEase, t, s, period);
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875. In the higher
        // powers the leading factor doubles each time (4, 8, 16) so that the halves still meet at
        // 0.5.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1 - std::pow(1 - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.f) / 2;
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: return 1 - std::pow(1 - t, 4.f);
        case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.f) / 2;
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: return 1 - std::pow(1 - t, 5.f);
        case Ease::InOutQuint: return t < 0.5f ? 16 * t * t * t * t * t : 1 - std::pow(-2 * t + 2, 5.f) / 2;
        // The formula gives 2^-10, about 0.001, at the start, so 0 is returned explicitly to avoid
        // a small jump.
        case Ease::InExpo: return t == 0 ? 0 : std::pow(2.f, 10 * t - 10);
        case Ease::OutExpo: return t == 1 ? 1 : 1 - std::pow(2.f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.f, 20 * t - 10) / 2 : (2 - std::pow(2.f, -20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - std::pow(-2 * t + 2, 2.f)) + 1) / 2;
        // Negative until t = s / (s + 1), about 0.63 with the default overshoot, which is the
        // pull-back; s = 0 leaves a plain cubic.
        case Ease::InBack: return (s + 1) * t * t * t - s * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (s + 1) * u * u * u + s * u * u;
        }
        case Ease::InOutBack: {
            // Each half is drawn at half height, so the overshoot is enlarged to make up for it:
            // with the default, the dip stays near 0.1, as in InBack.
            float k = s * 1.525f;
            return t < 0.5f ? (std::pow(2 * t, 2.f) * ((k + 1) * 2 * t - k)) / 2
                            : (std::pow(2 * t - 2, 2.f) * ((k + 1) * (t * 2 - 2) + k) + 2) / 2;
        }
        case Ease::InElastic: {
            if (t == 0 || t == 1) return t;
            float p = period > 0 ? period : 0.3f, a = 1;
            float sh = ElasticShift(a, p);
            float u = t - 1;
            return -(a * std::pow(2.f, 10 * u) * std::sin((u - sh) * 2 * kPi / p));
        }
        case Ease::OutElastic: {
            if (t == 0 || t == 1) return t;
            float p = period > 0 ? period : 0.3f, a = 1;
            float sh = ElasticShift(a, p);
            // With a at 1 the shift is a quarter period, so the sine starts at -1 and the curve at
            // 0. With the default period, t = 0.15 is the first peak: 1 + 2^-1.5, about 1.35.
            return a * std::pow(2.f, -10 * t) * std::sin((t - sh) * 2 * kPi / p) + 1;
        }
        case Ease::InOutElastic: {
            if (t == 0 || t == 1) return t;
            float p = period > 0 ? period : 0.45f, a = 1;
            float sh = ElasticShift(a, p);
            // Runs from -1 to 1, so the period is measured on this doubled scale. Both branches
            // give 0.5 at u = 0.
            float u = 2 * t - 1;
            if (u < 0) return -0.5f * std::pow(2.f, 10 * u) * std::sin((u - sh) * 2 * kPi / p);
            return 0.5f * std::pow(2.f, -10 * u) * std::sin((u - sh) * 2 * kPi / p) + 1;
        }
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        // Each half is a full bounce at half size: t = 0.25 gives (1 - 0.765625) / 2, about 0.117.
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value outside the enum, such as a cast integer, which is then treated as
    // linear.
    return t;
}

}  // namespace engine
