/*
 * Carries one thrower through the cycle of a shot: a ball is requested, taken from a pool, aimed,
 * thrown and later reused. spawnBall raises a flag that Update serves through PoolBall and
 * UseBall, which puts the ball in the figure's hand and resets the shot flags. For uid 0 the
 * pointer then drives startTouch and endAim, while shootJumped and shootBall decide whether the
 * shot counts and launch it with an impulse from ShootHint. The flags isPressed, jumped, endedAim,
 * isShootValid and isBallThrown tie these steps together. The rest keeps nets aware of balls,
 * moves the swing marker, handles slow motion and prepares aim dots.
 */
#include "src/game/shooter.h"

#include "src/common/notification_center.h"
#include "src/common/random_util.h"
#include "src/config/custom_config.h"
#include "src/config/orvo_game_config.h"
#include "src/game/aim_meter.h"
#include "src/game/aim_meter_swipe.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/common/ui_controller.h"
#include "src/game/game_sound.h"
#include "src/game/pointer_input.h"
#include "src/game/shot_effects.h"
#include "src/main/setting_controller.h"
#include "src/game/shoot_hint.h"
#include "src/gamevs/game_vs_controller.h"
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
#include "engine/view/renderer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr const char* kShootCamChange = "shoot_cam_change";
constexpr int kNetSlots = 5;

// The ball template of an id: the configuration's registry when it has loaded, else the
// template file of that id (ball 1 when there is none).
std::shared_ptr<engine::Template> BallTemplateFor(int32_t id) {
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get(); cfg && cfg->finishedLoad)
        return cfg->GetBallPrefabById(id);
    auto t = engine::Resources::Load<engine::Template>("Templates/Balls/ball_" + std::to_string(id));
    if (!t) t = engine::Resources::Load<engine::Template>("Templates/Balls/ball_1");
    return t;
}

std::shared_ptr<engine::Template> BallInUse() {
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get(); cfg && cfg->finishedLoad) return cfg->GetBallPrefab();
    return BallTemplateFor(1);
}

