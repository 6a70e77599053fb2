#pragma once
// ButtonSlideAnimation: slides one interface element in from a side of the screen when it is
// enabled (with actWhenEnabled) and out again when hidden, at 4000 units per second of real
// time (so it moves while the game is paused), optionally only once another sliding element has
// ended; on arrival it starts the count of a CountAnimation on the element or below it. The
// sliding sound is the source of the scene object "CountingAudio", when there is one.
//
// Once the element has arrived and started its count, the slide leaves the sound to the count:
// touching the shared source every frame would stop the count's tick each frame.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class AudioSource;
class RectTransform;
}  // namespace engine

namespace swish {

class CountAnimation;

class ButtonSlideAnimation : public engine::Component {
public:
    enum class SlideFrom : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    static constexpr float SPEED = 4000;         // units per second of real time
    static constexpr float ARRIVE_DISTANCE = 0.05f;

    SlideFrom slideFrom = SlideFrom::Left;
    bool actWhenEnabled = false;       // slide in on enabling and out on hiding
    bool playSound = true;
    engine::Ref<engine::RectTransform> getRect;  // the element's layout box
    engine::Vector2 originalPosition;  // the anchored position found when created
    engine::Vector2 hidePosition;
    bool showing = false;
    bool actNow = false;
    bool endedAnimation = false;
    engine::Ref<ButtonSlideAnimation> playWhenThisEnds;  // wait for this one to end first
    engine::Ref<engine::AudioSource> slidingAudioSource;

    // true activates the element (enabling slides it in); false hides it. Nothing when equal
    // to `showing`.
    void Show(bool show);
    // Slides out (with actWhenEnabled); an element not active in the scene jumps there and ends.
    void Hide();
    // Picks up the "CountingAudio" source and starts acting.
    void Animate();
    // The hidden position for the side (x -1000 / 1000, y 500 / -500); the element jumps there.
    void SetOffset();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ButtonSlideAnimation>& c);

private:
    void StepIn(engine::RectTransform& r);
    void StepOut(engine::RectTransform& r);
    CountAnimation* Counter() const;
    bool countStarted_ = false;  // this slide started its count; the slide is done
};

}  // namespace swish
