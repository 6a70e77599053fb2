#pragma once
// AdController: the game's one advertisement service, over the advertising SDK
// (engine/platform/ads.h). It keeps four units ready for the whole run: the bottom banner, the
// interstitial (shown only through the gate, TryShowInterstitial), the rewarded unit and the
// shop rewarded unit. Each unit is requested at the service's first frame and again after every
// close or failed load; a failed load waits min(10 x failures, 30) seconds of real time before
// the next try (the rewarded unit through a due-time check each frame, the others through timed
// routines). The profile's ads-removed flag turns the banner and the interstitial off; the two
// rewarded units stay available whatever it says.
//
// The rewarded protocol, for every caller:
//   - check the unit is loaded (isRewardedAdLoaded / isShopRewardedAdLoaded);
//   - add a reward and a closed handler to the unit's current object, then show it;
//   - the reward handler marks the reward earned; the closed handler acts on the mark 0.1 s of
//     real time later and clears it;
//   - remove both handlers when disabled or destroyed, and after acting on the close.
// A handler is known by (owner, key): adding the same identity twice keeps one handler, and a
// handler whose owner is destroyed is skipped. When a showing closes, the service's own handling
// runs first: by the time the callers' closed handlers run the unit already holds a new object
// that is loading, and the old object's handlers are gone with it. A showing that fails to show
// counts as a close without reward: the callers' closed handlers run (nothing earned), the
// object is dropped and a new one requested. Callers should attach once per object and ignore
// presses while their own showing is pending.
//
// Main thread only; the SDK stand-in raises its events on the main thread.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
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

    // Outcomes of the interstitial gate (the scene controllers add 4 and 8 of their own).
    static constexpr int32_t INTER_SHOWN = 1;       // shown (with onlyCheck: would be shown)
    static constexpr int32_t INTER_NOT_LOADED = 2;  // no interstitial loaded
    static constexpr int32_t INTER_TOO_SOON = 3;    // within an interval of the last one or a rewarded opening
    static constexpr int32_t INTER_REMOVED = 99;    // advertisements removed
    // Retry delay of a failed load: min(RETRY_STEP_SECONDS x failures, RETRY_MAX_SECONDS).
    static constexpr int32_t RETRY_STEP_SECONDS = 10, RETRY_MAX_SECONDS = 30;
    // The due-time check of the rewarded unit runs once this many milliseconds have passed.
    static constexpr int32_t DUE_CHECK_MS = 1000;

    static inline engine::Ref<AdController> instance;

    // Scene values, whole seconds (0 without a value).
    int32_t interstitialInterval = 0;  // least time from the last interstitial to the next
    int32_t rewardedInterval = 0;      // least time from the last rewarded opening to an interstitial

    // Load failures of each unit in this run (never reset).
    int32_t bannerFailLoadNum = 0, interstitialFailLoadNum = 0, rewardedAdFailLoadNum = 0, shopRewardedAdFailLoadNum = 0;
    // Device local time, milliseconds since 1970: the last interstitial shown, the last
    // rewarded or shop rewarded opening. Both start at the service's creation.
    int64_t lastInterstitialTime = 0, lastRewardedShowTime = 0;
    // The unit ids, copied from CustomConfig at creation.
    std::string adBanner, adInterstitial, adRewardAd, adShopRewardAd;

    // The current objects (none before the first frame; a closed full-screen object is
    // replaced by a new one at once).
    std::unique_ptr<engine::BannerView> bannerView;
    std::unique_ptr<engine::InterstitialAd> normalInterstitial;
    std::unique_ptr<engine::RewardedAd> rewardedAd;
    std::unique_ptr<engine::RewardedAd> shopRewardedAd;

    bool _isRewardedAdRequesting = false;  // a rewarded load is in flight
    bool _isBannerViewLoaded = false;      // a banner has loaded (never cleared)
    int32_t _toRequestRewardedAdTime = 0;  // on the _cntMs scale; 0: none due
    int32_t _cntMs = 0;                    // unscaled milliseconds counted since the start
    int32_t _lastCheckMs = 0;              // _cntMs at the last due-time check

    // ---- queries ----
    bool isRewardedAdLoaded() const;
    bool isShopRewardedAdLoaded() const;
    bool isInterstitialLoaded() const;
    // The current object, or null; callers compare it with the one they last attached to.
    engine::RewardedAd* getRewardedAd() const { return rewardedAd.get(); }
    engine::RewardedAd* getShopRewardedAd() const { return shopRewardedAd.get(); }

    // ---- commands ----
    // Shows the current object when loaded (true); otherwise logs "ShowRewardedAd not loaded"
    // ("ShowShopRewardedAd not loaded") and returns false.
    bool ShowRewardedAd();
    bool ShowShopRewardedAd();
    // Asks for a new rewarded object unless one is loaded or a load is in flight.
    void RequestRewardedAd();
    void ShowBanner();
    void HideBanner();
    // The interstitial gate: INTER_REMOVED, INTER_TOO_SOON, INTER_NOT_LOADED or INTER_SHOWN;
    // with onlyCheck nothing is shown and no time is recorded.
    int32_t TryShowInterstitial(bool onlyCheck);

    // Handlers on the unit's current object, known by (owner, key); each logs its own name.
    // Without a current object an add does nothing. A destroyed owner's handler is skipped.
    void addRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler);
    void removeRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key);
    void addRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler);
    void removeRewardedAdOnAdClosed(engine::Object* owner, const std::string& key);
    void addShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler);
    void removeShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key);
    void addShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler);
    void removeShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<AdController>& c);

