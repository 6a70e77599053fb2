#include "src/shop/ad_controller.h"

#include "src/config/custom_config.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace swish {

using engine::RewardedAd;

void AdController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
    if (!rewardedAd) RequestRewardedAd();
    if (!shopRewardedAd) RequestShopRewardedAd();
}

void AdController::Update() { retired_.clear(); }

void AdController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// ---- loaded state and showing ----

bool AdController::isRewardedAdLoaded() {
    AdController* a = instance.get();
    return a && a->rewardedAd && a->rewardedAd->IsLoaded();
}

bool AdController::isShopRewardedAdLoaded() {
    AdController* a = instance.get();
    return a && a->shopRewardedAd && a->shopRewardedAd->IsLoaded();
}

bool AdController::ShowRewardedAd() {
    if (!rewardedAd || !rewardedAd->IsLoaded()) {
        engine::Log::Info("ShowRewardedAd not loaded");
        return false;
    }
    rewardedAd->Show();
    return true;
}

bool AdController::ShowShopRewardedAd() {
    if (!shopRewardedAd || !shopRewardedAd->IsLoaded()) {
        engine::Log::Info("ShowShopRewardedAd not loaded");
        return false;
    }
    shopRewardedAd->Show();
    return true;
}

// ---- handlers ----

void AdController::AttachEarned(RewardedAd* ad, engine::Object* owner, const std::string& key, EarnedHandler handler) {
    if (!ad || !handler) return;
    ad->earnedReward.Add(owner, key, [ad, handler](const engine::AdReward& r) { handler(ad, r); });
}

void AdController::AttachClosed(RewardedAd* ad, engine::Object* owner, const std::string& key, ClosedHandler handler) {
    if (!ad || !handler) return;
    ad->closed.Add(owner, key, [ad, handler] { handler(ad); });
}

void AdController::addRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler) {
    engine::Log::Info("AdController.addRewardedAdOnUserEarnedReward");
    AttachEarned(rewardedAd.get(), owner, key, std::move(handler));
}

void AdController::removeRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key) {
    engine::Log::Info("AdController.removeRewardedAdOnUserEarnedReward");
    if (rewardedAd) rewardedAd->earnedReward.Remove(owner, key);
}

void AdController::addRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler) {
    engine::Log::Info("AdController.addRewardedAdOnAdClosed");
    AttachClosed(rewardedAd.get(), owner, key, std::move(handler));
}

void AdController::removeRewardedAdOnAdClosed(engine::Object* owner, const std::string& key) {
    engine::Log::Info("AdController.removeRewardedAdOnAdClosed");
    if (rewardedAd) rewardedAd->closed.Remove(owner, key);
}

void AdController::addShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key,
                                                       EarnedHandler handler) {
    AttachEarned(shopRewardedAd.get(), owner, key, std::move(handler));
}

void AdController::addShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler) {
    AttachClosed(shopRewardedAd.get(), owner, key, std::move(handler));
}

void AdController::HideBanner() {
    if (bannerView) bannerView->Hide();
}

// ---- requests ----

void AdController::Retire(std::unique_ptr<RewardedAd>& ad) {
    if (ad) retired_.push_back(std::move(ad));
}

void AdController::RequestRewardedAd() {
    Retire(rewardedAd);
    rewardedAd = std::make_unique<RewardedAd>(CustomConfig::adRewardAd);
    // Added first, so it runs before the callers' closed handlers of the same showing.
    rewardedAd->closed.Add(this, "replace", [this] { RequestRewardedAd(); });
    rewardedAd->Load(engine::AdRequest());
}

void AdController::RequestShopRewardedAd() {
    Retire(shopRewardedAd);
    shopRewardedAd = std::make_unique<RewardedAd>(CustomConfig::adShopRewardAd);
    shopRewardedAd->closed.Add(this, "replace", [this] { RequestShopRewardedAd(); });
    shopRewardedAd->Load(engine::AdRequest());
}

void AdController::Reflect(engine::ClassBuilder<AdController>& c) {
    using A = AdController;
    c.base<engine::Component>()
        .staticField("instance", &A::instance)
        .staticMethod("isRewardedAdLoaded", &A::isRewardedAdLoaded)
        .staticMethod("isShopRewardedAdLoaded", &A::isShopRewardedAdLoaded)
        .method("ShowRewardedAd", &A::ShowRewardedAd)
        .method("ShowShopRewardedAd", &A::ShowShopRewardedAd)
        .method("HideBanner", &A::HideBanner)
        .method("RequestRewardedAd", &A::RequestRewardedAd);
}

}  // namespace swish
