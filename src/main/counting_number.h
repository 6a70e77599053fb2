#pragma once
// CountingNumber: a number text that counts from the value it shows to a target over a duration
// with linear, ease-in or ease-out pacing. The balance widgets and the versus result panel use it.
//
// A count fixes its step when it starts: the normalised time advances by the same amount every
// frame (the start frame's scaled time over the duration), whatever later frames last. A count
// started while the game is frozen (scaled step 0) takes the frame's real step instead, and one
// started with no time passing at all ends at once, so no count waits for a time scale that may
// never come back. While it counts (with enableSound) the widget holds one reference on the
// sound service's count-number tick, taken when the count starts and given back once when it
// ends by any road: its last frame, EndCount, writing OriginValue, or disabling.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Text;
}

namespace swish {

enum class CountingNumberType : int32_t { Linear = 0, EaseIn = 1, EaseOut = 2 };

class CountingNumber : public engine::Component {
public:
    CountingNumberType countType = CountingNumberType::Linear;
    bool enableSound = true;             // hold the count-number tick while counting
    engine::Ref<engine::Text> text;      // where the value is written (the text on this object)
    float originValue = 0;               // value at the start of the current count
    float curValue = 0;                  // value shown now
    float targetValue = 0;               // value at the end of the count
    float transDuration = 1;             // seconds
    float elapsedTimeNorm = 0;           // normalised time of the count, 0 to 1
    float elapsedRatio = 0;              // eased progress (may pass 1 before the end)
    bool endedAnimation = true;          // no count is running
    float deltaTimeNorm = 0;             // normalised time added each frame

    // Counts from the value shown to `target` in `duration` seconds; below 0.1 s it ends at once.
    void ChangeTo(float target, float duration);
    void TestAdd(float add, float duration) { ChangeTo(curValue + add, duration); }
    // Jumps to the target and ends the count.
    void EndCount();

    float CurValue() const { return curValue; }
    float OriginValue() const { return originValue; }
    // Stops any count silently and shows `value` at once.
    void SetOriginValue(float value);

    // Whether the widget holds a reference on the count-number tick now.
    bool holdingSound() const { return holdingSound_; }

    static float easingInFunc(float v) { return v * v * v; }
    static float easingOutFunc(float v);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<CountingNumber>& c);

private:
    float ProgressIncrement(float t, float s) const;
    void Show(float value) const;
    void AcquireSound();
    void ReleaseSound();
    bool holdingSound_ = false;
};

}  // namespace swish