private:
    // What callers hang on one rewarded object; it goes with the object.
    struct RewardedHandlers {
        engine::Event<engine::RewardedAd*, const engine::AdReward&> earned;
        engine::Event<engine::RewardedAd*> closed;
    };
    enum class Rewarded { Normal, Shop };
    struct RewardedSlot {
        std::unique_ptr<engine::RewardedAd>& ad;
        std::shared_ptr<RewardedHandlers>& handlers;
        const char* name;  // "RewardedAd" or "ShopRewardedAd", for the log lines
    };
    RewardedSlot Slot(Rewarded kind);

    static engine::AdRequest createAdRequest();
    static int64_t Now();
    static int32_t RetryDelaySeconds(int32_t failures);
    // Counts a failed load of a unit and reports its first one; gives the retry delay.
    int32_t CountFailedLoad(int32_t& counter, const char* analyticsName);

    void RequestBanner();
    void RequestInterstitial();
    void RequestShopRewardedAd();
    void CreateRewarded(Rewarded kind, const std::string& unitId);
    void CheckRewardedDue();

    void HandleBannerFailedToLoad(const std::string& message);
    void HandleInterstitialFailedToLoad(const std::string& message);
    void HandleRewardedFailedToLoad(Rewarded kind, engine::RewardedAd* sender, const std::string& message);
    void HandleRewardedEarned(Rewarded kind, engine::RewardedAd* sender, const engine::AdReward& reward);
    // A close, or a failed show taken as a close without reward: the object goes, a new one is
    // requested, then the callers' closed handlers of the old object run.
    void HandleRewardedClosed(Rewarded kind, engine::RewardedAd* sender);

    void AddEarned(Rewarded kind, engine::Object* owner, const std::string& key, EarnedHandler handler);
    void AddClosed(Rewarded kind, engine::Object* owner, const std::string& key, ClosedHandler handler);
    void RemoveEarned(Rewarded kind, engine::Object* owner, const std::string& key);
    void RemoveClosed(Rewarded kind, engine::Object* owner, const std::string& key);

    engine::Routine RequestBannerLater(int32_t delaySeconds);
    engine::Routine RequestInterstitialLater(int32_t delaySeconds);
    engine::Routine RequestShopRewardedAdAfter(int32_t delaySeconds);

    // A replaced object lives until the next frame: its own event may still be being raised.
    void Retire(std::unique_ptr<engine::AdUnit> unit);

    std::shared_ptr<RewardedHandlers> rewardedHandlers_, shopRewardedHandlers_;
    std::vector<std::unique_ptr<engine::AdUnit>> retired_;
};

}  // namespace swish
