/*
 * Moves an element between a hidden position at one side and its original one, a step per frame.
 * Enabling and hiding set `showing`, which picks the direction, and call Animate, which arms the
 * motion; Update then runs StepIn or StepOut until endedAnimation or countStarted_ stops it.
 * StepIn finishes by handing over to a CountAnimation if it finds one, StepOut by deactivating the
 * object.
 */
#include "src/main/button_slide_animation.h"

#include "src/main/count_animation.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/rect_transform.h"

namespace swish {

using engine::Vector2;

void ButtonSlideAnimation::Awake() {
    getRect = engine::RectOf(gameObject());
    // The original position has to be read before SetOffset, which derives the hidden one from it
    // and moves the element there.
    if (getRect) originalPosition = getRect->anchoredPosition();
    SetOffset();
}

// Only the axis of the slide changes: from the left, an original position of (120, -40) gives
// (-1000, -40).
void ButtonSlideAnimation::SetOffset() {
    switch (slideFrom) {
        case SlideFrom::Left: hidePosition = Vector2(-1000, originalPosition.y); break;
        case SlideFrom::Right: hidePosition = Vector2(1000, originalPosition.y); break;
        case SlideFrom::Top: hidePosition = Vector2(originalPosition.x, 500); break;
        case SlideFrom::Bottom: hidePosition = Vector2(originalPosition.x, -500); break;
    }
    if (getRect) getRect->SetAnchoredPosition(hidePosition);
}

void ButtonSlideAnimation::OnEnable() {
    if (actWhenEnabled) {
        SetOffset();
        endedAnimation = false;
        Animate();
    }
    showing = true;
}

void ButtonSlideAnimation::Animate() {
    if (engine::GameObject* audio = engine::GameObject::Find("CountingAudio"))
        slidingAudioSource = audio->GetComponent<engine::AudioSource>();
    actNow = true;
    countStarted_ = false;
}

void ButtonSlideAnimation::Show(bool show) {
    if (show == showing) return;
    if (show) gameObject()->SetActive(true);
    else Hide();
}

// With actWhenEnabled, Animate also clears countStarted_, without which Update would ignore the
// hiding of an element whose count has begun. Hiding during a slide in turns it round where it is,
// since StepOut starts from the current position.
void ButtonSlideAnimation::Hide() {
    if (actWhenEnabled) {
        endedAnimation = false;
        Animate();
    }
    showing = false;
    // Update does not run on an inactive object, so StepOut could not finish the slide there.
    if (!gameObject()->activeInHierarchy()) {
        if (getRect) getRect->SetAnchoredPosition(hidePosition);
        endedAnimation = true;
    }
}

void ButtonSlideAnimation::Update() {
    if (!actNow || endedAnimation || countStarted_) return;
    engine::RectTransform* r = getRect.get();
    if (!r) return;
    if (showing) StepIn(*r);
    else StepOut(*r);
}

CountAnimation* ButtonSlideAnimation::Counter() const {
    return gameObject()->GetComponentInChildren<CountAnimation>(true);
}

void ButtonSlideAnimation::StepIn(engine::RectTransform& r) {
    if (ButtonSlideAnimation* first = playWhenThisEnds.get(); first && !first->endedAnimation) return;
    engine::AudioSource* audio = slidingAudioSource.get();
    if (audio && playSound && !audio->isPlaying()) audio->Play();
    const float step = SPEED * engine::Time::unscaledDeltaTime();
    // At 4000 units per second a frame of 0.016 s moves 64 units; MoveTowards stops at the goal,
    // so a long frame cannot overshoot.
    r.SetAnchoredPosition(Vector2::MoveTowards(r.anchoredPosition(), originalPosition, step));
    if (Vector2::Distance(r.anchoredPosition(), originalPosition) >= ARRIVE_DISTANCE) return;
    if (audio && playSound && audio->isPlaying()) audio->Stop();
    r.SetAnchoredPosition(originalPosition);
    if (CountAnimation* counter = Counter()) {
        // CountAnimation leaves its actNow set once started, so a later slide in does not call
        // Count again.
        if (!counter->actNow) counter->Count();
        countStarted_ = true;  // endedAnimation stays false: the count is the rest of the show
    } else {
        endedAnimation = true;
    }
}

void ButtonSlideAnimation::StepOut(engine::RectTransform& r) {
    const float step = SPEED * engine::Time::unscaledDeltaTime();
    r.SetAnchoredPosition(Vector2::MoveTowards(r.anchoredPosition(), hidePosition, step));
    if (Vector2::Distance(r.anchoredPosition(), hidePosition) >= ARRIVE_DISTANCE) return;
    r.SetAnchoredPosition(hidePosition);
    endedAnimation = true;
    gameObject()->SetActive(false);
}

void ButtonSlideAnimation::Reflect(engine::ClassBuilder<ButtonSlideAnimation>& c) {
    using B = ButtonSlideAnimation;
    c.base<engine::Component>()
        .field("slideFrom", &B::slideFrom)
        .field("actWhenEnabled", &B::actWhenEnabled)
        .field("playSound", &B::playSound)
        .field("getRect", &B::getRect)
        .field("originalPosition", &B::originalPosition)
        .field("hidePosition", &B::hidePosition)
        .field("showing", &B::showing)
        .field("actNow", &B::actNow)
        .field("endedAnimation", &B::endedAnimation)
        .field("playWhenThisEnds", &B::playWhenThisEnds)
        .field("slidingAudioSource", &B::slidingAudioSource)
        .method("Show", &B::Show)
        .method("Hide", &B::Hide)
        .method("Animate", &B::Animate)
        .method("SetOffset", &B::SetOffset);
}

}  // namespace swish
