#pragma once
// AdaptiveCamera: the game camera of every game scene (on the main camera; a CameraTrans).
//
// Every frame it places the camera for the local player's next shot: it orbits the ring to the
// side the shooting-camera position chooses (the thrower's `camType`) and looks along the
// bisector of player and ring; during a dunk replay it takes the dunk cameras. A thrown special
// ball can switch, by `CamExtraMode`, to an extra view (a fixed view from under the board, or a
// camera that chases the ball); the saved normal pose, projection and size come back after it.
// The framing operations that the modes call when a game starts (AdaptCam, AdaptCamTime,
// AdaptDunk; adaptive_camera_framing.cpp) size the camera so that a ball and the ring fit.
//
// Per frame (LateUpdate, after the figure's animation has moved it):
//   1. a current special ball enters the extra mode (pose, projection and size saved);
//   2. a running move advances (CameraTrans);
//   3. while the extra mode is on, its view follows the ball;
//   4. with nothing else in charge, the shot pose is placed (UpdateCam(-1)); not in reverse
//      play, whose thrower frames each of its balls (AdaptReverse).
// Coordinates are world metres; angles degrees unless named radians; a yaw θ looks along
// (sin θ, 0, cos θ). The fixed points of the special and dunk views assume the court of the game
// scenes: the ring at (0, 3.05, 0), the board towards -x.
#include "src/config/enums.h"
#include "src/game/camera_trans.h"

#include "engine/core/cached_component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace swish {

class Ball;
class BasketballPlayer;
class Dunker;
class ReverseShooter;
class Shooter;

class AdaptiveCamera : public CameraTrans {
public:
    // Which extra view a special ball gets.
    enum class Mode : int32_t { Off = 0, UnderBoard = 1, FollowBall = 2, RandomChoice = 3 };
    using ShootCamPosType = swish::ShootCamPosType;
    // The view type: the shot camera, or a dunk replay camera.
    enum class CamType : int32_t {
        SHOOT = 0, SHOOT_FOLLOW = 1, SHOOT_SIDE = 2, DUNK_BEHIND = 11, DUNK_UNDER_BOARD = 12, DUNK_SIDE = 13
    };

    // The game camera of the scene; none once it is destroyed.
    static inline engine::Ref<AdaptiveCamera> instance;
    // Radians: the direction from the ball to the ring of the last framing operation.
    static inline float _angleShoot = 0;

    // ---- scene values ----
    bool autoAdapt = true;                // place the shot pose every frame
    Mode CamExtraMode = Mode::Off;        // the extra view of a special ball
    float InitCameraY = 0;                // metres: base height of the orthographic framing
    float perspectiveCameraOffsetY = 0;   // metres: extra height of the perspective framing
    float orthMinSize = 4;                // least orthographic size of the framing
    float orthAngleY = 30;                // degrees: yaw tilt of the orthographic framing
    bool enableStable = true;             // ease small corrections instead of snapping

    // ---- state ----
    bool extraMode = false;     // an extra view is on (special ball, or the dunk feature camera)
    float InitCameraFov = 0;    // degrees: the camera's field of view when this was created
    engine::Ref<Shooter> shooter;                // the object "Shooter"; versus turns replace it
    engine::Ref<Dunker> dunker;                  // the object "Dunker"
    engine::Ref<ReverseShooter> reverseShooter;  // the object "ReverseShooter"
    bool adaptNearCam = false;  // a near-basket framing holds the camera (nothing sets it here)
    int32_t randomInt = 0;      // RandomChoice: 1 = under-board view, else the chase
    // The saved normal pose GoToNormal restores; taken from the camera when this is created.
    engine::Vector3 lastPos;
    engine::Quaternion lastRot;
    float lastFov = 0;
    engine::Vector3 lastCamPos;     // camera position at the previous placement
    engine::Vector3 playerInitPos;  // the figure's position at the start of the current dunk
    engine::Vector3 ringPos;        // cached position of the current ring
    float _eulerAngleY = 0;         // degrees: yaw of the last framing

    // ---- per-frame placement ----
    // Computes the shot or dunk pose and places it; with time > 0 it starts a move of
    // ResizeTime seconds instead.
    void UpdateCam(float time);
    CamType GetCamType() const;
    // Handlers of the thrower's _OnAddBall and the scene controller's OnPoleReplace.
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnPoleReplace();
    void SetFollowBall();
    // Back to the saved normal pose, projection and field of view; ends the extra mode.
    void GoToNormal();
    void InitState(const engine::Vector3& playerPos) { playerInitPos = playerPos; }
    BasketballPlayer* getPlayerMe() const;
    engine::GameObject* getCurrentBall() const;
    engine::GameObject* getRing() const;

