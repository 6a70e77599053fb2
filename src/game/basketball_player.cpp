/*
 * Runs a basketball figure: its animation states, its walking and the ball it holds. Requested
 * states wait in stateQueue; Update sends the next one to the animator once the animation events
 * report the previous one as reached, then moves the figure if it is walking. LateUpdate places
 * the held ball at a hand or at ballTrans. Animation events also drive the shot through the
 * Shooter and raise the dunk events. The flag shooting links shot and ball: while it is set, a new
 * ball waits in newBallPending until EndShootRoutine hands it over.
 */
#include "src/game/basketball_player.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/common_util.h"
#include "src/game/adaptive_camera.h"
#include "src/game/game_sound.h"
#include "src/game/shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/view/renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// The switch has no default, so a compiler can warn when a new enumerator lacks a name.
std::string BPlayerStateName(BPlayerState s) {
    switch (s) {
        case BPlayerState::Idle: return "Idle";
        case BPlayerState::IdleWithBall: return "IdleWithBall";
        case BPlayerState::ReceiveBall: return "ReceiveBall";
        case BPlayerState::ShootStand: return "ShootStand";
        case BPlayerState::FreeThrowStand: return "FreeThrowStand";
        case BPlayerState::Walk: return "Walk";
        case BPlayerState::WalkWithBall: return "WalkWithBall";
        case BPlayerState::Run_1: return "Run_1";
        case BPlayerState::Run_2: return "Run_2";
        case BPlayerState::Run_3: return "Run_3";
        case BPlayerState::Run_4: return "Run_4";
        case BPlayerState::Dribble: return "Dribble";
        case BPlayerState::Dribble_1: return "Dribble_1";
        case BPlayerState::Dribble_2: return "Dribble_2";
        case BPlayerState::Dribble_3: return "Dribble_3";
        case BPlayerState::Dribble_4: return "Dribble_4";
        case BPlayerState::IdleWithBall_1: return "IdleWithBall_1";
    }
    // Reached only by a value outside the enumerators, which then shows up as its number.
    return std::to_string(static_cast<int32_t>(s));
}

namespace {

// Speeds are units per second, since WalkStep multiplies them by the frame time. States not named
// here, such as the idle ones and plain Dribble, give 0.
float SpeedOfState(BPlayerState s) {
    switch (s) {
        case BPlayerState::Walk:
        case BPlayerState::WalkWithBall:
        case BPlayerState::Run_1:
        case BPlayerState::Dribble_1: return 1;
        case BPlayerState::Run_2:
        case BPlayerState::Dribble_2: return 2;
        case BPlayerState::Run_3:
        case BPlayerState::Dribble_3: return 5;
        case BPlayerState::Run_4:
        case BPlayerState::Dribble_4: return 10;
        default: return 0;
    }
}

std::string JoinQueue(const std::vector<BPlayerState>& q) {
    std::string out;
    for (std::size_t i = 0; i < q.size(); ++i) {
        if (i) out += ",";
        out += BPlayerStateName(q[i]);
    }
    return out;
}

// Yaw is measured from +z towards +x and ignores height: (0,0,1) gives 0 degrees and (1,0,0) gives
// 90. A zero vector gives 0.
Quaternion LookYaw(const Vector3& lookDir) {
    float yaw = std::atan2(lookDir.x, lookDir.z) * engine::Mathf::Rad2Deg;
    return Quaternion::Euler(0, yaw, 0);
}

}  // namespace

// Usable in logs before a shooter is set; -1 is also the uid that EventPickBallGrab sends in that
// case.
std::string BasketballPlayer::uidStr() const { return shooter ? std::to_string(shooter->uid) : std::string("-1"); }

// A quarter turn about the vertical, applied to a direction before LookYaw so that the model's own
// facing lines up with it. _SetBallInHand writes the same turn as + 90 on its yaw; the two have to
// change together.
Vector3 BasketballPlayer::AdjustDire(const Vector3& dir) { return Quaternion::AngleAxis(90, Vector3::up()) * dir; }

