#pragma once
// Dunker: the thrower of dunks (dunk contest, dunk mini-game, campaign dunk levels). Given an
// approach angle and a dunk id it places the figure 7.03 m (14.06 m for the long run-ups 201 and
// 202) from the ring, puts a ball in its hand and plays the dunk animation, whose events drive
// the play: an aim window in near-frozen time (scale 0.01, 3 s of real time), the featured
// camera, the release at the rim (earlier the worse the aim), the ring pulled down by the hanging
// figure and the announced result. A dunk can then be replayed under other cameras at 0.7.
//
// Calling order (the dunk mode): ResetDunk; spawnBall(angle); StartDunk(id); ... _OnDunkFinish;
// per replay camera: Recap(type), StartDunk(id), ... _OnDunkFinish; finally EndRecap.
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/physics/cloth.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine

namespace swish {

class AimMeter;
class BasketballPlayer;
struct BallResultData;

// One dunk of the mini-game's journal: the thrower's shot record, {"angle", "power_x", "power_z"}.
using DunkData = ShootData;

class Dunker : public engine::Component {
public:
    enum class DunkState : int32_t { INIT = 0, DUNK = 1, RECAP = 2, END = 3 };
    // The phase of the current dunk.
    enum class DunkActionState : int32_t {
        START = 0, PRE_AIM = 1, AIM = 2, END_AIM = 3, CONTACT = 4, CONTACT_END = 5, FINISH = 6
    };

    static constexpr float AimWindowSeconds = 3;     // real seconds to press
    static constexpr float AimTimeScale = 0.01f;     // time scale of the aim window
    static constexpr float RecapTimeScale = 0.7f;    // time scale of a replay
    static constexpr float RunUp = 7.03f;            // metres from the ring's ground point
    static constexpr float LongRunUp = 14.06f;       // dunks 201 and 202

    // The last created dunker; none once it is destroyed.
    static inline engine::Ref<Dunker> instance;

    // ---- scene values ----
    int64_t uid = 0;                            // passed with the add-ball events
    engine::Ref<engine::Cloth> net;             // the ring's net (rebound with ring)
    engine::Ref<engine::GameObject> ring;       // the pole's ring; carries a hinge joint with a spring
    std::shared_ptr<engine::Template> BallPrefab;  // the ball template handed out
    engine::Ref<AimMeter> aimMeter;
    engine::Ref<engine::GameObject> aimCdNode;  // countdown ring of the aim window (AimHintCd)
    engine::Vector3 newBallPosition;            // where a supplied ball waits before the hand
    bool showGuide = false;                     // show the tutorial hand when the window opens

    // ---- state ----
    engine::Vector3 dunkDire;  // 5 x the unit horizontal vector from the ball to the ring
    AdaptiveCamera::CamType _recapCam = AdaptiveCamera::CamType::DUNK_BEHIND;
    std::vector<engine::Ref<engine::GameObject>> Balls;  // the pool
    int32_t nextBallId = 1;
    engine::Ref<engine::GameObject> currentBall;  // the ball of the current dunk
    engine::Ref<engine::Rigidbody> ballRigidbody;
    bool isPressed = false;
    bool isBallThrown = false;
    std::vector<engine::ClothSphereColliderPair> colPair;  // 5 slots shared with the net
    engine::Ref<engine::GameObject> SpawnedObjects;        // parent of the pool, layer 2
    bool needBall = false;
    DunkState state = DunkState::INIT;
    DunkActionState actionState = DunkActionState::START;
    int32_t _dunkId = 0;
    int32_t aimIdx = 0;                       // aim windows closed so far
    std::vector<engine::Vector3> aimOffsets;  // error offset of each aim of the current ball
    std::vector<float> aimErrors;             // |error| of each aim of the current ball
    engine::Vector3 _dunkPos;                 // the current ball's position, each frame
    engine::Vector3 ringPos0;                 // ring position when the ball was requested
    engine::Quaternion ringRot0;              // and its rotation: the pose it springs back to
    engine::Vector3 playerRingPos0;           // the figure's ringTrans when the window opened
    engine::Ref<BasketballPlayer> player;     // the scene controller's figure
    engine::Vector3 ringPosGround;            // (ring x, 0, ring z)
    engine::Vector3 ringPosGroundAim{-RunUp, 0, 0};  // the ring's ground point in the figure's frame
    float _angle = 180;                       // degrees: approach angle
    bool _goal = false, _fail = false;
    float aimErr = 0;                         // the error of the release, kept for the replays
    engine::Vector3 errOffset;                // the offset of the release, kept for the replays

