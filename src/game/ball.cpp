/*
 * Follows a ball from the throw to a goal or a miss, reports each result through events, then
 * fades the ball out and resets it for another throw. Trigger callbacks record which zones of a
 * ring the ball has gone through, while Update, PlayZone and floor contacts look for misses. These
 * paths meet in SetGoaled and SetFailed, where the goaled and failed flags let the first deciding
 * result stand. Once either flag is set, Update runs FadeOut, which ends in ResetBall, EndShoot
 * and deactivation. SetThrown has to come first, since the height and rest checks in Update and
 * the PlayZone check ignore a ball that is not thrown.
 */
#include "src/game/ball.h"

#include "src/game/camera_basket.h"
#include "src/game/shooter.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/time/time.h"
#include "engine/view/renderer.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

bool Contains(const std::vector<engine::Ref<GameObject>>& list, const GameObject* o) {
    return std::any_of(list.begin(), list.end(), [o](const auto& r) { return r.get() == o; });
}

// The thrower whose camera position decides the near-basket view: the single-player
// controller's, else the versus controller's local one.
Shooter* SceneShooter() {
    if (GameController* gc = GameController::instance.get()) return gc->shooter.get();
    if (GameVsController* vs = GameVsController::instance.get()) return vs->shooter();
    return nullptr;
}

// Null without a single-player controller, so in that case the callers below leave the basket view
// alone.
CameraBasket* SceneCameraBasket() {
    GameController* gc = GameController::instance.get();
    return gc ? gc->cameraBasket.get() : nullptr;
}

}  // namespace

void BallResultData::Reflect(engine::ClassBuilder<BallResultData>& c) {
    c.field("ball", &BallResultData::ball)
        .field("ring", &BallResultData::ring)
        .field("startPos", &BallResultData::startPos)
        .field("goal", &BallResultData::goal)
        .field("distance", &BallResultData::distance)
        .field("maxHeight", &BallResultData::maxHeight)
        .field("floored", &BallResultData::floored)
        .field("clear", &BallResultData::clear)
        .field("special", &BallResultData::special)
        .field("moneyBall", &BallResultData::moneyBall);
}

GameObject* Ball::FirstRing() {
    // Looked up once a frame: the tag search walks every object, and every ball in flight asks.
    static engine::Runtime* runtime = nullptr;
    static int64_t frame = -1;
    static engine::Ref<GameObject> ring;
    engine::Runtime* now = engine::Runtime::Current();
    int64_t f = engine::Time::frameCount();
    // The cache is shared by all balls. An empty ring also forces a search, so while no ring
    // exists each call searches again and finds one as soon as it appears.
    if (now != runtime || f != frame || !ring) {
        runtime = now;
        frame = f;
        ring = GameObject::FindWithTag("ring");
    }
    return ring.get();
}

float Ball::Height() const { return transform()->position().y; }

void Ball::Awake() {
    thisRigidbody = GetComponent<engine::Rigidbody>();
    // Keeps the material's starting colour in col; fading then changes only its alpha, and
    // ApplyColor writes the whole colour back.
    if (auto* r = GetComponent<engine::Renderer>())
        if (auto m = r->sharedMaterial()) col = m->color;
}

void Ball::OnEnable() {
    if (GameObject* first = FirstRing()) distance = Vector3::Distance(transform()->position(), first->transform()->position());
    // maxHeight holds half of the height, here and in Update: a ball at 3 gives 1.5. maxY holds
    // the full height.
    maxHeight = Height() / 2;
    maxY = Height();
}

void Ball::OnDisable() { engine::Log::Info("[{0}]Ball.OnDisable", ballId); }

void Ball::OnDestroy() { engine::Log::Info("[{0}]Ball.OnDestroy", ballId); }

void Ball::SetRing(GameObject* r) {
    // A null ring clears the reference but keeps the distance measured last.
    ring_ = r;
    if (r) distance = Vector3::Distance(transform()->position(), r->transform()->position());
}

