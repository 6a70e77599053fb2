#pragma once
// AdController: the advertisement service, one instance kept across scene loads (a second one
// destroys itself). So far it holds what the match scenes use of it: the rewarded and shop
// rewarded advertisement objects, whether each is loaded, their showing, the attaching of
// earned-reward and closed handlers, the banner's hiding and showing and the interstitial gate.
// When a rewarded advertisement closes the service drops that object and requests a new one,
// so the handlers attached to the old object go with it. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/platform/ads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace swish {

class AdController : public engine::Component {
public:
    using EarnedHandler = std::function<void(engine::RewardedAd* sender, const engine::AdReward& reward)>;
    using ClosedHandler = std::function<void(engine::RewardedAd* sender)>;

    // Interstitial outcomes.
    static constexpr int32_t INTER_SHOWN = 1, INTER_NOT_LOADED = 2;

    static inline engine::Ref<AdController> instance;

    std::unique_ptr<engine::RewardedAd> rewardedAd;
    std::unique_ptr<engine::RewardedAd> shopRewardedAd;
    std::unique_ptr<engine::InterstitialAd> interstitialAd;
    std::unique_ptr<engine::BannerView> bannerView;

    static bool isRewardedAdLoaded();
    static bool isShopRewardedAdLoaded();
    bool ShowRewardedAd();
    bool ShowShopRewardedAd();

    // Handlers on the current shop rewarded object, identified by (owner, key): adding an
    // identity twice keeps one.
    void addShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler);
    void addShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler);

    void HideBanner();
    void ShowBanner();
    // 1 shown (or, only checking, it would be), 2 no interstitial loaded.
    int32_t TryShowInterstitial(bool onlyCheck);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<AdController>& c);

private:
    void RequestRewardedAd();
    void RequestShopRewardedAd();
    void RequestInterstitial();
    void Retire(std::unique_ptr<engine::RewardedAd>& ad);
    std::vector<std::unique_ptr<engine::RewardedAd>> retired_;
    std::vector<std::unique_ptr<engine::InterstitialAd>> retiredInter_;
};

}  // namespace swish