    // ---- events ----
    engine::Event<int64_t, engine::GameObject*> _OnAddBall;  // this dunker's
    static inline engine::Event<int64_t, engine::GameObject*> OnAddBall;
    static inline engine::Event<float> _OnPreAim;           // countdown seconds (3)
    static inline engine::Event<engine::Vector3> _OnStartAim;  // dunkDire
    static inline engine::Event<> _OnTouching;
    static inline engine::Event<> _OnEndAim;
    static inline engine::Event<> _OnFailAim;
    static inline engine::Event<> _OnDunkFinish;

    // ---- called by the scene controllers ----
    void spawnBall(float angle);
    void StartDunk(int32_t dunkId);
    void ResetDunk();
    void HideAimMeter();
    void Recap(AdaptiveCamera::CamType type);
    void EndRecap();
    // The replay's slow motion is over (a skip or the replays' end): the wanted scale is 1 again,
    // also for the resume after a pause, and a replay not yet set off stays still.
    void EndSlowMotion();
    void resetCurrentBallIfNotThrow();

    bool IsRecap() const { return state == DunkState::RECAP; }
    AdaptiveCamera::CamType RecapCam() const { return _recapCam; }
    DunkState State() const { return state; }
    DunkActionState ActionState() const { return actionState; }
    int32_t AimIdx() const { return aimIdx; }
    const std::vector<float>& AimErrors() const { return aimErrors; }
    BasketballPlayer* Player() const;
    bool IsGoal() const { return _goal; }
    bool IsFail() const { return _fail; }
    // Where the ring's ground point lies in the figure's frame at the start of that dunk.
    static engine::Vector3 RingPosGroundAim(int32_t dunkId);
    engine::Vector3 RingPosGroundAim() const { return RingPosGroundAim(_dunkId); }

    // ---- the figure's dunk events ----
    void PrepareAim();
    void FeatureCam();
    void dunkRelease(float errLimit, float forceMul);
    void dunkReleaseEnd();
    void DunkActionEnd() {}
    void DunkEnd();
    void Goal(BallResultData data);
    void Fail(BallResultData data);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    static void Reflect(engine::ClassBuilder<Dunker>& c);

private:
    bool Playing() const;
    void EndAim();
    void FailAim();
    void PoolBall();
    void UseBall(engine::GameObject* ball);
    void AddBallCollider2Net(engine::GameObject* ball);
    void SetPlayerTrans();
    void SetRingSpring(bool on);
    void FollowFigure();
    // Without a hinge spring of its own the ring is eased back to its rest pose.
    engine::Routine RingBack();
    void InputStep();
    // The time scale the dunk wants; written while play runs and again on the first playing
    // frame after a pause (the pause owns the scale meanwhile).
    void SetScale(float scale);
    engine::Routine StartRoutine_(float t);
    engine::Routine AimWindowTimer(int32_t idx);
    engine::Routine FeatureCamRoutine();
    engine::Routine DunkEndRoutine();

    engine::RoutineHandle startRoutine_;  // the pending start of the current dunk or replay
    float wantedScale_ = 1;
    bool wasPlaying_ = false;
    bool firstRunDone_ = false;
};

}  // namespace swish