void Ball::SetSpecial(bool s) {
    if (s != special) engine::Log::Info("[{0}]Ball.Special={1}", ballId, s);
    special = s;
}

// The 0.1 margin keeps tiny dips from counting: with maxY at 5 the ball must be below 4.9.
bool Ball::Topped() const { return Height() < maxY - 0.1f; }

bool Ball::isPassed1(GameObject* r) const { return Contains(passed1Rings, r); }
bool Ball::isPassed2(GameObject* r) const { return Contains(passed2Rings, r); }
GameObject* Ball::getRing() const { return FirstRing(); }

// With two or more nets the answer is true only while the controller has a dunker; a missing
// controller or shooter counts as one basket.
bool Ball::onlyOneBasket() const {
    GameController* gc = GameController::instance.get();
    if (!gc) return true;
    Shooter* s = gc->shooter.get();
    if (!s || s->nets.size() < 2) return true;
    return static_cast<bool>(gc->dunker);
}

void Ball::SetThrown() {
    engine::Log::Info("[{0}]Ball.SetThrown", ballId);
    // Stored before the events are raised, so that handlers already find the new start position
    // and the thrown flag.
    startPos = transform()->position();
    thrown = true;
    OnThrow.Raise();
    _OnThrow.Raise();
    // The near-basket view may still be on from an earlier ball; a new throw starts without it.
    if (CameraBasket* cam = SceneCameraBasket()) cam->gameObject()->SetActive(false);
}

// A snapshot of the ball's state at the call, so SetGoaled and SetFailed must set their flags
// before they build it.
BallResultData Ball::buildResultData(GameObject* ring) const {
    BallResultData d;
    d.ball = gameObject();
    d.ring = ring;
    d.startPos = startPos;
    d.goal = goaled;
    d.distance = distance;
    d.maxHeight = maxHeight;
    d.floored = floored;
    d.clear = clear;
    d.special = special;
    d.moneyBall = false;
    return d;
}

void Ball::SetGoaled(GameObject* ring) {
    engine::Log::Info("[{0}]Ball.SetGoaled", ballId);
    if (goaled || failed) return;
    // With multiBasket the flag stays down, so the same ball can score again and Update does not
    // start the fade.
    if (!multiBasket) goaled = true;
    StartRoutine(disableCameraBasket(1.0f));
    OnGoal.Raise(buildResultData(ring));
    _OnGoal.Raise(buildResultData(ring));
}

void Ball::SetFailed(GameObject* ring) {
    // A ball lying in the play zone asks every step; only the deciding call is news.
    if (failed || goaled) {
        engine::Log::Debug("[{0}]Ball.SetFailed", ballId);
        return;
    }
    engine::Log::Info("[{0}]Ball.SetFailed", ballId);
    // With multiBasket a miss at a given ring leaves the ball in play. A null ring means the throw
    // itself is over (dead zone, second floor contact, at rest) and ends it in either mode.
    if (!multiBasket || !ring) failed = true;
    StartRoutine(disableCameraBasket(0.5f));
    OnFail.Raise(buildResultData(ring));
    _OnFail.Raise(buildResultData(ring));
}

// The basket camera may have been given to another ball during the wait. Only the ball it still
// holds may switch it off and set the time scale back to 1.
engine::Routine Ball::disableCameraBasket(float sec) {
    co_await engine::WaitSeconds(sec);
    CameraBasket* cam = SceneCameraBasket();
    if (cam && cam->ball.get() == gameObject()) {
        cam->gameObject()->SetActive(false);
        engine::Time::SetTimeScale(1);
    }
}

void Ball::UseOwnCopy(const std::shared_ptr<engine::Material>& shared, std::shared_ptr<engine::Material>& copy) {
    auto* r = renderer_.Get(*this);
    if (!r || !shared) return;
    // One copy per material for the ball's whole life: a fade recolours it every frame, and a
    // copy per frame would pile up in the renderer.
    if (!copy) copy = shared->Instantiate();
    // The standard and the fade copy are both kept, so going from one to the other only swaps
    // them, and nothing is set while the right one is in place.
    if (r->sharedMaterial() != copy) r->SetMaterial(copy);
}

