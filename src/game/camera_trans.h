#pragma once
// CameraTrans: the base of the camera objects that move the scene's one driven camera smoothly to
// a new pose: a size (orthographic size, or vertical field of view in degrees), a world position
// and a world rotation, blended linearly over `resizeTime` seconds of REAL time (slow motion and a
// paused time scale do not slow a move). A move started while another runs replaces it from where
// the camera is; only a move that reaches its end reports, first through `OnFinishAction`, then
// through the bus event "cam_finish_move".
//
// The base has no per-frame step: a derived class calls `_Awake()` when created (it makes this
// object's camera the shared `thisCamera`) and `_UpdateTrans()` once per frame. Handlers of
// `OnFinishAction` run inside that step and may start the next move.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
}

namespace swish {

class CameraTrans : public engine::Component {
public:
    // The camera every move drives: the camera on the object of the CameraTrans that last ran
    // _Awake. None until one has.
    static inline engine::Ref<engine::Camera> thisCamera;

    float currentLerpTime = 0;  // real seconds into the current move, at most resizeTime
    float resizeTime = 1;       // seconds a move lasts (property ResizeTime); must be > 0
    bool needResize = false;    // a move is running (property NeedResize)
    // Start and target of the move. A derived class may rewrite the targets of a running move,
    // or all of them, and set NeedResize itself instead of calling TransCam.
    float fromSize = 0, toSize = 0;  // orthographic size or field of view (degrees)
    engine::Vector3 fromPos, toPos;  // world position, metres
    engine::Quaternion fromRotate, toRotate;
    engine::Event<> OnFinishAction;  // a move reached its end

    float ResizeTime() const { return resizeTime; }
    void SetResizeTime(float seconds);
    bool NeedResize() const { return needResize; }
    void SetNeedResize(bool on);

    // Starts a move of thisCamera from its current pose to the given one (logs and does nothing
    // without a camera).
    void TransCam(float newSize, const engine::Vector3& newPos, const engine::Quaternion& newRotate);

    // The size the camera shows now: orthographic size or field of view.
    static float CameraSize(const engine::Camera& cam);
    static void SetCameraSize(engine::Camera& cam, float size);

    static void Reflect(engine::ClassBuilder<CameraTrans>& c);

protected:
    void _Awake();
    void _UpdateTrans();
    // Advances the current move by one frame of real time.
    void UpdateCamSize();
};

}  // namespace swish
