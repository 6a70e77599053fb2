/*
 * Stocks a row of balls and gives them away one at a time. Init records the mark positions,
 * destroys the previous stock and calls SpawnBallsIfEmpty, which starts the SpawnBalls routine;
 * that creates the row in one go and then wakes the balls over several frames. YieldBall takes
 * from the front of balls, the list these methods share, and may run while the routine is still
 * waking the row.
 */
#include "src/game/ball_holder.h"

#include "src/game/ball.h"
#include "src/common/common_util.h"
#include "src/common/game_links.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {


}  // namespace

void BallHolder::Init(const std::vector<int32_t>& ballIds, int32_t stIdx, engine::Transform* ballsParent) {
    // Owner 0 counts as the local player when SpawnBalls picks the layer.
    Init(0, ballIds, stIdx, ballsParent);
}

void BallHolder::Init(int64_t ownerUid, const std::vector<int32_t>& ballIds, int32_t stIdx,
                      engine::Transform* ballsParent) {
    uid = ownerUid;
    engine::Log::Info("BallHolder.Init {0}", stIdx);
    spawnedParent = ballsParent ? ballsParent : transform();
    ballPositions.clear();
    // A missing mark falls back to the rack's own position, so ballPositions keeps the same
    // indices as ballsMark.
    for (auto& m : ballsMark) ballPositions.push_back(m ? m->position() : transform()->position());
    for (auto& b : balls)
        if (b) engine::Destroy(b.get());
    // Must be emptied before the call below, which does nothing while balls holds an entry.
    balls.clear();
    SpawnBallsIfEmpty(ballIds, stIdx);
}

void BallHolder::SpawnBallsIfEmpty(const std::vector<int32_t>& ballIds, int32_t stIdx) {
    engine::Log::Info("[{0}]BallHolder.SpawnBallsIfEmpty site={1} num {2}", uid, stIdx, ballIds.size());
    if (!balls.empty()) return;
    siteIdx = stIdx;
    StartRoutine(SpawnBalls(ballIds));
}

// Takes the list by value: a coroutine can outlive the call that starts it, so a reference could
// dangle.
engine::Routine BallHolder::SpawnBalls(std::vector<int32_t> ballIds) {
    engine::Log::Info("[{0}]BallHolder.SpawnBalls site={1}", uid, siteIdx);
    Vector3 first = ballPositions.empty() ? transform()->position() : ballPositions[0];
    Vector3 dir;
    // Marks that coincide give no direction to normalise.
    if (ballPositions.size() >= 2 && Vector3::Distance(ballPositions[0], ballPositions[1]) > 0.00001f)
        dir = (ballPositions[1] - ballPositions[0]).normalized();
    // With 8 ids and maxBallNum 6, only the first 6 ids are used.
    int n = std::min(static_cast<int>(ballIds.size()), static_cast<int>(maxBallNum));
    engine::Log::Info("[{0}]BallHolder.SpawnBalls site={1} num {2}", uid, siteIdx, n);
    bool local = uid == 0 || uid == GameLinks::PlayerUid();
    int layer = engine::LayerMask::NameToLayer(local ? "ball" : "ball_vs_1");
    for (int i = 0; i < n; ++i) {
        GameObject* b = Shooter::createBall(Shooter::BallTemplateOf(ballIds[static_cast<std::size_t>(i)]));
        if (!b) continue;
        b->transform()->SetParent(spawnedParent ? spawnedParent.get() : transform(), true);
        // The offset uses the id's index: at the default spacing i = 3 lies 3 * 0.37 = 1.11 m from
        // the first position, and an id that made no ball leaves its gap.
        b->transform()->SetPosition(first + dir * (ballDiameter * static_cast<float>(i)));
        if (layer >= 0) CommonUtil::SetLayerRecursively(b, layer);
        if (auto* ball = b->GetComponent<Ball>()) {
            ball->siteIdx = siteIdx;
            ball->idxInSite = i;
            ball->HideEffects();
        }
        balls.emplace_back(b);
    }
    // Settle one ball per frame. A ball yielded meanwhile belongs to its thrower: leave it alone.
    std::vector<engine::Ref<GameObject>> made = balls;
    // Walks a copy, since YieldBall erases from balls between frames and would invalidate an
    // iterator over it. The search also skips balls dropped by a later Init.
    for (auto& ref : made) {
        GameObject* b = ref.get();
        if (!b || std::find(balls.begin(), balls.end(), ref) == balls.end()) continue;
        b->SetActive(true);
        if (auto* rb = b->GetComponent<engine::Rigidbody>()) rb->isKinematic = false;
        co_await engine::WaitEndOfFrame();
    }
}

GameObject* BallHolder::YieldBall() {
    engine::Log::Info("[{0}]BallHolder.YieldBall remains {1}", uid, balls.size());
    if (balls.empty()) {
        engine::Log::Warn("[{0}]BallHolder.YieldBall empty rack: no ball", uid);
        return nullptr;
    }
    GameObject* b = balls.front().get();
    balls.erase(balls.begin());
    return b;
}

void BallHolder::Reflect(engine::ClassBuilder<BallHolder>& c) {
    void (BallHolder::*init4)(int64_t, const std::vector<int32_t>&, int32_t, engine::Transform*) = &BallHolder::Init;
    c.base<engine::Component>()
        .field("ballsMark", &BallHolder::ballsMark)
        .field("ballPositions", &BallHolder::ballPositions)
        .field("spawnedParent", &BallHolder::spawnedParent)
        .field("ballDiameter", &BallHolder::ballDiameter)
        .field("maxBallNum", &BallHolder::maxBallNum)
        .field("siteIdx", &BallHolder::siteIdx)
        .field("balls", &BallHolder::balls)
        .field("uid", &BallHolder::uid)
        .method("Init", init4)
        .method("SpawnBallsIfEmpty", &BallHolder::SpawnBallsIfEmpty)
        .method("YieldBall", &BallHolder::YieldBall);
}

}  // namespace swish