// Called after UseOwnCopy, so that the colour lands on the ball's own copy and not on the material
// shared with others.
void Ball::ApplyColor() {
    if (auto* r = renderer_.Get(*this))
        if (auto m = r->material()) m->color = col;
}

// Clears what one throw has gathered. maxY, maxHeight and distance are left alone here: OnEnable
// works them out when the ball is activated again.
void Ball::ResetBall() {
    engine::Log::Info("[{0}]Ball.ResetBall", ballId);
    thrown = floored = failed = goaled = special = showBasektCam = adpatedFollowCam = false;
    passed1Rings.clear();
    passed2Rings.clear();
    lowMissRings_.clear();
    clear = true;
    delayTimer = 0;
    col.a = 1;
    UseOwnCopy(standardMaterial, standardCopy_);
    ApplyColor();
}

// Drops only this ball's own handlers; those of the static OnThrow, OnGoal and OnFail stay
// subscribed across throws.
void Ball::EndShoot() {
    _OnThrow.Clear();
    _OnGoal.Clear();
    _OnFail.Clear();
}

void Ball::HideEffects() {
    if (comboTail) comboTail->SetActive(false);
    if (comboFire) comboFire->SetActive(false);
}

void Ball::PlayRandomClip(const SoundController::Clips& clips, float volMul) {
    SoundController* s = SoundController::instance.get();
    if (!s || clips.empty()) return;  // nothing to pick from: no sound
    float speed = thisRigidbody ? thisRigidbody->velocity().magnitude() : 0.f;
    // Volume grows with speed up to 15: with volMul 1, speed 4 gives 0.5 and anything from 15 up
    // gives 1.875. A ball without a rigidbody gets 0.
    s->PlayRandomClip(clips, std::min(speed, 15.f) * volMul * 0.125f);
}

// Takes a pointer to member so that the clip set is read only once the controller is known to
// exist.
void Ball::PlayContact(SoundController::Clips SoundController::*set, float volMul) {
    if (SoundController* s = SoundController::instance.get()) PlayRandomClip(s->*set, volMul);
}

void Ball::FadeOut() {
    GameController* gc = GameController::instance.get();
    if (gc && !gc->isPlaying) return;  // the fade pauses with the game
    // Waits for more than one second of game time, then takes 0.01 off the alpha per call. The
    // fade therefore lasts about 100 frames, whatever their length.
    delayTimer += engine::Time::deltaTime();
    if (delayTimer <= 1.f) return;
    UseOwnCopy(fadeMaterial, fadeCopy_);
    col.a -= 0.01f;
    ApplyColor();
    // 100 steps of 0.01 leave a float rounding residue just above 0; count it as reached.
    if (col.a <= 0.001f) {
        // Resetting comes before deactivation, so the ball is left opaque, with its standard
        // material and no handlers, ready to be enabled again.
        ResetBall();
        EndShoot();
        gameObject()->SetActive(false);
    }
}

