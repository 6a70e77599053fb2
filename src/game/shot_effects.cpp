/*
 * Four independent components turn shot results into words, particles and flags. The word effect
 * picks a sprite from the shared configuration and restarts an animator state, while angle and
 * scale are set separately by the caller. Particle groups record base rates in Awake and must do
 * so before a level can have an effect. The template holder keeps one live instance across scene
 * loads. The probe ball gathers flags from physics callbacks until one result, goal or failure, is
 * fixed, and ResetBall has to run before it is used for another try.
 */
#include "src/game/shot_effects.h"

#include "src/config/orvo_game_config.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/view/particle_system.h"
#include "engine/view/renderer.h"
#include "engine/view/sprite.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// Gives null both for an empty asset and for one that is not a sprite, which ShowWord takes as
// "leave the current sprite".
std::shared_ptr<engine::Sprite> AsSprite(const OrvoGameConfig::AssetPtr& a) {
    return std::dynamic_pointer_cast<engine::Sprite>(a);
}

// Shows the sprite (when given) on the object's renderer and plays the state from its start.
void ShowWord(GameObject* obj, const std::shared_ptr<engine::Sprite>& sprite, const char* state) {
    if (!obj) return;
    if (sprite)
        if (auto* r = obj->GetComponent<engine::SpriteRenderer>()) r->sprite = sprite;
    if (auto* a = obj->GetComponent<engine::Animator>()) a->Play(state, 0, 0);
}

