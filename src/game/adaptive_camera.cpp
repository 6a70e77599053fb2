#include "src/game/adaptive_camera.h"

#include "src/game/basketball_player.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/transform.h"

namespace swish {

void AdaptiveCamera::UpdateCam(float) {
    GameController* gc = GameController::instance.get();
    BasketballPlayer* player = gc ? gc->player.get() : nullptr;
    engine::GameObject* ring = gc ? gc->getRing() : nullptr;
    if (!player || !ring) return;
    const engine::Vector3 p = player->transform()->position();
    const engine::Vector3 r = ring->transform()->position();
    engine::Vector3 away(p.x - r.x, 0, p.z - r.z);
    away = away.sqrMagnitude() > 0 ? away.normalized() : engine::Vector3(1, 0, 0);
    transform()->SetPosition(engine::Vector3(p.x, 0, p.z) + away * BEHIND_METRES + engine::Vector3(0, HEIGHT_METRES, 0));
    transform()->LookAt(r);
}

void AdaptiveCamera::Reflect(engine::ClassBuilder<AdaptiveCamera>& c) {
    c.base<engine::Component>().staticField("instance", &AdaptiveCamera::instance).method("UpdateCam", &AdaptiveCamera::UpdateCam);
}

}  // namespace swish