// ---------------------------------------------------------------------------------------------
// State queue

void BasketballPlayer::PushState(BPlayerState state) {
    // Only the last waiting entry is compared, so Idle, Walk, Idle is kept whole while Idle, Idle
    // shrinks to one. The state already sent to the animator is not in the queue and does not
    // count as a duplicate.
    if (!stateQueue.empty() && stateQueue.back() == state) {
        engine::Log::Debug("[{0}]BasketballPlayer.PushState {1} duplicate", uidStr(), BPlayerStateName(state));
        return;
    }
    engine::Log::Debug("[{0}]BasketballPlayer.PushState {1}, <{2}>", uidStr(), BPlayerStateName(state),
                       JoinQueue(stateQueue));
    stateQueue.push_back(state);
}

void BasketballPlayer::QueueStep() {
    // playerState is what the animation last reported through EventStateStart; expectedState is
    // what was last requested. The speed changes only here, when the two meet, so the figure does
    // not move at walking speed before the walk has begun.
    if (playerState == expectedState && !reachedExpectedState) {
        reachedExpectedState = true;
        engine::Log::Debug("[{0}]BasketballPlayer.Update reached state {1}", uidStr(), BPlayerStateName(playerState));
        moveSpeed = SpeedOfState(playerState);
    }
    // Sends at most one state per frame, and can do so in the frame the previous one was reached.
    // With Idle and Walk queued on an idle figure, the first frame requests Idle, the second finds
    // it reached and requests Walk, and the speed becomes 1 only after the animator reports Walk.
    if (reachedExpectedState && !stateQueue.empty()) {
        expectedState = stateQueue.front();
        stateQueue.erase(stateQueue.begin());
        reachedExpectedState = false;
        engine::Log::Debug("[{0}]BasketballPlayer.Update expect state {1}", uidStr(), BPlayerStateName(expectedState));
        if (auto* a = animator()) a->SetInteger("state", static_cast<int32_t>(expectedState));
    }
}

void BasketballPlayer::ForceSetState(const std::string& stateName) {
    if (auto* a = animator()) a->Play(stateName, 0);
    // Waiting states are dropped, otherwise they would follow and replace the forced one.
    stateQueue.clear();
}

void BasketballPlayer::AnimatorPlayIdle() {
    if (auto* a = animator()) a->Play("idle", 0);
    // Play switches the animation at once; the queued Idle brings the "state" parameter into line
    // afterwards, so the animator is not left with an older request.
    PushState(BPlayerState::Idle);
}

void BasketballPlayer::AnimatorSetInteger(const std::string& name, int32_t value) {
    engine::Log::Debug("[{0}]BasketballPlayer.AnimatorSetInteger {1} {2}", uidStr(), name, value);
    if (auto* a = animator()) a->SetInteger(name, value);
}

void BasketballPlayer::AnimatorSetTrigger(const std::string& name) {
    engine::Log::Debug("[{0}]BasketballPlayer.AnimatorSetTrigger {1}", uidStr(), name);
    if (auto* a = animator()) a->SetTrigger(name);
}

// EventEndShoot clears shooting only at the end of the frame, so a ball given in this same frame
// still waits in newBallPending and is placed by EndShootRoutine.
void BasketballPlayer::PickBallRight() {
    // The pick leaves the shot from any state, before the shot's end state can end it: a shot
    // still playing ends here, so the picked ball is not held back for it.
    if (shooting) EventEndShoot();
    AnimatorSetTrigger("pick_ball_right");
}

