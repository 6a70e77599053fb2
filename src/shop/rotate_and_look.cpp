/*
 * Steers a camera that swings between two yaw limits round an eased centre. Awake records the
 * start position, to which later starts return, and begins the swing. StartRotate sets the centre
 * and the look point, then either sets autoRotate itself or leaves that to the finish handler of a
 * camera move. LateUpdate advances the move first and calls Swing when none is running.
 */
#include "src/shop/rotate_and_look.h"

#include "src/main/menu_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/view/camera.h"

namespace swish {

using engine::Quaternion;
using engine::Vector3;

namespace {

Vector3 TurnedAboutUp(const Vector3& v, float degrees) { return Quaternion::AngleAxis(degrees, Vector3::up()) * v; }

Vector3 PositionOf(const engine::Ref<engine::Transform>& t, const Vector3& fallback) {
    return t ? t->position() : fallback;
}

}  // namespace

void RotateAndLook::Awake() {
    _Awake();
    startPos = transform()->position();
    rotPos = PositionOf(rotatePos, startPos);
    StartRotate(-1);
}

void RotateAndLook::StartRotate(float time) {
    if (autoRotate) {
        engine::Log::Info("RotateAndLook.StartRotate the swing runs already");
        return;
    }
    // Starts again from the normal centre, even if the garage one was in use; Swing then eases
    // toward the current target.
    rotPos = PositionOf(rotatePos, startPos);
    lootAtPos = startPos + TurnedAboutUp(rotPos - startPos, LOOK_AHEAD_DEGREES);
    if (time <= 0) {
        autoRotate = true;
        transform()->LookAt(lootAtPos);
        return;
    }
    engine::Camera* cam = thisCamera.get();
    if (!cam) {
        engine::Log::Error("RotateAndLook.StartRotate no camera to move");
        return;
    }
    // Attached before the move begins, so the handler is in place however soon the move ends.
    OnFinishAction.Add(this, &RotateAndLook::_StartRotateCb);
    TransCam(CameraSize(*cam), startPos, Quaternion::LookRotation(lootAtPos - startPos));
}

void RotateAndLook::StopRotate() {
    autoRotate = false;
    // Without this a move still under way would start the swing when it ends.
    OnFinishAction.Remove(this, &RotateAndLook::_StartRotateCb);
}

void RotateAndLook::_StartRotateCb() {
    autoRotate = true;
    OnFinishAction.Remove(this, &RotateAndLook::_StartRotateCb);
}

void RotateAndLook::LateUpdate() {
    _UpdateTrans();
    if (needResize || !autoRotate) return;
    Swing();
}

Vector3 RotateAndLook::Target() const {
    const MenuController* menu = MenuController::instance.get();
    const bool garage = menu && (menu->isEdit() || menu->isSingle());
    // With the wanted transform unset the target is rotPos itself, so the easing step is zero and
    // the centre stays put.
    return garage ? PositionOf(rotatePosGarage, rotPos) : PositionOf(rotatePos, rotPos);
}

void RotateAndLook::Swing() {
    engine::Transform* t = transform();
    const Vector3 target = Target();
    const float yaw = t->eulerAngles().y;
    // Testing the direction as well keeps the swing from flipping on the spot: at yaw 286 it turns
    // anticlockwise, and at 285.9 on the next frame neither branch applies.
    if (clockwise && yaw > YAW_MAX) clockwise = false;
    else if (!clockwise && yaw < YAW_MIN) clockwise = true;
    // The share is per frame, not per second: ten frames leave 0.9^10, about 35%, of the distance
    // to a still target.
    rotPos = rotPos + (target - rotPos) * EASE;
    const Vector3 before = t->position();
    t->RotateAround(rotPos, clockwise ? Vector3::up() : Vector3::down(), speed * engine::Time::deltaTime());
    const Vector3 wanted = t->position() + TurnedAboutUp(target - before, LOOK_AHEAD_DEGREES);
    lootAtPos = lootAtPos + (wanted - lootAtPos) * EASE;
    t->LookAt(lootAtPos);
}

void RotateAndLook::Reflect(engine::ClassBuilder<RotateAndLook>& c) {
    using R = RotateAndLook;
    c.base<CameraTrans>()
        .field("rotatePos", &R::rotatePos)
        .field("rotatePosGarage", &R::rotatePosGarage)
        .field("speed", &R::speed)
        .field("clockwise", &R::clockwise)
        .field("autoRotate", &R::autoRotate)
        .field("startPos", &R::startPos)
        .field("rotPos", &R::rotPos)
        .field("lootAtPos", &R::lootAtPos)
        .method("StartRotate", &R::StartRotate)
        .method("StopRotate", &R::StopRotate)
        .method("_StartRotateCb", &R::_StartRotateCb);
}

}  // namespace swish
