#pragma once
// TimeCdBlock: the countdown block of the campaign, the three-point contest and the versus time
// modes. It shows the time left as minutes and seconds from a minute up (comma between them), and
// below a minute as seconds and sixtieths (dot between them), and plays the ticking below 10 s and
// the last-seconds clip below 3 s on its own object's audio source.
//
// The caller calls SetSecond every time its clock changes (each frame or each physics step); the
// ticks depend on that cadence. The ticks run only while the scene's controller is InGame; once it
// is Complete the next call stops the source (the scene's controller: GameController, or
// GameVsController in a match). Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class TimeCdBlock : public engine::Component {
public:
    static constexpr float TICK_BELOW_SECONDS = 10;    // seconds left when the ticking starts
    static constexpr float TICK_EVERY_SECONDS = 0.5f;  // scaled time between ticks
    static constexpr float LAST_BELOW_SECONDS = 3;     // seconds left for the last-seconds clip

    engine::Ref<engine::Text> textMinute, textSecond;
    engine::Ref<engine::GameObject> nodeComma, nodeDot;
    std::shared_ptr<engine::AudioClip> audioLastSeconds;
    bool playedLast = false;  // the last-seconds clip played; never cleared
    float _ticTimer = 0;      // running seconds since the last tick
    float remainTime = 60;    // the last value shown, never negative

    // Shows the seconds left (negative shows 0) and runs the sound step.
    void SetSecond(float seconds);
    // Pauses (true) or resumes the block's audio source.
    void Pause(bool pause);

    static void Reflect(engine::ClassBuilder<TimeCdBlock>& c);

private:
    void playSound();
    engine::AudioSource* Source() const;
};

}  // namespace swish
