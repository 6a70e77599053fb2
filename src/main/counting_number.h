#pragma once
// CountingNumber: a number text that counts from the value it shows to a target over a
// duration (linear, scaled time). The versus result panel uses it.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class Text;
}

namespace swish {

class CountingNumber : public engine::Component {
public:
    engine::Ref<engine::Text> text;  // where the value is written (the text on this object)
    float originValue = 0;           // value at the start of the current count
    float curValue = 0;              // value shown now
    float targetValue = 0;
    float transDuration = 1;         // seconds
    float elapsed = 0;               // seconds of the current count
    bool endedAnimation = true;

    // Counts from the value shown to `target` in `duration` seconds; below 0.1 s it ends at once.
    void ChangeTo(float target, float duration);
    void EndCount();
    float CurValue() const { return curValue; }
    float OriginValue() const { return originValue; }
    // Stops any count and shows `value` at once.
    void SetOriginValue(float value);

    void Awake() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<CountingNumber>& c);

private:
    void Show(float value) const;
};

}  // namespace swish
