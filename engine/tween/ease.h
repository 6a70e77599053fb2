#pragma once
// Easing curves: progress 0..1 in, eased progress out (back and elastic overshoot).
namespace engine {

enum class Ease {
    Unset,  // the tween's default (OutQuad, see docs/ui.md)
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InElastic, OutElastic, InOutElastic,
    InBack, OutBack, InOutBack,
    InBounce, OutBounce, InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kDefaultOvershoot = 1.70158f;

// `overshoot` is the back families' overshoot; `period` is the elastic period in progress
// units (0: 0.3, in-out 0.45).
float Evaluate(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0);

}  // namespace engine
