#include "src/main/transformer.h"

#include "engine/core/transform.h"
#include "engine/time/time.h"

#include <algorithm>

namespace swish {

void Transformer::ScaleImpulse(engine::Vector3 targetScale, float time, int32_t count) {
    if (time <= 0 || count <= 0) return;
    if (!needScale) fromScale = transform()->localScale();
    toScale = targetScale;
    s_lerpTime = time;
    s_currentLerpTime = 0;
    s_Count = count;
    s_currentCount = 0;
    reverse = false;
    needScale = true;
}

void Transformer::FixedUpdate() {
    if (!needScale) return;
    s_currentLerpTime = std::min(s_currentLerpTime + engine::Time::deltaTime(), s_lerpTime);
    const float t = s_currentLerpTime / s_lerpTime;
    const engine::Vector3 a = reverse ? toScale : fromScale, b = reverse ? fromScale : toScale;
    transform()->SetLocalScale(a + (b - a) * t);
    if (s_currentLerpTime < s_lerpTime) return;
    s_currentLerpTime = 0;
    if (!reverse) {
        reverse = true;
        return;
    }
    reverse = false;
    if (++s_currentCount >= s_Count) needScale = false;
}

void Transformer::Reflect(engine::ClassBuilder<Transformer>& c) {
    c.base<engine::Component>().method("ScaleImpulse", &Transformer::ScaleImpulse);
}

}  // namespace swish
