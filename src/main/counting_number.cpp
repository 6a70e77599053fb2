/*
 * Animates a number text from its current value to a new target. ChangeTo fixes the origin, target
 * and step, Update adds one step of eased progress per frame and interpolates, and EndCount writes
 * the exact target and stops. endedAnimation gates Update, while holdingSound_ pairs each
 * playCountNumber with one release, which is why both EndCount and SetOriginValue finish with
 * ReleaseSound.
 */
#include "src/main/counting_number.h"

#include "src/common/sound_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <cmath>
#include <string>

namespace swish {

namespace {
// Counts shorter than this end at once.
constexpr float kMinDuration = 0.1f;
// A frame's eased progress never falls below this, so every count reaches its end.
constexpr float kMinIncrement = 0.000001f;
// The normalised time past which a count has ended.
constexpr float kEndTime = 0.9999f;

float Pow4(float v) { return v * v * v * v; }
}  // namespace

// Fast at first and slow at the end: 0 gives 0, 0.5 gives 0.9375 and 1 gives 1.
float CountingNumber::easingOutFunc(float v) { return 1 - Pow4(v - 1); }

void CountingNumber::Awake() {
    if (!text) text = GetComponent<engine::Text>();
    Show(curValue);
    endedAnimation = true;
}

void CountingNumber::ChangeTo(float target, float duration) {
    targetValue = target;
    transDuration = duration;
    elapsedTimeNorm = 0;
    elapsedRatio = 0;
    // Starting from the shown value lets a new target interrupt a running count without a jump.
    originValue = curValue;
    // Returns before the division below, so a duration of 0 is never a divisor; EndCount also
    // gives back the tick of a count this call interrupted.
    if (duration < kMinDuration) {
        EndCount();
        return;
    }
    // The step is fixed for the whole count. Frozen game time falls back to real time; with
    // no time passing at all there is no step to count by.
    float step = engine::Time::deltaTime();
    if (step <= 0) step = engine::Time::unscaledDeltaTime();
    if (step <= 0) {
        EndCount();
        return;
    }
    // A 0.02 s frame and a 1 s duration give 0.02, a count of about 50 frames.
    deltaTimeNorm = step / duration;
    endedAnimation = false;
    AcquireSound();
}

float CountingNumber::ProgressIncrement(float t, float s) const {
    switch (countType) {
        case CountingNumberType::EaseIn: return easingInFunc(t + s) - easingInFunc(t);
        case CountingNumberType::EaseOut: return easingOutFunc(t + s) - easingOutFunc(t);
        default: return s;
    }
}

void CountingNumber::Update() {
    if (endedAnimation) return;
    const float t = elapsedTimeNorm, s = deltaTimeNorm;
    float inc = ProgressIncrement(t, s);
    // Ease-out falls again past time 1: from 0.9 with a step of 0.3 the increment is about
    // -0.0015, and the floor keeps the number from stepping back.
    if (inc < kMinIncrement) inc = kMinIncrement;
    elapsedTimeNorm = t + s;
    elapsedRatio += inc;
    curValue = originValue + (targetValue - originValue) * engine::Mathf::Clamp01(elapsedRatio);
    Show(curValue);
    if (elapsedTimeNorm > kEndTime) EndCount();
}

void CountingNumber::EndCount() {
    curValue = targetValue;
    elapsedTimeNorm = 1;
    elapsedRatio = 1;
    Show(curValue);
    endedAnimation = true;
    ReleaseSound();
}

void CountingNumber::SetOriginValue(float value) {
    endedAnimation = true;
    // All three are set so that EndCount, which OnDisable calls even with no count running, leaves
    // `value` in place.
    originValue = curValue = targetValue = value;
    Show(value);
    ReleaseSound();
}

void CountingNumber::OnDisable() { EndCount(); }

void CountingNumber::Show(float value) const {
    if (engine::Text* t = text.get()) t->text = std::to_string(std::llround(static_cast<double>(value)));
}

void CountingNumber::AcquireSound() {
    if (holdingSound_ || !enableSound) return;
    if (SoundController* s = SoundController::instance.get()) {
        s->playCountNumber();
        holdingSound_ = true;
    }
}

void CountingNumber::ReleaseSound() {
    // Tests the flag and not enableSound, so a tick taken before enableSound was switched off is
    // still given back.
    if (!holdingSound_) return;
    holdingSound_ = false;
    if (SoundController* s = SoundController::instance.get()) s->stopCountNumber();
}

void CountingNumber::Reflect(engine::ClassBuilder<CountingNumber>& c) {
    using C = CountingNumber;
    c.base<engine::Component>()
        .field("countType", &C::countType)
        .field("enableSound", &C::enableSound)
        .field("text", &C::text)
        .field("originValue", &C::originValue)
        .field("curValue", &C::curValue)
        .field("targetValue", &C::targetValue)
        .field("transDuration", &C::transDuration)
        .field("elapsedTimeNorm", &C::elapsedTimeNorm)
        .field("elapsedRatio", &C::elapsedRatio)
        .field("endedAnimation", &C::endedAnimation)
        .field("deltaTimeNorm", &C::deltaTimeNorm)
        .property("CurValue", &C::CurValue)
        .property("OriginValue", &C::OriginValue, &C::SetOriginValue)
        .method("ChangeTo", &C::ChangeTo)
        .method("TestAdd", &C::TestAdd)
        .method("EndCount", &C::EndCount)
        .staticMethod("easingInFunc", &C::easingInFunc)
        .staticMethod("easingOutFunc", &C::easingOutFunc);
}

}  // namespace swish
