/*
 * Handles one avatar cell from set-up to choice. initGrid copies the table row, Start loads its
 * picture, and UpdateStatus compares the stored avatar with the row's id to set the mark. Use
 * stores the new avatar and then posts the event through which the enabled cells, this one
 * included, redraw themselves. The advertisement path runs apart from this: watchAd attaches two
 * handlers, the earned one raises a flag, and the closed one starts a routine that reads the flag,
 * shows the message and lowers it.
 */
#include "src/main/avatar_grid_item.h"

#include "src/common/event_controller.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

#include <string>

namespace swish {

std::string AvatarGridItem::SpritePath(int32_t avatarId) { return "Sprites/avatars/" + std::to_string(avatarId); }

void AvatarGridItem::initGrid(int32_t cfgId) {
    const OrvoGameConfig* config = OrvoGameConfig::instance.get();
    const AvatarConfig* row = config ? config->GetAvatarCfg(cfgId) : nullptr;
    // A missing config or an unknown id leaves a default AvatarConfig, so nothing of an earlier
    // row remains.
    avatarCfg = row ? *row : AvatarConfig{};
    UpdateStatus();
}

void AvatarGridItem::Start() {
    // Reads avatarCfg once, so initGrid has to run before Start; a later initGrid updates the mark
    // but loads no other picture.
    if (imageIcon) imageIcon->overrideSprite = engine::Resources::Load<engine::Sprite>(SpritePath(avatarCfg.id));
}

void AvatarGridItem::OnEnable() {
    NotificationCenter::getInstance().Register(NotificationCenter::AVATAR_USE, DelegateNoti(this, &AvatarGridItem::NotifyUse));
}

void AvatarGridItem::OnDisable() {
    // The handlers capture this, so a callback that came after the cell was destroyed would use a
    // dead object.
    DetachAd();
    NotificationCenter::getInstance().UnRegister(NotificationCenter::AVATAR_USE,
                                                 DelegateNoti(this, &AvatarGridItem::NotifyUse));
}

// The bag is ignored: the state is read back from DataPlayer, which is why Use stores the avatar
// before it notifies.
void AvatarGridItem::NotifyUse(const GenericDictionary&) { UpdateStatus(); }

void AvatarGridItem::UpdateStatus() { SetInUse(DataPlayer::getInstance().Avatar() == avatarCfg.id); }

void AvatarGridItem::SetInUse(bool isUse) {
    isInUsing = isUse;
    if (selectImage) selectImage->SetEnabled(isUse);
}

void AvatarGridItem::Use() {
    if (SoundController* sound = SoundController::instance.get()) sound->playButton();
    if (isInUsing) return;
    DataPlayer::getInstance().setAvatar(avatarCfg.id);
    GenericDictionary bag;
    bag.Add("id", avatarCfg.id);
    NotificationCenter::getInstance().Notify(NotificationCenter::AVATAR_USE, bag);
}

// ---- rewarded advertisement ----

void AvatarGridItem::watchAd() {
    engine::Log::Info("ShopAvatars.watchAd");
    EventController* events = EventController::instance.get();
    // Reported for every press, including one that finds no advertisement or a pending one.
    if (events) events->rewardAdTouch(AD_NAME);
    AdController* ads = AdController::instance.get();
    if (!ads || !ads->isShopRewardedAdLoaded()) {
        if (events) events->rewardAdCantWatch(AD_NAME);
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(transform(), NO_AD_MESSAGE, NO_AD_SECONDS);
        return;
    }
    // The handlers go on an object once; a press while that showing is pending shows nothing
    // more (a second show of one object would pay its reward twice).
    engine::RewardedAd* ad = ads->getShopRewardedAd();
    if (ad == attachedAd_) {
        engine::Log::Info("AvatarGridItem.watchAd a showing is pending");
        return;
    }
    DetachAd();
    ads->addShopRewardedAdOnUserEarnedReward(
        this, "avatar_earned", [this](engine::RewardedAd*, const engine::AdReward&) { HandleRewardedAdWatchComplete(); });
    ads->addShopRewardedAdOnAdClosed(this, "avatar_closed", [this](engine::RewardedAd*) { HandleRewardedAdClosed(); });
    // Recorded before the show, so that a close reported from within that call clears it and is
    // not overwritten afterwards.
    attachedAd_ = ad;
    ads->ShowShopRewardedAd();
}

void AvatarGridItem::DetachAd() {
    AdController* ads = AdController::instance.get();
    // The remove calls name no advertisement, so they are made only while the controller's current
    // one is the one that got the handlers. The two names must match those given in watchAd.
    if (ads && attachedAd_ && ads->getShopRewardedAd() == attachedAd_) {
        ads->removeShopRewardedAdOnUserEarnedReward(this, "avatar_earned");
        ads->removeShopRewardedAdOnAdClosed(this, "avatar_closed");
    }
    attachedAd_ = nullptr;
}

void AvatarGridItem::HandleRewardedAdWatchComplete() {
    engine::Log::Info("AvatarGridItem.HandleRewardedAdWatchComplete");
    // Only notes the reward; the player sees no message until the advertisement has closed.
    isRewardedAdFinished = true;
    if (EventController* events = EventController::instance.get()) events->rewardAdComplete(AD_NAME);
}

void AvatarGridItem::HandleRewardedAdClosed() {
    engine::Log::Info("AvatarGridItem.HandleRewardedAdClosed");
    attachedAd_ = nullptr;  // the service replaces a closed advertisement
    StartRoutine(RewardAfterClose());
}

engine::Routine AvatarGridItem::RewardAfterClose() {
    // The flag is read after the wait, so a reward reported during the 0.1 s after the close still
    // counts. Closing without a reward leaves it false and shows no message.
    co_await engine::WaitRealSeconds(REWARD_DELAY_SECONDS);
    if (isRewardedAdFinished) {
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(UNLOCKED_MESSAGE, 0);
        UpdateStatus();
    }
    // Lowered in either case, so one reward does not show the message again at the next close.
    isRewardedAdFinished = false;
}

void AvatarGridItem::Reflect(engine::ClassBuilder<AvatarGridItem>& c) {
    using A = AvatarGridItem;
    // avatarId goes through a getter because the id sits inside avatarCfg and not in a field of
    // its own.
    c.base<engine::Component>()
        .field("imageIcon", &A::imageIcon)
        .field("selectImage", &A::selectImage)
        .field("isInUsing", &A::isInUsing)
        .property("avatarId", [](A& a) { return a.avatarCfg.id; })
        .field("isRewardedAdFinished", &A::isRewardedAdFinished)
        .method("initGrid", &A::initGrid)
        .method("Use", &A::Use)
        .method("UpdateStatus", &A::UpdateStatus)
        .method("SetInUse", &A::SetInUse)
        .method("watchAd", &A::watchAd)
        .method("HandleRewardedAdWatchComplete", &A::HandleRewardedAdWatchComplete)
        .method("HandleRewardedAdClosed", &A::HandleRewardedAdClosed);
}

}  // namespace swish
