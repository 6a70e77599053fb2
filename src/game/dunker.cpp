/*
 * Carries a dunk from the ball's supply to its result, and plays it again as a replay. `spawnBall`
 * asks for a ball and places the figure, a later `Update` fetches the ball, and `StartDunk` sets
 * the animator going; from there the figure's static events call back in and move `actionState`
 * from the aim window through contact to the finish. Player input matters only between the opening
 * of the window and the release. The aim's error, kept in `aimErr` and `errOffset`, decides which
 * release event lets go and where the ball is pushed. A replay runs the same path with `state` at
 * RECAP and reuses those two values, so nothing may overwrite them in between.
 */
#include "src/game/dunker.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/game_sound.h"
#include "src/game/pointer_input.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"

#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr int kNetSlots = 5;
constexpr int kIgnoreRaycastLayer = 2;

// Degrees in (-180, 180].
float Signed(float deg) {
    // `fmod` keeps the sign of its input and leaves a value between -360 and 360, so one
    // correction either way is enough: 270 becomes -90, and -180 becomes 180.
    deg = std::fmod(deg, 360.f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

GameObject* MakeLayerChild(engine::Transform* parent, const char* name) {
    GameObject* go = GameObject::Create(name, parent);
    go->SetLayer(kIgnoreRaycastLayer);
    return go;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Creation

void Dunker::Awake() {
    instance = this;
    if (!BallPrefab) {
        // The configured ball is taken once the config has finished loading; until then template 1
        // stands in. A `BallPrefab` already set is kept.
        OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        BallPrefab = cfg && cfg->finishedLoad ? cfg->GetBallPrefab() : Shooter::BallTemplateOf(1);
    }
    SpawnedObjects = MakeLayerChild(nullptr, "SpawnedObjects");
    MakeLayerChild(SpawnedObjects->transform(), "Dots");
    nextBallId = 1;
    Balls.clear();
    // `colPair` starts with its five slots empty; `AddBallCollider2Net` passes it on with each new
    // ball's collider.
    colPair.assign(kNetSlots, {});
    state = DunkState::INIT;
    HideAimMeter();
    if (aimCdNode) aimCdNode->SetActive(false);
}

void Dunker::Start() {
    // The figure and the meter are the scene controller's; they are settled by the end of the
    // first frame.
    StartRoutine([](Dunker* self) -> engine::Routine {
        // The lambda takes `self` as a parameter instead of capturing `this`: parameters are
        // copied into the coroutine's frame, while captures would be gone with the temporary
        // lambda at the first wait.
        co_await engine::WaitEndOfFrame();
        if (GameController* gc = GameController::instance.get()) self->player = gc->player;
        if (self->ring) {
            Vector3 r = self->ring->transform()->position();
            self->ringPosGround = Vector3(r.x, 0, r.z);
        }
        if (self->aimMeter) self->aimMeter->SetIgnoreSide(true);
        self->firstRunDone_ = true;
    }(this));
    // Set at once as well, so that a dunk placed before the first frame has ended already has its
    // ground point; the routine above reads the ring again afterwards. The height is dropped to 0
    // in both places.
    if (ring) {
        Vector3 r = ring->transform()->position();
        ringPosGround = Vector3(r.x, 0, r.z);
    }
}

// The events are static and outlive this object, so whatever is added here must be removed in
// `OnDisable` with the same handler. A new handler needs a line in both.
void Dunker::OnEnable() {
    Ball::OnGoal.Add(this, &Dunker::Goal);
    Ball::OnFail.Add(this, &Dunker::Fail);
    BasketballPlayer::OnDunkPrepareAim.Add(this, &Dunker::PrepareAim);
    BasketballPlayer::OnDunkFeatureCam.Add(this, &Dunker::FeatureCam);
    BasketballPlayer::OnDunkRelease.Add(this, &Dunker::dunkRelease);
    BasketballPlayer::OnDunkReleaseEnd.Add(this, &Dunker::dunkReleaseEnd);
    BasketballPlayer::OnDunkActionEnd.Add(this, &Dunker::DunkActionEnd);
    BasketballPlayer::OnDunkEnd.Add(this, &Dunker::DunkEnd);
}

void Dunker::OnDisable() {
    Ball::OnGoal.Remove(this, &Dunker::Goal);
    Ball::OnFail.Remove(this, &Dunker::Fail);
    BasketballPlayer::OnDunkPrepareAim.Remove(this, &Dunker::PrepareAim);
    BasketballPlayer::OnDunkFeatureCam.Remove(this, &Dunker::FeatureCam);
    BasketballPlayer::OnDunkRelease.Remove(this, &Dunker::dunkRelease);
    BasketballPlayer::OnDunkReleaseEnd.Remove(this, &Dunker::dunkReleaseEnd);
    BasketballPlayer::OnDunkActionEnd.Remove(this, &Dunker::DunkActionEnd);
    BasketballPlayer::OnDunkEnd.Remove(this, &Dunker::DunkEnd);
}

void Dunker::OnDestroy() {
    // Another Dunker may have taken over `instance` in its `Awake` before this one goes; its entry
    // must stay.
    if (instance.get() == this) instance = nullptr;
}

BasketballPlayer* Dunker::Player() const {
    // Before the routine in `Start` has filled `player`, the scene controller's figure is used.
    // The result can be null, so callers test it.
    if (player) return player.get();
    GameController* gc = GameController::instance.get();
    return gc ? gc->player.get() : nullptr;
}

bool Dunker::Playing() const {
    // When a GameController exists its answer is final, even a "no"; the versus controller is
    // asked only without one.
    if (GameController* gc = GameController::instance.get()) return gc->isPlaying;
    if (GameVsController* vs = GameVsController::instance.get()) return vs->canShoot();
    return false;
}

void Dunker::SetScale(float scale) {
    // The wish is stored even while play is stopped. A scale of 1 asked for during a pause leaves
    // the paused scale alone, and `Update` applies it on the first playing frame.
    wantedScale_ = scale;
    if (Playing()) engine::Time::SetTimeScale(scale);
}

// ---------------------------------------------------------------------------------------------
// Each frame

void Dunker::Update() {
    const bool playing = Playing();
    if (!playing) {
        // The press is forgotten when play stops, so lifting the finger after a pause is not taken
        // for the end of an aim.
        isPressed = false;
        wasPlaying_ = false;
        return;
    }
    if (!wasPlaying_) {
        // Back from a pause (or the first playing frame): the dunk's scale stands again.
        engine::Time::SetTimeScale(wantedScale_);
        wasPlaying_ = true;
    }
    AdaptiveCamera* cam = AdaptiveCamera::instance.get();
    // The request stays open while the camera is in its extra mode, which `FeatureCam` switches on
    // and `spawnBall` switches off.
    if (needBall && !(cam && cam->extraMode)) PoolBall();
    if (actionState == DunkActionState::CONTACT) FollowFigure();
    // Remembers where the ball was at this step. `FeatureCam` and `dunkRelease` work from this
    // value and not from the ball itself, and `PrepareAim` falls back on it when there is no ball.
    if (currentBall) _dunkPos = currentBall->transform()->position();
    InputStep();
}

void Dunker::LateUpdate() {
    // Play may have stopped after this frame's `Update`; the press is dropped in the same frame.
    if (!Playing()) isPressed = false;
}

void Dunker::FollowFigure() {
    BasketballPlayer* p = Player();
    if (!ring || !p || !p->ringTrans) return;
    engine::Transform* rt = p->ringTrans.get();
    // Euler angles may be reported as 0 to 360; signed, a tilt of 350 degrees counts as -10.
    float ax = Signed(rt->localEulerAngles().x);
    // Turned about the board's edge (world z) from its rest pose by the hands' angle. A ring the
    // hands have not moved yet is left alone: a ball going through meets a still rim.
    const engine::Quaternion rot = engine::Quaternion::Euler(0, 0, -ax) * ringRot0;
    // The scene's ring moves by as much as the figure's own ring point has moved since
    // `PrepareAim` noted it: if that point sinks 0.05, the rim sinks 0.05 from its rest place. The
    // two need not coincide.
    const Vector3 pos = ringPos0 + (rt->position() - playerRingPos0);
    engine::Transform* t = ring->transform();
    if ((t->position() - pos).sqrMagnitude() < 1e-10f && engine::Quaternion::Angle(t->rotation(), rot) < 1e-3f) return;
    t->SetRotation(rot);
    t->SetPosition(pos);
}

void Dunker::InputStep() {
    // The press must come inside the window: a touch held into it starts nothing.
    if (pointer::Pressed() && !isPressed) {
        // A press refused here leaves `isPressed` false, so its release is ignored too.
        if (pointer::OverUI() || actionState != DunkActionState::PRE_AIM) return;
        actionState = DunkActionState::AIM;
        _OnStartAim.Raise(dunkDire);
        if (aimCdNode) aimCdNode->SetActive(false);
        isPressed = true;
        return;
    }
    if (pointer::Released()) {
        if (!isPressed) return;
        isPressed = false;
        // `dunkRelease` may have moved on to CONTACT while the finger was down; letting go then
        // must not set the stage back to END_AIM.
        if (actionState == DunkActionState::AIM) EndAim();
        return;
    }
    // Raised on frames after the one that accepted the press, as long as it is held, whatever
    // stage the dunk has reached by then.
    if (isPressed) _OnTouching.Raise();
}

// ---------------------------------------------------------------------------------------------
// Ball supply

void Dunker::spawnBall(float angle) {
    engine::Log::Info("Dunker.spawnBall {0}", angle);
    // No ball is fetched here; `Update` does it on its next playing frame. The extra mode is
    // cleared below because it would hold that back.
    needBall = true;
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->extraMode = false;
    _angle = angle;
    if (aimMeter) aimMeter->ResetStatus();
    if (ring) {
        // The pose the ring has now is taken as its rest pose, from which `FollowFigure` displaces
        // it and to which `RingBack` returns it. The ring must therefore be at rest when this is
        // called.
        ringPos0 = ring->transform()->position();
        ringRot0 = ring->transform()->rotation();
    }
    SetPlayerTrans();
    if (BasketballPlayer* p = Player()) {
        p->PushState(BPlayerState::Idle);
        p->PushState(BPlayerState::ReceiveBall);
    }
}

void Dunker::PoolBall() {
    // The request is cleared before the attempt, so a missing template logs one error instead of
    // one per frame. `currentBall` then stays as it was.
    isBallThrown = needBall = false;
    GameObject* b = Shooter::TakePooledBall(Balls, BallPrefab, SpawnedObjects ? SpawnedObjects->transform() : nullptr);
    if (!b) {
        engine::Log::Error("Dunker.PoolBall no ball template");
        return;
    }
    UseBall(b);
}

void Dunker::UseBall(GameObject* b) {
    AddBallCollider2Net(b);
    // The ball gets the number before the increment: the first one after `Awake` is 1 and leaves
    // `nextBallId` at 2, which is why the log below subtracts 1.
    ballRigidbody = Shooter::PlaceWaitingBall(b, newBallPosition, nextBallId++, ring.get());
    currentBall = b;
    // The aim records belong to one ball and start afresh with it.
    aimOffsets.clear();
    aimErrors.clear();
    engine::Log::Info("Dunker.PoolBall ball {0}", nextBallId - 1);
    // The static event goes to listeners of any Dunker, told apart by `uid`; the other belongs to
    // this object. Both are raised before the ball is put in the figure's hands.
    OnAddBall.Raise(uid, b);
    _OnAddBall.Raise(uid, b);
    if (BasketballPlayer* p = Player()) p->SetBallInHand(b, false);
}

void Dunker::AddBallCollider2Net(GameObject* b) {
    auto* collider = b->GetComponent<engine::SphereCollider>();
    if (collider && net) Shooter::AddColliderToSlots(colPair, net.get(), collider);
}

Vector3 Dunker::RingPosGroundAim(int32_t dunkId) {
    // The run-up as an offset in the dunk's own frame, before `_angle` is applied. Dunks 201 and
    // 202 start from further out.
    return dunkId == 201 || dunkId == 202 ? Vector3(-LongRunUp, 0, 0) : Vector3(-RunUp, 0, 0);
}

void Dunker::SetPlayerTrans() {
    ringPosGroundAim = RingPosGroundAim(_dunkId);
    BasketballPlayer* p = Player();
    if (!p) return;
    // The offset is negative and subtracted, which puts the figure on the far side from its run:
    // with `_angle` 90 the turn is 0 and it stands `RunUp` from the ring along +x.
    // `DunkEndRoutine` uses the same turn and offset, so they must change together.
    Vector3 pos = ringPosGround - CommonUtil::rotateByEuler(ringPosGroundAim, 0, _angle - 90, 0);
    p->transform()->SetPosition(pos);
    p->transform()->SetRotation(engine::Quaternion::Euler(0, _angle - 90, 0));
}

// ---------------------------------------------------------------------------------------------
// The dunk

void Dunker::StartDunk(int32_t dunkId) {
    engine::Log::Debug("Dunker.StartDunk {0}", dunkId);
    BasketballPlayer* p = Player();
    if (p) p->gameObject()->SetActive(true);
    _dunkId = dunkId;
    if (p) {
        // The hundreds of the id give the group: dunk 201 sets `dunk_pre_id` to 2 and `dunk_id` to
        // 201.
        p->AnimatorSetInteger("dunk_pre_id", dunkId / 100);
        p->AnimatorSetInteger("dunk_id", dunkId);
    }
    // A start still waiting from an earlier call would otherwise fire its own "dunk" trigger into
    // this one.
    if (startRoutine_) StopRoutine(startRoutine_);
    startRoutine_ = StartRoutine(StartRoutine_(1));
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get(); cam && p)
        cam->playerInitPos = p->transform()->position();
}

engine::Routine Dunker::StartRoutine_(float t) {
    // `spawnBall` placed the figure by the dunk id known then; `_dunkId` may have changed since,
    // and with it the length of the run-up.
    SetPlayerTrans();
    co_await engine::WaitRealSeconds(t);
    // The figure is looked up anew after each wait, since it may have gone in the meantime.
    if (BasketballPlayer* p = Player()) p->AnimatorSetTrigger("dunk");
    SetScale(IsRecap() ? RecapTimeScale : 1.f);
    co_await engine::WaitRealSeconds(0.4);
    if (BasketballPlayer* p = Player()) p->SetBallPosType(PlayerBallPosType::None);
}

void Dunker::ResetDunk() {
    engine::Log::Info("Dunker.ResetDunk");
    // `_goal` and `_fail` are cleared nowhere else in this code. Without this call before a new
    // live dunk, `DunkEndRoutine` would find the old result and finish without waiting.
    _goal = _fail = false;
    state = DunkState::INIT;
    actionState = DunkActionState::START;
    HideAimMeter();
}

void Dunker::HideAimMeter() {
    if (aimMeter) aimMeter->gameObject()->SetActive(false);
}

void Dunker::resetCurrentBallIfNotThrow() {
    // A ball already released is left to play out and be judged; one still in the hands is
    // switched off and reset, though `currentBall` goes on pointing at it.
    if (isBallThrown || !currentBall) return;
    currentBall->SetActive(false);
    if (Ball* ball = currentBall->GetComponent<Ball>()) ball->ResetBall();
    isPressed = false;
}

void Dunker::PrepareAim() {
    if (IsRecap()) return;
    engine::Log::Info("Dunker.PrepareAim");
    actionState = DunkActionState::PRE_AIM;
    Vector3 b = currentBall ? currentBall->transform()->position() : _dunkPos;
    // `ringPosGround.y` is 0, so the direction is level. It is then stretched to length 5: (0.6,
    // 0, 0.8) becomes (3, 0, 4). A ball directly over the ring's centre gives zero instead of a
    // division by zero.
    Vector3 d(ringPosGround.x - b.x, ringPosGround.y, ringPosGround.z - b.z);
    float len = d.magnitude();
    dunkDire = len > 0.00001f ? d * (5 / len) : Vector3::zero();
    _OnPreAim.Raise(AimWindowSeconds);
    SetScale(AimTimeScale);
    // The timer gets the number of this aim, by which it can later tell whether its window is
    // still the current one.
    StartRoutine(AimWindowTimer(aimIdx));
    if (aimMeter) {
        aimMeter->gameObject()->SetActive(true);
        aimMeter->ResetStatus();
    }
    // Reference point for `FollowFigure`. A replay returns before reaching this line, so it goes
    // on using the live dunk's point.
    if (BasketballPlayer* p = Player(); p && p->ringTrans) playerRingPos0 = p->ringTrans->position();
    if (showGuide)
        if (GameController* gc = GameController::instance.get()) gc->ShowGuide();
    if (aimCdNode) {
        aimCdNode->SetActive(true);
        if (auto* cd = aimCdNode->GetComponent<AimHintCd>()) cd->ResetStatus(AimWindowSeconds);
    }
}

engine::Routine Dunker::AimWindowTimer(int32_t idx) {
    // Real seconds of play: a pause holds the window open.
    float left = AimWindowSeconds;
    while (left > 0) {
        co_await engine::WaitNextFrame();
        if (Playing()) left -= engine::Time::unscaledDeltaTime();
    }
    // A press in time has changed the stage to AIM, so an aim may be held past the window. The
    // number guards against a later window: a timer started with 3 does nothing once `EndAim` or
    // `FailAim` has made it 4, even if PRE_AIM is open again.
    if (actionState == DunkActionState::PRE_AIM && aimIdx == idx) FailAim();
}

void Dunker::EndAim() {
    if (IsRecap()) return;
    engine::Log::Debug("Dunker.EndAim");
    actionState = DunkActionState::END_AIM;
    ++aimIdx;
    if (aimMeter) {
        // The two lists grow together, so equal indices describe the same aim. `FailAim` adds to
        // neither, so they can be shorter than the number of windows.
        aimOffsets.push_back(aimMeter->ErrorOffset());
        aimErrors.push_back(std::abs(aimMeter->Error()));
    }
    _OnEndAim.Raise();
    SetScale(1);
}

void Dunker::FailAim() {
    engine::Log::Debug("Dunker.FailAim");
    // The window ran out without a press, so listeners have not yet heard of a start; they get it
    // here before the failure, keeping the order start, then end.
    _OnStartAim.Raise(dunkDire);
    actionState = DunkActionState::END_AIM;
    ++aimIdx;
    _OnFailAim.Raise();
    SetScale(1);
    if (aimCdNode) aimCdNode->SetActive(false);
}

void Dunker::FeatureCam() {
    if (IsRecap()) return;
    AdaptiveCamera::AdaptDunk(_dunkPos, 0);
    // From here `Update` fetches no ball until `spawnBall` ends the extra mode.
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->extraMode = true;
    StartRoutine(FeatureCamRoutine());
}

engine::Routine Dunker::FeatureCamRoutine() {
    if (SoundController* s = SoundController::instance.get()) s->playBallInWind();
    // Counted in real time, so the scene's slow motion does not lengthen the wait before the scale
    // goes back to 1.
    co_await engine::WaitRealSeconds(1);
    if (SoundController* s = SoundController::instance.get()) s->stopBallInWind();
    SetScale(1);
}

// The spring is off while the hands move the rim, where it would pull against `FollowFigure`, and
// on again afterwards. A ring without a hinge is left alone here and brought back by `RingBack`.
void Dunker::SetRingSpring(bool on) {
    if (!ring) return;
    if (auto* hinge = ring->GetComponent<engine::HingeJoint>()) hinge->useSpring = on;
}

void Dunker::dunkRelease(float errLimit, float forceMul) {
    AimMeter* meter = aimMeter.get();
    engine::Log::Debug("Dunker.dunkRelease err={0}/{1} dunkActionState={2}", meter ? meter->Error() : 0.f, errLimit,
                       static_cast<int32_t>(actionState));
    const bool recap = IsRecap();
    // A replay releases once, as the dunk it shows did.
    if (recap && isBallThrown) return;
    if (!recap) {
        // Relies on the order of the enum: stages that follow the release must be declared after
        // CONTACT, those before it ahead of it. This also makes further release events of the same
        // live dunk do nothing.
        if (actionState >= DunkActionState::CONTACT) return;
        // With no meter the error counts as 1 and the offset below as zero. A replay skips this
        // and keeps the live dunk's error, so it lets go at the same event.
        aimErr = meter ? meter->Error() : 1.f;
    }
    engine::Log::Debug("Dunker.dunkRelease aimErr={0}", aimErr);
    // The figure may raise several release events with different limits. With an error of 0.3, one
    // with limit 0.5 is passed over and one with limit 0.2 lets the ball go.
    if (std::abs(aimErr) < errLimit) return;  // a better aim holds on to a later event
    if (!currentBall) return;
    // Besides starting `FollowFigure`, this stage makes a late finger release and a running window
    // timer harmless, since both test for an earlier stage.
    actionState = DunkActionState::CONTACT;
    SetRingSpring(false);
    // The hands are over the rim: the ball is pushed through the ring's centre, moved by the aim's
    // error (the ring's origin is its centre, so any push beyond it meets the far rim).
    const Vector3 r = ring ? ring->transform()->position() : Vector3::zero();
    if (!recap) errOffset = meter ? meter->ErrorOffset() : Vector3::zero();
    const Vector3 target = r + errOffset;
    if (ballRigidbody) {
        // A kinematic body does not respond to forces, so this must come before the impulse. With
        // both velocities zeroed, the ball's motion starts from the push alone and not from the
        // hand's movement.
        ballRigidbody->isKinematic = false;
        ballRigidbody->constraints = engine::RigidbodyConstraints::None;
        ballRigidbody->SetVelocity(Vector3::zero());
        ballRigidbody->SetAngularVelocity(Vector3::zero());
    }
    // From now on `resetCurrentBallIfNotThrow` leaves this ball alone, and a replay's further
    // release events return early.
    isBallThrown = true;
    if (Ball* ball = currentBall->GetComponent<Ball>()) ball->SetThrown();
    game_sound::PlayRandom(&SoundController::dunks, 1);
    if (!recap)
        if (GameController* gc = GameController::instance.get()) ++gc->numShoot;
    if (BasketballPlayer* p = Player()) p->SetBallInHand(nullptr, true);
    Vector3 dir = target - _dunkPos;
    // The direction is normalised, so the distance to the target does not matter: `forceMul` is
    // the whole impulse, and 3 on a ball of 0.6 kg would give 5 m/s. If ball and target coincide
    // there is no push and the ball just falls.
    Vector3 force = dir.magnitude() > 0 ? dir.normalized() * forceMul : Vector3::zero();
    if (ballRigidbody) ballRigidbody->AddForce(force, engine::ForceMode::Impulse);
    engine::Log::Debug("Dunker.dunkRelease err {0}", aimErr);
    engine::Log::Debug("Dunker.dunkRelease targetPos {0}", target);
    engine::Log::Debug("Dunker.dunkRelease ballPos {0}", _dunkPos);
    engine::Log::Debug("Dunker.dunkRelease force {0}", force);
}

void Dunker::dunkReleaseEnd() {
    actionState = DunkActionState::CONTACT_END;
    SetRingSpring(true);
    SetScale(1);
    if (ring && !ring->GetComponent<engine::HingeJoint>()) StartRoutine(RingBack());
}

engine::Routine Dunker::RingBack() {
    engine::Transform* t = ring->transform();
    const Vector3 p0 = t->position();
    const engine::Quaternion r0 = t->rotation();
    constexpr float kBack = 0.3f;  // seconds
    for (float s = 0; s < kBack;) {
        co_await engine::WaitNextFrame();
        // Tested after each wait and before `t` is used, as the ring may have been destroyed. A
        // new contact hands the ring back to `FollowFigure`, and two writers would fight over it.
        if (!ring || actionState == DunkActionState::CONTACT) co_return;
        s += engine::Time::deltaTime();
        // Capped at 1 so that the last step lands exactly on the rest pose: 0.29 s plus a frame of
        // 0.02 s gives 1, not 1.03. The time is scaled, so slow motion slows the return.
        float k = std::min(s / kBack, 1.f);
        t->SetPosition(Vector3::Lerp(p0, ringPos0, k));
        t->SetRotation(engine::Quaternion::Slerp(r0, ringRot0, k));
    }
}

void Dunker::DunkEnd() {
    SetScale(1);
    StartRoutine(DunkEndRoutine());
}

engine::Routine Dunker::DunkEndRoutine() {
    if (BasketballPlayer* p = Player(); p && p->playerTrans) {
        engine::Transform* pt = p->playerTrans.get();
        Vector3 lp = pt->localPosition();
        // The animation moved `playerTrans` away from the figure's root; the root is now put on
        // the ground where that child ended up. With `_angle` 90 and a run-up offset of -4 the
        // root began at +4 from the ring; a child at local x -3 stands at +1, and -3 - (-4) gives
        // that 1.
        Vector3 off(lp.x - ringPosGroundAim.x, 0, lp.z - ringPosGroundAim.z);
        engine::Log::Debug("Dunker.DunkEnd playerPos 0 {0}", p->transform()->position());
        // The child's local z angle is what counts as the figure's turn here, and is added to the
        // root's yaw.
        float rotZ = pt->localEulerAngles().z;
        p->transform()->SetPosition(ringPosGround + CommonUtil::rotateByEuler(off, 0, _angle - 90, 0));
        p->transform()->SetRotation(engine::Quaternion::Euler(0, _angle - 90 + rotZ, 0));
        engine::Log::Debug("Dunker.DunkEnd playerPos 1 {0}", p->transform()->position());
        engine::Log::Debug("Dunker.DunkEnd playerTrans rotate {0}", rotZ);
        engine::Log::Debug("Dunker.DunkEnd playerTrans x, z {0}, {1}", lp.x, lp.z);
        engine::Log::Debug("Dunker.DunkEnd ringPosGroundAim x, z {0}, {1}", ringPosGroundAim.x, ringPosGroundAim.z);
        engine::Log::Debug("Dunker.DunkEnd x, z {0}, {1}", off.x, off.z);
    }
    while (!_goal && !_fail) co_await engine::WaitEndOfFrame();
    // Reached once a result is in. `Goal` and `Fail` ignore balls during a replay, and `Recap`
    // does not clear the flags, so there the live dunk's result ends the wait at once.
    actionState = DunkActionState::FINISH;
    engine::Log::Info("Dunker.DunkEnd finish goal={0} recap={1}", _goal, IsRecap());
    _OnDunkFinish.Raise();
    if (BasketballPlayer* p = Player(); p && p->animator()) p->animator()->SetBool("dunk_suc", _goal);
}

// Only the ball of this dunk decides it: a replay ball or a late ball of an earlier dunk
// judged afterwards leaves the result alone.
void Dunker::Goal(BallResultData data) {
    if (IsRecap() || !currentBall || data.ball.get() != currentBall.get()) return;
    _goal = true;
    if (aimCdNode) aimCdNode->SetActive(false);
}

void Dunker::Fail(BallResultData data) {
    if (IsRecap() || !currentBall || data.ball.get() != currentBall.get()) return;
    _fail = true;
    if (aimCdNode) aimCdNode->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Replays

void Dunker::Recap(AdaptiveCamera::CamType type) {
    engine::Log::Debug("Dunker.Recap {0}", static_cast<int32_t>(type));
    _recapCam = type;
    // Set before the ball is asked for, so that what follows runs as a replay. The angle, dunk id,
    // aim error and offset are kept from the live dunk; the run itself still needs a `StartDunk`.
    state = DunkState::RECAP;
    spawnBall(_angle);
    actionState = DunkActionState::START;
    HideAimMeter();
}

void Dunker::EndSlowMotion() {
    // A start routine still waiting would otherwise trigger the dunk later and set the time scale
    // again after it is put back to 1.
    if (startRoutine_) StopRoutine(startRoutine_);
    startRoutine_ = {};
    SetScale(1);
}

void Dunker::EndRecap() {
    engine::Log::Debug("Dunker.EndRecap");
    EndSlowMotion();
    // Leaving RECAP makes the aim, goal and fail handlers respond again.
    state = DunkState::END;
    if (BasketballPlayer* p = Player()) p->AnimatorPlayIdle();
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->GoToNormal();
}

void Dunker::Reflect(engine::ClassBuilder<Dunker>& c) {
    // The strings are the names the members are exposed under, separate from the C++ identifiers:
    // renaming a member does not rename it for whoever looks it up by string. Internal state such
    // as `wantedScale_` and `wasPlaying_` is not listed.
    c.base<engine::Component>()
        .field("uid", &Dunker::uid)
        .field("net", &Dunker::net)
        .field("ring", &Dunker::ring)
        .field("BallPrefab", &Dunker::BallPrefab)
        .field("aimMeter", &Dunker::aimMeter)
        .field("aimCdNode", &Dunker::aimCdNode)
        .field("newBallPosition", &Dunker::newBallPosition)
        .field("showGuide", &Dunker::showGuide)
        .field("dunkDire", &Dunker::dunkDire)
        .field("_recapCam", &Dunker::_recapCam)
        .field("Balls", &Dunker::Balls)
        .field("nextBallId", &Dunker::nextBallId)
        .field("currentBall", &Dunker::currentBall)
        .field("isPressed", &Dunker::isPressed)
        .field("isBallThrown", &Dunker::isBallThrown)
        .field("SpawnedObjects", &Dunker::SpawnedObjects)
        .field("needBall", &Dunker::needBall)
        .field("state", &Dunker::state)
        .field("actionState", &Dunker::actionState)
        .field("_dunkId", &Dunker::_dunkId)
        .field("aimIdx", &Dunker::aimIdx)
        .field("aimErrors", &Dunker::aimErrors)
        .field("_dunkPos", &Dunker::_dunkPos)
        .field("ringPos0", &Dunker::ringPos0)
        .field("playerRingPos0", &Dunker::playerRingPos0)
        .field("player", &Dunker::player)
        .field("ringPosGround", &Dunker::ringPosGround)
        .field("ringPosGroundAim", &Dunker::ringPosGroundAim)
        .field("_angle", &Dunker::_angle)
        .field("aimErr", &Dunker::aimErr)
        .field("errOffset", &Dunker::errOffset)
        .property("IsRecap", &Dunker::IsRecap)
        .property("RecapCam", &Dunker::RecapCam)
        .property("State", &Dunker::State)
        .property("ActionState", &Dunker::ActionState)
        .property("AimIdx", &Dunker::AimIdx)
        .property("Player", &Dunker::Player)
        .property("IsGoal", &Dunker::IsGoal)
        .property("IsFail", &Dunker::IsFail)
        .method("spawnBall", &Dunker::spawnBall)
        .method("StartDunk", &Dunker::StartDunk)
        .method("ResetDunk", &Dunker::ResetDunk)
        .method("HideAimMeter", &Dunker::HideAimMeter)
        .method("Recap", &Dunker::Recap)
        .method("EndRecap", &Dunker::EndRecap)
        .method("resetCurrentBallIfNotThrow", &Dunker::resetCurrentBallIfNotThrow)
        .method("PrepareAim", &Dunker::PrepareAim)
        .method("FeatureCam", &Dunker::FeatureCam)
        .method("dunkRelease", &Dunker::dunkRelease)
        .method("dunkReleaseEnd", &Dunker::dunkReleaseEnd)
        .method("DunkEnd", &Dunker::DunkEnd)
        .event("_OnAddBall", &Dunker::_OnAddBall)
        .staticEvent("OnAddBall", &Dunker::OnAddBall)
        .staticEvent("_OnPreAim", &Dunker::_OnPreAim)
        .staticEvent("_OnStartAim", &Dunker::_OnStartAim)
        .staticEvent("_OnTouching", &Dunker::_OnTouching)
        .staticEvent("_OnEndAim", &Dunker::_OnEndAim)
        .staticEvent("_OnFailAim", &Dunker::_OnFailAim)
        .staticEvent("_OnDunkFinish", &Dunker::_OnDunkFinish)
        .staticField("instance", &Dunker::instance);
}

}  // namespace swish
