#pragma once
// BasketballPlayer: the animated player figure. It feeds requested animation states to its
// animator one at a time (PushState), learning which state was really reached from clip events
// (EventStateStart); carries the ball in hand; walks to a spot; and forwards its clips' shot
// events to its thrower, its dunk events to class-level listeners and its pick-up grab to the
// event bus. PlayerAnimation sets the playback speed of shot, shot-end and pick states.
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace swish {

class Shooter;

// The figure's animation states; also the values of the animator's integer "state".
enum class BPlayerState : int32_t {
    Idle = 0, IdleWithBall = 1, ReceiveBall = 2, ShootStand = 5, FreeThrowStand = 6,
    Walk = 10, WalkWithBall = 11, Run_1 = 21, Run_2 = 22, Run_3 = 23, Run_4 = 24,
    Dribble = 30, Dribble_1 = 31, Dribble_2 = 32, Dribble_3 = 33, Dribble_4 = 34,
    IdleWithBall_1 = 101,
};
std::string BPlayerStateName(BPlayerState s);

enum class PlayerBallPosType : int32_t { None = 0, LeftHand = 1, RightHand = 2 };

class BasketballPlayer : public engine::Component {
public:
    static constexpr const char* StateNameShootStand = "shoot_stand";
    using MoveEndAction = std::function<void(BasketballPlayer*)>;

    BPlayerState playerState = BPlayerState::Idle;  // last reported by EventStateStart
    std::vector<BPlayerState> stateQueue;           // requested, not yet sent
    BPlayerState expectedState = BPlayerState::Idle;
    bool reachedExpectedState = true;
    float moveSpeed = 0;       // m/s, set whenever a state is reached
    bool finishedMove = true;
    engine::Vector3 moveDstPos;  // height always 0
    bool useMoveDstRotation = false;
    engine::Vector3 moveDstDire;
    engine::Ref<Shooter> shooter;
    engine::Ref<engine::Transform> ballTrans;   // ball marker while the pos type is None
    engine::Ref<engine::Transform> playerTrans, boneHead, lookAt, ringTrans;
    std::vector<engine::Ref<engine::Transform>> leftHandJoints, rightHandJoints;  // at least 4 each
    engine::Ref<engine::GameObject> ballInHand;
    bool shooting = false;  // from an accepted StartShootBall until one frame end after EventEndShoot
    engine::Ref<engine::GameObject> newBallPending;  // handed over during a shot, kept hidden
    PlayerBallPosType ballPosType = PlayerBallPosType::None;
    int32_t shootEndNext = 0;  // sent as "shoot_end_next" when the ball leaves the hand

    // Class-level events shared by every figure of a scene.
    static inline engine::Event<BasketballPlayer*> OnMoveEnd;  // handlers dropped after the call
    static inline engine::Event<> OnDunkPrepareAim, OnDunkFeatureCam, OnDunkReleaseEnd, OnDunkActionEnd, OnDunkEnd;
    static inline engine::Event<float, float> OnDunkRelease;  // errLimit, forceMul

    void PushState(BPlayerState state);
    void ForceSetState(const std::string& stateName);
    void AnimatorPlayIdle();
    void AnimatorSetInteger(const std::string& name, int32_t value);
    void AnimatorSetTrigger(const std::string& name);
    void PickBallRight();
    bool StartShootBall();
    void SetBallInHand(engine::GameObject* ball, bool setPlayerPos);
    void _SetBallInHand(engine::GameObject* ball, bool setPlayerPos);
    void UpdateBallPos();
    void SetBallPos(const engine::Vector3& p);
    void SetPosition(const engine::Vector3& p);
    void WalkTo(const engine::Vector3& dst, MoveEndAction callback = {});
    void WalkTo(const engine::Vector3& dst, const engine::Vector3& dir, MoveEndAction callback = {});
    std::string uidStr() const;
    BPlayerState State() const { return playerState; }
    PlayerBallPosType BallPosType() const { return ballPosType; }
    void SetBallPosType(PlayerBallPosType t);
    void SetAnimatorSpeed(float speed);
    static engine::Vector3 AdjustDire(const engine::Vector3& dir);
    engine::Animator* animator() const { return GetComponent<engine::Animator>(); }

    // ---- animation-event entry points ----
    void EventStateStart(BPlayerState state);
    void EventIdleEnd();
    void EventBallHitGround();
    void EventPickBallGrab();
    void EventFinishPickBall();
    void EventBallPosType(PlayerBallPosType t);
    void EventShootJump();
    void EventShootBall();
    void EventEndShoot();
    void EventDunkPrepareAim();
    void EventDunkFeatureCam();
    void EventDunkRelease(float errLimit);
    void EventDunkReleaseEnd();
    void EventDunkActionEnd();
    void EventDunkEnd();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(engine::ClassBuilder<BasketballPlayer>& c);

private:
    void QueueStep();
    void WalkStep();
    void EndMove();
    void FaceYaw(const engine::Vector3& dir);
    engine::Routine EndShootRoutine();
    int moveCallbackSeq_ = 0;
};

// Sets the figure's playback speed when a shot ("shoot_" + id), shot-end ("shoot_end_" + id) or
// pick-up state is entered, id being the animator's "shoot_id"; 1.0 for any other state.
class PlayerAnimation : public engine::Component, public engine::AnimatorStateListener {
public:
    static constexpr const char* ParamShootId = "shoot_id";
    static constexpr const char* StateNamePrefixShoot = "shoot_";
    static constexpr const char* StateNamePrefixShootEnd = "shoot_end_";
    static constexpr const char* StateNamePickBallRight = "pick_ball_right";
    static constexpr const char* StateNamePickBallLeft = "pick_ball_left";
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
    static void Reflect(engine::ClassBuilder<PlayerAnimation>& c);
};

}  // namespace swish