// Null while no configuration instance exists, so each caller tests it before use.
OrvoGameConfig* Config() { return OrvoGameConfig::instance.get(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// GoalEffect

void GoalEffect::setAngle(float rad) {
    // Starts from the current angles so that x and z survive; only y is replaced.
    Vector3 e = transform()->localEulerAngles();
    e.y = rad * -57.29578f;
    transform()->SetLocalEulerAngles(e);
    // An angle of -0.5 rad turns y to about +28.6 degrees and gives x scale -1, while 0.5 rad
    // gives -28.6 and 1. The small margin keeps angles just below zero unmirrored.
    const float s = rad < -0.01f ? -1.f : 1.f;
    for (GameObject* o : {objGoal.get(), objCombo.get()})
        if (o) o->transform()->SetLocalScale({s, 1, 1});
}

void GoalEffect::setScale(float s) {
    if (root) root->transform()->SetLocalScale({s, s, s});
}

void GoalEffect::PlayGoal(int32_t idx) {
    OrvoGameConfig* cfg = Config();
    // The range test comes before the cast to an unsigned index, where a negative value would turn
    // huge.
    if (!cfg || idx < 0 || idx >= static_cast<int32_t>(cfg->goalSprites.size())) return;
    ShowWord(spGoal.get(), AsSprite(cfg->goalSprites[static_cast<std::size_t>(idx)]), "Goal");
}

// Uses the same object and animator state as a goal, so a miss replaces a goal word still showing.
// Without a configuration the animation still plays, with the sprite already there.
void GoalEffect::PlayMiss() {
    OrvoGameConfig* cfg = Config();
    ShowWord(spGoal.get(), cfg ? AsSprite(cfg->missSprite) : nullptr, "Goal");
}

void GoalEffect::PlayCombo(int32_t num) {
    if (num < 2) return;
    std::shared_ptr<engine::Sprite> sprite;
    if (OrvoGameConfig* cfg = Config(); cfg && !cfg->comboSprites.empty()) {
        const auto count = static_cast<int32_t>(cfg->comboSprites.size());
        // With three sprites, a combo of 2 takes index 0, 4 takes index 2, and 9 is held at 2. The
        // early return for num below 2 keeps the index from going negative.
        sprite = AsSprite(cfg->comboSprites[static_cast<std::size_t>(std::min(num - 2, count - 1))]);
    }
    ShowWord(spCombo.get(), sprite, "Combo");  // a missing entry keeps the last sprite
}

void GoalEffect::Reflect(engine::ClassBuilder<GoalEffect>& c) {
    c.base<engine::Component>()
        .field("root", &GoalEffect::root)
        .field("objGoal", &GoalEffect::objGoal)
        .field("objCombo", &GoalEffect::objCombo)
        .field("spGoal", &GoalEffect::spGoal)
        .field("spCombo", &GoalEffect::spCombo)
        .method("setAngle", &GoalEffect::setAngle)
        .method("setScale", &GoalEffect::setScale)
        .method("PlayGoal", &GoalEffect::PlayGoal)
        .method("PlayMiss", &GoalEffect::PlayMiss)
        .method("PlayCombo", &GoalEffect::PlayCombo);
}

// ---------------------------------------------------------------------------------------------
// ParticleGroup

void ParticleParam::Reflect(engine::ClassBuilder<ParticleParam>& c) {
    c.field("emissionRate", &ParticleParam::emissionRate)
        .field("maxParticles", &ParticleParam::maxParticles)
        .field("particle", &ParticleParam::particle);
}

void ParticleGroup::Awake() {
    // Emptied first so that entries already in the list are not kept beside the ones found here.
    particleParams.clear();
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(false)) {
        ParticleParam p;
        // An authored multiplier of 20 is stored as 2. The system itself is not changed here and
        // runs at 20 until SetMutliLevel is first called.
        p.emissionRate = ps->emissionRateMultiplier * 0.1f;
        p.maxParticles = ps->maxParticles;
        p.particle = ps;
        particleParams.push_back(p);
    }
}

void ParticleGroup::SetMutliLevel(int32_t level) {
    // For a base of 2, level 0 emits 2, level 10 emits 4, and level 40 or more emits 10, which is
    // half the authored 20.
    const float m = engine::Mathf::Clamp(1 + 0.1f * static_cast<float>(level), 1.f, 5.f);
    // Computed from the stored base, not from the current rate, so repeated calls do not compound.
    for (auto& p : particleParams)
        if (p.particle) p.particle->emissionRateMultiplier = m * p.emissionRate;
}

void ParticleGroup::Reflect(engine::ClassBuilder<ParticleGroup>& c) {
    c.base<engine::Component>()
        .field("particleParams", &ParticleGroup::particleParams)
        .method("SetMutliLevel", &ParticleGroup::SetMutliLevel);
}

// ---------------------------------------------------------------------------------------------
// EffectController

void EffectController::Awake() {
    if (instance && instance.get() != this) {
        engine::Log::Error("{0} component is singleton, Destroying object {0}", gameObject()->name());
        engine::KeepAcrossLoads(transform()->root()->gameObject());
        engine::Destroy(gameObject());
        // Leaves before the assignment below, so the first instance stays registered.
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void EffectController::OnDestroy() {
    // A duplicate being destroyed also comes through here; the test stops it from clearing the
    // surviving instance.
    if (instance.get() == this) instance = nullptr;
}

void EffectController::Reflect(engine::ClassBuilder<EffectController>& c) {
    c.base<engine::Component>()
        .field("clearGoalEffect", &EffectController::clearGoalEffect)
        .field("comboEffect", &EffectController::comboEffect)
        .field("ballFire", &EffectController::ballFire)
        .field("ballTail", &EffectController::ballTail)
        .staticField("instance", &EffectController::instance);
}

// ---------------------------------------------------------------------------------------------
// HintCollisionBall

void HintCollisionBall::Awake() {
    thisRigidbody = GetComponent<engine::Rigidbody>();
    ResetBall();
}

void HintCollisionBall::ResetBall() {
    // Clears the contact and result flags but leaves distance, startPos and the body as they are.
    thrown = floored = passed1 = passed2 = failed = goaled = special = collision = false;
    // Starts true because contact with the ring or board is what disproves it.
    clear = true;
}

void HintCollisionBall::SetGoaled() {
    if (!failed && !goaled) goaled = true;
}

void HintCollisionBall::SetFailed() {
    if (!failed && !goaled) failed = true;
}

GameObject* HintCollisionBall::getRing() { return GameObject::FindWithTag("ring"); }

void HintCollisionBall::OnTriggerEnter(engine::Collider& other) {
    GameObject* zone = other.gameObject();
    const std::string& n = zone->name();
    if (n == "trigger1") {
        // Counts only before trigger2 has been entered, so a ball that rises through the net and
        // then reaches trigger1 cannot earn a goal.
        if (!passed2) passed1 = true;
    } else if (n == "trigger2") {
        passed2 = true;
        if (!passed1) SetFailed();  // into the net without coming over the rim
    }
    // Tags are tested apart from the names above, so one zone can act through both.
    if (zone->CompareTag("deadZone")) SetFailed();
    if (zone->CompareTag("board")) clear = false;
}

void HintCollisionBall::OnTriggerExit(engine::Collider& other) {
    // The goal is fixed on leaving trigger2, not on entering it. A ball that failed earlier stays
    // failed, since SetGoaled then does nothing.
    if (other.gameObject()->name() == "trigger2" && passed1) SetGoaled();
}

void HintCollisionBall::OnCollisionEnter(const engine::Collision& c) {
    collision = true;
    GameObject* o = c.gameObject;
    if (!o) return;
    if (o->CompareTag("ring") || o->CompareTag("board")) {
        clear = false;
    } else if (o->CompareTag("floor")) {
        // The first floor contact is tolerated and a goal can still follow; the second one fails
        // the ball unless it has already scored.
        if (floored) {
            SetFailed();
        } else {
            floored = true;
            special = false;
        }
    }
}

void HintCollisionBall::Reflect(engine::ClassBuilder<HintCollisionBall>& c) {
    using H = HintCollisionBall;
    c.base<engine::Component>()
        .field("thrown", &H::thrown)
        .field("floored", &H::floored)
        .field("passed1", &H::passed1)
        .field("passed2", &H::passed2)
        .field("failed", &H::failed)
        .field("goaled", &H::goaled)
        .field("special", &H::special)
        .field("clear", &H::clear)
        .field("collision", &H::collision)
        .field("distance", &H::distance)
        .field("startPos", &H::startPos)
        .field("thisRigidbody", &H::thisRigidbody)
        .method("ResetBall", &H::ResetBall)
        .method("SetGoaled", &H::SetGoaled)
        .method("SetFailed", &H::SetFailed)
        .staticMethod("getRing", &H::getRing);
}

}  // namespace swish
