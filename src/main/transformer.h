#pragma once
// Transformer: moves, rotates and scales its object over time, on physics steps (game time: it
// stands still while the game is paused). The game uses its scale pulse, ScaleImpulse, to make
// score texts and icons throb when a goal or record is made: the object grows to the target in
// `time` seconds and shrinks back in as many, `count` times, and ends at the scale it had when
// called (a pulse started mid-pulse returns to that moment's scale).
//
// Move and Rotate ease out along a quarter sine; the scaling is linear per leg. The three run
// independently. A duration of 0 or less completes at once (Move and Rotate jump to their end,
// Scale to its target; ScaleImpulse leaves the scale as it is).
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace swish {

class Transformer : public engine::Component {
public:
    float p_lerpTime = 0, r_lerpTime = 0, s_lerpTime = 0;  // seconds: move, rotation, one scaling leg
    float p_currentLerpTime = 0, r_currentLerpTime = 0, s_currentLerpTime = 0;  // seconds run
    bool needMove = false, needRotate = false, needScale = false;  // which is running
    bool reverse = false;   // the scaling runs back from toScale to fromScale
    bool pingPong = false;  // the scaling swings without end
    engine::Vector3 fromPos, toPos;      // world positions
    engine::Vector3 fromScale, toScale;  // local scales
    int32_t s_Count = 0;         // pulses wanted
    int32_t s_currentCount = 0;  // pulses done
    engine::Quaternion toRot;    // world rotation to reach

    void Move(engine::Vector3 targetPos, float time);
    // Adds `angles` (Euler degrees) to the rotation being reached; calls while one runs add up.
    void Rotate(engine::Vector3 angles, float time);
    // One way to targetScale, or back and forth without end with pingPong.
    void Scale(engine::Vector3 targetScale, float time, bool pingPong);
    void ScaleImpulse(engine::Vector3 targetScale, float time, int32_t count);
    void StopMove() { needMove = false; }

    void FixedUpdate() override;
    static void Reflect(engine::ClassBuilder<Transformer>& c);

private:
    // Both scalings start alike; the pulse counters and ping-pong are their own.
    void BeginScale(engine::Vector3 targetScale, float time);
    void StepMove(float dt);
    void StepRotate(float dt);
    void StepScale(float dt);
};

}  // namespace swish
