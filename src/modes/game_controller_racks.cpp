// GameController: the level objects a layout places around the basket. Ball racks beside the
// throwing spots, the private collectables of one ball and the collectables of the whole level
// (hit by a ball on its way to the ring), and the obstacles that bob in the flight path. The
// collectables and obstacles hang under SpawnedCollects (at the world origin). The replacing
// makers empty their list but leave the old objects: the campaign removes those itself.
#include "src/modes/game_controller.h"

#include "src/common/common_util.h"
#include "src/config/level_data.h"
#include "src/config/orvo_game_config.h"
#include "src/game/basketball_pole.h"
#include "src/game/shooter.h"
#include "src/modes/obstacle_item.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// The point a fraction t (clamped to [0, 1]) of the way from a to b in the horizontal plane.
Vector3 Across(const Vector3& a, const Vector3& b, float t, float y) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.x + t * (b.x - a.x), y, a.z + t * (b.z - a.z)};
}

float Horizontal(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

std::shared_ptr<engine::Template> RackTemplate() {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (cfg && !cfg->ballHolderPrefabs.empty() && cfg->ballHolderPrefabs.front()) return cfg->ballHolderPrefabs.front();
    return engine::Resources::Load<engine::Template>("Templates/rack");  // a scene played without the boot
}

// An object of the template placed at pos under SpawnedCollects; null (logged) without template.
GameObject* Place(const std::shared_ptr<engine::Template>& t, const Vector3& pos, GameObject* parent,
                  const std::string& what) {
    if (!t) {
        engine::Log::Error("GameController: no template for {0}; skipped", what);
        return nullptr;
    }
    GameObject* obj = engine::Instantiate(t);
    if (!obj) return nullptr;
    obj->transform()->SetPosition(pos);
    if (parent) obj->transform()->SetParent(parent->transform(), true);
    return obj;
}

}  // namespace

// ---- racks -------------------------------------------------------------------------------------------

GameObject* GameController::CreateRack(int32_t rackId, const Vector3& P, const Vector3& R, engine::Transform* parent) {
    auto t = RackTemplate();
    GameObject* rack = t ? engine::Instantiate(t, parent) : nullptr;
    engine::Log::Info("GameController.CreateRack {0} pos {1} ", rackId, P);
    if (!rack) return nullptr;
    const float d = Horizontal(P, R);
    Vector3 at;
    if (d > 1e-4f) {
        const Vector3 u((P.x - R.x) / d, 0, (P.z - R.z) / d);  // from the ring to the spot
        const Vector3 s(-u.z, 0, u.x);                          // u turned by -90 degrees about the vertical
        const Vector3 q = P + s * 0.5f;
        const float k = (d + 0.1f) / d;  // pushed 0.1 out from the ring's axis; the height scales from 0
        at = Vector3(R.x + (q.x - R.x) * k, q.y * k, R.z + (q.z - R.z) * k);
    } else {
        // A spot under the ring has no direction from it: the court's +x stands in.
        engine::Log::Warn("GameController.CreateRack {0}: the spot is under the ring", rackId);
        at = P + Vector3(0.1f, 0, 0.5f);
    }
    rack->transform()->SetPosition(at);
    const Vector3 look(at.x - R.x, at.y, at.z - R.z);
    if (look.sqrMagnitude() > 1e-8f) rack->transform()->SetRotation(CommonUtil::vecToQuaternion(look));
    return rack;
}

void GameController::CreateHolders(const std::vector<Vector3>& positions, int32_t rackId) {
    GameObject* ring = getRing();
    const Vector3 r = ring ? ring->transform()->position() : Vector3();
    engine::Transform* parent = sceneObj ? sceneObj->transform() : nullptr;
    for (const Vector3& p : positions)
        if (GameObject* rack = CreateRack(rackId, p, r, parent)) ballHolders.emplace_back(rack);
}

// ---- collectables --------------------------------------------------------------------------------

void GameController::CreateCollectObjs(const Vector3& B, const std::vector<LevelDataBallCollect>& collects) {
    collectObjs.clear();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    GameObject* ring = getRing();
    const Vector3 R = ring ? ring->transform()->position() : Vector3();
    for (const auto& c : collects) {
        auto t = cfg ? cfg->getLevelCollectPrefab(c.id) : nullptr;
        GameObject* obj = Place(t, Across(B, R, c.dist, c.y), SpawnedCollects.get(), "level_collect_" + std::to_string(c.id));
        if (!obj) continue;
        if (auto* item = obj->GetComponent<CollectItem>()) item->collectId = c.id;
        collectObjs.emplace_back(obj);
    }
}

void GameController::CreateGlobalCollectObjs(const std::vector<LevelDataCollect>& dataCollects) {
    globalCollectObjs.clear();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    GameObject* ring = shooter ? shooter->Ring() : getRing();
    const float ringX = ring ? ring->transform()->position().x : 0.f;
    const float n = static_cast<float>(dataCollects.size());
    for (std::size_t i = 0; i < dataCollects.size(); ++i) {
        const LevelDataCollect& c = dataCollects[i];
        const Vector3 pos(ringX + 2.5f * c.pos.x, c.pos.y, 2.5f * c.pos.z);
        auto t = cfg ? cfg->getLevelCollectPrefab(c.prefabId) : nullptr;
        GameObject* obj = Place(t, pos, SpawnedCollects.get(), "level_collect_" + std::to_string(c.prefabId));
        if (!obj) continue;
        if (auto* item = obj->GetComponent<CollectItem>()) {
            item->collectId = c.prefabId;
            item->score = c.score;
        }
        globalCollectObjs.emplace_back(obj);
        StartRoutine(ShowObjAfter(obj, 0.5f + (2.f / n) * static_cast<float>(i)));  // one after another
    }
}

engine::Routine GameController::ShowObjAfter(engine::Ref<GameObject> obj, float seconds) {
    if (obj) obj->SetActive(false);
    co_await engine::WaitSeconds(seconds);
    if (obj) obj->SetActive(true);
}

bool GameController::isCollectsCompleted(bool global) const {
    const auto& list = global ? globalCollectObjs : collectObjs;
    return std::all_of(list.begin(), list.end(), [](const engine::Ref<GameObject>& o) {
        const CollectItem* item = o ? o->GetComponent<CollectItem>() : nullptr;
        return item && item->isCollected();
    });
}

// ---- obstacles -------------------------------------------------------------------------------------

void GameController::CreateObstacles(const Vector3& B, const std::vector<LevelDataObstacle>& obstacles) {
    obstacleObjs.clear();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const Vector3 O = originRingPos;
    const float d = Horizontal(B, O);
    for (const auto& o : obstacles) {
        const Vector3 pos = Across(B, O, o.offset.x, O.y + 1 + o.offset.y * d);
        GameObject* obj = Place(cfg ? cfg->getObstaclePrefab(o.name) : nullptr, pos, SpawnedCollects.get(), o.name);
        if (!obj) continue;
        if (auto* item = obj->GetComponent<ObstacleItem>()) item->cfgSpeed = o.speed;
        const float angleShoot = -std::atan2(B.z - O.z, B.x - O.x) * engine::Mathf::Rad2Deg;
        engine::Log::Info("CreateObstacles angleShoot {0}", angleShoot);
        obj->transform()->SetLocalEulerAngles(Vector3(0, angleShoot, 0));
        if (auto* rb = obj->GetComponent<engine::Rigidbody>()) rb->isKinematic = true;
        obstacleObjs.emplace_back(obj);
    }
}

}  // namespace swish
