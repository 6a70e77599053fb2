/*
 * Shows the login reward and moves through its stages as outside callers direct it. Create makes
 * the panel, InitWith fills in the numbers, Claim announces the press, and OnClaimRet switches
 * from the claim button to the streak and close button. Close or DestroySelf then removes it. The
 * panel neither credits gems nor waits for a reply by itself.
 */
#include "src/progression/login_reward_panel.h"

#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/progression/rank_row_util.h"

#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

LoginRewardPanel* LoginRewardPanel::Create() {
    auto prefab = engine::Resources::Load<engine::Template>(TEMPLATE);
    engine::GameObject* go = prefab ? engine::Instantiate(prefab) : nullptr;
    auto* panel = go ? go->GetComponent<LoginRewardPanel>() : nullptr;
    // Reached for a missing template and also for one whose root lacks this component.
    if (!panel) engine::Log::Error("LoginRewardPanel.Create no panel in {0}", TEMPLATE);
    return panel;
}

void LoginRewardPanel::Awake() {
    // A newer panel takes over the reference even while an older one still exists.
    instance = this;
    // Hidden from the start, so a reply that comes in the panel's first frame still shows them.
    SetShown(closeButton.get(), false);
    SetShown(streakNode.get(), false);
}

void LoginRewardPanel::OnDestroy() {
    // The check keeps an older panel, destroyed late, from clearing the reference to a newer one.
    if (instance.get() == this) instance = nullptr;
}

void LoginRewardPanel::InitWith(int32_t reward, int32_t streak) {
    engine::Log::Info("LoginRewardPanel.InitWith {0} {1}", reward, streak);
    _reward = reward;
    if (rewardText) rewardText->text = std::to_string(reward);
    // Widened before multiplying: a streak of 30,000,000 gives 3,000,000,000, which does not fit
    // in 32 bits.
    if (streakText) streakText->text = std::to_string(static_cast<int64_t>(streak) * 100);
}

void LoginRewardPanel::Claim() {
    // Disabled before the event goes out, so a second press cannot post a second claim.
    if (claimButton) claimButton->SetInteractable(false);
    engine::Log::Info("LoginRewardPanel.Claim {0}", _reward);
    NotificationCenter::getInstance().Notify(NotificationCenter::LOGIN_REWARD_CLAIM);
}

// The amount in the reply is ignored; the text keeps the reward given to InitWith.
void LoginRewardPanel::OnClaimRet(int32_t) {
    if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->collectGem, 1);
    SetShown(claimButton ? claimButton->gameObject() : nullptr, false);
    SetShown(streakNode.get(), true);
    SetShown(closeButton.get(), true);
}

void LoginRewardPanel::Close() {
    engine::Log::Info("LoginRewardPanel.Close");
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    engine::Destroy(gameObject());
}

void LoginRewardPanel::DestroySelf() { engine::Destroy(gameObject()); }

void LoginRewardPanel::Reflect(engine::ClassBuilder<LoginRewardPanel>& c) {
    using P = LoginRewardPanel;
    // The registered Create wraps the raw pointer in a Ref, so callers by name hold a reference of
    // the same kind as instance.
    c.base<engine::Component>()
        .staticField("instance", &P::instance)
        .staticMethod("Create", +[]() { return engine::Ref<LoginRewardPanel>(Create()); })
        .field("rewardText", &P::rewardText)
        .field("streakText", &P::streakText)
        .field("claimButton", &P::claimButton)
        .field("closeButton", &P::closeButton)
        .field("streakNode", &P::streakNode)
        .field("_reward", &P::_reward)
        .method("InitWith", &P::InitWith)
        .method("Claim", &P::Claim)
        .method("OnClaimRet", &P::OnClaimRet)
        .method("Close", &P::Close)
        .method("DestroySelf", &P::DestroySelf);
}

}  // namespace swish
