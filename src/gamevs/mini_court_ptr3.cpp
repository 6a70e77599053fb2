/*
 * Shows a shooter's progress round the rack sites by creating one marker set per site and
 * colouring its markers through their status. SetPositions must come first, as it stores the sites
 * and resets the index. SetBallSeqIdx then drives the court: each rack's first ball goes to
 * NextPos, which creates a set and starts its staggered appearance, and the others mark a ball in
 * the current set. BallComplete reports results by ball number, independently of the current site.
 */
#include "src/gamevs/mini_court_ptr3.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"

namespace swish {

// ---------------------------------------------------------------------------------------------
// Marker set

void MiniCourtPtr3Ballset::Awake() {
    // Markers start hidden so that AppearMarker can reveal them one by one.
    for (auto& b : balls)
        if (b) b->gameObject()->SetActive(false);
}

// The shared lookup: null for an index out of range or an empty reference, which callers treat as
// nothing to do.
MiniCourtBall* MiniCourtPtr3Ballset::Marker(int32_t idx) const {
    if (idx < 0 || idx >= static_cast<int32_t>(balls.size())) return nullptr;
    return balls[static_cast<std::size_t>(idx)].get();
}

void MiniCourtPtr3Ballset::Appear() {
    // One routine per marker, all started together and each with its own delay: with five markers
    // they show at 0, 0.3, 0.6, 0.9 and 1.2 s.
    for (int32_t i = 0; i < static_cast<int32_t>(balls.size()); ++i) StartRoutine(AppearMarker(i));
}

engine::Routine MiniCourtPtr3Ballset::AppearMarker(int32_t idx) {
    co_await engine::WaitSeconds(APPEAR_STEP_SECONDS * idx);
    MiniCourtBall* m = Marker(idx);
    if (!m) co_return;
    m->gameObject()->SetActive(true);
    co_await engine::WaitEndOfFrame();
    // Looked up again because the marker may have gone while the routine was suspended.
    if ((m = Marker(idx))) m->SetStatus(MiniCourtBallStatus::TODO);
}

void MiniCourtPtr3Ballset::setCurrentBallIdx(int32_t idx) {
    MiniCourtBall* m = Marker(idx);
    if (!m) return;
    // Remembered for HintZoomCurrentBall. An invalid index returns earlier and keeps the previous
    // ball.
    _currentBall = m;
    m->SetStatus(MiniCourtBallStatus::SHOOTING);
}

void MiniCourtPtr3Ballset::SetBallStatus(int32_t idx, MiniCourtBallStatus ballStatus) {
    if (MiniCourtBall* m = Marker(idx)) m->SetStatus(ballStatus);
}

void MiniCourtPtr3Ballset::HintZoomCurrentBall(float delay) {
    if (_currentBall) _currentBall->HintZoom(delay);
}

// ---------------------------------------------------------------------------------------------
// Court

void MiniCourtPtr3Vs::SetPositions(const std::vector<engine::Vector2>& points) {
    _positions = points;
    // One before the first site, since NextPos increments before it reads.
    _posIdx = -1;
    for (auto& set : _ballsets)
        if (set) {
            // Detached first, so the parent no longer holds the old set whenever Destroy takes
            // effect.
            set->gameObject()->transform()->SetParent(nullptr, false);
            engine::Destroy(set->gameObject());
        }
    _ballsets.clear();
}

void MiniCourtPtr3Vs::NextPos() {
    // The index moves even if the call then fails: with five sites, a sixth call logs site 5 of 5
    // and adds no set.
    _posIdx += 1;
    if (_posIdx < 0 || _posIdx >= static_cast<int32_t>(_positions.size())) {
        engine::Log::Error("MiniCourtPtr3Vs.NextPos no site {0} of {1}", _posIdx, _positions.size());
        return;
    }
    engine::Transform* parent = nodeBalls ? nodeBalls->transform() : transform();
    engine::GameObject* go = ballsetPrefab ? engine::Instantiate(ballsetPrefab, parent) : nullptr;
    auto* set = go ? go->GetComponent<MiniCourtPtr3Ballset>() : nullptr;
    if (!set) {
        engine::Log::Error("MiniCourtPtr3Vs.NextPos the marker-set template has no MiniCourtPtr3Ballset");
        return;
    }
    go->SetActive(true);
    go->transform()->SetLocalScale(engine::Vector3::one());
    const engine::Vector2 p = _positions[static_cast<std::size_t>(_posIdx)];
    // The axes are swapped: point (2, -1) lands at x = -32, y = 64.
    go->transform()->SetLocalPosition(engine::Vector3(UNIT * p.y, UNIT * p.x, 0));
    // Sets are appended in site order, which is what lets BallComplete find a set by rack number.
    _ballsets.emplace_back(set);
    set->Appear();
}

MiniCourtPtr3Ballset* MiniCourtPtr3Vs::ballset(int32_t i) const {
    if (i < 0 || i >= static_cast<int32_t>(_ballsets.size())) return nullptr;
    return _ballsets[static_cast<std::size_t>(i)].get();
}

// Balls must be announced in order, because NextPos advances by one step and does not look at idx.
// Ball 5 gives remainder 0 and opens the second site; ball 7 marks marker 2 of the current set.
void MiniCourtPtr3Vs::SetBallSeqIdx(int32_t idx) {
    if (idx % BALLS_PER_SET != 0) {
        if (MiniCourtPtr3Ballset* set = ballset(_posIdx)) set->setCurrentBallIdx(idx % BALLS_PER_SET);
        return;
    }
    NextPos();
}

void MiniCourtPtr3Vs::BallComplete(int32_t idx, bool goal) {
    engine::Log::Info("MiniCourtPtr3Vs.BallComplete {0} {1}", idx, goal);
    // The set comes from idx, not from _posIdx, so a late result still reaches its own rack: ball
    // 4 marks marker 4 of set 0 even after ball 5 has opened set 1.
    if (MiniCourtPtr3Ballset* set = ballset(idx / BALLS_PER_SET))
        set->SetBallStatus(idx % BALLS_PER_SET, goal ? MiniCourtBallStatus::GOAL : MiniCourtBallStatus::MISS);
}

void MiniCourtPtr3Ballset::Reflect(engine::ClassBuilder<MiniCourtPtr3Ballset>& c) {
    c.base<engine::Component>()
        .field("balls", &MiniCourtPtr3Ballset::balls)
        .method("Appear", &MiniCourtPtr3Ballset::Appear)
        .method("setCurrentBallIdx", &MiniCourtPtr3Ballset::setCurrentBallIdx)
        .method("SetBallStatus", &MiniCourtPtr3Ballset::SetBallStatus)
        .method("HintZoomCurrentBall", &MiniCourtPtr3Ballset::HintZoomCurrentBall);
}

// _ballsets is not registered, being runtime state that SetPositions and NextPos maintain.
void MiniCourtPtr3Vs::Reflect(engine::ClassBuilder<MiniCourtPtr3Vs>& c) {
    c.base<engine::Component>()
        .field("ballsetPrefab", &MiniCourtPtr3Vs::ballsetPrefab)
        .field("nodeBalls", &MiniCourtPtr3Vs::nodeBalls)
        .field("_positions", &MiniCourtPtr3Vs::_positions)
        .field("_posIdx", &MiniCourtPtr3Vs::_posIdx)
        .method("SetPositions", &MiniCourtPtr3Vs::SetPositions)
        .method("NextPos", &MiniCourtPtr3Vs::NextPos)
        .method("SetBallSeqIdx", &MiniCourtPtr3Vs::SetBallSeqIdx)
        .method("BallComplete", &MiniCourtPtr3Vs::BallComplete);
}

}  // namespace swish
