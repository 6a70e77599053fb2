/*
 * Moves a camera in a straight line from its present pose and size to a requested one. TransCam
 * only records both ends and raises needResize; the motion happens in _UpdateTrans, which has to
 * be called repeatedly until the flag drops. _Awake must run first, as it supplies the camera and
 * clears the flag.
 */
#include "src/game/camera_trans.h"

#include "src/common/notification_center.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/view/camera.h"

namespace swish {

using engine::Quaternion;
using engine::Vector3;

// The size is half the view height for an orthographic camera and an angle for a perspective one,
// so a target size must suit the camera's projection.
float CameraTrans::CameraSize(const engine::Camera& cam) {
    return cam.orthographic ? cam.orthographicSize : cam.fieldOfView;
}

void CameraTrans::SetCameraSize(engine::Camera& cam, float size) {
    if (cam.orthographic) cam.orthographicSize = size;
    else cam.fieldOfView = size;
}

void CameraTrans::SetResizeTime(float seconds) {
    engine::Log::Debug("CameraTrans.ResizeTime={0}", seconds);
    resizeTime = seconds;
}

void CameraTrans::SetNeedResize(bool on) {
    engine::Log::Debug("CameraTrans.NeedResize={0}", on ? "True" : "False");
    needResize = on;
}

void CameraTrans::_Awake() {
    needResize = false;
    thisCamera = GetComponent<engine::Camera>();
}

// The start values are read from the camera as it stands, so a call during a running move
// continues from there without a jump. The full resizeTime then applies again.
void CameraTrans::TransCam(float newSize, const Vector3& newPos, const Quaternion& newRotate) {
    engine::Camera* cam = thisCamera.get();
    if (!cam) {
        engine::Log::Error("CameraTrans.TransCam no camera to move");
        return;
    }
    engine::Transform* t = cam->transform();
    fromSize = CameraSize(*cam);
    toSize = newSize;
    fromPos = t->position();
    toPos = newPos;
    fromRotate = t->rotation();
    toRotate = newRotate;
    SetNeedResize(true);
    currentLerpTime = 0;
    engine::Log::Info("CameraTrans.TransCam newSize {0} newPos {1} newRotate {2}", newSize, newPos, newRotate);
}

void CameraTrans::UpdateCamSize() {
    engine::Camera* cam = thisCamera.get();
    if (!cam) return;
    // Must be read before the time advances. TransCam resets the time to 0, whereas raising
    // needResize alone leaves it at the end.
    const bool wasAtEnd = currentLerpTime >= resizeTime;
    // Unscaled time keeps the move going while the game's time scale is 0.
    currentLerpTime += engine::Time::unscaledDeltaTime();
    if (currentLerpTime > resizeTime) currentLerpTime = resizeTime;
    engine::Log::Debug("CameraTrans.UpdateCamSize {0}/{1}", currentLerpTime, resizeTime);
    // A duration of 0 or less (no caller sets one) ends the move at its first step.
    const float t = resizeTime > 0 ? currentLerpTime / resizeTime : 1.f;
    // With resizeTime 0.5 and 0.2 s elapsed, k is 0.4, so a size going from 60 to 40 stands at 52.
    const float k = engine::Mathf::Clamp01(t);
    SetCameraSize(*cam, fromSize + (toSize - fromSize) * k);
    engine::Transform* tr = cam->transform();
    tr->SetPosition(fromPos + (toPos - fromPos) * k);
    tr->SetRotation(Quaternion::Lerp(fromRotate, toRotate, t));
    if (t < 1) return;
    // A chase re-aims a finished move every frame and so completes every frame: only the first
    // completion of a move is news.
    if (wasAtEnd) engine::Log::Debug("CameraTrans.UpdateCamSize finish");
    else engine::Log::Info("CameraTrans.UpdateCamSize finish");
    // The flag is cleared before the listeners run, so a listener that calls TransCam starts a new
    // move that stays switched on. The other order would cancel it.
    SetNeedResize(false);
    OnFinishAction.Raise();
    NotificationCenter::getInstance().Notify(NotificationCenter::CAM_FINISH_MOVE);
}

void CameraTrans::_UpdateTrans() {
    engine::Log::Debug("CameraTrans._UpdateTrans needResize={0}", needResize);
    if (needResize) UpdateCamSize();
}

// ResizeTime and NeedResize are registered with their setters, so writes through reflection are
// logged too.
void CameraTrans::Reflect(engine::ClassBuilder<CameraTrans>& c) {
    c.base<engine::Component>()
        .field("currentLerpTime", &CameraTrans::currentLerpTime)
        .field("fromSize", &CameraTrans::fromSize)
        .field("toSize", &CameraTrans::toSize)
        .field("fromPos", &CameraTrans::fromPos)
        .field("toPos", &CameraTrans::toPos)
        .field("fromRotate", &CameraTrans::fromRotate)
        .field("toRotate", &CameraTrans::toRotate)
        .property("ResizeTime", &CameraTrans::ResizeTime, &CameraTrans::SetResizeTime)
        .property("NeedResize", &CameraTrans::NeedResize, &CameraTrans::SetNeedResize)
        .method("TransCam", &CameraTrans::TransCam)
        .event("OnFinishAction", &CameraTrans::OnFinishAction)
        .staticField("thisCamera", &CameraTrans::thisCamera);
}

}  // namespace swish
