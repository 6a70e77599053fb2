/*
 * Frames the player and the ring, and lends the camera to a special ball's flight for a while.
 * LateUpdate drives it: it starts or ends the extra view, runs _UpdateTrans, then updates the
 * extra view or, when nothing else claims the camera, calls UpdateCam. There GetCamType picks the
 * kind of camera, ComputePose works out a pose, and ApplyPose eases or cuts to it. ApplyPose and
 * EnterExtraMode keep lastPos and lastRot, which GoToNormal puts back. ringPos is a copy taken in
 * Start and on the ball and pole events, not a live position.
 */
#include "src/game/adaptive_camera.h"

#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/dunk_side_view.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/math/same_bits.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/view/camera.h"

#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Quaternion;
using engine::SameBits;
using engine::Vector3;

namespace {

// clamp(x, lo, hi): lo when x < lo, else the smaller of x and hi.
constexpr float Clampf(float x, float lo, float hi) { return engine::Mathf::Clamp(x, lo, hi); }

// The under-board view's fixed camera point, and the dunk camera under the board (z by side).
constexpr Vector3 kUnderBoardCam{-6.5f, 1.4f, -2.3f};
constexpr float kUnderBoardFov = 95;
constexpr float kFollowFov = 55;
constexpr float kFollowBlendSeconds = 0.6f;
constexpr float kLookHeight = 2.4f;  // metres: height of the shot rule's look point

// Shot framing measures on the ground plane, so neither a jump nor the ring's height changes its
// distances and angles.
Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// Turns v by deg about the vertical axis (a positive turn takes +z towards +x).
Vector3 Yaw(const Vector3& v, float deg) { return Quaternion::AngleAxis(deg, Vector3::up()) * v; }

// Unsigned angle between two directions: 0 when they are too short to tell, the cosine clamped.
float VectorAngle(const Vector3& a, const Vector3& b) {
    double len = std::sqrt(static_cast<double>(a.sqrMagnitude()) * b.sqrMagnitude());
    if (len < 1e-15) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos gives NaN; the
    // clamp prevents that.
    double c = std::clamp(static_cast<double>(Vector3::Dot(a, b)) / len, -1.0, 1.0);
    return static_cast<float>(std::acos(c) * 180.0 / 3.14159265358979323846);
}

// Angle between two rotations: 0 once they are within about 0.16 degrees.
float RotationAngle(const Quaternion& a, const Quaternion& b) {
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    float dot = std::abs(Quaternion::Dot(a, b));
    if (dot > 0.999999f) return 0;
    return std::acos(std::min(dot, 1.f)) * 2.f * engine::Mathf::Rad2Deg;
}

// The stable placement's turn factor for an angle of a degrees to go.
float StableTurn(float a) {
    // The pieces meet without a step: both give 0.1 at 5 degrees and 0.02 at 1 degree. Below 1
    // degree the factor grows as the angle shrinks, so each call turns by about 0.02 degrees (0.5
    // degrees to go gives 0.04).
    if (a > 5) return 0.004f * a * a;
    if (a > 1) return 0.02f * a;
    return a > 0 ? 0.02f / a : 1.f;
}

// One row of the shot table: the orbit's extra distance e (m), its turn γ (degrees) at distance
// d, the camera height (m) and the look factor β.
struct ShotRow {
    // The defaults are the plain middle view: with no turn the camera stands on the line from the
    // ring through the player, 3 m behind the player.
    float e = 3, gamma = 0, height = 2.1f, beta = 0.5f;
};

// Left and right rows mirror each other in the signs of gamma and beta. The turn shrinks with
// distance: for LEFT, 8 m gives 10 degrees, anything under 4 m gives 20, and from about 27 m on it
// stays at 3. d must be above 0, which ComputeShotPose checks before calling.
ShotRow RowFor(ShootCamPosType P, float d) {
    using S = ShootCamPosType;
    switch (P) {
        case S::LEFT: return {3, Clampf(80 / d, 3, 20), 2.1f, -0.5f};
        case S::RIGHT: return {3, Clampf(-80 / d, -20, -3), 2.1f, 0.5f};
        case S::LEFT_LOW: return {4.5f, Clampf(85 / d, 3, 20), 1.0f, -0.5f};
        case S::RIGHT_LOW: return {4.5f, Clampf(-85 / d, -20, -3), 1.0f, 0.5f};
        case S::MIDDLE_HIGH: return {2.5f, 0, 2.7f, 0.5f};
        case S::LEFT_HIGH: return {3, Clampf(85 / d, 3, 20), 2.7f, -0.5f};
        case S::RIGHT_HIGH: return {3, Clampf(-85 / d, -20, -3), 2.7f, 0.5f};
        default: return {};  // MIDDLE, BOARD, BOARD_UNDER
    }
}

// alpha is the angle in degrees between player and ring as seen from the camera; a wider gap needs
// a wider lens. For LEFT, 20 degrees gives 52, and the result stays within 50 to 60.
float ShotFov(ShootCamPosType P, float alpha) {
    using S = ShootCamPosType;
    switch (P) {
        case S::LEFT:
        case S::RIGHT: return Clampf(2 * alpha + 12, 50, 60);
        case S::LEFT_LOW:
        case S::RIGHT_LOW: return Clampf(2 * alpha + 9, 45, 55);
        case S::MIDDLE_HIGH: return 70;
        default: return 57;
    }
}

bool IsBoardCam(ShootCamPosType P) { return P == ShootCamPosType::BOARD || P == ShootCamPosType::BOARD_UNDER; }

void StopBallInWind() {
    if (SoundController* s = SoundController::instance.get()) s->stopBallInWind();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lifecycle

void AdaptiveCamera::Awake() {
    _Awake();
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (GameObject* d = GameObject::Find("Dunker")) dunker = d->GetComponent<Dunker>();
    if (GameObject* r = GameObject::Find("ReverseShooter")) reverseShooter = r->GetComponent<ReverseShooter>();
    extraMode = false;
    if (engine::Camera* cam = thisCamera.get()) {
        InitCameraFov = cam->fieldOfView;
        // The normal pose starts as the camera stands, so an early GoToNormal has one to go to.
        lastPos = cam->transform()->position();
        lastRot = cam->transform()->rotation();
        lastFov = cam->fieldOfView;
    }
    // The latest camera to wake becomes the shared instance.
    instance = this;
}

void AdaptiveCamera::Start() {
    if (GameObject* r = getRing()) ringPos = r->transform()->position();
    Subscribe();  // the scene controller may have been created after this camera
}

void AdaptiveCamera::Subscribe() {
    if (shooter) shooter->_OnAddBall.Add(this, &AdaptiveCamera::OnBallAdd);
    if (GameController* gc = GameController::instance.get()) gc->OnPoleReplace.Add(this, &AdaptiveCamera::OnPoleReplace);
}

void AdaptiveCamera::OnEnable() { Subscribe(); }

void AdaptiveCamera::OnDisable() {
    if (shooter) shooter->_OnAddBall.Remove(this, &AdaptiveCamera::OnBallAdd);
    if (GameController* gc = GameController::instance.get()) gc->OnPoleReplace.Remove(this, &AdaptiveCamera::OnPoleReplace);
}

void AdaptiveCamera::OnDestroy() {
    // Cleared only while it still points here, so destroying an old camera does not wipe out the
    // one that replaced it.
    if (instance.get() == this) instance = nullptr;
}

void AdaptiveCamera::OnBallAdd(int64_t, GameObject*) {
    // Clearing this lets LateUpdate's automatic framing resume for the new ball.
    adaptNearCam = false;
    if (GameObject* r = getRing()) ringPos = r->transform()->position();
}

void AdaptiveCamera::OnPoleReplace() {
    if (GameObject* r = getRing()) ringPos = r->transform()->position();
}

// ---------------------------------------------------------------------------------------------
// Who is who

BasketballPlayer* AdaptiveCamera::getPlayerMe() const {
    // An existing GameController decides alone: if its player is null the result is null, and the
    // versus controller is not asked.
    if (GameController* gc = GameController::instance.get()) return gc->player.get();
    if (GameVsController* vs = GameVsController::instance.get()) return vs->getVsPlayer(0);
    return nullptr;
}

// An active thrower wins, in the order normal, dunk, reverse; when none is active, the first that
// exists is taken. A result other than None therefore means that its pointer is set, and
// getCurrentBall, getRing and ShootPos dereference it without a check of their own. Keep that true
// when adding a thrower.
AdaptiveCamera::Thrower AdaptiveCamera::InPlay() const {
    auto active = [](const engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); };
    if (active(shooter.get())) return Thrower::Normal;
    if (active(dunker.get())) return Thrower::Dunk;
    if (active(reverseShooter.get())) return Thrower::Reverse;
    if (shooter) return Thrower::Normal;
    if (dunker) return Thrower::Dunk;
    if (reverseShooter) return Thrower::Reverse;
    return Thrower::None;
}

GameObject* AdaptiveCamera::getCurrentBall() const {
    switch (InPlay()) {
        case Thrower::Normal: return shooter->currentBall.get();
        case Thrower::Dunk: return dunker->currentBall.get();
        case Thrower::Reverse: return reverseShooter->currentBall.get();
        case Thrower::None: break;
    }
    return nullptr;
}

GameObject* AdaptiveCamera::getRing() const {
    switch (InPlay()) {
        case Thrower::Normal: return shooter->Ring();
        case Thrower::Dunk: return dunker->ring.get();
        case Thrower::Reverse: return reverseShooter->ring.get();
        case Thrower::None: break;
    }
    return nullptr;
}

Ball* AdaptiveCamera::CurrentBallComp() const {
    return ball_.Get(getCurrentBall());
}

AdaptiveCamera::ShootCamPosType AdaptiveCamera::ShootPos() const {
    // Only the normal shooter has a camera type of its own; the other throwers count as MIDDLE.
    return InPlay() == Thrower::Normal ? shooter->camType : ShootCamPosType::MIDDLE;
}

AdaptiveCamera::CamType AdaptiveCamera::GetCamType() const {
    // This asks the dunker alone, while InPlay() prefers an active shooter. With both active, the
    // pose is a dunk pose although InPlay() says Normal.
    if (!dunker || !dunker->gameObject()->activeInHierarchy()) return CamType::SHOOT;
    return dunker->IsRecap() ? dunker->RecapCam() : CamType::DUNK_BEHIND;
}

// ---------------------------------------------------------------------------------------------
// The per-frame step

void AdaptiveCamera::LateUpdate() {
    // An outside reset of the flag (play starts, a ball in hand) ends the extra mode without
    // GoToNormal: the projection it changed still comes back.
    if (projectionSaved_ && !extraMode) RestoreProjection();
    // A dunk has its own cameras: its balls take no extra view. A judged ball's flight is
    // decided: once its thrower has ended the view for the next ball, it takes none again.
    if (Ball* ball = CurrentBallComp(); ball && ball->special && !ball->goaled && !ball->failed &&
                                        CamExtraMode != Mode::Off && !extraMode && InPlay() != Thrower::Dunk)
        EnterExtraMode(*ball);
    // Runs before the extra view, so the under-board camera's own position and aim are written
    // last. The follow view instead sets blend targets here for a later frame's run.
    _UpdateTrans();
    // Only while a view is on: with no special ball there is nothing to follow, and the views'
    // way back to normal would stop every timed framing.
    if (extraMode) UpdateExtraView();
    // A view that ended through GoToNormal just above has already cleared extraMode and
    // adaptNearCam, so the normal framing can take over in the same frame. The time of -1 asks
    // ApplyPose for no timed move.
    BasketballPlayer* player = getPlayerMe();
    if (autoAdapt && !needResize && !extraMode && !adaptNearCam && player && player->gameObject()->activeInHierarchy() &&
        !ReversePlay())
        UpdateCam(-1);
}

void AdaptiveCamera::EnterExtraMode(Ball& ball) {
    engine::Camera* cam = thisCamera.get();
    if (!cam) return;
    engine::Log::Info("[{0}]AdaptiveCamera extra mode {1}", ball.ballId, static_cast<int>(CamExtraMode));
    extraMode = true;
    // The pose, field of view and projection must be saved before the lines below change them,
    // because GoToNormal and RestoreProjection bring back exactly these values.
    lastPos = cam->transform()->position();
    lastRot = cam->transform()->rotation();
    lastFov = cam->fieldOfView;
    SaveProjection();
    cam->orthographic = false;
    if (GameController* gc = GameController::instance.get()) gc->switchMaxHeightUI();
    // Drawn once on entry, so the chosen view holds for the whole flight; UpdateExtraView reads 1
    // as under the board and any other value as following the ball.
    if (CamExtraMode == Mode::RandomChoice) randomInt = RandomUtil::RandInt(0, 2);
    if (CamExtraMode == Mode::UnderBoard) cam->fieldOfView = kUnderBoardFov;
}

void AdaptiveCamera::SaveProjection() {
    engine::Camera* cam = thisCamera.get();
    savedOrthographic_ = cam->orthographic;
    savedOrthoSize_ = cam->orthographicSize;
    projectionSaved_ = true;
}

void AdaptiveCamera::RestoreProjection() {
    // Dropped even when there is no camera, otherwise LateUpdate would try again each frame.
    projectionSaved_ = false;
    engine::Camera* cam = thisCamera.get();
    if (!cam) return;
    cam->orthographic = savedOrthographic_;
    cam->orthographicSize = savedOrthoSize_;
}

void AdaptiveCamera::UpdateExtraView() {
    // The dunk cameras hold the extra mode for themselves (the feature and the side framing).
    if (InPlay() == Thrower::Dunk || IsBoardCam(ShootPos())) return;
    switch (CamExtraMode) {
        case Mode::UnderBoard: UpdateUnderBoardCam(); break;
        case Mode::FollowBall: UpdateFollowBallCam(); break;
        case Mode::RandomChoice:
            if (randomInt == 1) UpdateUnderBoardCam();
            else UpdateFollowBallCam();
            break;
        case Mode::Off: break;
    }
}

void AdaptiveCamera::UpdateUnderBoardCam() {
    GameObject* b = getCurrentBall();
    Ball* ball = b ? b->GetComponent<Ball>() : nullptr;
    GameObject* ring = getRing();
    const float ringY = ring ? ring->transform()->position().y : ringPos.y;
    // A missing ball is tested first, since b may be null in that case. With the ring at 3 m the
    // view ends once the ball is at 2.5 m or lower, or as soon as it has failed.
    if (!ball || b->transform()->position().y <= ringY - 0.5f || ball->failed) {
        GoToNormal();  // no ball to watch (the extra mode may be the dunk's), or it dropped
        return;
    }
    engine::Transform* t = thisCamera->transform();
    t->SetPosition(kUnderBoardCam);
    t->LookAt(b->transform()->position());
}

void AdaptiveCamera::UpdateFollowBallCam() {
    engine::Log::Debug("AdaptiveCamera.UpdateFollowBallCam");
    Ball* ball = CurrentBallComp();
    // Until the ball is thrown the camera stays where it is.
    if (!ball || !ball->thrown) return;
    if (!ball->special) {
        GoToNormal();
        return;
    }
    const Vector3 b = ball->transform()->position();
    GameObject* ring = getRing();
    const Vector3 r = ring ? ring->transform()->position() : ringPos;
    // The camera follows only while the ball is more than 1.28 m above the ring and more than 1.5
    // m from it (2.25 is that distance squared). A ball 1.4 m above and 0.4 m to the side is 2.12
    // squared metres away, so following stops. The stop leaves extraMode on; it ends through
    // GoToNormal or an outside reset.
    if (b.y > r.y + 1.28f && (b - r).sqrMagnitude() > 2.25f) {
        SetFollowBall();
        if (SoundController* s = SoundController::instance.get()) s->playBallInWind();
    } else {
        SetNeedResize(false);  // it dropped: the camera stops where it is
        StopBallInWind();
    }
}

void AdaptiveCamera::SetFollowBall() {
    engine::Log::Debug("AdaptiveCamera.SetFollowBall");
    Ball* ball = CurrentBallComp();
    engine::Camera* cam = thisCamera.get();
    if (!ball || !cam) return;
    const Vector3 b = ball->transform()->position();
    // Heading from the ball to its target about the vertical axis, in radians, with 0 along +z.
    // The camera goes 3 m behind the ball against this heading: a ball at z -6 flying to z 0 puts
    // it at z -9.
    float phi = std::atan2(ball->dstPos.x - b.x, ball->dstPos.z - b.z);
    const float D = ball->getDistance();
    // A side view swings the heading by 36 minus the distance, in degrees: at distance 26 this is
    // 10 degrees, negative for RIGHT and positive for LEFT. Past 36 the swing changes sides.
    if (ShootPos() == ShootCamPosType::RIGHT) phi += (36 - D) * (-engine::Mathf::PI / 180);
    else if (ShootPos() == ShootCamPosType::LEFT) phi += (36 - D) * (engine::Mathf::PI / 180);
    // The ring as it stands: the reverse thrower's basket moves under the drag.
    GameObject* ring = getRing();
    const Vector3 r = ring ? ring->transform()->position() : ringPos;
    // The camera rises above the ball by half the ball's height over the ring, at most 2 m. With
    // the ring at 3 m, a ball at 5 m gives 6 and one at 9 m gives 11; a ball below the ring gives
    // the ring's height.
    const float height = b.y < r.y ? r.y : b.y + std::min((b.y - r.y) * 0.5f, 2.f);
    const Vector3 point(b.x - 3 * std::sin(phi), height, b.z - 3 * std::cos(phi));
    toRotate = Quaternion::LookRotation(r - point);
    toPos = point;
    toSize = kFollowFov;
    SetNeedResize(true);
    // The targets above move on with each call, but the blend's start is taken once per ball.
    // Taking it again each frame would reset currentLerpTime, and the blend would never get past
    // its beginning.
    if (ball->adpatedFollowCam) return;
    engine::Log::Info("AdaptiveCamera.SetFollowBall Init");
    fromSize = cam->fieldOfView;
    fromRotate = cam->transform()->rotation();
    fromPos = cam->transform()->position();
    SetResizeTime(kFollowBlendSeconds);
    currentLerpTime = 0;
    ball->adpatedFollowCam = true;
}

void AdaptiveCamera::GoToNormal() {
    engine::Log::Info("AdaptiveCamera.GotoNormal");
    SetNeedResize(false);
    extraMode = false;
    adaptNearCam = false;
    if (engine::Camera* cam = thisCamera.get()) {
        cam->transform()->SetPosition(lastPos);
        cam->transform()->SetRotation(lastRot);
        cam->fieldOfView = lastFov;
        // Without a saved projection there is nothing to restore, and the saved fields could hold
        // stale values from an earlier view.
        if (projectionSaved_) RestoreProjection();
    }
    if (GameController* gc = GameController::instance.get()) gc->switchMaxHeightUI();
    StopBallInWind();
}

// ---------------------------------------------------------------------------------------------
// The shot and dunk poses

AdaptiveCamera::Pose AdaptiveCamera::ComputePose(CamType type, const Vector3& p) const {
    const float d = (Flat(p) - Flat(ringPos)).magnitude();
    // Unit direction on the ground from the ring to the watched point, or zero when that point is
    // right at the ring, which avoids dividing by 0.
    const Vector3 n = d > 0.00001f ? Flat(p - ringPos) / d : Vector3::zero();
    Pose pose;
    switch (type) {
        case CamType::DUNK_SIDE: {
            pose.fov = 60;
            const engine::Camera* cam = thisCamera.get();
            // The framing depends on the field of view, so that is set first; a portrait 9:16
            // aspect stands in when there is no camera.
            const DunkSideView v = FrameDunkFromSide(p, ringPos, cam ? cam->aspect() : 9.f / 16, pose.fov);
            pose.camPos = v.camPos;
            pose.lookAt = v.lookAt;
            // exact makes ApplyPose skip its easing and cut straight to this pose.
            pose.apply = pose.exact = true;
            return pose;
        }
        case CamType::DUNK_UNDER_BOARD:
            pose.fov = 66;
            // The camera stands on the side of the board the player started from, judged by the
            // sign of the starting z.
            pose.camPos = playerInitPos.z < 0 ? Vector3(-1.5f, 1, -2) : Vector3(-1.5f, 1, 2);
            pose.lookAt = p;
            pose.apply = d > 0.5f;
            return pose;
        case CamType::DUNK_BEHIND:
            pose.fov = 60;
            // Stands 3.6 m beyond the player on the line from the ring: a ring at the origin and a
            // player at z -5 give a camera at z -8.6, at height 2. Within 1 m of the ring that
            // direction is too unsteady, and the pose is not applied.
            pose.camPos = ringPos + n * (d + 3.6f);
            pose.camPos.y = 2;
            pose.lookAt = p;
            pose.apply = d > 1;
            return pose;
        default: return ShotPose(p);
    }
}

AdaptiveCamera::Pose AdaptiveCamera::ComputeShotPose(ShootCamPosType P, const Vector3& p, const Vector3& ring, float& alpha) {
    const Vector3 offset = Flat(p - ring);
    const float d = offset.magnitude();
    Pose pose;
    if (d <= 0.00001f) return pose;  // a player right below the ring: keep the previous pose
    const ShotRow row = RowFor(P, d);
    // Stretches the offset from the ring to d + e, then turns it about the ring by gamma. For LEFT
    // with the ring at the origin and the player at z -8, the length is 11 and the turn 10
    // degrees, so the camera stands near x -1.9, z -10.8.
    const Vector3 w = offset * ((d + row.e) / d);
    Vector3 c = ring + Yaw(w, row.gamma);
    // Replaces the ring's height carried over by the sum with the row's absolute height.
    c.y = row.height;
    alpha = VectorAngle(Flat(p - c), Flat(ring - c));
    pose.fov = ShotFov(P, alpha);
    // Turns the view from the player part of the way to the ring. In the same example alpha is
    // about 24 and beta -0.5, so the heading goes from 34 degrees to 22, halfway to the ring's 10.
    // A beta of the wrong sign would turn away from the ring.
    Vector3 look = c + Yaw(Flat(p - c), row.beta * alpha);
    look.y = kLookHeight;
    pose.camPos = c;
    pose.lookAt = look;
    pose.apply = true;
    return pose;
}

AdaptiveCamera::Pose AdaptiveCamera::ShotPose(const Vector3& p) const {
    const ShootCamPosType P = ShootPos();
    engine::Log::Debug("AdaptiveCamera.UpdateCam {0}", static_cast<int>(P));
    // The last result is reused while its inputs are bit for bit the same. Anything new that
    // ComputeShotPose comes to depend on must join this comparison, or an old pose would be
    // returned.
    if (!shot_.valid || shot_.P != P || !SameBits(shot_.p, p) || !SameBits(shot_.ring, ringPos)) {
        shot_.valid = true;
        shot_.P = P;
        shot_.p = p;
        shot_.ring = ringPos;
        shot_.pose = ComputeShotPose(P, p, ringPos, shot_.alpha);
    }
    // alpha is logged only for an applied pose, because the early return for a player below the
    // ring leaves it unset.
    if (shot_.pose.apply) engine::Log::Debug("AdaptiveCamera.UpdateCam player shoot angle {0}", shot_.alpha);
    return shot_.pose;
}

void AdaptiveCamera::UpdateCam(float time) {
    BasketballPlayer* player = getPlayerMe();
    engine::Camera* cam = thisCamera.get();
    if (!player || !cam) return;
    const CamType type = GetCamType();
    Vector3 p = player->transform()->position();
    // Dunk cameras watch the player's lookAt target, or else playerTrans; the shot camera uses the
    // player's own position.
    if (type != CamType::SHOOT) {
        engine::Transform* watched = player->lookAt ? player->lookAt.get() : player->playerTrans.get();
        if (watched) p = watched->position();
    }
    engine::Log::Debug("AdaptiveCamera.UpdateCam {0} playerPos {1} ringPos {2}", static_cast<int>(type), p, ringPos);
    const Pose pose = ComputePose(type, p);
    // The field of view changes even when the pose is not applied and the camera stays put.
    if (pose.fov > 0) cam->fieldOfView = pose.fov;
    if (!pose.apply) return;
    engine::Log::Debug("AdaptiveCamera.UpdateCam player view changeCam dist {0}",
                       (Flat(p) - Flat(ringPos)).magnitude());
    ApplyPose(pose, time);
}

// Only a camera without a parent: a parent's move would change what the same world pose writes.
bool AdaptiveCamera::StillHolds(const Pose& pose, engine::Transform* t) {
    // Both the wanted pose and the camera's actual transform must match what was recorded. If
    // other code has moved or turned the camera, a comparison fails and ApplyPose does its full
    // work again.
    return still_.valid && !t->parent() && SameBits(still_.camPos, pose.camPos) && SameBits(still_.lookAt, pose.lookAt) &&
           SameBits(still_.rot, t->rotation()) && SameBits(still_.pos, t->position()) && SameBits(lastCamPos, still_.pos);
}

void AdaptiveCamera::ApplyPose(const Pose& pose, float time) {
    engine::Camera* cam = thisCamera.get();
    engine::Transform* t = cam->transform();
    const bool still = time <= 0 && enableStable && !pose.exact;
    if (still && StillHolds(pose, t)) {
        lastPos = still_.pos;
        lastRot = still_.rot;
        return;
    }
    const Quaternion r = Quaternion::LookRotation(pose.lookAt - pose.camPos);
    const Quaternion before = t->rotation();
    const float a = RotationAngle(before, r);
    const Vector3 q = t->position();
    // lastCamPos is where the camera stood when the previous full pass began, so m covers the move
    // that pass made as well as any made from outside since.
    const float m = (q - lastCamPos).magnitude();
    const bool wasStill = SameBits(q, lastCamPos);
    lastCamPos = q;
    still_.valid = false;
    if (time > 0) {
        TransCam(cam->fieldOfView, pose.camPos, r);
    } else if (m < 0.2f && enableStable && !pose.exact) {
        // Still since the last frame: ease the remaining turn and creep towards the point.
        t->SetRotation(Quaternion::Lerp(before, r, StableTurn(a)));
        // The step shrinks as the last move grows: m of 0.05 covers a fifth of the way, while 0.01
        // or less covers all of it. The test for 0 avoids a division by zero.
        t->SetPosition(Vector3::Lerp(q, pose.camPos, m > 0 ? std::min(0.01f / m, 1.f) : 1.f));
        // Recorded only when this pass changed no bit of the transform. Until the pose or the
        // camera changes, later calls can then return early without writing anything.
        if (wasStill && SameBits(t->rotation(), before) && SameBits(t->position(), q))
            still_ = {true, pose.camPos, pose.lookAt, q, before};
    } else {
        // A cut: for exact poses, with enableStable off, or after a move of 0.2 m or more.
        t->SetPosition(pose.camPos);
        t->LookAt(pose.lookAt);
        engine::Log::Info("AdaptiveCamera.UpdateCam lookAt {0} pos {1}", pose.lookAt, pose.camPos);
    }
    // Keeps the normal pose up to date, so a later GoToNormal without an extra view returns to the
    // latest framing.
    lastPos = t->position();
    lastRot = t->rotation();
}

// ---------------------------------------------------------------------------------------------

void AdaptiveCamera::Reflect(engine::ClassBuilder<AdaptiveCamera>& c) {
    using A = AdaptiveCamera;
    c.base<CameraTrans>()
        .field("autoAdapt", &A::autoAdapt)
        .field("CamExtraMode", &A::CamExtraMode)
        .field("extraMode", &A::extraMode)
        .field("InitCameraY", &A::InitCameraY)
        .field("perspectiveCameraOffsetY", &A::perspectiveCameraOffsetY)
        .field("InitCameraFov", &A::InitCameraFov)
        .field("shooter", &A::shooter)
        .field("dunker", &A::dunker)
        .field("reverseShooter", &A::reverseShooter)
        .field("adaptNearCam", &A::adaptNearCam)
        .field("randomInt", &A::randomInt)
        .field("lastPos", &A::lastPos)
        .field("lastRot", &A::lastRot)
        .field("lastFov", &A::lastFov)
        .field("orthMinSize", &A::orthMinSize)
        .field("orthAngleY", &A::orthAngleY)
        .field("enableStable", &A::enableStable)
        .field("lastCamPos", &A::lastCamPos)
        .field("playerInitPos", &A::playerInitPos)
        .field("ringPos", &A::ringPos)
        .field("_eulerAngleY", &A::_eulerAngleY)
        .method("UpdateCam", &A::UpdateCam)
        .method("GetCamType", &A::GetCamType)
        .method("OnBallAdd", &A::OnBallAdd)
        .method("OnPoleReplace", &A::OnPoleReplace)
        .method("SetFollowBall", &A::SetFollowBall)
        .method("GoToNormal", &A::GoToNormal)
        .method("InitState", &A::InitState)
        .method("getCurrentBall", &A::getCurrentBall)
        .method("getRing", &A::getRing)
        .staticMethod("AdaptCam", +[](Vector3 ballPos, std::vector<engine::Ref<GameObject>> balls, int32_t ms) {
            // AdaptCam has two overloads, so its plain address would be ambiguous; each is wrapped
            // in a lambda without captures, which the unary plus turns into a function pointer.
            A::AdaptCam(ballPos, balls, ms);
        })
        .staticMethod("AdaptCam", +[](float size, Vector3 pos, Quaternion rot, bool near) {
            A::AdaptCam(size, pos, rot, near);
        })
        .staticMethod("AdaptCamTime", &A::AdaptCamTime)
        .staticMethod("AdaptDunk", &A::AdaptDunk)
        .staticField("instance", &A::instance)
        .staticField("_angleShoot", &A::_angleShoot);
}

}  // namespace swish
