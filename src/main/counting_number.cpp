#include "src/main/counting_number.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <cmath>
#include <string>

namespace swish {

void CountingNumber::Awake() {
    if (!text) text = GetComponent<engine::Text>();
}

void CountingNumber::Show(float value) const {
    if (text) text->text = std::to_string(static_cast<int64_t>(std::lround(value)));
}

void CountingNumber::ChangeTo(float target, float duration) {
    originValue = curValue;
    targetValue = target;
    transDuration = duration;
    elapsed = 0;
    endedAnimation = false;
    if (duration < 0.1f) EndCount();
}

void CountingNumber::EndCount() {
    curValue = targetValue;
    endedAnimation = true;
    Show(curValue);
}

void CountingNumber::SetOriginValue(float value) {
    originValue = curValue = targetValue = value;
    endedAnimation = true;
    Show(value);
}

void CountingNumber::Update() {
    if (endedAnimation) return;
    elapsed += engine::Time::deltaTime();
    if (elapsed >= transDuration) {
        EndCount();
        return;
    }
    curValue = originValue + (targetValue - originValue) * (elapsed / transDuration);
    Show(curValue);
}

void CountingNumber::Reflect(engine::ClassBuilder<CountingNumber>& c) {
    c.base<engine::Component>()
        .field("text", &CountingNumber::text)
        .field("transDuration", &CountingNumber::transDuration)
        .method("ChangeTo", &CountingNumber::ChangeTo)
        .method("EndCount", &CountingNumber::EndCount)
        .property("OriginValue", &CountingNumber::OriginValue, &CountingNumber::SetOriginValue)
        .property("CurValue", &CountingNumber::CurValue);
}

}  // namespace swish