GameObject* MakeChild(engine::Transform* parent, const char* name) {
    // A child of that name already in the scene is reused where it stands; only a new one is put
    // at the parent's origin.
    if (engine::Transform* t = parent->Find(name)) return t->gameObject();
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(Vector3::zero());
    return go;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shot records

std::string ShootData::ToJson() const {
    // The ordered type keeps the keys in the order they are added here. The fields ms and pos are
    // not part of the text.
    nlohmann::ordered_json j;
    j["angle"] = angle;
    j["power_x"] = powerX;
    j["power_z"] = powerZ;
    return j.dump();
}

void ShootData::Reflect(engine::ClassBuilder<ShootData>& c) {
    c.field("ms", &ShootData::ms)
        .field("pos", &ShootData::pos)
        .field("angle", &ShootData::angle)
        .field("powerX", &ShootData::powerX)
        .field("powerZ", &ShootData::powerZ)
        .method("ToJson", &ShootData::ToJson);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void Shooter::Awake() {
    BindAimMeter();
    BallPrefab = BallInUse();
    spawnedObjects = MakeChild(transform(), "SpawnedObjects");
    dotsRoot = MakeChild(transform(), "Dots");
    ResetDots(1);
    isPressed = isBallThrown = false;
    nextBallId = 1;
    Balls.clear();
    // A fixed number of slots, shared by the nets of this shooter; AddColliderToSlots recycles
    // them and does not grow the list.
    colPair.assign(kNetSlots, {});
    rings = RingsOfNets(nets, "[" + std::to_string(uid) + "]Shooter");
    if (swingIndicator) swingIndicator->SetActive(isSwing);
    camType = SettingController::shootCamType;
}

// Keeps the meter that matches the configured aim type and removes the other kind from the scene.
// The kept meter is renamed with this uid, for example AimMeter_Hold_0, so another shooter looking
// for the plain name does not take it over and falls back to a copy of the template.
void Shooter::BindAimMeter() {
    const bool hold = CustomConfig::aimMeterType == OpType::Hold;
    const char* keep = hold ? "AimMeter_Hold" : "AimMeter_Swipe";
    const char* drop = hold ? "AimMeter_Swipe" : "AimMeter_Hold";
    if (GameObject* other = GameObject::Find(drop)) {
        other->SetActive(false);  // gone before it starts: it must not hear the aim events
        engine::Destroy(other);
    }
    GameObject* meterObj = GameObject::Find(keep);
    if (!meterObj) {
        // None in the scene: a copy of the dialog factory's meter template.
        UIController* ui = UIController::instance.get();
        auto t = ui ? (hold ? ui->aimMeterHoldTemplate : ui->aimMeterSwipeTemplate) : nullptr;
        if (t) meterObj = engine::Instantiate(t, transform());
    }
    if (!meterObj) {
        engine::Log::Error("[{0}]Shooter no aim meter {1}", uid, keep);
        return;
    }
    meterObj->transform()->SetParent(transform(), true);
    meterObj->SetName(std::string(keep) + "_" + std::to_string(uid));
    aimMeter = meterObj->GetComponent<AimMeter>();
    if (auto* h = meterObj->GetComponent<AimMeterHold>()) h->shooter = this;
    if (auto* w = meterObj->GetComponent<AimMeterSwipe>()) w->shooter = this;
}

void Shooter::OnEnable() {
    NotificationCenter::getInstance().Register(kShootCamChange, DelegateNoti(this, &Shooter::OnShootCamChange));
}

void Shooter::OnDisable() {
    NotificationCenter::getInstance().UnRegister(kShootCamChange, DelegateNoti(this, &Shooter::OnShootCamChange));
}

void Shooter::OnShootCamChange(const GenericDictionary&) { camType = SettingController::shootCamType; }

// ---------------------------------------------------------------------------------------------
// Pool

void Shooter::spawnBall(int32_t sIdx, int32_t idxInS) {
    engine::Log::Info("[{0}]Shooter.spawnBall {1} {2}", uid, sIdx, idxInS);
    // Only notes the request. Two calls before the next Update therefore give one ball, with the
    // place of the later call, and for uid 0 the request waits until canShoot is true.
    needBall = true;
    siteIdx = sIdx;
    idxInSite = idxInS;
}

// Looks for an inactive ball that carries the current template's name and hands it to UseBall.
// When there is none, addBall puts a new one in the pool and calls back here, where the second
// pass finds it.
void Shooter::PoolBall() {
    engine::Log::Info("[{0}]Shooter.PoolBall", uid);
    // Cleared before the search, so a failure in addBall ends this request instead of repeating it
    // each frame.
    needBall = isBallThrown = isOperated = false;
    const std::string want = BallPrefab ? BallPrefab->name() : std::string();
    for (auto& ref : Balls) {
        GameObject* b = ref.get();
        if (!b || b->activeInHierarchy() || b->name() != want) continue;
        if (auto* ball = b->GetComponent<Ball>()) {
            // Written before UseBall, whose events let listeners read the ball's place in its
            // rack.
            ball->siteIdx = siteIdx;
            ball->idxInSite = idxInSite;
        }
        UseBall(b, true);
        return;
    }
    addBall();
}

void Shooter::addBall() {
    engine::Log::Info("[{0}]Shooter.addBall", uid);
    GameObject* b = createBall(BallPrefab);
    if (!b) {
        engine::Log::Error("[{0}]Shooter.addBall no ball template", uid);
        return;
    }
    b->transform()->SetParent(spawnedObjects ? spawnedObjects->transform() : transform(), true);
    Balls.emplace_back(b);
    // The call back into PoolBall ends there because createBall returned an inactive ball under
    // the template's name, which is just what the search accepts.
    PoolBall();
}

GameObject* Shooter::createBall(const std::shared_ptr<engine::Template>& ballTemplate) {
    if (!ballTemplate) return nullptr;
    GameObject* b = engine::Instantiate(ballTemplate);
    if (!b) return nullptr;
    // A ball starts inactive, which in this pool means free to take.
    b->SetActive(false);
    b->SetName(ballTemplate->name());  // pooled balls are matched by this name
    if (EffectController* fx = EffectController::instance.get()) {
        // A missing effect template leaves the ball's field null, so users of comboFire and
        // comboTail have to test them.
        auto attach = [b](const std::shared_ptr<engine::Template>& t) -> GameObject* {
            GameObject* e = t ? engine::Instantiate(t, b->transform()) : nullptr;
            if (e) e->transform()->SetLocalPosition(Vector3::zero());
            return e;
        };
        if (auto* ball = b->GetComponent<Ball>()) {
            ball->comboFire = attach(fx->ballFire);
            ball->comboTail = attach(fx->ballTail);
        }
    }
    return b;
}

// Collects the parent of each net, provided it is tagged as a ring. Null nets are skipped and
// misplaced ones are logged, so the result can be shorter than nets and its indices need not
// match.
std::vector<engine::Ref<GameObject>> Shooter::RingsOfNets(const std::vector<engine::Ref<engine::Cloth>>& nets,
                                                          const std::string& who) {
    std::vector<engine::Ref<GameObject>> out;
    for (auto& cloth : nets) {
        if (!cloth) continue;
        engine::Transform* p = cloth->transform()->parent();
        if (p && p->gameObject()->CompareTag("ring")) out.emplace_back(p->gameObject());
        else engine::Log::Error("{0} net {1} is not under a ring", who, cloth->gameObject()->name());
    }
    return out;
}

// The same search as PoolBall, for a pool the caller owns. The ball comes back still inactive, so
// it has to be activated before the next call or that call returns the same ball again. The result
// is null when no ball can be made.
GameObject* Shooter::TakePooledBall(std::vector<engine::Ref<GameObject>>& pool,
                                    const std::shared_ptr<engine::Template>& ballTemplate, engine::Transform* parent) {
    const std::string want = ballTemplate ? ballTemplate->name() : std::string();
    for (auto& ref : pool) {
        GameObject* b = ref.get();
        if (b && !b->activeInHierarchy() && b->name() == want) return b;
    }
    GameObject* b = createBall(ballTemplate);
    if (!b) return nullptr;
    b->transform()->SetParent(parent, true);
    pool.emplace_back(b);
    return b;
}

engine::Rigidbody* Shooter::PlaceWaitingBall(GameObject* b, const Vector3& pos, int32_t id, GameObject* ring) {
    b->transform()->SetPosition(pos);
    b->transform()->SetRotation(GetRandomRot());
    b->SetActive(true);
    auto* body = b->GetComponent<engine::Rigidbody>();
    if (body) {
        // A kinematic body is not moved by gravity, so the ball stays where it was placed until
        // someone releases it.
        body->isKinematic = true;
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
    }
    if (Ball* ball = b->GetComponent<Ball>()) {
        ball->ResetBall();
        ball->ballId = id;
        ball->SetRing(ring);
    }
    return body;
}

// Makes obj the ball of the next shot. It clears the shot flags, shows the ball's collider to the
// nets, places the ball, gives it a fresh id and the current ring, and puts it in the figure's
// hand. The two events come last so that their listeners see the finished state.
void Shooter::UseBall(GameObject* obj, bool setPlayerPos) {
    engine::Log::Info("[{0}]Shooter.UseBall", uid);
    currentBall = obj;
    needBall = isBallThrown = isOperated = false;
    // A new shot starts clean, whatever the last one left behind.
    jumped = endedAim = false;
    Ball* ball = obj->GetComponent<Ball>();
    engine::Log::Info("[{0}]Shooter.UseBall siteIdx={1} idxInSite={2}", uid, ball ? ball->siteIdx : 0,
                      ball ? ball->idxInSite : 0);
    if (auto* col = obj->GetComponent<engine::SphereCollider>()) addBallCollider2Net(col);
    obj->transform()->SetPosition(newBallPosition);
    obj->transform()->SetRotation(GetRandomRot());
    ballRigidbody = obj->GetComponent<engine::Rigidbody>();
    // Held still until throwBall releases it; without this gravity would pull the ball away from
    // the hand.
    if (ballRigidbody) ballRigidbody->isKinematic = true;
    if (ball) {
        ball->ResetBall();
        // Ids count up from 1 for each use, so a recycled ball gets a new id every time it comes
        // back.
        ball->ballId = nextBallId++;
        ball->SetRing(ring_.get());
    }
    BasketballPlayer* player = getPlayer();
    if (player) player->SetBallInHand(obj, setPlayerPos);
    if (player && player->animator()) player->animator()->ResetTrigger("shoot_aim_fail");
    isShootValid = true;
    DeleteHintLine();
    OnAddBall.Raise(uid, obj);
    _OnAddBall.Raise(uid, obj);
}

// Sets the template for balls to come. A ball still waiting is switched off, which returns it to
// the pool under its old name, and a replacement is requested; a ball already thrown finishes its
// flight untouched.
void Shooter::ChangeBall(int32_t ballId) {
    BallPrefab = BallTemplateFor(ballId);
    Ball* ball = CurrentBallComp();
    if (ball && !isBallThrown) {
        // The new ball takes the waiting ball's place in its rack: the mode's records count it there.
        const int32_t site = ball->siteIdx, place = ball->idxInSite;
        ball->ResetBall();
        currentBall->SetActive(false);
        spawnBall(site, place);
    }
}

std::shared_ptr<engine::Template> Shooter::BallTemplateOf(int32_t id) { return BallTemplateFor(id); }
std::shared_ptr<engine::Template> Shooter::BallTemplateInUse() { return BallInUse(); }

engine::Quaternion Shooter::GetRandomRot() {
    auto& g = RandomUtil::Generator();
    std::uniform_int_distribution<int> deg(0, 359);
    float x = static_cast<float>(deg(g));
    float y = static_cast<float>(deg(g));
    float z = static_cast<float>(deg(g));
    return engine::Quaternion::Euler(x, y, z);
}

void Shooter::SetRing(GameObject* r) {
    engine::Log::Info("[{0}]Shooter.Ring set", uid);
    ring_ = r;
}

void Shooter::SetNet(engine::Cloth* newNet) {
    // Hands over the current slots at once, so the new net knows the balls already listed and does
    // not have to wait for the next one.
    if (newNet) newNet->sphereColliders = colPair;
    net = newNet;
}

void Shooter::SetAimMeterActive(bool active) {
    if (aimMeter) aimMeter->gameObject()->SetActive(active);
}

void Shooter::DeleteHintLine() {
    if (hintLine) engine::Destroy(hintLine.get());
    hintLine = nullptr;
}

void Shooter::AddColliderToCloth(engine::Cloth* cloth, engine::SphereCollider* collider) {
    AddColliderToSlots(colPair, cloth, collider);
}

// Puts the collider in the first slot that is empty, already holds it, or belongs to an inactive
// ball, then gives the cloth the whole list. With an active ball A in slot 0 and an inactive B in
// slot 1, a new C replaces B.
void Shooter::AddColliderToSlots(std::vector<engine::ClothSphereColliderPair>& slots, engine::Cloth* cloth,
                                 engine::SphereCollider* collider) {
    for (auto& pair : slots) {
        engine::SphereCollider* first = pair.first.get();
        // Accepting the same collider again matters when a shooter has several nets: the second
        // call lands in the slot the first one filled, and each cloth gets the same list.
        if (first && first != collider && first->gameObject()->activeInHierarchy()) continue;
        pair.first = collider;
        pair.second = nullptr;
        cloth->sphereColliders = slots;
        return;
    }
    // All five slots hold live balls: this net does not see the new one.
}

// Registers a ball with this shooter's nets and, in a versus match, with those of the other
// shooters too, since a ball can reach any of them. Each shooter keeps its own slots; the uid test
// stops this one from being served twice.
void Shooter::addBallCollider2Net(engine::SphereCollider* collider) {
    auto addFor = [collider](Shooter* s) {
        if (s->net) s->AddColliderToCloth(s->net.get(), collider);
        for (auto& cloth : s->nets)
            if (cloth) s->AddColliderToCloth(cloth.get(), collider);
    };
    addFor(this);
    if (GameVsController* vs = GameVsController::instance.get())
        for (Shooter* other : vs->shooters())
            if (other && other->uid != uid) addFor(other);
}

Ball* Shooter::CurrentBallComp() const { return currentBall ? currentBall->GetComponent<Ball>() : nullptr; }

// ---------------------------------------------------------------------------------------------
// Touch, aim and throw

bool Shooter::canShoot() const {
    // The GameController decides whenever it exists, even if a versus controller is present as
    // well. With neither, shooting is off.
    if (GameController* gc = GameController::instance.get()) return gc->isPlaying;
    if (GameVsController* vs = GameVsController::instance.get()) return vs->canShoot();
    return false;
}

BasketballPlayer* Shooter::getPlayer() const {
    // Asks the controllers in the same order as canShoot, so that the figure and the permission to
    // shoot come from the same mode. Callers must expect null.
    if (GameController* gc = GameController::instance.get()) return gc->player.get();
    if (GameVsController* vs = GameVsController::instance.get()) return vs->getVsPlayer(uid);
    return nullptr;
}

void Shooter::Update() {
    // Only uid 0 reads the pointer, and it gets its requested ball inside TouchHandling, after the
    // canShoot test. Other shooters take theirs here without that test.
    if (uid == 0) TouchHandling();
    else if (needBall) PoolBall();
    SwingStep();
    SlomoStep();
}

void Shooter::LateUpdate() {
    if (uid != 0) return;
    if (canShoot()) {
        // UseBall clears this flag during Update; it is set again at the end of the frame as long
        // as shooting is allowed.
        isOperated = true;
    } else {
        isPressed = false;
        ClearDots();
    }
}

// Turns the pointer into one touch at a time: isPressed is set by startTouch, held while
// _OnTouching is raised each frame, and cleared on release. Losing the permission to shoot drops
// the touch without ending the aim.
void Shooter::TouchHandling() {
    if (!canShoot()) {
        isPressed = false;
        ClearDots();
        return;
    }
    if (needBall) PoolBall();
    // startTouch leaves isPressed false when the hand is empty, so it is tried again each frame
    // while the pointer is held. A finger put down early thus begins the aim as soon as the ball
    // arrives.
    if (pointer::Held() && !isPressed) {
        if (!pointer::OverUI()) startTouch();
        return;
    }
    if (pointer::Released()) {
        if (!isPressed) return;
        isPressed = false;
        // After the throw the aim is already closed, because shootBall calls endAim itself.
        if (!isBallThrown) endAim();
        ClearDots();
        return;
    }
    if (isPressed) _OnTouching.Raise();
}

void Shooter::startTouch() {
    engine::Log::Info("[{0}]Shooter.startTouch", uid);
    BasketballPlayer* player = getPlayer();
    if (!player || !player->ballInHand) {
        engine::Log::Info("[{0}]Shooter.startTouch no ballInHand", uid);
        return;
    }
    isPressed = true;
    if (!player->StartShootBall()) return;  // a shot is already playing; the touch stays owned
    jumped = endedAim = false;
    isShootValid = true;
    if (auto* a = player->animator()) a->ResetTrigger("shoot_aim_fail");
    Vector3 ringPos = ring_ ? ring_->transform()->position() : Vector3::zero();
    // Listeners get the vector from ball to ring. Without a ring it runs from the ball to the
    // world origin.
    _OnStartTouch.Raise(ringPos - player->ballInHand->transform()->position());
}

// Closes the aim once; both the release of the pointer and shootBall call it, and endedAim makes
// the second call harmless.
void Shooter::endAim() {
    engine::Log::Info("[{0}]Shooter.endAim", uid);
    if (endedAim) {
        engine::Log::Info("[{0}]Shooter.endAim already ended", uid);
        return;
    }
    endedAim = true;
    _OnEndAim.Raise();
    // Before the jump an error under -0.8 cancels the shot: -0.85 does, -0.8 itself does not. Once
    // jumped is set, the release can no longer cancel it. The event goes first, so listeners hear
    // the end of the aim before the error is read.
    if (!jumped && aimMeter && aimMeter->Error() < -0.8f) InvalidShoot();
}

void Shooter::shootJumped() {
    // The same limit applied at the jump, for a meter that is already too low at that moment.
    // Passing it sets jumped, which turns off the test in endAim.
    if (aimMeter && aimMeter->Error() < -0.8f) InvalidShoot();
    else jumped = true;
}

// Cancels the shot but leaves the ball in the hand. With isShootValid false a later shootBall
// returns early, until startTouch or UseBall sets it again.
void Shooter::InvalidShoot() {
    engine::Log::Info("[{0}]Shooter.InvalidShoot", uid);
    if (BasketballPlayer* p = getPlayer(); p && p->animator()) p->animator()->SetTrigger("shoot_aim_fail");
    jumped = endedAim = isShootValid = false;
    OnInvalidThrow.Raise();
    _OnInvalidThrow.Raise();
}

void Shooter::shootBall() {
    engine::Log::Info("[{0}]Shooter.shootBall", uid);
    // Must come before the isShootValid test: if the pointer is still held, the aim ends here, and
    // that may itself cancel the shot.
    endAim();
    BasketballPlayer* player = getPlayer();
    if (!canShoot()) {
        engine::Log::Info("[{0}]Shooter.shootBall can't shoot", uid);
        return;
    }
    if (!player || !player->ballInHand) {
        engine::Log::Info("[{0}]Shooter.shootBall no ballInHand", uid);
        return;
    }
    if (!isShootValid) {
        engine::Log::Info("[{0}]Shooter.shootBall not valid", uid);
        return;
    }
    float err = aimMeter ? aimMeter->Error() : 1.f;
    player->ballInHand = nullptr;
    Ball* ball = CurrentBallComp();
    Vector3 b = currentBall ? currentBall->transform()->position() : Vector3::zero();
    Vector3 r = ring_ ? ring_->transform()->position() : Vector3::zero();
    float d = Vector3::Distance(r, b);
    // Without a meter the offset is the multiplier on each axis, not zero.
    Vector3 offset = (aimMeter ? aimMeter->ErrorOffset() : Vector3::one()) * aimMeterMaxSpeedMultiplier;
    engine::Log::Info("[{0}]Shooter.shootBall err={1} offset={2}", uid, err, offset);
    // Aims a little past the ring's centre, along the line from the ball. Since d is the full 3D
    // distance, the ground shift is at most 0.1: with the ring 4 away on the ground and 3 higher,
    // d is 5 and the shift is 0.08.
    Vector3 beyond = d > 0 ? Vector3(0.1f * (r.x - b.x) / d, 0, 0.1f * (r.z - b.z) / d) : Vector3::zero();
    Vector3 t = r + offset + beyond;
    // The apex height above the target t, growing with distance: before the meter's factor, d 1
    // gives 1.16 and d 5 about 2.06.
    float h = (1.8f + 0.36f * d - std::pow(d, 0.27f)) * (aimMeter ? aimMeter->heightFactor() : 1.f);
    Vector3 v = ShootHint::hintForce(b, t, h);
    float mass = ballRigidbody ? ballRigidbody->mass : 1.f;
    // Speed times mass is the impulse throwBall applies, so balls of different mass leave at the
    // same speed.
    v *= mass;
    // The heading from ball to target, measured from the z axis. atan2 gives the direction from
    // target to ball and pi turns it round: with the ball at z 5 and the target at the origin, the
    // angle is 0 + pi, and the throw goes towards -z.
    float angleShoot = static_cast<float>(std::atan2(static_cast<double>(b.x - t.x), static_cast<double>(b.z - t.z)) + std::numbers::pi);
    throwBall(v, angleShoot);
    if (ball) ball->dstPos = t;
}

float Shooter::SpinTorque(float distance) {
    // 8 up to distance 3, then 15 percent more per unit, capped from 6 on: 10.4 at distance 5,
    // 11.6 at 6 and beyond.
    if (distance < 3) return 8;
    return 8 * (1 + 0.15f * std::min(distance - 3, 3.f));
}

// F is given in the frame of the throw: x is the horizontal impulse, y the vertical one, and z is
// not used. The angle a spreads x over the world's x and z axes.
void Shooter::throwBall(const Vector3& F, float a) {
    engine::Log::Info("[{0}]Shooter.throwBall {1}", uid, F);
    Ball* ball = CurrentBallComp();
    if (ballRigidbody) {
        // The body has to be dynamic first, as a kinematic one does not respond to forces.
        ballRigidbody->isKinematic = false;
        // The ball leaves with the impulse alone: the hand's motion while it carried the
        // kinematic ball must not add to the launch.
        ballRigidbody->SetVelocity(Vector3::zero());
        ballRigidbody->SetAngularVelocity(Vector3::zero());
        ballRigidbody->AddForce(Vector3(F.x * std::sin(a), F.y, F.x * std::cos(a)), engine::ForceMode::Impulse);
        float T = SpinTorque(ball ? ball->distance : 0.f);
        // The torque axis lies flat and at right angles to the heading, so the ball rolls about it
        // in line with its flight instead of spinning sideways.
        ballRigidbody->AddTorque(Vector3(-T * std::cos(a), 0, T * std::sin(a)), engine::ForceMode::Force);
    }
    isBallThrown = true;
    if (ball) ball->SetThrown();
    game_sound::PlayRandom(&SoundController::ballWoofs, 1);
    _OnThrowBall.Raise(uid);
}

void Shooter::endShoot() {
    engine::Log::Info("[{0}]Shooter.endShoot", uid);
    jumped = endedAim = false;
}

void Shooter::resetCurrentBallIfNotThrow() {
    if (isBallThrown) return;
    isPressed = false;
    // Runs while the ball is still current, so listeners of the aim hear its end before the ball
    // is taken away.
    endAim();
    if (aimMeter) aimMeter->ResetStatus();
    ClearDots();
    // Take the unthrown ball back as ChangeBall does, and empty the hand, so it cannot be shot.
    if (Ball* ball = CurrentBallComp()) {
        ball->ResetBall();
        currentBall->SetActive(false);
        if (BasketballPlayer* p = getPlayer()) {
            // Both references are cleared only if they point at this ball; any other ball is left
            // to the figure.
            if (p->ballInHand == currentBall) p->_SetBallInHand(nullptr, false);
            if (p->newBallPending == currentBall) p->newBallPending = nullptr;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Swing marker and slow motion

void Shooter::SwingStep() {
    if (!swingIndicator) return;
    swingIndicator->SetActive(isSwing);
    if (!isSwing || isBallThrown) return;
    engine::Transform* t = swingIndicator->transform();
    Vector3 lp = t->localPosition();
    // The marker moves fastest in the middle and slows towards the ends: speed 1 at z 0, about
    // 0.56 at z 1. It does not reach zero there, so the marker cannot get stuck before it turns.
    swingSpeed = std::cos(lp.z / 1.02f) * static_cast<float>(swingDire);
    t->SetLocalPosition(lp + Vector3::forward() * (swingSpeed * engine::Time::deltaTime()));
    float z = t->localPosition().z;
    // The direction is set rather than flipped, so a marker that overshoots and stays past the end
    // for another frame still heads back.
    if (z > 1) swingDire = -1;
    else if (z < -1) swingDire = 1;
}

void Shooter::SlomoStep() {
    // Only while play runs: the pause and the versus freeze own the time scale otherwise.
    if (!enableSlomo || !canShoot()) {
        // Gives up the claim on the time scale without writing it, so whoever set it meanwhile
        // keeps their value.
        slomoLowered_ = false;
        return;
    }
    if (!slomoWarned_) {
        engine::Log::Error("Shooter.enableSlomo Unsupported feature");
        slomoWarned_ = true;
    }
    bool slow = false;
    if (Ball* ball = CurrentBallComp(); ball && ring_) {
        Vector3 p = currentBall->transform()->position();
        Vector3 r = ring_->transform()->position();
        // Slow while a thrown ball that has not scored is past its top, higher than 1 below the
        // ring, and within transSlomoDist of it. Both sides of the distance test are squared,
        // which saves a root.
        slow = ball->thrown && !ball->goaled && ball->Topped() && p.y > r.y - 1 &&
               (p - r).sqrMagnitude() < transSlomoDist * transSlomoDist;
    }
    float normal = OrvoGameConfig::gameTimeScale;
    if (slow && !slomoLowered_) {
        slomoScale_ = normal * 0.3f;
        engine::Time::SetTimeScale(slomoScale_);
        // Marks the scale as lowered by this shooter, so it is set once on entry and put back once
        // on leaving.
        slomoLowered_ = true;
    } else if (!slow && slomoLowered_) {
        // Put back only the scale this thrower set; another one set since wins.
        if (engine::Time::timeScale() == slomoScale_) engine::Time::SetTimeScale(normal);
        slomoLowered_ = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Dots

void Shooter::ResetDots(int32_t dotId) {
    MakeDots(dotsRoot.get(), dotId, dotConfig, trajectoryPoints);
}

// Replaces the dots under root with hidden copies of the dot template for dotId. It returns false
// and leaves style alone when no configuration entry is found. True means style was filled, though
// dots can still be empty if the entry names no known template.
bool Shooter::MakeDots(GameObject* root, int32_t dotId, DotConfig& style, std::vector<engine::Ref<GameObject>>& dots) {
    if (root)
        for (engine::Transform* c : std::vector<engine::Transform*>(root->transform()->children()))
            engine::Destroy(c->gameObject());
    dots.clear();
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const DotConfig* found = cfg && cfg->finishedLoad ? cfg->GetDotDataWithId(dotId) : nullptr;
    if (!found) return false;  // no configuration in this scene: no dots
    style = *found;
    auto dot = cfg->getDotByName(found->name.value_or(""));
    if (!dot) return true;
    for (int i = 0; i < MaxAimDotsNum; ++i) {
        GameObject* d = engine::Instantiate(dot, root ? root->transform() : nullptr);
        if (!d) break;
        if (auto* r = d->GetComponent<engine::Renderer>()) r->SetEnabled(false);
        dots.emplace_back(d);
    }
    return true;
}

void Shooter::ClearDots() {
    // The dots are hidden, not destroyed, so the same objects can serve the next aim.
    for (std::size_t i = 0; i < trajectoryPoints.size() && i < static_cast<std::size_t>(MaxAimDotsNum); ++i)
        if (GameObject* d = trajectoryPoints[i].get())
            if (auto* r = d->GetComponent<engine::Renderer>()) r->SetEnabled(false);
    DeleteAimLine();
}

void Shooter::DeleteAimLine() {
    if (aimLine) engine::Destroy(aimLine.get());
    aimLine = nullptr;
}

void Shooter::TrajectoryPoints(std::vector<Vector3>& points, std::vector<Vector3>& angles, const DotConfig& dCfg,
                               const Vector3& startPos, const Vector3& ringPos, const Vector3& forceVector,
                               int dotsNum) {
    float vh = forceVector.x, vv = forceVector.y;
    // Appends sampled points of the flight, one per 0.05 s, to the caller's vectors, which are not
    // cleared here. A positive dotsNum limits the number of samples; otherwise the path stops soon
    // after its top. Line styles also get the start point and receive no angles.
    float yaw = std::atan2(ringPos.x - startPos.x, ringPos.z - startPos.z);
    float yawDeg = 90 + yaw * 57.29578f;
    if (dCfg.isLine()) points.push_back(startPos);
    float t = 0.05f;
    Vector3 s = startPos;
    float top = 0, prevY = startPos.y;
    int count = 0;
    float g = engine::Physics::gravity2D().magnitude();
    float g3 = engine::Physics::gravity().magnitude();
    // The step limit ends the loop in either mode, even if no other stop is reached.
    for (int step = 0; step < 100 && (dotsNum <= 0 || count < dotsNum); ++step) {
        float y = -0.5f * g * t * t + vv * t + s.y;
        if (dotsNum <= 0) {
            if (y > top) top = y;
            else if (top - y > 0.1f * (top - s.y)) break;
        }
        float x = s.x + vh * t * std::sin(yaw);
        float z = s.z + vh * t * std::cos(yaw);
        // Needs the previous height at or above the floor, so the new segment, which starts
        // slightly below it, does not bounce again at once.
        if (prevY >= 0 && y < 0) {
            // Floor bounce: a new, flatter segment from here.
            s = Vector3(x, y, z);
            // The vertical speed at impact is reversed and damped, the horizontal one cut: -10
            // becomes 7.7 and 5 becomes 2.6. The bounce uses up a step but adds no point.
            vv = (vv - t * g) * -0.77f;
            vh *= 0.52f;
            t = 0.05f;
        } else {
            points.emplace_back(x, y, z);
            // The third angle is the slope of the flight at this sample, in degrees: positive
            // while rising, negative while falling.
            if (!dCfg.isLine())
                angles.emplace_back(0, yawDeg, std::atan2(vv - t * g3, vh) * 57.29578f);
            ++count;
            t += 0.05f;
        }
        prevY = y;
    }
}

// Ring is registered with its setter, so writing it by name goes through SetRing. SpawnedObjects
// and IsShootValid have a getter alone and can only be read this way.
void Shooter::Reflect(engine::ClassBuilder<Shooter>& c) {
    c.base<engine::Component>()
        .field("uid", &Shooter::uid)
        .field("camType", &Shooter::camType)
        .field("net", &Shooter::net)
        .field("nets", &Shooter::nets)
        .field("rings", &Shooter::rings)
        .field("BallPrefab", &Shooter::BallPrefab)
        .field("Balls", &Shooter::Balls)
        .field("nextBallId", &Shooter::nextBallId)
        .field("siteIdx", &Shooter::siteIdx)
        .field("idxInSite", &Shooter::idxInSite)
        .field("currentBall", &Shooter::currentBall)
        .field("isPressed", &Shooter::isPressed)
        .field("isBallThrown", &Shooter::isBallThrown)
        .field("isOperated", &Shooter::isOperated)
        .field("newBallPosition", &Shooter::newBallPosition)
        .field("ThrowForce", &Shooter::ThrowForce)
        .field("needBall", &Shooter::needBall)
        .field("jumped", &Shooter::jumped)
        .field("endedAim", &Shooter::endedAim)
        .field("isShootValid", &Shooter::isShootValid)
        .field("aimDotsNum", &Shooter::aimDotsNum)
        .field("enableSlomo", &Shooter::enableSlomo)
        .field("transSlomoDist", &Shooter::transSlomoDist)
        .field("isSwing", &Shooter::isSwing)
        .field("swingIndicator", &Shooter::swingIndicator)
        .field("swingSpeed", &Shooter::swingSpeed)
        .field("swingDire", &Shooter::swingDire)
        .field("aimMeter", &Shooter::aimMeter)
        .field("aimMeterMaxSpeedMultiplier", &Shooter::aimMeterMaxSpeedMultiplier)
        .field("isCameraFollow", &Shooter::isCameraFollow)
        .field("power", &Shooter::power)
        .field("PowerMulti", &Shooter::PowerMulti)
        .property("Ring", &Shooter::Ring, &Shooter::SetRing)
        .property("SpawnedObjects", &Shooter::SpawnedObjects)
        .property("IsShootValid", &Shooter::IsShootValid)
        .method("spawnBall", &Shooter::spawnBall)
        .method("UseBall", &Shooter::UseBall)
        .method("ChangeBall", &Shooter::ChangeBall)
        .method("SetNet", &Shooter::SetNet)
        .method("SetAimMeterActive", &Shooter::SetAimMeterActive)
        .method("DeleteHintLine", &Shooter::DeleteHintLine)
        .method("canShoot", &Shooter::canShoot)
        .method("startTouch", &Shooter::startTouch)
        .method("endAim", &Shooter::endAim)
        .method("shootJumped", &Shooter::shootJumped)
        .method("shootBall", &Shooter::shootBall)
        .method("endShoot", &Shooter::endShoot)
        .method("resetCurrentBallIfNotThrow", &Shooter::resetCurrentBallIfNotThrow)
        .staticMethod("GetRandomRot", &Shooter::GetRandomRot)
        .event("_OnAddBall", &Shooter::_OnAddBall)
        .event("_OnStartTouch", &Shooter::_OnStartTouch)
        .event("_OnTouching", &Shooter::_OnTouching)
        .event("_OnEndAim", &Shooter::_OnEndAim)
        .event("_OnThrowBall", &Shooter::_OnThrowBall)
        .staticEvent("OnAddBall", &Shooter::OnAddBall)
        .staticEvent("OnInvalidThrow", &Shooter::OnInvalidThrow)
        .event("_OnInvalidThrow", &Shooter::_OnInvalidThrow)
        .constant("MaxAimDotsNum", engine::Value(static_cast<int64_t>(MaxAimDotsNum)));
}

}  // namespace swish