void Ball::Update() {
    if (failed || goaled) {
        FadeOut();
        // FadeOut may just have reset and deactivated the ball; the checks below must not run on
        // that cleared state.
        if (!gameObject()->activeSelf()) return;
    }
    // (A goaled ball at rest would only log a refused miss every frame of its fade.)
    if (thisRigidbody && thisRigidbody->IsSleeping() && thrown && !failed && !goaled) SetFailed(nullptr);
    float y = Height();
    if (y / 2 > maxHeight) maxHeight = y / 2;
    if (!thrown) return;
    if (y > maxY) {
        maxY = y;
        return;
    }
    // Half a unit below the peak counts as falling: with maxY at 6, the code below runs only under
    // 5.5.
    if (y >= maxY - 0.5f) return;

    // Clearly falling.
    GameObject* first = FirstRing();
    if (!first) return;
    float ringY = first->transform()->position().y;
    // A miss is reported once the ball is more than 2 below the ring, so under 1 for a ring at 3.
    // lowMissRings_ is needed for multiBasket, where SetFailed with a ring does not set failed and
    // the miss would otherwise be raised again every frame.
    if (!goaled && y < ringY - 2 && !Contains(lowMissRings_, first)) {
        lowMissRings_.emplace_back(first);
        SetFailed(first);
    }
    if (special || showBasektCam) return;
    if (Shooter* s = SceneShooter();
        s && (s->camType == ShootCamPosType::BOARD || s->camType == ShootCamPosType::BOARD_UNDER))
        return;
    // Set even if no view is switched on below, so the choice is made once per throw, at the first
    // falling frame less than 4 above the ring.
    if (y < ringY + 4) {
        showBasektCam = true;
        // The dunker's and the reverse thrower's balls keep their own views: the dunk cameras,
        // and the side view of the plane in which the player has placed the basket.
        GameController* gc = GameController::instance.get();
        if (gc && gc->cameraBasket && !gc->dunker && !gc->rShooter) {
            CameraBasket* cam = gc->cameraBasket.get();
            ShootCamPosType type = gc->shooter ? gc->shooter->camType : ShootCamPosType::MIDDLE;
            if (cam->AdaptNearBasket(transform()->position(), type)) {
                cam->gameObject()->SetActive(true);
                // Marks this ball as the camera's owner, which disableCameraBasket checks before
                // it switches the view off.
                cam->ball = gameObject();
            }
        }
    }
}

// A goal takes trigger1, then trigger2, then leaving trigger2, which is where OnTriggerExit calls
// SetGoaled.
void Ball::OnTriggerEnter(engine::Collider& other) {
    GameObject* zone = other.gameObject();
    engine::Transform* parentT = zone->transform()->parent();
    GameObject* parent = parentT ? parentT->gameObject() : nullptr;
    if (parent && parent->CompareTag("ring")) {
        const std::string& n = zone->name();
        if (n == "trigger1") {
            // Ignored once the ball has been in trigger2 of this ring: a ball that came up through
            // the net cannot earn the first zone afterwards and score on its way back down.
            if (!isPassed2(parent)) passed1Rings.emplace_back(parent);
        } else if (n == "trigger2") {
            PlayContact(&SoundController::ballImpactNet, 1);
            passed2Rings.emplace_back(parent);
            if (!isPassed1(parent)) SetFailed(parent);  // came into the net without the first zone
        } else if (n == "trigger3") {
            // Drag is set once, from the speed on entry: speed 6 gives 12. It stays until the ball
            // leaves a trigger3 zone, where OnTriggerExit puts it back to 0.
            if (isPassed1(parent) && isPassed2(parent) && thisRigidbody)
                thisRigidbody->drag = 2 * thisRigidbody->velocity().magnitude();  // the net brakes it
        }
    }
    if (zone->CompareTag("deadZone")) SetFailed(nullptr);
}

void Ball::OnTriggerExit(engine::Collider& other) {
    GameObject* zone = other.gameObject();
    const std::string& n = zone->name();
    if (n == "trigger2") {
        engine::Transform* parentT = zone->transform()->parent();
        GameObject* parent = parentT ? parentT->gameObject() : nullptr;
        if (!parent || !parent->CompareTag("ring")) {
            engine::Log::Error("[{0}]Ball.OnTriggerExit trigger2 parent {1} is not a ring", ballId,
                               parent ? parent->name() : std::string("(none)"));
            return;
        }
        // Without the first zone, leaving the net is no goal; OnTriggerEnter has already reported
        // that entry as a miss.
        if (isPassed1(parent)) SetGoaled(parent);
    } else if (n == "trigger3") {
        if (thisRigidbody) thisRigidbody->drag = 0;
    }
}

