/*
 * Puts a reward icon above a ring and keeps the ring's scored mark in step with it.
 * CreateRewardObj makes the icon, fills it from the ring's first reward item and remembers it in
 * rewardObj. SetGoal and the resets then drive the icon through that reference, and work on the
 * mark alone when there is none. The icon itself only turns towards the camera and passes triggers
 * to its animator.
 */
#include "src/modes/pyramid_reward.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"
#include "engine/view/renderer.h"
#include "engine/view/sprite.h"

namespace swish {

using engine::Vector3;

void PyramidRewardItem::InitWith(const RewardItemConfig* item) {
    if (!item) return;
    // A copy is kept, so the caller's item need not outlive the call.
    rewardItemCfg = *item;
    hasItem = true;
    // Other types give a null path, which the test below uses to leave the sprite alone.
    const char* path = item->type == MoneyType::GEM ? "Sprites/ui/gem_icon"
                       : item->type == MoneyType::COIN ? "Sprites/ui/coin_icon" : nullptr;
    if (engine::SpriteRenderer* r = icon.get(); r && path) r->sprite = engine::Resources::Load<engine::Sprite>(path);
    if (engine::Text* t = numText.get()) t->text = "x" + std::to_string(item->num);
}

void PyramidRewardItem::SetTrigger(const char* trigger) {
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetTrigger(trigger);
}

// Faces the viewer: the forward axis along the line from the camera to the icon.
void PyramidRewardItem::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 dir = transform()->position() - cam->transform()->position();
    // No direction can be derived when camera and icon coincide, so closer than 0.001 units
    // (squared 1e-6) the last rotation stays.
    if (dir.sqrMagnitude() > 1e-6f) transform()->SetRotation(engine::Quaternion::LookRotation(dir, Vector3::up()));
}

void PyramidRewardItem::Reflect(engine::ClassBuilder<PyramidRewardItem>& c) {
    using F = PyramidRewardItem;
    // The lambda takes a std::string because SetTrigger wants a plain character pointer; the
    // string lives until the call returns.
    c.base<engine::Component>()
        .field("icon", &F::icon)
        .field("numText", &F::numText)
        .field("rewardItemCfg", &F::rewardItemCfg)
        .method("SetTrigger", +[](F* f, std::string t) { f->SetTrigger(t.c_str()); });
}

PyramidRewardItem* PyramidRewardConfig::CreateRewardObj(const std::shared_ptr<engine::Template>& prefab, float angle) {
    engine::GameObject* obj = prefab ? engine::Instantiate(prefab) : nullptr;
    PyramidRewardItem* item = obj ? obj->GetComponent<PyramidRewardItem>() : nullptr;
    if (!item) {
        engine::Log::Warn("PyramidRewardConfig.CreateRewardObj no reward icon template");
        return nullptr;
    }
    rewardObj = item;
    // With an empty reward list Item() is null, and the icon keeps the template's look.
    item->InitWith(Item());
    // The position is taken once and the icon has no parent, so it does not follow a ring that
    // moves later.
    obj->transform()->SetPosition(transform()->position() + Vector3(0, ICON_RAISE, 0));
    // This angle holds only until the icon's first Update with a main camera, which overwrites the
    // rotation.
    obj->transform()->SetLocalRotation(engine::Quaternion::Euler(0, angle, 0));
    return item;
}

void PyramidRewardConfig::SetGoal(bool g) {
    // Only a scored ring is locked. SetGoal(false) hides the icon but leaves the mark clear, so a
    // later SetGoal(true) still gets through.
    if (isGoal) return;
    isGoal = g;
    PyramidRewardItem* item = rewardObj.get();
    // The mark is set before this test, so a ring without an icon still records its goal.
    if (!item) return;
    item->gameObject()->SetActive(false);
    if (g) item->SetTrigger("goal");
}

// Clearing the mark is what lets SetGoal act again, and it happens with or without an icon.
void PyramidRewardConfig::ResetWhenRevive() {
    if (PyramidRewardItem* item = rewardObj.get()) item->SetTrigger("reset");
    isGoal = false;
}

void PyramidRewardConfig::Reflect(engine::ClassBuilder<PyramidRewardConfig>& c) {
    using F = PyramidRewardConfig;
    c.base<engine::Component>()
        .field("reward", &F::reward)
        .field("level", &F::level)
        .property("RewardObj", +[](const F& f) { return f.rewardObj; })
        .property("IsGoal", +[](const F& f) { return f.isGoal; })
        .method("SetGoal", &F::SetGoal)
        .method("ResetWhenRevive", &F::ResetWhenRevive)
        .method("ResetOnNextRound", &F::ResetOnNextRound);
}

}  // namespace swish
