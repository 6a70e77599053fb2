#pragma once
// RotateAndLook: the home camera (a CameraTrans on the main camera of "Menu"). It swings slowly
// round a centre on the stage and turns toward it, easing between the normal home view
// (`rotatePos`) and the garage and single-mode view (`rotatePosGarage`).
//
// The swing, each frame after a running camera move has advanced (nothing while a move runs or
// while `autoRotate` is off):
//   1. the target is `rotatePosGarage` while the home menu is in its garage (EDIT) or
//      single-mode (SINGLE) screen, else `rotatePos`;
//   2. the yaw bounces between YAW_MIN and YAW_MAX degrees: above the maximum while turning
//      clockwise the swing turns anticlockwise, below the minimum it turns clockwise again;
//   3. the eased centre `rotPos` moves a tenth of the way to the target;
//   4. the camera turns round `rotPos` about the vertical by `speed` x frame time degrees;
//   5. the look point `lootAtPos` eases a tenth of the way to the camera's new position plus
//      (target - its position before the turn) turned LOOK_AHEAD_DEGREES about the vertical, and
//      the camera looks at it.
// The swing starts when the camera is created (StartRotate(-1)) and again after the showcase
// leaves its focus (StartRotate(1): a camera move back to the start position first). The free
// throw practice disables this component and frames through AdaptiveCamera instead.
#include "src/game/camera_trans.h"

#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace swish {

class RotateAndLook : public CameraTrans {
public:
    static constexpr float YAW_MIN = 255;            // degrees; the swing turns clockwise below it
    static constexpr float YAW_MAX = 285;            // degrees; the swing turns anticlockwise above it
    static constexpr float LOOK_AHEAD_DEGREES = 9;   // the look point leads the centre by this much
    static constexpr float EASE = 0.1f;              // share of the way the centre and look point move a frame

    engine::Ref<engine::Transform> rotatePos;        // centre of the swing in the normal home view
    engine::Ref<engine::Transform> rotatePosGarage;  // centre in the garage and single-mode views
    float speed = 10;                                // degrees per second of scaled time
    bool clockwise = true;                           // the current direction
    bool autoRotate = false;                         // the swing runs
    engine::Vector3 startPos;                        // world position when created, metres
    engine::Vector3 rotPos;                          // the eased centre, metres
    engine::Vector3 lootAtPos;                       // the eased look point, metres

    // Starts the swing: at once, looking at the start look point, when time is 0 or less; else
    // after a camera move (of the move's own duration) back to the start position. Logs and does
    // nothing while the swing runs.
    void StartRotate(float time);
    // Stops the swing, and a pending start after a camera move (the showcase's focus).
    void StopRotate();
    // The finish handler of the move StartRotate began: the swing runs, the handler detaches.
    void _StartRotateCb();

    void Awake() override;
    void LateUpdate() override;
    static void Reflect(engine::ClassBuilder<RotateAndLook>& c);

private:
    engine::Vector3 Target() const;
    void Swing();
};

}  // namespace swish
