/*
 * Places the near-basket view once per call of AdaptNearBasket, from the ball position and the
 * ring. The ring is fetched first, so a failed call leaves the cameras and the rig as they were.
 * The yaw is then worked out, because it decides both whether the chosen camera draws the
 * backboard and on which side of the ball-ring line the rig stands.
 */
#include "src/game/camera_basket.h"

#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/layers.h"
#include "engine/view/camera.h"

#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kSideYaw = 76;           // degrees the view turns from the line ball -> ring
constexpr float kMaxDist = 34.01025f;    // 33 / cos 14°

GameObject* CameraFor(const CameraBasket& rig, ShootCamPosType p) {
    using S = ShootCamPosType;
    switch (p) {
        case S::LEFT: case S::LEFT_LOW: case S::LEFT_HIGH: return rig.cameraLeft.get();
        case S::RIGHT: case S::RIGHT_LOW: case S::RIGHT_HIGH: return rig.cameraRight.get();
        default: return rig.cameraMiddle.get();
    }
}

// The backboard is hidden while the view looks at it from the side where it would block the ring.
void SetBoardLayer(GameObject* camObj, float yaw) {
    // The layer test must come before the shift, since an unknown layer name gives a negative
    // number. The board bit is also set again outside the hidden range, because an earlier call
    // may have cleared it on this camera.
    engine::Camera* cam = camObj ? camObj->GetComponent<engine::Camera>() : nullptr;
    const int layer = engine::LayerMask::NameToLayer("board");
    if (!cam || layer < 0) return;
    const uint32_t board = 1u << layer;
    if (yaw > 20 && yaw < 160) cam->cullingMask &= ~board;
    else cam->cullingMask |= board;
}

}  // namespace

// Does nothing once a thrower is known. AdaptNearBasket calls it again, so a thrower that did not
// exist at Awake is still found later.
void CameraBasket::InitShooter() {
    if (shooter) return;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
}

GameObject* CameraBasket::getRing() const {
    if (shooter && shooter->Ring()) return shooter->Ring();
    return GameObject::FindWithTag("ring");
}

bool CameraBasket::AdaptNearBasket(const Vector3& ballPos, ShootCamPosType shootCamPos) {
    InitShooter();
    GameObject* ring = getRing();
    if (!ring) {
        if (!warnedNoRing_) engine::Log::Error("CameraBasket.AdaptNearBasket no ring to show: the view stays closed");
        warnedNoRing_ = true;
        return false;
    }
    const Vector3 R = ring->transform()->position();
    float yaw = std::atan2(R.x - ballPos.x, R.z - ballPos.z) * 57.29578f +
                (shootCamPos == ShootCamPosType::RIGHT ? -kSideYaw : kSideYaw);
    // Brings the angle into 0 to 360, the form SetBoardLayer's limits expect. With the ring
    // straight ahead along +z the line's yaw is 0: adding 76 gives 76, which hides the board,
    // while subtracting gives -76, which becomes 284 and shows it.
    if (yaw > 360) yaw -= 360;
    if (yaw < 0) yaw += 360;
    const engine::Quaternion Q = engine::Quaternion::Euler(5, yaw, 0);

    for (auto* cam : {cameraLeft.get(), cameraMiddle.get(), cameraRight.get()})
        if (cam) cam->SetActive(false);
    GameObject* chosen = CameraFor(*this, shootCamPos);
    if (chosen) chosen->SetActive(true);
    SetBoardLayer(chosen, yaw);

    const float len = Vector3::Distance(ballPos, R);
    const Vector3 dir = len > 0.00001f ? (ballPos - R) / len : Vector3::zero();
    const float h = len / 2;
    // The distance grows with the throw so that both ends fit: ball and ring 4 m apart give h = 2
    // and 12 m. Below h = 0.5 it stays at 6 m.
    const float dist = engine::Mathf::Clamp(4 * h + 4, 6.f, kMaxDist);
    const float offset = shootCamPos == ShootCamPosType::MIDDLE ? offsetMiddleY : offsetY + 0.2f * h;
    const Vector3 nearEnd = R - dir, farEnd = ballPos + dir;
    // Both ends are pushed out by 1 m, and the aim lies 55 % of the way towards the ball's end.
    // For 4 m the span is 6 m, so the aim is 3.3 m along it, or 2.3 m from the ring. The rig then
    // backs off horizontally against its view direction.
    const Vector3 C = nearEnd + (farEnd - nearEnd) * 0.55f;
    const float yawRad = yaw * engine::Mathf::Deg2Rad;
    const Vector3 pos(C.x - dist * std::sin(yawRad), R.y - dir.y + offset, C.z - dist * std::cos(yawRad));
    transform()->SetPosition(pos);
    transform()->SetRotation(Q);
    engine::Log::Info("CameraBasket halfMaxLen {0} {1}", h, pos.y);
    return true;
}

void CameraBasket::Reflect(engine::ClassBuilder<CameraBasket>& c) {
    c.base<engine::Component>()
        .field("shooter", &CameraBasket::shooter)
        .field("cameraRight", &CameraBasket::cameraRight)
        .field("cameraMiddle", &CameraBasket::cameraMiddle)
        .field("cameraLeft", &CameraBasket::cameraLeft)
        .field("offsetY", &CameraBasket::offsetY)
        .field("offsetMiddleY", &CameraBasket::offsetMiddleY)
        .property("Ball", &CameraBasket::Ball, &CameraBasket::SetBall)
        .method("InitShooter", &CameraBasket::InitShooter)
        .method("getRing", &CameraBasket::getRing)
        .method("AdaptNearBasket", &CameraBasket::AdaptNearBasket);
}

}  // namespace swish