void Ball::OnTriggerStay(engine::Collider& other) {
    if (other.gameObject()->name() != "PlayZone") return;
    // A ball that has entered any net is left to the trigger callbacks, so a slow drop out of the
    // net is not taken for a miss here.
    if (!thrown || goaled || !passed2Rings.empty() || !thisRigidbody) return;
    GameObject* first = FirstRing();
    if (!first) return;
    // Only vertical speed counts, so a ball rolling fast along the floor still qualifies. With the
    // ring at 3 it must be below 1.
    if (std::abs(thisRigidbody->velocity().y) < 3 && Height() < first->transform()->position().y - 2)
        SetFailed(nullptr);  // rolling or resting low in the court
}

void Ball::OnCollisionEnter(const engine::Collision& c) {
    GameObject* o = c.gameObject;
    if (!o) return;
    if (o->CompareTag("ring")) {
        clear = false;
        PlayContact(&SoundController::ballImpactRing, 1);
    } else if (o->CompareTag("floor")) {
        // The first floor contact is only noted, so a ball may still score after one bounce; the
        // second one ends the throw.
        if (floored) SetFailed(nullptr);
        else floored = true;
        PlayContact(&SoundController::ballImpactFloor, 1);
    } else if (o->CompareTag("board")) {
        // Ring and board contacts end a clear shot; pole, net, floor and obstacle contacts leave
        // the flag as it is.
        clear = false;
        PlayContact(&SoundController::ballImpactSheet, 1);
    } else if (o->CompareTag("pole")) {
        PlayContact(&SoundController::ballImpactPole, 1);
    } else if (o->CompareTag("net")) {
        PlayContact(&SoundController::ballImpactNet, 1);
    } else if (o->CompareTag("obstacle")) {
        PlayContact(&SoundController::ballImpactObstacle, 3);
    }
}

// The passed rings, the low misses, the colour and the material copies are not registered here.
// The underscored events belong to one ball, the static ones are shared by all.
void Ball::Reflect(engine::ClassBuilder<Ball>& c) {
    c.base<engine::Component>()
        .field("standardMaterial", &Ball::standardMaterial)
        .field("fadeMaterial", &Ball::fadeMaterial)
        .field("ballId", &Ball::ballId)
        .field("thrown", &Ball::thrown)
        .field("floored", &Ball::floored)
        .field("failed", &Ball::failed)
        .field("goaled", &Ball::goaled)
        .field("clear", &Ball::clear)
        .field("adpatedFollowCam", &Ball::adpatedFollowCam)
        .field("showBasektCam", &Ball::showBasektCam)
        .field("delayTimer", &Ball::delayTimer)
        .field("distance", &Ball::distance)
        .field("maxHeight", &Ball::maxHeight)
        .field("maxY", &Ball::maxY)
        .field("dstPos", &Ball::dstPos)
        .field("startPos", &Ball::startPos)
        .field("siteIdx", &Ball::siteIdx)
        .field("idxInSite", &Ball::idxInSite)
        .field("comboFire", &Ball::comboFire)
        .field("comboTail", &Ball::comboTail)
        .field("multiBasket", &Ball::multiBasket)
        .property("Special", &Ball::Special, &Ball::SetSpecial)
        .property("Ring", &Ball::Ring, &Ball::SetRing)
        .property("Topped", &Ball::Topped)
        .method("SetThrown", &Ball::SetThrown)
        .method("SetGoaled", &Ball::SetGoaled)
        .method("SetFailed", &Ball::SetFailed)
        .method("ResetBall", &Ball::ResetBall)
        .method("EndShoot", &Ball::EndShoot)
        .method("HideEffects", &Ball::HideEffects)
        .method("getDistance", &Ball::getDistance)
        .method("isPassed1", &Ball::isPassed1)
        .method("isPassed2", &Ball::isPassed2)
        .method("getRing", &Ball::getRing)
        .method("onlyOneBasket", &Ball::onlyOneBasket)
        .event("_OnThrow", &Ball::_OnThrow)
        .event("_OnGoal", &Ball::_OnGoal)
        .event("_OnFail", &Ball::_OnFail)
        .staticEvent("OnThrow", &Ball::OnThrow)
        .staticEvent("OnGoal", &Ball::OnGoal)
        .staticEvent("OnFail", &Ball::OnFail);
}

}  // namespace swish
