/*
 * Draws a round's shooting spots as markers and moves the highlight between them. SetPositions
 * throws the old markers away and builds new ones, each given its status first and then a
 * staggered fade. It shows the first marker as SHOOTING but makes none current, so
 * setCurrentBallIdx(0, ...) has to follow before a later move can close that marker or
 * HintZoomCurrentBall can act. From then on setCurrentBallIdx writes the finished status to the
 * marker it leaves and highlights the next.
 */
#include "src/modes/mini_court.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

namespace swish {

using engine::GameObject;
using engine::Vector3;
using S = MiniCourtBallStatus;

// ---- MiniCourtBall -------------------------------------------------------------------------------

void MiniCourtBall::Awake() {
    // Starts with no image shown, until SetStatus picks one.
    for (auto* img : {imageBall.get(), imageCheck.get(), imageTodo.get()})
        if (img) img->gameObject()->SetActive(false);
}

void MiniCourtBall::SetStatus(MiniCourtBallStatus status) {
    _status = status;
    // All images go off first, so the previous status never stays visible. MISS matches none of
    // the cases below and leaves the marker blank.
    for (auto* img : {imageBall.get(), imageCheck.get(), imageTodo.get()})
        if (img) img->gameObject()->SetActive(false);
    engine::Image* shown = status == S::GOAL ? imageCheck.get() : status == S::SHOOTING ? imageBall.get()
                         : status == S::TODO ? imageTodo.get() : nullptr;
    if (shown) shown->gameObject()->SetActive(true);
}

void MiniCourtBall::ShowAfter(float seconds) {
    // Picks the image from the stored status, so SetStatus has to come first.
    engine::Image* img = _status == S::GOAL ? imageCheck.get() : _status == S::SHOOTING ? imageBall.get() : imageTodo.get();
    if (!img) return;
    // Only the alpha changes; the image keeps its own tint.
    engine::Color c = img->color;
    c.a = 0;
    img->color = c;
    engine::Tween::Fade(img, 1, FADE_SECONDS).SetDelay(seconds).SetTarget(img);
}

// Both scale targets are absolute, so repeated hints do not add up and the marker ends at 1, the
// scale SetPositions gave it.
void MiniCourtBall::HintZoom(float delay) {
    engine::Transform* t = transform();
    auto seq = engine::Sequence::Create();
    if (delay > MIN_DELAY) seq.AppendInterval(delay);
    seq.Append(engine::Tween::Scale(t, ZOOM_SCALE, ZOOM_SECONDS));
    seq.Append(engine::Tween::Scale(t, 1.f, ZOOM_SECONDS));
    seq.SetTarget(this);
}

void MiniCourtBall::Reflect(engine::ClassBuilder<MiniCourtBall>& c) {
    c.base<engine::Component>()
        .field("imageBall", &MiniCourtBall::imageBall)
        .field("imageCheck", &MiniCourtBall::imageCheck)
        .field("imageTodo", &MiniCourtBall::imageTodo)
        .field("_status", &MiniCourtBall::_status)
        .method("SetStatus", &MiniCourtBall::SetStatus)
        .method("ShowAfter", &MiniCourtBall::ShowAfter)
        .method("HintZoom", &MiniCourtBall::HintZoom);
}

// ---- MiniCourt -----------------------------------------------------------------------------------

void MiniCourt::RemoveMarkers() {
    for (auto& b : _balls)
        if (MiniCourtBall* m = b.get()) {
            // Detached at once, so the old marker is out of the parent before new ones are added,
            // whenever the destruction itself takes effect.
            m->transform()->SetParent(nullptr, false);
            engine::Destroy(m->gameObject());
        }
    _balls.clear();
    _currentBall = nullptr;
}

void MiniCourt::SetPositions(std::vector<engine::Vector2> posArr) {
    _positions = std::move(posArr);
    RemoveMarkers();
    // Without a marker node the markers hang directly under this object.
    engine::Transform* parent = nodeBalls ? nodeBalls->transform() : transform();
    for (std::size_t i = 0; i < _positions.size(); ++i) {
        // All markers come from the same template. If it is missing or lacks the component, each
        // position logs an error and is skipped, and the map stays empty.
        GameObject* obj = ballPrefab ? engine::Instantiate(ballPrefab, parent) : nullptr;
        MiniCourtBall* marker = obj ? obj->GetComponent<MiniCourtBall>() : nullptr;
        if (!marker) {
            engine::Log::Error("MiniCourt.SetPositions: the marker template has no MiniCourtBall");
            if (obj) engine::Destroy(obj);
            continue;
        }
        // Activation comes before SetStatus: if the copy was inactive, Awake runs now and hides
        // the images, which would otherwise undo the chosen status.
        obj->SetActive(true);
        const engine::Vector2& p = _positions[i];
        // The spot (2, -1.5) lands at (60, -45, 0).
        obj->transform()->SetLocalPosition(Vector3(UNITS_PER_METRE * p.x, UNITS_PER_METRE * p.y, 0));
        obj->transform()->SetLocalScale(Vector3(1, 1, 1));
        _balls.emplace_back(marker);
        marker->SetStatus(i == 0 ? S::SHOOTING : S::TODO);
        // The first marker waits 0.2 s and the third 0.6 s; with the 1 s fade the third is fully
        // visible after 1.6 s.
        marker->ShowAfter(SHOW_STEP_SECONDS * static_cast<float>(i + 1));
    }
}

void MiniCourt::setCurrentBallIdx(int32_t idx, MiniCourtBallStatus lastBallStatus) {
    // Looked up before anything is changed, so a bad index leaves the current marker as it was.
    MiniCourtBall* next = ball(idx);
    if (!next) {
        engine::Log::Warn("MiniCourt.setCurrentBallIdx {0}: no such marker (of {1}); nothing changes", idx, ballCount());
        return;
    }
    // The old marker is written before the new one. If idx is already current, it takes
    // lastBallStatus for a moment and ends as SHOOTING again.
    if (MiniCourtBall* cur = _currentBall.get()) cur->SetStatus(lastBallStatus);
    _currentBall = next;
    next->SetStatus(S::SHOOTING);
}

void MiniCourt::HintZoomCurrentBall(float delay) {
    if (MiniCourtBall* cur = _currentBall.get()) cur->HintZoom(delay);
}

// Also null for a marker that has been destroyed while its entry remains, so callers must check
// the result even for an index in range.
MiniCourtBall* MiniCourt::ball(int32_t idx) const {
    if (idx < 0 || idx >= ballCount()) return nullptr;
    return _balls[static_cast<std::size_t>(idx)].get();
}

void MiniCourt::Reflect(engine::ClassBuilder<MiniCourt>& c) {
    c.base<engine::Component>()
        .field("ballPrefab", &MiniCourt::ballPrefab)
        .field("nodeBalls", &MiniCourt::nodeBalls)
        .field("_positions", &MiniCourt::_positions)
        .field("_balls", &MiniCourt::_balls)
        .field("_currentBall", &MiniCourt::_currentBall)
        .method("SetPositions", &MiniCourt::SetPositions)
        .method("setCurrentBallIdx", &MiniCourt::setCurrentBallIdx)
        .method("HintZoomCurrentBall", &MiniCourt::HintZoomCurrentBall)
        .method("ballCount", &MiniCourt::ballCount);
}

}  // namespace swish
