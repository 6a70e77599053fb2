/*
 * Turns a displayed number into a count from 0 up to it. GetNumber stores the parsed goal and sets
 * the text to 0, Count arms the component, and Update moves targetValue toward originalValue until
 * they meet, then disables the component. GetNumber has to run before Count, or the count heads
 * for whatever originalValue held.
 */
#include "src/main/count_animation.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace swish {

// Collects the accepted characters without commas and converts them at the end, so `out` is
// written only on success. A comma is taken wherever a digit precedes it and no point has come,
// whatever the group size: "1,2" gives 12, while ",5" and "1.5,0" fail.
bool ParseDisplayedNumber(const std::string& text, float& out) {
    std::size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    std::string digits;
    bool sawDigit = false, sawPoint = false;
    for (std::size_t i = b; i < e; ++i) {
        const char ch = text[i];
        if ((ch == '+' || ch == '-') && i == b) digits.push_back(ch);
        else if (ch == ',' && !sawPoint && sawDigit) continue;  // a group separator
        else if (ch == '.' && !sawPoint) sawPoint = true, digits.push_back(ch);
        else if (std::isdigit(static_cast<unsigned char>(ch))) sawDigit = true, digits.push_back(ch);
        else return false;
    }
    if (!sawDigit) return false;
    out = std::strtof(digits.c_str(), nullptr);
    return true;
}

void CountAnimation::Awake() {
    if (!text) text = GetComponent<engine::Text>();
    if (text) originalText = text->text;
}

void CountAnimation::GetNumber() {
    if (!text) text = GetComponent<engine::Text>();  // also before the object first wakes
    if (!text) return;
    if (!ParseDisplayedNumber(text->text, originalValue)) {
        engine::Log::Warn("CountAnimation.GetNumber {0}: '{1}' is not a number", gameObject()->name(), text->text);
        // A failed parse leaves originalValue as it was, so without this an earlier goal would be
        // counted to.
        originalValue = 0;
    }
    // A second call before new text is set would read this 0 as the goal.
    text->text = "0";
}

void CountAnimation::Count() {
    if (engine::AudioSource* a = countingAudioSource.get()) {
        a->SetIgnoreListenerPause(true);
        a->SetIgnoreListenerVolume(true);
    }
    actNow = true;
}

void CountAnimation::Update() {
    if (!actNow || endedAnimation) return;
    engine::AudioSource* audio = countingAudioSource.get();
    if (audio && !audio->isPlaying()) audio->Play();
    // A frame of 0.016 s adds 5.6, so a goal of 700 takes about 2 s.
    targetValue = engine::Mathf::MoveTowards(targetValue, originalValue, COUNT_PER_SECOND * engine::Time::unscaledDeltaTime());
    if (text) text->text = std::to_string(std::llround(targetValue));
    if (originalValue - targetValue > END_DISTANCE) return;
    if (audio && audio->isPlaying()) audio->Stop();
    if (text) text->text = std::to_string(std::llround(originalValue));
    endedAnimation = true;
    SetEnabled(false);
}

void CountAnimation::Reflect(engine::ClassBuilder<CountAnimation>& c) {
    using C = CountAnimation;
    c.base<engine::Component>()
        .field("text", &C::text)
        .field("originalText", &C::originalText)
        .field("originalValue", &C::originalValue)
        .field("targetValue", &C::targetValue)
        .field("actNow", &C::actNow)
        .field("endedAnimation", &C::endedAnimation)
        .field("countingAudioSource", &C::countingAudioSource)
        .method("GetNumber", &C::GetNumber)
        .method("Count", &C::Count);
}

}  // namespace swish
