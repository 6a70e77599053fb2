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
    RequestRewardedAd();
    RequestShopRewardedAd();
    RequestInterstitial();
}

// A closed object is kept until the next frame: its own close event is still being raised.
void AdController::Update() {
    retired_.clear();
    retiredInter_.clear();
}

void AdController::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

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

void AdController::addShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key,
                                                       EarnedHandler handler) {
    RewardedAd* ad = shopRewardedAd.get();
    if (!ad || !handler) return;
    ad->earnedReward.Add(owner, key, [ad, handler](const engine::AdReward& r) { handler(ad, r); });
}

void AdController::addShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler) {
    RewardedAd* ad = shopRewardedAd.get();
    if (!ad || !handler) return;
    ad->closed.Add(owner, key, [ad, handler] { handler(ad); });
}

void AdController::HideBanner() {
    if (bannerView) bannerView->Hide();
}

void AdController::ShowBanner() {
    if (!bannerView) {
        bannerView = std::make_unique<engine::BannerView>(CustomConfig::adBanner, engine::AdSize::Banner,
                                                          engine::AdPosition::Bottom);
        bannerView->Load(engine::AdRequest());
    }
    bannerView->Show();
}

int32_t AdController::TryShowInterstitial(bool onlyCheck) {
    if (!interstitialAd || !interstitialAd->IsLoaded()) return INTER_NOT_LOADED;
    if (!onlyCheck) interstitialAd->Show();
    return INTER_SHOWN;
}

void AdController::Retire(std::unique_ptr<RewardedAd>& ad) {
    if (ad) retired_.push_back(std::move(ad));
}

void AdController::RequestRewardedAd() {
    Retire(rewardedAd);
    rewardedAd = std::make_unique<RewardedAd>(CustomConfig::adRewardAd);
    rewardedAd->closed.Add(this, "replace", [this] { RequestRewardedAd(); });
    rewardedAd->Load(engine::AdRequest());
}

void AdController::RequestShopRewardedAd() {
    Retire(shopRewardedAd);
    shopRewardedAd = std::make_unique<RewardedAd>(CustomConfig::adShopRewardAd);
    shopRewardedAd->closed.Add(this, "replace", [this] { RequestShopRewardedAd(); });
    shopRewardedAd->Load(engine::AdRequest());
}

void AdController::RequestInterstitial() {
    if (interstitialAd) retiredInter_.push_back(std::move(interstitialAd));
    interstitialAd = std::make_unique<engine::InterstitialAd>(CustomConfig::adInterstitial);
    interstitialAd->closed.Add(this, "replace", [this] { RequestInterstitial(); });
    interstitialAd->Load(engine::AdRequest());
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
        .method("ShowBanner", &A::ShowBanner)
        .method("TryShowInterstitial", &A::TryShowInterstitial);
}

}  // namespace swish
