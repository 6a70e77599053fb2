// The shot effects: the goal, miss and combo words above the ring, the combo-scaled particle
// groups and the service holding the effect templates.
#include "src/game/effect_controller.h"
#include "src/game/goal_effect.h"
#include "src/game/particle_group.h"

#include "src/config/orvo_game_config.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/view/renderer.h"
#include "engine/view/sprite.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// Puts the sprite on the object's renderer and plays the state from its start.
void ShowWord(GameObject* holder, const OrvoGameConfig::AssetPtr& sprite, const char* state) {
    if (!holder) return;
    if (auto* r = holder->GetComponent<engine::SpriteRenderer>())
        if (auto s = std::dynamic_pointer_cast<engine::Sprite>(sprite)) r->sprite = s;
    if (auto* a = holder->GetComponent<engine::Animator>()) a->Play(state, 0, 0);
}

const OrvoGameConfig* Config() { return OrvoGameConfig::instance.get(); }

}  // namespace

// ---- GoalEffect ----------------------------------------------------------------------------------

void GoalEffect::setAngle(float rad) {
    const Vector3 e = transform()->localEulerAngles();
    transform()->SetLocalEulerAngles(Vector3(e.x, rad * -engine::Mathf::Rad2Deg, e.z));
    const float s = rad < -0.01f ? -1.f : 1.f;
    for (GameObject* word : {objGoal.get(), objCombo.get()})
        if (word) word->transform()->SetLocalScale(Vector3(s, 1, 1));
}

void GoalEffect::setScale(float s) {
    if (root) root->transform()->SetLocalScale(Vector3(s, s, s));
}

void GoalEffect::PlayGoal(int32_t idx) {
    const OrvoGameConfig* cfg = Config();
    if (!cfg || idx < 0 || idx >= static_cast<int32_t>(cfg->goalSprites.size())) return;
    ShowWord(spGoal.get(), cfg->goalSprites[static_cast<std::size_t>(idx)], "Goal");
}

void GoalEffect::PlayMiss() {
    const OrvoGameConfig* cfg = Config();
    ShowWord(spGoal.get(), cfg ? cfg->missSprite : nullptr, "Goal");
}

void GoalEffect::PlayCombo(int32_t num) {
    if (num < 2) return;
    const OrvoGameConfig* cfg = Config();
    OrvoGameConfig::AssetPtr sprite;
    if (cfg && !cfg->comboSprites.empty()) {
        const std::size_t last = cfg->comboSprites.size() - 1;
        sprite = cfg->comboSprites[std::min(static_cast<std::size_t>(num - 2), last)];
    }
    ShowWord(spCombo.get(), sprite, "Combo");  // a missing word still plays the animation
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

// ---- ParticleGroup -------------------------------------------------------------------------------

void ParticleGroup::Awake() {
    particleParams.clear();
    for (auto* ps : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(false))
        particleParams.push_back({ps->emissionRateMultiplier * 0.1f, ps->maxParticles, ps});
}

void ParticleGroup::SetMutliLevel(float level) {
    const float m = std::clamp(1 + 0.1f * level, 1.f, 5.f);
    for (auto& p : particleParams)
        if (p.particle) p.particle->emissionRateMultiplier = m * p.emissionRate;
}

void ParticleParam::Reflect(engine::ClassBuilder<ParticleParam>& c) {
    c.field("emissionRate", &ParticleParam::emissionRate)
        .field("maxParticles", &ParticleParam::maxParticles)
        .field("particle", &ParticleParam::particle);
}

void ParticleGroup::Reflect(engine::ClassBuilder<ParticleGroup>& c) {
    c.base<engine::Component>()
        .field("particleParams", &ParticleGroup::particleParams)
        .method("SetMutliLevel", &ParticleGroup::SetMutliLevel);
}

// ---- EffectController ----------------------------------------------------------------------------

void EffectController::Awake() {
    GameObject* go = gameObject();
    engine::KeepAcrossLoads(transform()->root()->gameObject());
    if (instance && instance.get() != this) {
        engine::Log::Error("{0} component is singleton, Destroying object {0}", go->name());
        engine::Destroy(go);
        return;
    }
    instance = this;
}

void EffectController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void EffectController::Reflect(engine::ClassBuilder<EffectController>& c) {
    c.base<engine::Component>()
        .staticField("instance", &EffectController::instance)
        .field("clearGoalEffect", &EffectController::clearGoalEffect)
        .field("comboEffect", &EffectController::comboEffect);
}

}  // namespace swish
