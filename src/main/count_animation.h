#pragma once
// CountAnimation: a number text that counts from 0 up toward a goal at a fixed rate of real time,
// once, after a sliding element (ButtonSlideAnimation) has arrived. The goal is read from the
// text by GetNumber(), which then shows "0"; Count() starts the count, which switches the
// component off when it reaches the goal. The end test is signed: a goal below the value shown
// ends the count on its first frame.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <string>

namespace engine {
class AudioSource;
class Text;
}  // namespace engine

namespace swish {

class CountAnimation : public engine::Component {
public:
    static constexpr float COUNT_PER_SECOND = 350;  // units counted per second of real time
    static constexpr float END_DISTANCE = 0.05f;    // the count ends this close below the goal

    engine::Ref<engine::Text> text;                 // the text on the same object
    std::string originalText;                       // the text found when the object was created
    float originalValue = 0;                        // the goal
    float targetValue = 0;                          // the value shown
    bool actNow = false;                            // Count() was called
    bool endedAnimation = false;                    // the count has ended; nothing clears it
    engine::Ref<engine::AudioSource> countingAudioSource;  // optional tick while counting

    // Reads the goal from the text (blanks, a sign, group separators and a decimal point
    // allowed; 0 when unreadable) and shows "0".
    void GetNumber();
    // Starts counting; the counting sound, if any, ignores the listener's pause and volume.
    void Count();

    void Awake() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<CountAnimation>& c);
};

// The number in a text as a player may write it: " -1,234.5 " gives -1234.5. False (out left
// as it was) when the text holds anything else.
bool ParseDisplayedNumber(const std::string& text, float& out);

}  // namespace swish
