/*
 * Takes one press on a rewarded advertisement from the loaded check to the closed callback. Show
 * attaches the caller's two handlers to the loaded object, attached_ remembers which object
 * carries them, and pending_ blocks further presses until the closed handler or Detach clears it.
 */
#include "src/shop/shop_rewarded_watch.h"

#include "src/common/event_controller.h"
#include "src/common/ui_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/log/log.h"

namespace swish {

ShopRewardedWatch::Result ShopRewardedWatch::Show(engine::Component* owner, const std::string& adName,
                                                  std::function<void()> onEarned, std::function<void()> onClosed) {
    EventController* events = EventController::instance.get();
    if (events) events->rewardAdTouch(adName);
    if (pending_) {
        engine::Log::Info("ShopRewardedWatch.Show {0}: a showing is pending", key_);
        return Result::Pending;
    }
    AdController* ads = AdController::instance.get();
    engine::RewardedAd* ad = ads && ads->isShopRewardedAdLoaded() ? ads->getShopRewardedAd() : nullptr;
    if (!ad) {
        if (events) events->rewardAdCantWatch(adName);
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(NO_AD_MESSAGE, NO_AD_SECONDS);
        return Result::NotLoaded;
    }
    // When this object already carries the handlers, the callbacks passed to this call are dropped
    // and the earlier ones still run.
    if (ad != attached_) {
        Detach(owner);
        ads->addShopRewardedAdOnUserEarnedReward(owner, key_, [onEarned](engine::RewardedAd*, const engine::AdReward&) {
            if (onEarned) onEarned();
        });
        // This handler captures this, so the owner must call Detach before the watch is destroyed.
        ads->addShopRewardedAdOnAdClosed(owner, key_, [this, onClosed](engine::RewardedAd*) {
            pending_ = false;
            if (onClosed) onClosed();
        });
        attached_ = ad;
    }
    // A refused showing leaves pending_ false, so the next press can try again.
    pending_ = ads->ShowShopRewardedAd();
    return pending_ ? Result::Shown : Result::NotLoaded;
}

void ShopRewardedWatch::Detach(engine::Object* owner) {
    if (AdController* ads = AdController::instance.get()) {
        ads->removeShopRewardedAdOnUserEarnedReward(owner, key_);
        ads->removeShopRewardedAdOnAdClosed(owner, key_);
    }
    attached_ = nullptr;
    pending_ = false;
}

}  // namespace swish
