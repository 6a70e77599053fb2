#pragma once
// The visible feedback of a shot, and the bookkeeping of the aim-hint probe ball.
//   GoalEffect: the word above the ring (goal, miss, combo), turned by the shot's direction and
//     sized by its distance. The scene controllers decide when it plays.
//   ParticleGroup (+ ParticleParam): scales the emission of a group of particle systems by a
//     combo level; the fire and tail on every ball carry one.
//   EffectController: the service that keeps the game's four effect templates; made once and
//     kept across scene loads (a second one destroys itself).
//   HintCollisionBall: which ring zones an invisible probe of the shot solver's offline aim-hint
//     search touched, and whether it touched the board or the ring.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace swish {

class GoalEffect : public engine::Component {
public:
    engine::Ref<engine::GameObject> root;     // scaled by setScale
    engine::Ref<engine::GameObject> objGoal;  // holder of the goal word, mirrored by setAngle
    engine::Ref<engine::GameObject> objCombo; // holder of the combo word, mirrored by setAngle
    engine::Ref<engine::GameObject> spGoal;   // sprite renderer and animator of the goal / miss word
    engine::Ref<engine::GameObject> spCombo;  // sprite renderer and animator of the combo word

    // Turns the effect to -rad in degrees about its vertical axis; below -0.01 rad the words are
    // mirrored back so they still read left to right.
    void setAngle(float rad);
    void setScale(float s);
    // Goal sprite idx of the configuration (nothing outside its range), state "Goal".
    void PlayGoal(int32_t idx);
    void PlayMiss();
    // From a combo of 2: combo sprite num - 2 (the last one for every longer combo), "Combo".
    void PlayCombo(int32_t num);

    static void Reflect(engine::ClassBuilder<GoalEffect>& c);
};

// One particle system of a group: its base emission (a tenth of the authored multiplier).
struct ParticleParam {
    float emissionRate = 0;
    int32_t maxParticles = 0;  // the authored particle limit (recorded only)
    engine::Ref<engine::ParticleSystem> particle;
    static void Reflect(engine::ClassBuilder<ParticleParam>& c);
};

class ParticleGroup : public engine::Component {
public:
    std::vector<ParticleParam> particleParams;  // the systems active when the group was created

    // Emission := clamp(1 + 0.1 level, 1, 5) x base: level 0 (and below) the base, 40 and
    // above five times it.
    void SetMutliLevel(int32_t level);

    void Awake() override;
    static void Reflect(engine::ClassBuilder<ParticleGroup>& c);
};

class EffectController : public engine::Component {
public:
    static inline engine::Ref<EffectController> instance;

    std::shared_ptr<engine::Template> clearGoalEffect;  // burst of a clean goal
    std::shared_ptr<engine::Template> comboEffect;      // burst of a combo
    std::shared_ptr<engine::Template> ballFire, ballTail;  // carried by every ball

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<EffectController>& c);
};

class HintCollisionBall : public engine::Component {
public:
    bool thrown = false, floored = false, passed1 = false, passed2 = false, failed = false, goaled = false,
         special = false, clear = true, collision = false;
    float distance = 0;      // declared, not consulted
    engine::Vector3 startPos;  // declared, not consulted
    engine::Ref<engine::Rigidbody> thisRigidbody;

    void ResetBall();
    // Each sets its mark unless a result is set already: the first result stays.
    void SetGoaled();
    void SetFailed();
    static engine::GameObject* getRing();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& c) override;
    static void Reflect(engine::ClassBuilder<HintCollisionBall>& c);
};

}  // namespace swish