    // ---- framing (adaptive_camera_framing.cpp); each logs and does nothing without instance,
    // a camera or a ring ----
    // Frames ballPos, the ring and the listed objects over timeMs milliseconds (0: at once).
    static void AdaptCam(const engine::Vector3& ballPos, const std::vector<engine::Ref<engine::GameObject>>& allBalls = {},
                         int32_t timeMs = 1000);
    // A move of ResizeTime to the pose; the size clamped to [4 | 3 near the basket, 50]
    // (orthographic) or [3 | 1.5, 70] degrees (perspective).
    static void AdaptCam(float newSize, const engine::Vector3& newPos, const engine::Quaternion& newRotate,
                         bool nearBasket);
    // The same over `time` seconds.
    static void AdaptCamTime(float time, float newSize, const engine::Vector3& newPos,
                             const engine::Quaternion& newRotate);
    // Frames the ring from behind for a dunk at ballPos (field of view 70).
    static void AdaptDunk(const engine::Vector3& ballPos, int32_t timeMs);

    // ---- the reverse game's view (adaptive_camera_reverse.cpp) ----
    // A square-on view of the plane z = 0 in which the player drags the basket: screen right is
    // +x and screen up is +y, as the drag moves it.
    struct ReverseView {
        engine::Vector3 pos;
        engine::Quaternion rot;
        float size = 0;            // field of view (degrees), or orthographic size (metres)
        float metresPerPixel = 0;  // at the ring: a pixel of drag moves the basket this far
    };
    // The view that holds the box [lo, hi] of the plane in the screen's free part, with the
    // ring (a point of the plane) at the depth of its scale, a pixel there covering at least
    // minMetresPerPixel; screen size in pixels.
    static ReverseView ReverseFraming(const engine::Vector2& lo, const engine::Vector2& hi, const engine::Vector2& ring,
                                      float minMetresPerPixel, float screenW, float screenH, bool orthographic);
    // Moves the shared camera to that view over timeMs milliseconds (0: at once); none, logged,
    // without the game camera.
    static std::optional<ReverseView> AdaptReverse(const engine::Vector2& lo, const engine::Vector2& hi,
                                                   const engine::Vector2& ring, float minMetresPerPixel,
                                                   int32_t timeMs);
    // The reverse thrower is the one in play (no normal thrower is): its own view holds the
    // camera, so the shot pose is not placed.
    bool ReversePlay() const;
    // The thrower whose ring, current ball and shooting position the views follow: the first of
    // the normal thrower, the dunker and the reverse thrower whose object is active (a campaign
    // level hides those it does not play with), else the first the scene has.
    enum class Thrower : int32_t { None, Normal, Dunk, Reverse };
    Thrower InPlay() const;

    // The pose of one placement: camera point, look point, field of view, and whether the
    // placement applies (a dunk camera too close to the ring keeps its pose).
    struct Pose {
        engine::Vector3 camPos, lookAt;
        float fov = 0;
        bool apply = false;
        bool exact = false;  // placed as computed each frame, without the still camera's easing
    };
    // The pose of a view type for the watched point p (shot rule: the thrower's position type).
    Pose ComputePose(CamType type, const engine::Vector3& p) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<AdaptiveCamera>& c);

private:
    void Subscribe();
    void EnterExtraMode(Ball& ball);
    void UpdateExtraView();
    void UpdateUnderBoardCam();
    void UpdateFollowBallCam();
    void SaveProjection();
    void RestoreProjection();
    void ApplyPose(const Pose& pose, float time);
    Pose ShotPose(const engine::Vector3& p) const;
    Ball* CurrentBallComp() const;
    ShootCamPosType ShootPos() const;
    engine::Routine _AdaptCam(engine::Vector3 ballPos, std::vector<engine::Ref<engine::GameObject>> allBalls,
                              int32_t timeMs);

    // The shot pose is a pure function of the thrower's position type, the watched point and
    // the ring: the last one is kept with what it was computed from.
    struct ShotMemo {
        bool valid = false;
        ShootCamPosType P = ShootCamPosType::MIDDLE;
        engine::Vector3 p, ring;
        Pose pose;
        float alpha = 0;
    };
    static Pose ComputeShotPose(ShootCamPosType P, const engine::Vector3& p, const engine::Vector3& ring, float& alpha);
    // A still placement that moved nothing (its pose, and the camera's rotation and position as
    // it found and left them, with lastCamPos there too): while all of that holds, placing the
    // same pose again moves nothing either.
    struct StillMemo {
        bool valid = false;
        engine::Vector3 camPos, lookAt, pos;
        engine::Quaternion rot;
    };
    bool StillHolds(const Pose& pose, engine::Transform* t);

    mutable ShotMemo shot_;
    StillMemo still_;
    mutable engine::CachedComponent<Ball> ball_;  // of the current ball object
    // The projection and size before the extra mode made the camera perspective.
    bool projectionSaved_ = false;
    bool savedOrthographic_ = false;
    float savedOrthoSize_ = 0;
};

}  // namespace swish
