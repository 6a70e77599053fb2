#include "src/shop/rotate_and_look.h"

#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/transform.h"

#include <cmath>

namespace swish {

void RotateAndLook::LateUpdate() {
    engine::GameObject* t = target.get();
    if (!t) return;
    const engine::Vector3 at = t->transform()->position();
    const float rad = angle * engine::Mathf::Deg2Rad;
    const engine::Vector3 pos = at + engine::Vector3(-std::sin(rad) * distance, height, -std::cos(rad) * distance);
    transform()->SetPosition(pos);
    transform()->LookAt(at);
}

void RotateAndLook::Reflect(engine::ClassBuilder<RotateAndLook>& c) {
    c.base<engine::Component>()
        .field("target", &RotateAndLook::target)
        .field("distance", &RotateAndLook::distance)
        .field("height", &RotateAndLook::height)
        .field("angle", &RotateAndLook::angle);
}

}  // namespace swish
