/*
 * Moves, turns and scales an object in small steps spread over time. The public calls only record
 * a target, a duration and a running flag, or jump straight to the end when the duration is 0 or
 * less. FixedUpdate then advances whichever of the three is flagged, and each step clears its own
 * flag on arrival. The flags also guard the divisions by duration, since they are set only for a
 * time above 0.
 */
#include "src/main/transformer.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"

#include <cmath>

namespace swish {

using engine::Mathf::Clamp01;
using engine::Quaternion;
using engine::Vector3;

namespace {
// The quarter-sine ease of the move and the rotation.
float EaseOutSine(float current, float total) { return std::sin(current / total * engine::Mathf::PI * 0.5f); }
}  // namespace

// A call during a running move starts over from the position reached so far, with the full new
// duration.
void Transformer::Move(Vector3 targetPos, float time) {
    p_lerpTime = time;
    fromPos = transform()->position();
    toPos = targetPos;
    p_currentLerpTime = 0;
    needMove = time > 0;
    if (!needMove) transform()->SetPosition(targetPos);
}

// While a turn is running, toRot still holds its goal and the new angles are added to that;
// otherwise the sum starts from the present rotation.
void Transformer::Rotate(Vector3 angles, float time) {
    if (!needRotate) toRot = transform()->rotation();
    toRot = Quaternion::Euler(toRot.eulerAngles() + angles);
    r_currentLerpTime = 0;
    r_lerpTime = time;
    needRotate = time > 0;
    if (!needRotate) transform()->SetRotation(toRot);
}

void Transformer::BeginScale(Vector3 targetScale, float time) {
    s_lerpTime = time;
    fromScale = transform()->localScale();
    toScale = targetScale;
    reverse = false;
    s_currentLerpTime = 0;
    needScale = time > 0;
}

void Transformer::Scale(Vector3 targetScale, float time, bool pingPongOn) {
    pingPong = pingPongOn;
    BeginScale(targetScale, time);
    if (!needScale) transform()->SetLocalScale(targetScale);
}

void Transformer::ScaleImpulse(Vector3 targetScale, float time, int32_t count) {
    s_Count = count;
    s_currentCount = 0;
    BeginScale(targetScale, time);  // with no time the pulses are over before they start
}

void Transformer::FixedUpdate() {
    const float dt = engine::Time::deltaTime();
    if (needMove) StepMove(dt);
    if (needRotate) StepRotate(dt);
    if (needScale) StepScale(dt);
}

void Transformer::StepMove(float dt) {
    // Stopping at p_lerpTime makes the quotient exactly 1 on the last step, so the ease ends at 1.
    // Past that point the sine would fall again. Halfway through, the ease is already sin(45
    // degrees), about 0.71.
    p_currentLerpTime = engine::Mathf::Min(p_currentLerpTime + dt, p_lerpTime);
    const float e = Clamp01(EaseOutSine(p_currentLerpTime, p_lerpTime));
    transform()->SetPosition(fromPos + (toPos - fromPos) * e);
    if (e >= 1) needMove = false;
}

void Transformer::StepRotate(float dt) {
    r_currentLerpTime = engine::Mathf::Min(r_currentLerpTime + dt, r_lerpTime);
    const float e = EaseOutSine(r_currentLerpTime, r_lerpTime);
    // The blend starts from the current rotation, not a stored one, so the steps compound and the
    // turn runs ahead of the plain sine curve. The last step has e = 1 and lands on toRot.
    transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), toRot, e));
    if (e >= 1) needRotate = false;
}

// Without pingPong and with s_Count 2, the scale goes up, back (1 done), up, back (2 done) and
// stops.
void Transformer::StepScale(float dt) {
    s_currentLerpTime = engine::Mathf::Min(s_currentLerpTime + (reverse ? -dt : dt), s_lerpTime);
    const float f = s_currentLerpTime / s_lerpTime;
    // Running back, the time can drop slightly below 0; the clamp holds the scale at fromScale
    // there.
    transform()->SetLocalScale(fromScale + (toScale - fromScale) * Clamp01(f));
    if (f < 1 && f > 0) return;
    if (f <= 0) ++s_currentCount;
    if (!pingPong && s_Count <= s_currentCount) needScale = false;
    else reverse = !reverse;
}

void Transformer::Reflect(engine::ClassBuilder<Transformer>& c) {
    using T = Transformer;
    c.base<engine::Component>()
        .field("p_lerpTime", &T::p_lerpTime)
        .field("r_lerpTime", &T::r_lerpTime)
        .field("s_lerpTime", &T::s_lerpTime)
        .field("p_currentLerpTime", &T::p_currentLerpTime)
        .field("r_currentLerpTime", &T::r_currentLerpTime)
        .field("s_currentLerpTime", &T::s_currentLerpTime)
        .field("needMove", &T::needMove)
        .field("needRotate", &T::needRotate)
        .field("needScale", &T::needScale)
        .field("reverse", &T::reverse)
        .field("pingPong", &T::pingPong)
        .field("fromPos", &T::fromPos)
        .field("toPos", &T::toPos)
        .field("fromScale", &T::fromScale)
        .field("toScale", &T::toScale)
        .field("s_Count", &T::s_Count)
        .field("s_currentCount", &T::s_currentCount)
        .field("toRot", &T::toRot)
        .method("Move", &T::Move)
        .method("Rotate", &T::Rotate)
        .method("Scale", &T::Scale)
        .method("ScaleImpulse", &T::ScaleImpulse)
        .method("StopMove", &T::StopMove);
}

}  // namespace swish
