// The single-player controller's class-wide helpers that other scenes use: the rack maker and
// the flying ball picture.
#include "src/modes/game_controller.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <cmath>

namespace swish {

using engine::Vector3;

engine::GameObject* GameController::CreateRack(int32_t rackId, const Vector3& pos, const Vector3& ringPos,
                                               engine::Transform* parent) {
    engine::Log::Info("GameController.CreateRack {0} pos {1} ", rackId, pos);
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    std::shared_ptr<engine::Template> t;
    if (cfg && !cfg->ballHolderPrefabs.empty()) t = cfg->ballHolderPrefabs.front();
    if (!t) t = engine::Resources::Load<engine::Template>("Templates/rack");
    engine::GameObject* rack = t ? engine::Instantiate(t, parent) : nullptr;
    if (!rack) return nullptr;
    const Vector3 flat(pos.x - ringPos.x, 0, pos.z - ringPos.z);
    const float a = flat.magnitude();
    const Vector3 dir = a > 0 ? flat / a : Vector3(1, 0, 0);
    const Vector3 side(-dir.z, 0, dir.x);  // the direction turned -90 degrees about the vertical
    const float k = a > 0 ? (a + 0.1f) / a : 1;
    const Vector3 at = ringPos + (pos + side * 0.5f - ringPos) * k;
    rack->transform()->SetPosition(at);
    const Vector3 look(at.x - ringPos.x, 0, at.z - ringPos.z);
    if (look.sqrMagnitude() > 0) rack->transform()->SetRotation(CommonUtil::vecToQuaternion(look));
    return rack;
}

void GameController::addBallAnimate(const Vector3& src, const Vector3& dst, engine::Transform* uiParent) {
    engine::GameObject* go = engine::GameObject::Create("ballUI", uiParent);
    auto* img = go->AddComponent<engine::Image>();
    CommonUtil::ChangeImageSprite(img, "Sprites/ui/ballUI");
    engine::Transform* t = go->transform();
    t->SetPosition(src);
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, 1.2f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.1f, 0.2f))
        .Append(engine::Tween::Scale(t, 1.0f, 0.2f))
        .Append(engine::Tween::Scale(t, 0.5f, 1.0f))
        .SetTarget(go);
    engine::Tween::Move(t, dst, 1.0f).SetDelay(0.8f).SetTarget(go).OnComplete([ref = engine::Ref<engine::GameObject>(go)] {
        if (ref) engine::Destroy(ref.get());
    });
}

}  // namespace swish
