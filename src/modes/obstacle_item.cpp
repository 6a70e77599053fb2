/*
 * Moves an obstacle by script each frame and lets physics pull it down once a ball strikes. Start
 * takes the bobbing range from the layout height, so position and cfgSpeed must be set before it
 * runs. Update steps the local position and turns the velocity round after a limit is passed; it
 * also ends the fall by deactivating the object.
 */
#include "src/modes/obstacle_item.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"

#include <algorithm>

namespace swish {

using engine::Vector3;

namespace {
constexpr float kBobDepth = 2;      // m below the start height
constexpr float kHideBelow = 1;     // world height at which a fallen obstacle hides
}  // namespace

engine::Rigidbody* ObstacleItem::Body() const { return GetComponent<engine::Rigidbody>(); }

// Heights are measured in the obstacle's parent (SpawnedCollects, at the world origin).
float ObstacleItem::LocalHeight() const { return transform()->localPosition().y; }

void ObstacleItem::setRotationY(float y) { transform()->SetLocalEulerAngles(Vector3(0, y, 0)); }

void ObstacleItem::Reset() {
    if (engine::Rigidbody* rb = Body()) rb->isKinematic = true;
}

bool ObstacleItem::isInHitBalls(engine::GameObject* b) const {
    return std::any_of(hitBalls.begin(), hitBalls.end(), [b](const auto& r) { return r.get() == b; });
}

void ObstacleItem::Start() {
    Reset();
    speed = Vector3(0, 1, 0) * cfgSpeed;
    dstPosMax = LocalHeight();
    dstPosMin = dstPosMax - kBobDepth;
}

void ObstacleItem::Update() {
    // This applies while bobbing too, so an obstacle should start well above 3 m: from 3 m the
    // bobbing reaches down to 1 m.
    if (transform()->position().y < kHideBelow) gameObject()->SetActive(false);  // this frame still moves
    Vector3 p = transform()->localPosition() + speed * engine::Time::deltaTime();
    transform()->SetLocalPosition(p);
    // The direction is set outright, not negated, so an obstacle still outside the range a frame
    // later does not flip back. From height 5 the first upward step already passes the top and
    // turns it down towards 3.
    if (p.y < dstPosMin) speed = Vector3(0, 1, 0) * cfgSpeed;
    else if (p.y > dstPosMax) speed = Vector3(0, -1, 0) * cfgSpeed;
}

void ObstacleItem::OnCollisionEnter(const engine::Collision& c) {
    engine::Log::Info("ObstacleItem.OnCollisionEnter {0}", c.gameObject ? c.gameObject->name() : std::string());
    if (!c.gameObject || !c.gameObject->CompareTag("ball")) return;
    if (engine::Rigidbody* rb = Body()) {
        // Gravity does not move a kinematic body, so both switches are needed for the fall.
        rb->useGravity = true;
        rb->isKinematic = false;
    }
}

void ObstacleItem::Reflect(engine::ClassBuilder<ObstacleItem>& c) {
    c.base<engine::Component>()
        .field("ownerBall", &ObstacleItem::ownerBall)
        .field("hitBalls", &ObstacleItem::hitBalls)
        .field("itemState", &ObstacleItem::itemState)
        .field("isAnimated", &ObstacleItem::isAnimated)
        .field("cfgSpeed", &ObstacleItem::cfgSpeed)
        .field("speed", &ObstacleItem::speed)
        .field("dstPosMin", &ObstacleItem::dstPosMin)
        .field("dstPosMax", &ObstacleItem::dstPosMax)
        .method("setRotationY", &ObstacleItem::setRotationY)
        .method("Reset", &ObstacleItem::Reset)
        .method("isInHitBalls", &ObstacleItem::isInHitBalls)
        .method("getItemState", &ObstacleItem::getItemState);
}

}  // namespace swish
