#pragma once
// AdController: the advertisement service, one instance kept across scene loads (a second one
// destroys itself). So far it holds what the widgets and panels use of it: the rewarded and the
// shop rewarded advertisement objects, whether each is loaded, their showing, the attaching of
// earned-reward and closed handlers, and hiding the banner. When a rewarded advertisement
// closes, the service drops that object and requests a new one, so the handlers attached to the
// old object go with it and the next showing uses a new object. Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/platform/ads.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace swish {

class AdController : public engine::Component {
public:
    using EarnedHandler = std::function<void(engine::RewardedAd* sender, const engine::AdReward& reward)>;
    using ClosedHandler = std::function<void(engine::RewardedAd* sender)>;

    static inline engine::Ref<AdController> instance;

    // The current advertisement objects (null between a close and the next request).
    std::unique_ptr<engine::RewardedAd> rewardedAd;
    std::unique_ptr<engine::RewardedAd> shopRewardedAd;
    // The banner, once the service shows one (null until then).
    std::unique_ptr<engine::BannerView> bannerView;

    // A rewarded (shop rewarded) advertisement is loaded and ready; false without a service.
    static bool isRewardedAdLoaded();
    static bool isShopRewardedAdLoaded();

    // Shows the current advertisement when loaded (true); otherwise logs
    // "ShowRewardedAd not loaded" ("ShowShopRewardedAd not loaded") and returns false.
    bool ShowRewardedAd();
    bool ShowShopRewardedAd();

    // Handlers on the current rewarded advertisement object, identified by (owner, key): adding
    // an identity twice keeps one, a destroyed owner's handler is skipped. Each logs its name.
    void addRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler);
    void removeRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key);
    void addRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler);
    void removeRewardedAdOnAdClosed(engine::Object* owner, const std::string& key);
    void addShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler);
    void addShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler);

    void HideBanner();
    // Makes a new rewarded advertisement object and loads it (unit CustomConfig::adRewardAd).
    void RequestRewardedAd();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<AdController>& c);

private:
    void RequestShopRewardedAd();
    // A closed object is kept until the next frame: its own close event is still being raised.
    void Retire(std::unique_ptr<engine::RewardedAd>& ad);
    static void AttachEarned(engine::RewardedAd* ad, engine::Object* owner, const std::string& key,
                             EarnedHandler handler);
    static void AttachClosed(engine::RewardedAd* ad, engine::Object* owner, const std::string& key,
                             ClosedHandler handler);

    std::vector<std::unique_ptr<engine::RewardedAd>> retired_;
};

}  // namespace swish