bool BasketballPlayer::StartShootBall() {
    engine::Animator* a = animator();
    // A shot already plays: the shot state, or its variant of the current "shoot_id".
    if (a) {
        const auto state = a->GetCurrentAnimatorStateInfo(0);
        // With "shoot_id" 3 the variant's name is the prefix followed by 3.
        const std::string variant =
            PlayerAnimation::StateNamePrefixShoot + std::to_string(a->GetInteger(PlayerAnimation::ParamShootId));
        if (state.IsName("shoot") || state.IsName(variant)) return false;
    }
    // From here until EndShootRoutine, SetBallInHand holds new balls back. The flag is set even
    // without an animator.
    shooting = true;
    if (a) a->SetTrigger("shoot");
    // Queued so that the figure's requested state is Idle once the shot is over.
    PushState(BPlayerState::Idle);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Ball in hand

void BasketballPlayer::SetBallInHand(GameObject* ball, bool setPlayerPos) {
    // One ball can wait at a time: a later call replaces the waiting one, and null leaves none.
    // setPlayerPos is not stored, as the routine that ends the shot passes true.
    if (shooting) {
        // Wait hidden until the shot ends.
        newBallPending = ball;
        if (ball) ball->SetActive(false);
        return;
    }
    _SetBallInHand(ball, setPlayerPos);
}

// Does the handover itself, without looking at shooting; EndShootRoutine calls it directly for the
// waiting ball. A null ball empties the hand, and the camera's extraMode is switched off in that
// case too.
void BasketballPlayer::_SetBallInHand(GameObject* ball, bool setPlayerPos) {
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->extraMode = false;
    // Compared before ballInHand is overwritten. A different ball starts with None and so sits at
    // ballTrans until an animation event names a hand; giving the same ball again keeps its hand.
    if (ball != ballInHand.get()) SetBallPosType(PlayerBallPosType::None);
    ballInHand = ball;
    if (!ball) return;
    ball->SetActive(true);
    engine::Transform* t = transform();
    Vector3 pos = t->position();
    // The ball's x and z at the figure's own height, so the distance below is purely horizontal.
    Vector3 under(ball->transform()->position().x, pos.y, ball->transform()->position().z);
    // A figure at (1,0,0) with the ball at (2,1,0) is 1 away and moves to (2,0,0); with the ball
    // at x = 1.3 it would stay.
    if (setPlayerPos && shooter && Vector3::Distance(pos, under) > 0.5f) {
        t->SetPosition(under);
        // The yaw towards the ring has to start from the new place.
        pos = under;
    }
    if (shooter && shooter->Ring()) {
        Vector3 r = shooter->Ring()->transform()->position();
        // A ring straight ahead along +z gives atan2 = 0 and so a yaw of 90, the quarter turn that
        // AdjustDire also makes.
        float yaw = 90 + std::atan2(r.x - pos.x, r.z - pos.z) * engine::Mathf::Rad2Deg;
        t->SetRotation(Quaternion::Euler(0, yaw, 0));
    }
    // Places the ball now instead of waiting for the next LateUpdate.
    UpdateBallPos();
    game_sound::PlayRandom(&SoundController::ballReceives, 1);
}

void BasketballPlayer::UpdateBallPos() {
    GameObject* ball = ballInHand.get();
    if (!ball) return;
    if (ballPosType == PlayerBallPosType::LeftHand || ballPosType == PlayerBallPosType::RightHand) {
        auto& joints = ballPosType == PlayerBallPosType::LeftHand ? leftHandJoints : rightHandJoints;
        // An incomplete set of joints leaves the ball where it is; it does not fall back to
        // ballTrans.
        if (joints.size() < 4 || !joints[0] || !joints[1] || !joints[2] || !joints[3]) return;
        Vector3 j0 = joints[0]->position(), j1 = joints[1]->position(), j2 = joints[2]->position(),
                j3 = joints[3]->position();
        // The first three joints span the plane of the hand, and the ball sits off that plane
        // along its normal.
        Vector3 n = CommonUtil::perpendicular(j0, j1, j2);
        // The normal can point to either side, and the fourth joint decides which is wanted. If n
        // is (0,1,0) and j3 lies 0.02 below j1, the dot product is -0.02, n flips to (0,-1,0) and
        // the ball goes below j0.
        if (Vector3::Dot(j3 - j1, n) < 0) n = n * -1.f;
        ball->transform()->SetPosition(j0 + n * 0.13f);
    } else if (ballTrans) {
        ball->transform()->SetPosition(ballTrans->position());
    }
}

void BasketballPlayer::SetBallPos(const Vector3& p) {
    // Lasts only until the next LateUpdate if UpdateBallPos finds a hand or ballTrans to follow.
    if (ballInHand) ballInHand->transform()->SetPosition(p);
}

void BasketballPlayer::SetPosition(const Vector3& p) {
    engine::Log::Debug("[{0}]BasketballPlayer.SetPosition {1}", uidStr(), p);
    transform()->SetPosition(p);
}

void BasketballPlayer::SetBallPosType(PlayerBallPosType t) {
    engine::Log::Debug("[{0}]BasketballPlayer.BallPosType {1}", uidStr(), static_cast<int32_t>(t));
    // Only records the choice; UpdateBallPos moves the ball when it next runs.
    ballPosType = t;
}

void BasketballPlayer::SetAnimatorSpeed(float speed) {
    engine::Log::Debug("[{0}]BasketballPlayer.SetAnimatorSpeed {1}", uidStr(), speed);
    // Not permanent: PlayerAnimation::OnStateEnter writes the same speed whenever it handles a
    // state entry.
    if (auto* a = animator()) a->speed = speed;
}

// ---------------------------------------------------------------------------------------------
// Walking

void BasketballPlayer::WalkTo(const Vector3& dst, MoveEndAction callback) {
    engine::Log::Info("[{0}]BasketballPlayer.WalkTo {1}", uidStr(), dst);
    useMoveDstRotation = false;
    // Height is dropped, so the walk ends at y = 0: a target of (3, 1.2, 4) becomes (3, 0, 4).
    moveDstPos = Vector3(dst.x, 0, dst.z);
    finishedMove = false;
    // Idle goes first so that the walk starts from a settled state. The figure moves only once the
    // animation reports Walk, see WalkStep.
    PushState(BPlayerState::Idle);
    PushState(BPlayerState::Walk);
    // A walk starts with empty hands: the held ball is destroyed, not put down, so callers must
    // not use it afterwards.
    if (ballInHand) {
        engine::Destroy(ballInHand.get());
        ballInHand = nullptr;
    }
    // The running number gives every callback a name of its own, so that a new one is not taken
    // for an earlier one.
    if (callback) OnMoveEnd.Add(this, "walk" + std::to_string(++moveCallbackSeq_), std::move(callback));
}

void BasketballPlayer::WalkTo(const Vector3& dst, const Vector3& dir, MoveEndAction callback) {
    // Has to come first, because the plain WalkTo clears useMoveDstRotation.
    WalkTo(dst, std::move(callback));
    moveDstDire = dir;
    useMoveDstRotation = true;
}

void BasketballPlayer::FaceYaw(const Vector3& dir) { transform()->SetRotation(LookYaw(AdjustDire(dir))); }

void BasketballPlayer::WalkStep() {
    // finishedMove matters because playerState stays Walk until the animator reports the next
    // state; without it EndMove would run again in those frames.
    if (playerState != BPlayerState::Walk || finishedMove) return;
    engine::Transform* t = transform();
    Vector3 d = moveDstPos - t->position();
    float step = moveSpeed * engine::Time::deltaTime();
    engine::Log::Debug("[{0}]BasketballPlayer.Update walk vec {1} step {2}", uidStr(), d, step);
    // Less than one step is left, so the figure snaps to the target and cannot overshoot. At speed
    // 1 and a 0.02 s frame the step is 0.02, and a remaining 0.015 ends the walk. Squares are
    // compared to save the root.
    if (d.sqrMagnitude() < step * step) {
        EndMove();
        return;
    }
    // 0.04 is 0.2 squared: over the last 0.2 units the figure already turns to the requested final
    // direction while still moving towards the target.
    Vector3 faceDir = (d.sqrMagnitude() < 0.04f && useMoveDstRotation) ? moveDstDire : d;
    Quaternion target = LookYaw(AdjustDire(faceDir));
    Quaternion cur = t->rotation();
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // removed.
    float dot = std::abs(Quaternion::Dot(cur, target));
    // The dot product is the cosine of half the angle between the rotations: 0.7071 gives 2 * 45 =
    // 90 degrees. min keeps rounding above 1 out of acos, which would return NaN.
    float a = dot > 0.999999f ? 0.f : 2 * std::acos(std::min(dot, 1.f)) * engine::Mathf::Rad2Deg;
    Quaternion next = target;
    // Limits the turn to about 10 degrees a frame: with 90 degrees to go the blend factor is 10 /
    // 90 = 0.11. Smaller angles are taken in one go, which also keeps a near-zero a out of the
    // division. Blending shortens the quaternion, hence the normalising.
    if (a >= 10) next = Quaternion::LerpUnclamped(cur, target, 10 / a).normalized();
    t->SetRotation(next);
    // Normalising needs a direction; with no distance left the figure stays where it is.
    if (d.magnitude() > 0.00001f) t->SetPosition(t->position() + d.normalized() * step);
    engine::Log::Debug("[{0}]BasketballPlayer.Update walk position={1} rotate={2}", uidStr(), t->position(),
                       t->eulerAngles());
}

void BasketballPlayer::EndMove() {
    // Removes the remainder of less than a step, so the figure stands exactly on the target before
    // the callbacks run.
    transform()->SetPosition(moveDstPos);
    finishedMove = true;
    if (useMoveDstRotation) {
        useMoveDstRotation = false;
        // WalkStep may have had too few frames to complete the turn, so the final direction is set
        // outright.
        FaceYaw(moveDstDire);
    }
    PushState(BPlayerState::Idle);
    if (OnMoveEnd.HandlerCount() > 0) {
        OnMoveEnd.Raise(this);
        OnMoveEnd.Clear();  // one-shot callbacks
    }
}

// ---------------------------------------------------------------------------------------------
// Frame

void BasketballPlayer::Start() {
    // ballTrans serves only as a position for UpdateBallPos, so the model on it is hidden.
    if (ballTrans)
        if (auto* r = ballTrans->gameObject()->GetComponent<engine::Renderer>()) r->SetEnabled(false);
}

void BasketballPlayer::OnEnable() { engine::Log::Debug("[{0}]BasketballPlayer.OnEnable", uidStr()); }
void BasketballPlayer::OnDisable() { engine::Log::Debug("[{0}]BasketballPlayer.OnDisable", uidStr()); }

void BasketballPlayer::Update() {
    // Runs before WalkStep so that a state reached in this frame already has its speed when the
    // step is computed.
    QueueStep();
    WalkStep();
}

// Placed after Update so that the ball follows the position WalkStep gave the figure in the same
// frame.
void BasketballPlayer::LateUpdate() { UpdateBallPos(); }

// ---------------------------------------------------------------------------------------------
// Animation events

void BasketballPlayer::EventStateStart(BPlayerState state) { playerState = state; }
void BasketballPlayer::EventIdleEnd() { engine::Log::Debug("[{0}]BasketballPlayer.EventIdleEnd", uidStr()); }
void BasketballPlayer::EventBallHitGround() { game_sound::PlayRandom(&SoundController::ballImpactFloor, 1); }

void BasketballPlayer::EventPickBallGrab() {
    GenericDictionary bag;
    bag.Add<int64_t>("uid", shooter ? shooter->uid : int64_t{-1});
    NotificationCenter::getInstance().Notify(NotificationCenter::PICK_BALL_GRAB, bag);
}

void BasketballPlayer::EventFinishPickBall() {
    // Clears a pick trigger that no transition has consumed, which could otherwise start a second
    // pick later.
    if (auto* a = animator()) {
        a->ResetTrigger("pick_ball_right");
        a->ResetTrigger("pick_ball_left");
    }
}

void BasketballPlayer::EventBallPosType(PlayerBallPosType t) { SetBallPosType(t); }

void BasketballPlayer::EventShootJump() {
    if (shooter) shooter->shootJumped();
}

void BasketballPlayer::EventShootBall() {
    if (shooter) shooter->shootBall();
    // Read after shootBall, so a shootEndNext set during the release is the one that reaches the
    // animator.
    if (auto* a = animator()) a->SetInteger("shoot_end_next", shootEndNext);
}

void BasketballPlayer::EventEndShoot() {
    // The routine waits for the end of the frame, so shooting is still true while endShoot runs. A
    // ball handed over from there is parked and then placed by the routine.
    StartRoutine(EndShootRoutine());
    if (shooter) shooter->endShoot();
}

engine::Routine BasketballPlayer::EndShootRoutine() {
    co_await engine::WaitEndOfFrame();
    // Cleared before the handover, so balls given from now on go straight to the hand.
    shooting = false;
    if (GameObject* pending = newBallPending.get()) {
        // Emptied first, so the same ball is not handed over again when the next shot ends.
        newBallPending = nullptr;
        _SetBallInHand(pending, true);  // a pending ball is always placed with the figure
    }
}

void BasketballPlayer::EventDunkPrepareAim() { OnDunkPrepareAim.Raise(); }
void BasketballPlayer::EventDunkFeatureCam() { OnDunkFeatureCam.Raise(); }
void BasketballPlayer::EventDunkRelease(float errLimit) { OnDunkRelease.Raise(errLimit, 6.0f); }
void BasketballPlayer::EventDunkReleaseEnd() { OnDunkReleaseEnd.Raise(); }
void BasketballPlayer::EventDunkActionEnd() { OnDunkActionEnd.Raise(); }
void BasketballPlayer::EventDunkEnd() { OnDunkEnd.Raise(); }

void BasketballPlayer::Reflect(engine::ClassBuilder<BasketballPlayer>& c) {
    c.base<engine::Component>()
        .field("playerState", &BasketballPlayer::playerState)
        .field("stateQueue", &BasketballPlayer::stateQueue)
        .field("expectedState", &BasketballPlayer::expectedState)
        .field("reachedExpectedState", &BasketballPlayer::reachedExpectedState)
        .field("moveSpeed", &BasketballPlayer::moveSpeed)
        .field("finishedMove", &BasketballPlayer::finishedMove)
        .field("moveDstPos", &BasketballPlayer::moveDstPos)
        .field("useMoveDstRotation", &BasketballPlayer::useMoveDstRotation)
        .field("moveDstDire", &BasketballPlayer::moveDstDire)
        .field("shooter", &BasketballPlayer::shooter)
        .field("ballTrans", &BasketballPlayer::ballTrans)
        .field("playerTrans", &BasketballPlayer::playerTrans)
        .field("boneHead", &BasketballPlayer::boneHead)
        .field("lookAt", &BasketballPlayer::lookAt)
        .field("ringTrans", &BasketballPlayer::ringTrans)
        .field("leftHandJoints", &BasketballPlayer::leftHandJoints)
        .field("rightHandJoints", &BasketballPlayer::rightHandJoints)
        .field("ballInHand", &BasketballPlayer::ballInHand)
        .field("shooting", &BasketballPlayer::shooting)
        .field("newBallPending", &BasketballPlayer::newBallPending)
        .field("shootEndNext", &BasketballPlayer::shootEndNext)
        .property("State", &BasketballPlayer::State)
        .property("BallPosType", &BasketballPlayer::BallPosType, &BasketballPlayer::SetBallPosType)
        .method("PushState", &BasketballPlayer::PushState)
        .method("ForceSetState", &BasketballPlayer::ForceSetState)
        .method("AnimatorPlayIdle", &BasketballPlayer::AnimatorPlayIdle)
        .method("AnimatorSetInteger", &BasketballPlayer::AnimatorSetInteger)
        .method("AnimatorSetTrigger", &BasketballPlayer::AnimatorSetTrigger)
        .method("PickBallRight", &BasketballPlayer::PickBallRight)
        .method("StartShootBall", &BasketballPlayer::StartShootBall)
        .method("SetBallInHand", &BasketballPlayer::SetBallInHand)
        .method("SetBallPos", &BasketballPlayer::SetBallPos)
        .method("SetPosition", &BasketballPlayer::SetPosition)
        .method("uidStr", &BasketballPlayer::uidStr)
        .method("SetAnimatorSpeed", &BasketballPlayer::SetAnimatorSpeed)
        .method("EventStateStart", &BasketballPlayer::EventStateStart)
        .method("EventIdleEnd", &BasketballPlayer::EventIdleEnd)
        .method("EventBallHitGround", &BasketballPlayer::EventBallHitGround)
        .method("EventPickBallGrab", &BasketballPlayer::EventPickBallGrab)
        .method("EventFinishPickBall", &BasketballPlayer::EventFinishPickBall)
        .method("EventBallPosType", &BasketballPlayer::EventBallPosType)
        .method("EventShootJump", &BasketballPlayer::EventShootJump)
        .method("EventShootBall", &BasketballPlayer::EventShootBall)
        .method("EventEndShoot", &BasketballPlayer::EventEndShoot)
        .method("EventDunkPrepareAim", &BasketballPlayer::EventDunkPrepareAim)
        .method("EventDunkFeatureCam", &BasketballPlayer::EventDunkFeatureCam)
        .method("EventDunkRelease", &BasketballPlayer::EventDunkRelease)
        .method("EventDunkReleaseEnd", &BasketballPlayer::EventDunkReleaseEnd)
        .method("EventDunkActionEnd", &BasketballPlayer::EventDunkActionEnd)
        .method("EventDunkEnd", &BasketballPlayer::EventDunkEnd)
        .staticEvent("OnMoveEnd", &BasketballPlayer::OnMoveEnd)
        .staticEvent("OnDunkPrepareAim", &BasketballPlayer::OnDunkPrepareAim)
        .staticEvent("OnDunkFeatureCam", &BasketballPlayer::OnDunkFeatureCam)
        .staticEvent("OnDunkRelease", &BasketballPlayer::OnDunkRelease)
        .staticEvent("OnDunkReleaseEnd", &BasketballPlayer::OnDunkReleaseEnd)
        .staticEvent("OnDunkActionEnd", &BasketballPlayer::OnDunkActionEnd)
        .staticEvent("OnDunkEnd", &BasketballPlayer::OnDunkEnd)
        .constant("StateNameShootStand", engine::Value(std::string(StateNameShootStand)));
}

// Sets the animator's playback speed on each state entry. Every path writes a value, so the 1.2 of
// a pick or a shot's end does not carry over into the next state.
void PlayerAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
    engine::Log::Debug("PlayerAnimation.OnStateEnter");
    int id = animator.GetInteger(ParamShootId);
    if (state.IsName(StateNamePickBallRight) || state.IsName(StateNamePickBallLeft)) {
        animator.speed = 1.2f;
        engine::Log::Debug("PlayerAnimation.OnStateEnter pick_ball speedMul={0}", animator.speed);
        return;
    }
    float speed = 1.0f;
    // Only the ending that matches the current "shoot_id" is sped up: with id 2, the ending
    // numbered 3 plays at 1.0.
    if (state.IsName(StateNamePrefixShootEnd + std::to_string(id))) speed = 1.2f;
    else if (state.IsName(StateNamePrefixShoot + std::to_string(id))) speed = 1.0f;
    animator.speed = speed;
    engine::Log::Debug("PlayerAnimation.OnStateEnter {0} speedMul={1}", state.shortName, speed);
}

void PlayerAnimation::Reflect(engine::ClassBuilder<PlayerAnimation>& c) { c.base<engine::Component>(); }

}  // namespace swish
