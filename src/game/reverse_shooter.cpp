/*
 * Runs a throwing game in which the flight is solved first and the player brings the basket to it.
 * spawnBall only leaves a request; a later Update takes a ball from the pool, picks a random
 * target, solves the launch speeds and draws the path. Until the launch, SwingStep varies the
 * vertical speed the path is drawn with. Presses and releases are handled in Update and the drag
 * in LateUpdate, and a release launches with the solved ThrowForce, not with the swinging value.
 * needBall, isPressed and isBallThrown carry the state between these steps.
 */
#include "src/game/reverse_shooter.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/config/orvo_game_config.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/game_sound.h"
#include "src/game/pointer_input.h"
#include "src/game/shoot_hint.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/event_system.h"
#include "engine/view/camera.h"
#include "engine/view/renderer.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// Length that Awake gives colPair, the list handed to Shooter for every cloth a ball can touch.
constexpr int kNetSlots = 5;

// Draws from lo up to, but not including, hi; lo must not exceed hi. The distribution is rebuilt
// on each call, so the random sequence lives in the shared generator alone.
float Uniform(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(RandomUtil::Generator());
}

}  // namespace

// An object that has the first name but lacks the component does not end the search; the second
// name is still tried. The result is null when neither fits, so callers must check it.
ReverseShooter* ReverseShooter::Find() {
    for (const char* name : {"ReverseShooter", "rShooter"})
        if (GameObject* go = GameObject::Find(name))
            if (auto* r = go->GetComponent<ReverseShooter>()) return r;
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Creation

void ReverseShooter::Awake() {
    // A prefab set in the scene wins. Otherwise the configured ball is used if the configuration
    // has finished loading, and template 1 if it has not.
    if (!BallPrefab) {
        OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        BallPrefab = cfg && cfg->finishedLoad ? cfg->GetBallPrefab() : Shooter::BallTemplateOf(1);
    }
    SpawnedObjects = GameObject::Create("SpawnedObjects");
    dotsRoot = GameObject::Create("Dots", SpawnedObjects->transform());
    // Needs dotsRoot, which is the parent of the dots. If this leaves dotConfig.id at 0,
    // AimCurrentBall tries again for each new ball.
    ResetDots(1);
    isPressed = isBallThrown = false;
    nextBallId = 1;
    Balls.clear();
    colPair.assign(kNetSlots, {});
    rings = Shooter::RingsOfNets(nets, "ReverseShooter");
}

// ---------------------------------------------------------------------------------------------
// Each frame

bool ReverseShooter::SceneAllowsPlay() const {
    // A scene without a controller counts as playing, so balls can still be pooled and thrown
    // there, although there is no pole to drag.
    GameController* gc = GameController::instance.get();
    return !gc || gc->isPlaying;
}

void ReverseShooter::Update() {
    // A thrower with a nonzero uid still gets its balls on request but never reads the pointer,
    // and neither the play flag nor the camera's extra view holds it back.
    if (uid == 0) UpdateSelf();
    else if (needBall) PoolBall();
    // Runs last, so a ball pooled in this Update starts to swing at once, and one thrown in this
    // Update no longer does.
    SwingStep();
}

void ReverseShooter::LateUpdate() {
    if (uid == 0) LateUpdateSelf();
}

void ReverseShooter::SwingStep() {
    if (!isUpDown || isBallThrown || !ballRigidbody || !currentBall) return;
    float s = static_cast<float>(upDownDire);
    // The cosine slows the swing towards its ends. In the middle the rate is 1; at a deviation of
    // swingMax it is cos(1 / 1.02), about 0.56, so the speed still moves there and can turn round.
    // With ThrowForce.y = 8 and swingMax = 0.8 the shown speed runs between about 7.2 and 8.8. A
    // swingMax of 0 takes the fixed rate to avoid dividing by zero.
    float rate = swingMax > 0 ? std::cos((throwForceY - ThrowForce.y) / (1.02f * swingMax)) : 1.f;
    throwForceY += engine::Time::deltaTime() * rate * s;
    float d = throwForceY - ThrowForce.y;
    // The direction is set from the side that was passed, not flipped. A frame that overshoots the
    // limit therefore cannot toggle it back and forth while the value is still outside.
    if (d > swingMax) upDownDire = -1;
    else if (d < -swingMax) upDownDire = 1;
    UpdateTrajectory(currentBall->transform()->position(), Vector3(ThrowForce.x, throwForceY, ThrowForce.z));
}

void ReverseShooter::UpdateSelf() {
    if (!SceneAllowsPlay()) {
        // Drops a press that was under way when play stopped, so lifting the finger after play
        // resumes throws nothing.
        isPressed = false;
        return;
    }
    AdaptiveCamera* cam = AdaptiveCamera::instance.get();
    // While the camera shows its extra view the request stays pending. spawnBall ends that view
    // itself, but a request from ChangeBall waits for it.
    if (needBall && !(cam && cam->extraMode)) PoolBall();
    if (pointer::Pressed() && !isPressed) {
        if (pointer::OverUI()) return;
        isPressed = true;
        // Both positions start at the press, so the first drag step has length zero and the basket
        // does not jump to the finger.
        mouseStartPos = mouseLastPos = pointer::Position();
        engine::Log::Info("ReverseShooter.UpdateSelf press {0}", mouseStartPos);
        return;
    }
    if (pointer::Released() && isPressed) {
        isPressed = false;
        // A release throws only if the ball is still waiting and the last drag frame stayed inside
        // the screen margin.
        if (!isBallThrown && !outOfscreen) {
            // The throw comes before the dots are hidden. It sets isBallThrown, which keeps
            // SwingStep from drawing the path again at the end of this same Update.
            throwBall();
            ClearDots();
        }
    }
}

void ReverseShooter::LateUpdateSelf() {
    if (!SceneAllowsPlay()) {
        isPressed = false;
        return;
    }
    if (!isPressed || isBallThrown) return;
    // The basket is the scene controller's pole: without one there is nothing to drag.
    GameController* gc = GameController::instance.get();
    GameObject* pole = gc ? gc->pole.get() : nullptr;
    if (!pole) return;
    Vector3 p = pointer::Position();
    Vector3 at = pole->transform()->position();
    // The pole moves by the pointer's step since the last frame, limited to its range. From x =
    // 0.5, a step of 100 pixels at 0.02 would give 2.5 and is held at 1.5.
    float x = std::clamp(at.x + dragPerPixel * (p.x - mouseLastPos.x), PoleMinX, PoleMaxX);
    float y = std::clamp(at.y + dragPerPixel * (p.y - mouseLastPos.y), PoleMinY, PoleMaxY);
    pole->transform()->SetPosition(Vector3(x, y, 0));
    // Updated even when the pole was stopped at a limit, so dragging back moves it at once instead
    // of first undoing the excess.
    mouseLastPos = p;
    engine::Camera* main = engine::Camera::main();
    if (!main) return;
    Vector3 v = main->ScreenToViewportPoint(p);
    // Tested after the move, so the pole keeps the position of this last step. At a margin of 0.03
    // a viewport x of 0.98 ends the drag. Clearing isPressed means that the coming release is
    // ignored and a new press is needed.
    if (v.x > 1 - EdgeMargin || v.x < EdgeMargin || v.y < EdgeMargin || v.y > 1 - EdgeMargin) {
        engine::Log::Info("ReverseShooter.LateUpdateSelf out of screen {0}", v);
        isPressed = false;
        outOfscreen = true;
    } else {
        outOfscreen = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Pool

void ReverseShooter::spawnBall() {
    engine::Log::Info("[{0}]ReverseShooter.spawnBall", uid);
    // Only a flag: two calls before the next pooling give one ball, and newBallPosition is read
    // when the ball is placed, not here.
    needBall = true;
    // The next ball ends a special ball's extra view, as the figure taking its ball does for the
    // normal thrower: the ball's own framing then moves the camera back.
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->extraMode = false;
}

void ReverseShooter::PoolBall() {
    // Cleared before the ball is taken. If no ball can be made, the error is logged once per
    // request and not in every frame.
    isBallThrown = needBall = false;
    GameObject* b = Shooter::TakePooledBall(Balls, BallPrefab, SpawnedObjects ? SpawnedObjects->transform() : nullptr);
    if (!b) {
        engine::Log::Error("[{0}]ReverseShooter.PoolBall no ball template", uid);
        return;
    }
    UseBall(b);
}

void ReverseShooter::UseBall(GameObject* b) {
    // The ball is made known to the nets before it is placed and thrown, so that the cloth can
    // react to it.
    if (auto* col = b->GetComponent<engine::SphereCollider>()) addBallCollider2Net(col);
    ballRigidbody = Shooter::PlaceWaitingBall(b, newBallPosition, nextBallId++, ring.get());
    currentBall = b;
    // Raised before the aim is solved: at this point currentBall is the new ball, but ThrowForce
    // and target still belong to the previous one.
    OnAddBall.Raise(uid, b);
    _OnAddBall.Raise(uid, b);
    AimCurrentBall();
    // Must follow AimCurrentBall, because the framing uses the target, the solved speeds and the
    // swing range.
    if (isCameraFollow) FrameCurrentBall();
}

float ReverseShooter::ApexHeight(float bx, float tx, float ty) {
    float e = bx - tx;
    return std::max(1.5f, 0.4f * e) * std::pow(0.99f, std::max(e, 1.f)) - (ty - 5.5f);
}

void ReverseShooter::AimCurrentBall() {
    if (dotConfig.id == 0) ResetDots(1);  // the configuration may have loaded after creation
    Vector3 b = currentBall->transform()->position();
    target = Vector3(Uniform(-2, 2), Uniform(4, 7), 0);
    float h = ApexHeight(b.x, target.x, target.y);
    ThrowForce = ShootHint::hintForce(b, target, h);
    // Towards the target from either side of the plane (no sign flip behind it).
    angleShoot = static_cast<float>(std::atan2(static_cast<double>(target.x - b.x), static_cast<double>(0 - b.z)));
    engine::Log::Info("[{0}]ReverseShooter.PoolBall target {1} h {2} force {3}", uid, target, h, ThrowForce);
    // The swing starts in its middle, at the solved speed, and keeps the direction it had with the
    // previous ball.
    throwForceY = ThrowForce.y;
    swingMax = 0.1f * std::abs(ThrowForce.y);
    UpdateTrajectory(b, ThrowForce);
}

// The box of the plane z = 0 the view holds: the ball, its flight's top at the top of the swing,
// the target, and the basket (its board and net) wherever the drag can take the pole.
void ReverseShooter::FrameCurrentBall() {
    constexpr float kBehind = 0.8f, kAhead = 0.5f, kBelow = 0.7f, kAbove = 1.0f;  // m round the ring
    constexpr float kRoundBall = 0.5f;                                             // m round the ball
    const Vector3 b = currentBall->transform()->position();
    const Vector3 r = ring ? ring->transform()->position() : Vector3::zero();
    // Starting from the ball's own surroundings means the box is never empty; each hold call can
    // only widen it.
    engine::Vector2 lo(b.x - kRoundBall, b.y - kRoundBall), hi(b.x + kRoundBall, b.y + kRoundBall);
    auto hold = [&](float x, float y) {
        lo = {std::min(lo.x, x), std::min(lo.y, y)};
        hi = {std::max(hi.x, x), std::max(hi.y, y)};
    };
    hold(target.x, target.y);
    const float g = -engine::Physics::gravity().y;
    // Takes the fastest launch the swing displays. With 8 + 0.8 = 8.8 m/s and g = 9.8 the top
    // comes after about 0.9 s, 3.95 m above the ball. Without an upward speed or downward gravity
    // there is no top to include.
    const float vy = ThrowForce.y + swingMax;
    if (vy > 0 && g > 0) {
        const float t = vy / g;
        // ThrowForce.x is still the whole horizontal speed here, since throwBall has not split it
        // yet, so the sine picks out its share along x.
        hold(b.x + static_cast<float>(ThrowForce.x * std::sin(static_cast<double>(angleShoot))) * t,
             b.y + vy * vy / (2 * g));
    }
    hold(r.x - kBehind, r.y - kBelow);
    hold(r.x + kAhead, r.y + kAbove);
    GameController* gc = GameController::instance.get();
    if (GameObject* pole = gc ? gc->pole.get() : nullptr) {
        // The ring's offset from the pole stays the same during a drag, so the pole's limits also
        // give the ring's. With off.x = 0.5 the box must reach from -2.3 to 2.5 in x.
        const Vector3 off = r - pole->transform()->position();
        hold(PoleMinX + off.x - kBehind, PoleMinY + off.y - kBelow);
        hold(PoleMaxX + off.x + kAhead, PoleMaxY + off.y + kAbove);
    }
    // When no view is returned, dragPerPixel keeps its former value.
    if (auto view = AdaptiveCamera::AdaptReverse(lo, hi, {r.x, r.y}, DragPerPixel, 1000)) dragPerPixel = view->metresPerPixel;
}

void ReverseShooter::resetCurrentBallIfNotThrow() {
    // Withdraws a waiting ball and cancels the drag; a ball in flight is left alone. No
    // replacement is requested, so the caller must use spawnBall for the next one.
    if (isBallThrown || !currentBall) return;
    currentBall->SetActive(false);
    if (Ball* ball = currentBall->GetComponent<Ball>()) ball->ResetBall();
    isPressed = false;
    ClearDots();
}

void ReverseShooter::ChangeBall(int32_t ballId) {
    // The template counts from the next pooling on. A ball in flight continues, while a waiting
    // one is put away and replaced through needBall.
    BallPrefab = Shooter::BallTemplateOf(ballId);
    if (currentBall && !isBallThrown) {
        if (Ball* ball = currentBall->GetComponent<Ball>()) ball->ResetBall();
        currentBall->SetActive(false);
        needBall = true;
    }
}

void ReverseShooter::addBallCollider2Net(engine::SphereCollider* collider) {
    // Covers the single net as well as the list, skipping empty references. All cloths share the
    // same colPair slots.
    if (net) addBallCollider2Net(net.get(), collider);
    for (auto& cloth : nets)
        if (cloth) addBallCollider2Net(cloth.get(), collider);
}

void ReverseShooter::addBallCollider2Net(engine::Cloth* cloth, engine::SphereCollider* collider) {
    Shooter::AddColliderToSlots(colPair, cloth, collider);
}

// ---------------------------------------------------------------------------------------------
// Throw

float ReverseShooter::BallMass() const { return ballRigidbody ? ballRigidbody->mass : 1.f; }

// The spin is constant up to 10 m, grows by 5 % per metre and stops growing at 20 m: 15 m gives
// -37.5, and 20 m or more gives -45.
float ReverseShooter::SpinTorque(float d) {
    if (d < 10) return -30;
    return -30 * (1 + 0.05f * std::min(d - 10, 10.f));
}

void ReverseShooter::throwBall() {
    if (!currentBall) return;
    const double a = angleShoot;
    const float F = ThrowForce.x;
    // Turns the solved pair of horizontal and vertical speed into a world vector, overwriting
    // ThrowForce. It may therefore run only once per solution. For a ball at x = 5, z = 0 and a
    // target at x = 1 the angle is -90 degrees, so x becomes -F and z about 0.
    ThrowForce.x = static_cast<float>(F * std::sin(a));
    ThrowForce.z = static_cast<float>(F * std::cos(a));
    Ball* ball = currentBall->GetComponent<Ball>();
    if (ballRigidbody) {
        // A kinematic body does not respond to forces, so this comes first. Zeroing both
        // velocities lets the impulse alone decide the launch speed, even for a reused ball.
        ballRigidbody->isKinematic = false;
        ballRigidbody->SetVelocity(Vector3::zero());
        ballRigidbody->SetAngularVelocity(Vector3::zero());
        // The solver gives speeds: the impulse is the speed times the mass.
        ballRigidbody->AddForce(ThrowForce * BallMass(), engine::ForceMode::Impulse);
        ballRigidbody->AddTorque(Vector3(0, 0, SpinTorque(ball ? ball->distance : 0.f)), engine::ForceMode::Force);
    }
    engine::Log::Info("[{0}]ReverseShooter.throwBall {1}", uid, ThrowForce);
    // Set before the ball and the listeners are told, so they already find the throw marked as
    // done.
    isBallThrown = true;
    if (ball) {
        ball->SetThrown();
        ball->dstPos = target;
    }
    game_sound::PlayRandom(&SoundController::ballWoofs, 1);
    _OnThrowBall.Raise();
}

// ---------------------------------------------------------------------------------------------
// Dots

void ReverseShooter::ResetDots(int32_t dotId) {
    Shooter::MakeDots(dotsRoot.get(), dotId, dotConfig, trajectoryPoints);
    // The scale is read before UpdateTrajectory changes it. Scaling from this stored value keeps
    // repeated redraws from compounding.
    if (!trajectoryPoints.empty() && trajectoryPoints[0]) dotScale_ = trajectoryPoints[0]->transform()->localScale();
}

void ReverseShooter::UpdateTrajectory(const Vector3& startPos, const Vector3& velocity) {
    if (dotConfig.id == 0) return;  // no dot style known (yet): nothing to draw
    std::vector<Vector3> points, angles;
    Vector3 r = ring ? ring->transform()->position() : Vector3::zero();
    Shooter::TrajectoryPoints(points, angles, dotConfig, startPos, r, velocity,
                              std::min(aimDotsNum, MaxAimDotsNum));
    if (dotConfig.isLine()) {
        // A line is rebuilt on every call, which during the swing means every frame, so the
        // previous one has to go first.
        DeleteAimLine();
        aimLine = CommonUtil::DrawLine(points, {dotConfig.startColor, dotConfig.endColor}, dotConfig.startScale, 0);
        return;
    }
    const std::size_t n = std::min(points.size(), trajectoryPoints.size());
    for (std::size_t i = 0; i < n; ++i) {
        GameObject* d = trajectoryPoints[i].get();
        if (!d) continue;
        // Runs from 0 at the first dot to 1 at the last and blends scale and colour: the third of
        // five dots gets 0.5. A single dot takes 0, which avoids 0 / 0.
        float k = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.f;
        d->transform()->SetPosition(points[i]);
        if (i < angles.size()) d->transform()->SetEulerAngles(angles[i]);
        float s = dotConfig.startScale + (dotConfig.endScale - dotConfig.startScale) * k;
        d->transform()->SetLocalScale(dotScale_ * s);
        if (auto* rend = d->GetComponent<engine::Renderer>()) {
            rend->sortingOrder = static_cast<int>(i);
            if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(rend))
                sprite->color = dotConfig.startColor + (dotConfig.endColor - dotConfig.startColor) * k;
            rend->SetEnabled(true);
        }
    }
    // Hides the dots beyond the end of the path, which would otherwise remain where a longer path
    // had put them.
    for (std::size_t i = n; i < trajectoryPoints.size(); ++i)
        if (GameObject* d = trajectoryPoints[i].get())
            if (auto* rend = d->GetComponent<engine::Renderer>()) rend->SetEnabled(false);
}

void ReverseShooter::ClearDots() {
    // Dots are only hidden, since the next UpdateTrajectory enables them again; the line is
    // destroyed, as it is built anew each time.
    for (auto& ref : trajectoryPoints)
        if (GameObject* d = ref.get())
            if (auto* r = d->GetComponent<engine::Renderer>()) r->SetEnabled(false);
    DeleteAimLine();
}

void ReverseShooter::DeleteAimLine() {
    if (aimLine) engine::Destroy(aimLine.get());
    aimLine = nullptr;
}

// The strings are what lookups by name depend on, so they must stay stable when a member is
// renamed. Working data such as target, ballRigidbody, dotConfig and colPair is not exposed.
void ReverseShooter::Reflect(engine::ClassBuilder<ReverseShooter>& c) {
    c.base<engine::Component>()
        .field("uid", &ReverseShooter::uid)
        .field("isCameraFollow", &ReverseShooter::isCameraFollow)
        .field("net", &ReverseShooter::net)
        .field("nets", &ReverseShooter::nets)
        .field("ring", &ReverseShooter::ring)
        .field("rings", &ReverseShooter::rings)
        .field("BallPrefab", &ReverseShooter::BallPrefab)
        .field("Balls", &ReverseShooter::Balls)
        .field("nextBallId", &ReverseShooter::nextBallId)
        .field("mouseStartPos", &ReverseShooter::mouseStartPos)
        .field("currentBall", &ReverseShooter::currentBall)
        .field("isPressed", &ReverseShooter::isPressed)
        .field("isBallThrown", &ReverseShooter::isBallThrown)
        .field("newBallPosition", &ReverseShooter::newBallPosition)
        .field("power", &ReverseShooter::power)
        .field("SpawnedObjects", &ReverseShooter::SpawnedObjects)
        .field("angleShoot", &ReverseShooter::angleShoot)
        .field("ThrowForce", &ReverseShooter::ThrowForce)
        .field("needBall", &ReverseShooter::needBall)
        .field("outOfscreen", &ReverseShooter::outOfscreen)
        .field("PowerMulti", &ReverseShooter::PowerMulti)
        .field("aimDotsNum", &ReverseShooter::aimDotsNum)
        .field("enableSlomo", &ReverseShooter::enableSlomo)
        .field("isUpDown", &ReverseShooter::isUpDown)
        .field("upDownDire", &ReverseShooter::upDownDire)
        .field("swingMax", &ReverseShooter::swingMax)
        .field("throwForceY", &ReverseShooter::throwForceY)
        .field("dragPerPixel", &ReverseShooter::dragPerPixel)
        .field("mouseLastPos", &ReverseShooter::mouseLastPos)
        .method("spawnBall", &ReverseShooter::spawnBall)
        .method("resetCurrentBallIfNotThrow", &ReverseShooter::resetCurrentBallIfNotThrow)
        .method("ChangeBall", &ReverseShooter::ChangeBall)
        .method("getThrowForce", &ReverseShooter::getThrowForce)
        .method("setThrowForce", &ReverseShooter::setThrowForce)
        .staticMethod("Find", &ReverseShooter::Find)
        .event("_OnAddBall", &ReverseShooter::_OnAddBall)
        .event("_OnThrowBall", &ReverseShooter::_OnThrowBall)
        .staticEvent("OnAddBall", &ReverseShooter::OnAddBall)
        .constant("MaxAimDotsNum", engine::Value(static_cast<int64_t>(MaxAimDotsNum)));
}

}  // namespace swish
