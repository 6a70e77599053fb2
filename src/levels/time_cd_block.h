#pragma once
// TimeCdBlock: the countdown block of the timed scenes (the campaign, the three-point contest and
// the versus three-point and time-attack matches). It shows the time left and plays its ticking
// and last-seconds sounds on the audio source of its object.
//
// Display: from 60 s up minutes and seconds ("01" "11" with the comma node), below that whole
// seconds and the fraction in sixtieths ("09" "30" with the dot node); two digits at least.
// Sound, at every SetSecond: while the scene's controller is InGame the running time grows by the
// scaled time of the caller's update; below 10 s left a tick plays once more than 0.5 s of it
// have passed since the last, and below 3 s the last-seconds clip plays once in the block's
// life. Once the controller is Complete the block's sound stops.
//
// Partly built: what the versus matches use. The campaign issue adds the rest (Pause).
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <memory>

namespace engine {
class AudioClip;
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class TimeCdBlock : public engine::Component {
public:
    static constexpr float TICK_BELOW_SECONDS = 10;
    static constexpr float TICK_EVERY_SECONDS = 0.5f;  // scaled time
    static constexpr float LAST_BELOW_SECONDS = 3;

    engine::Ref<engine::Text> textMinute, textSecond;
    engine::Ref<engine::GameObject> nodeComma, nodeDot;
    std::shared_ptr<engine::AudioClip> audioLastSeconds;
    bool playedLast = false;
    float _ticTimer = 0;     // running seconds since the last tick
    float remainTime = 60;   // seconds shown last, never negative

    // Shows max(seconds, 0) and runs the sound step; called at every update of the caller's clock.
    void SetSecond(float seconds);

    static void Reflect(engine::ClassBuilder<TimeCdBlock>& c);

private:
    void playSound();
};

}  // namespace swish
