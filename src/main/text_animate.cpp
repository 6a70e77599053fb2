#include "src/main/text_animate.h"

#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"

namespace swish {

void TextAnimate::SetShooter(Shooter* s) { shooter = s; }

void TextAnimate::OnEnable() {
    timer = 0;
    start_ = transform()->localPosition();
}

void TextAnimate::Update() {
    timer += engine::Time::deltaTime();
    transform()->SetLocalPosition(start_ + engine::Vector3(0, RISE_PER_SPEED * speed * timer, 0));
    if (timer < life) return;
    transform()->SetLocalPosition(start_);
    gameObject()->SetActive(false);
}

void TextAnimate::Reflect(engine::ClassBuilder<TextAnimate>& c) {
    c.base<engine::Component>()
        .field("shooter", &TextAnimate::shooter)
        .field("speed", &TextAnimate::speed)
        .field("life", &TextAnimate::life)
        .method("SetShooter", &TextAnimate::SetShooter);
}

}  // namespace swish
