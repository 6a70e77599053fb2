#include "src/modes/mini_court.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"

namespace swish {

using engine::GameObject;

// ---------------------------------------------------------------------------------------------
// MiniCourtBall

void MiniCourtBall::Awake() { SetStatus(status); }

void MiniCourtBall::SetStatus(MiniCourtBallStatus s) {
    status = s;
    auto show = [](const engine::Ref<GameObject>& go, bool on) {
        if (go) go->SetActive(on);
    };
    show(todoImage, s == MiniCourtBallStatus::TODO);
    show(shootingImage, s == MiniCourtBallStatus::SHOOTING);
    show(goalImage, s == MiniCourtBallStatus::GOAL);
    show(missImage, s == MiniCourtBallStatus::MISS);
}

void MiniCourtBall::HintZoom(float delay) { StartRoutine(Zoom(delay)); }

engine::Routine MiniCourtBall::Zoom(float delay) {
    if (delay > 0.01f) co_await engine::WaitSeconds(delay);
    engine::Transform* t = transform();
    engine::Sequence::Create()
        .Append(engine::Tween::Scale(t, ZOOM_SCALE, ZOOM_SECONDS))
        .Append(engine::Tween::Scale(t, 1.0f, ZOOM_SECONDS))
        .SetTarget(gameObject());
}

// ---------------------------------------------------------------------------------------------
// MiniCourt

void MiniCourt::RemoveMarkers() {
    for (auto& b : _balls)
        if (b) {
            b->gameObject()->transform()->SetParent(nullptr, false);
            engine::Destroy(b->gameObject());
        }
    _balls.clear();
    _currentIdx = -1;
}

void MiniCourt::SetPositions(const std::vector<engine::Vector2>& positions) {
    RemoveMarkers();
    _positions = positions;
    engine::Transform* parent = nodeBalls ? nodeBalls->transform() : transform();
    for (const engine::Vector2& p : _positions) {
        GameObject* go = ballPrefab ? engine::Instantiate(ballPrefab, parent) : nullptr;
        auto* marker = go ? go->GetComponent<MiniCourtBall>() : nullptr;
        if (!marker) {
            engine::Log::Error("MiniCourt.SetPositions the marker template has no MiniCourtBall");
            return;
        }
        go->SetActive(true);
        go->transform()->SetLocalScale(engine::Vector3::one());
        go->transform()->SetLocalPosition(engine::Vector3(unitScale * p.y, unitScale * p.x, 0));
        marker->SetStatus(MiniCourtBallStatus::TODO);
        _balls.emplace_back(marker);
    }
}

MiniCourtBall* MiniCourt::ball(int32_t idx) const {
    if (idx < 0 || idx >= ballCount()) return nullptr;
    return _balls[static_cast<std::size_t>(idx)].get();
}

void MiniCourt::setCurrentBallIdx(int32_t idx, MiniCourtBallStatus lastBallStatus) {
    if (MiniCourtBall* last = ball(_currentIdx)) last->SetStatus(lastBallStatus);
    MiniCourtBall* next = ball(idx);
    _currentIdx = next ? idx : -1;
    if (next) next->SetStatus(MiniCourtBallStatus::SHOOTING);
}

void MiniCourtBall::Reflect(engine::ClassBuilder<MiniCourtBall>& c) {
    c.base<engine::Component>()
        .field("todoImage", &MiniCourtBall::todoImage)
        .field("shootingImage", &MiniCourtBall::shootingImage)
        .field("goalImage", &MiniCourtBall::goalImage)
        .field("missImage", &MiniCourtBall::missImage)
        .field("status", &MiniCourtBall::status)
        .method("SetStatus", &MiniCourtBall::SetStatus)
        .method("HintZoom", &MiniCourtBall::HintZoom);
}

void MiniCourt::Reflect(engine::ClassBuilder<MiniCourt>& c) {
    c.base<engine::Component>()
        .field("ballPrefab", &MiniCourt::ballPrefab)
        .field("nodeBalls", &MiniCourt::nodeBalls)
        .field("unitScale", &MiniCourt::unitScale)
        .field("_positions", &MiniCourt::_positions)
        .method("SetPositions", &MiniCourt::SetPositions)
        .method("setCurrentBallIdx", &MiniCourt::setCurrentBallIdx);
}

}  // namespace swish
