#pragma once
// Transformer: scales its object over time on physics steps (game time). ScaleImpulse makes
// score texts and icons throb: the object grows to the target in `time` seconds and shrinks
// back in as many, `count` times, ending at the scale it had when called.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class Transformer : public engine::Component {
public:
    float s_lerpTime = 0;          // seconds per leg
    float s_currentLerpTime = 0;   // seconds run in the current leg
    bool needScale = false;
    bool reverse = false;          // the leg runs back to fromScale
    engine::Vector3 fromScale, toScale;
    int32_t s_Count = 0, s_currentCount = 0;

    void ScaleImpulse(engine::Vector3 targetScale, float time, int32_t count);

    void FixedUpdate() override;
    static void Reflect(engine::ClassBuilder<Transformer>& c);
};

}  // namespace swish
