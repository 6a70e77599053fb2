/*
 * Runs the life of a floating text from one enabling of its object to the next. OnEnable takes the
 * text's colour and places it over the anchor, Update moves, fades and finally deactivates it, and
 * OnDisable resets the colour and timer. Because of that reset the same object can be shown again.
 */
#include "src/main/text_animate.h"

#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

namespace swish {

using engine::Vector3;

engine::Text* TextAnimate::TextOf() const { return GetComponent<engine::Text>(); }

void TextAnimate::SetShooter(Shooter* s) { shooter = s; }

std::optional<Vector3> TextAnimate::Anchor() const {
    if (engine::Transform* p = pivot.get()) return p->position() + pivotOffset;
    engine::GameObject* ring = nullptr;
    if (GameController* gc = GameController::instance.get()) ring = gc->getRing();
    if (Shooter* s = shooter.get(); !ring && s) ring = s->Ring();
    if (!ring) return std::nullopt;
    return ring->transform()->position() + pivotOffset;
}

void TextAnimate::OnEnable() {
    if (engine::Text* t = TextOf()) color = t->color;
    const std::optional<Vector3> anchor = Anchor();
    engine::Camera* cam = engine::Camera::main();
    if (!anchor) {
        engine::Log::Warn("TextAnimate.OnEnable {0}: no pivot and no ring; the text stays where it is",
                          gameObject()->name());
    } else if (!cam) {
        engine::Log::Warn("TextAnimate.OnEnable {0}: no main camera; the text stays where it is", gameObject()->name());
    } else {
        const Vector3 screen = cam->WorldToScreenPoint(*anchor);
        // Only x and y come from the projection; the text keeps its own depth.
        transform()->SetPosition(Vector3(screen.x, screen.y, transform()->position().z));
    }
    // At -179 degrees one way back is shorter; at a full half turn both would be equally long.
    if (rotate) transform()->SetLocalRotation(engine::Quaternion::Euler(0, 0, -179));
}

void TextAnimate::Update() {
    const float dt = engine::Time::deltaTime();
    timer += dt;
    if (timer > fadeDelay) {
        if (color.a > GONE_ALPHA) {
            // With fadeSpeed 5 each frame takes 0.05, so alpha 1 is about 0 after 20 frames and
            // the next frame deactivates the object.
            color.a -= fadeSpeed * FADE_STEP;
            if (engine::Text* t = TextOf()) t->color = color;
        } else {
            gameObject()->SetActive(false);
            return;
        }
    }
    transform()->SetPosition(transform()->position() + Vector3(0, RISE_PER_SPEED * speed * dt, 0));
    // Each frame covers a share of the angle left, so the turn slows down: at dt 0.02 the share is
    // 0.2 and -179 becomes about -143.
    if (rotate)
        transform()->SetLocalRotation(
            engine::Quaternion::Slerp(transform()->localRotation(), engine::Quaternion::identity(), ROTATE_RATE * dt));
}

void TextAnimate::OnDisable() {
    engine::Color fresh = color;
    // The next OnEnable reads its colour from the text, so a faded alpha left here would become
    // its starting alpha.
    fresh.a = 1;
    if (engine::Text* t = TextOf()) t->color = fresh;
    timer = 0;
}

void TextAnimate::Reflect(engine::ClassBuilder<TextAnimate>& c) {
    using T = TextAnimate;
    c.base<engine::Component>()
        .field("pivot", &T::pivot)
        .field("pivotOffset", &T::pivotOffset)
        .field("rotate", &T::rotate)
        .field("speed", &T::speed)
        .field("fadeSpeed", &T::fadeSpeed)
        .field("color", &T::color)
        .field("timer", &T::timer)
        .field("fadeDelay", &T::fadeDelay)
        .field("shooter", &T::shooter)
        .method("SetShooter", &T::SetShooter);
}

}  // namespace swish
