// AdController: creation, start, the banner and interstitial units, failed loads and their
// retries, and the interstitial gate. The rewarded units are in ad_controller_rewarded.cpp.
//
// Failed loads (every unit): n = failures + 1; the first failure of a unit in the run is
// reported to analytics ("ad_fail_load", count 1); the next try waits min(10 n, 30) s of real
// time. The rewarded unit's next try is a due time on its own millisecond counter (_cntMs,
// unscaled frame time), checked about once a second; the others use timed routines.
#include "src/shop/ad_controller.h"

#include "src/common/event_controller.h"
#include "src/config/custom_config.h"
#include "src/data/data_player.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"

#include <algorithm>

namespace swish {

using engine::Log;

// ---- creation and start ----

void AdController::Awake() {
    // Stamped only while no controller holds the slot, so a later copy does not restart the waits.
    // Both intervals thus count from the first controller's creation, and no interstitial can show
    // right at the start.
    if (!instance) lastInterstitialTime = lastRewardedShowTime = Now();
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    rewardedAdFailLoadNum = 0;
    shopRewardedAdFailLoadNum = 0;
    adBanner = CustomConfig::adBanner;
    adInterstitial = CustomConfig::adInterstitial;
    adRewardAd = CustomConfig::adRewardAd;
    adShopRewardAd = CustomConfig::adShopRewardAd;
    // Keeps the root object, not just this one, so the whole tree above and around the controller
    // survives a scene load.
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void AdController::Start() {
    // A copy that lost the slot in Awake must not initialise the SDK or send loads of its own.
    if (instance.get() != this) return;
    Log::Info("AdController.Start");
    // The initialisation's end is not waited for: loads go out at once.
    engine::AdsSdk::Initialize();
    RequestBanner();
    RequestInterstitial();
    RequestRewardedAd();
    RequestShopRewardedAd();
}

void AdController::Update() {
    // Replaced units are destroyed here, outside their own event handlers. Destroying one inside
    // its handler would free the object whose code is still running.
    retired_.clear();
    CheckRewardedDue();
}

void AdController::OnDestroy() {
    // A destroyed copy must not clear the slot of the live controller.
    if (instance.get() == this) instance = nullptr;
}

engine::AdRequest AdController::createAdRequest() {
    return engine::AdRequest().AddKeyword("game").AddExtra("color_bg", "9B30FF");
}

// Milliseconds of the device's local clock, so a clock or time zone change shifts the spans
// measured with it.
int64_t AdController::Now() { return engine::WallClock::NowLocalMs(); }

// Takes over a unit that is being replaced and holds it until the next Update. Null is accepted,
// which covers the first request of a unit.
void AdController::Retire(std::unique_ptr<engine::AdUnit> unit) {
    if (unit) retired_.push_back(std::move(unit));
}

// ---- failed loads ----

int32_t AdController::RetryDelaySeconds(int32_t failures) {
    // The first failure waits 10 s, the second 20 s, the third 30 s, and later ones stay at 30 s.
    return std::min(RETRY_STEP_SECONDS * failures, RETRY_MAX_SECONDS);
}

// Raises the unit's own counter through the reference and returns the wait before its next try. A
// counter at 0 becomes 1, is reported and gives 10 s; at 1 it becomes 2, is not reported and gives
// 20 s. The counter rises even when there is no EventController, and in that case the first
// failure is never reported later.
int32_t AdController::CountFailedLoad(int32_t& counter, const char* analyticsName) {
    const int32_t before = counter;
    counter = before + 1;
    if (before == 0)
        if (EventController* ev = EventController::instance.get()) ev->adFailToLoad(analyticsName, counter);
    return RetryDelaySeconds(counter);
}

// One link of the banner's retry chain: a failed load starts this routine, it requests again after
// the wait, and a new failure starts the next one. The interstitial follows the same pattern.
engine::Routine AdController::RequestBannerLater(int32_t delaySeconds) {
    Log::Info("RequestBannerLater after {0} seconds", delaySeconds);
    co_await engine::WaitRealSeconds(delaySeconds);
    RequestBanner();
}

engine::Routine AdController::RequestInterstitialLater(int32_t delaySeconds) {
    Log::Info("RequestInterstitialLater after {0} seconds", delaySeconds);
    // Real seconds, so a paused or slowed game does not hold the retry back.
    co_await engine::WaitRealSeconds(delaySeconds);
    RequestInterstitial();
}

engine::Routine AdController::RequestShopRewardedAdAfter(int32_t delaySeconds) {
    Log::Info("RequestShopRewardedAdLater after {0} seconds", delaySeconds);
    co_await engine::WaitRealSeconds(delaySeconds);
    RequestShopRewardedAd();
}

// ---- banner ----

void AdController::RequestBanner() {
    Log::Info("AdController.RequestBanner");
    // The old banner leaves the member before the new one is built, so bannerView refers to one
    // unit at a time.
    Retire(std::move(bannerView));
    bannerView = std::make_unique<engine::BannerView>(adBanner, engine::AdSize::Banner, engine::AdPosition::Bottom);
    // The handlers are attached before Load, so that no event of the load can come before its
    // listener.
    bannerView->loaded.Add(this, "HandleBannerLoaded", [this] {
        _isBannerViewLoaded = true;
        Log::Info("HandleBannerLoaded event received.");
    });
    bannerView->failedToLoad.Add(this, "HandleBannerFailedToLoad",
                                 [this](const std::string& m) { HandleBannerFailedToLoad(m); });
    bannerView->opening.Add(this, "HandleBannerOpened", [] { Log::Info("HandleBannerOpened event received"); });
    bannerView->closed.Add(this, "HandleBannerClosed", [] { Log::Info("HandleBannerClosed event received"); });
    bannerView->Load(createAdRequest());
    // Visible only through ShowBanner.
    bannerView->Hide();
}

void AdController::HandleBannerFailedToLoad(const std::string& message) {
    Log::Info("HandleBannerFailedToLoad event received with message: {0}", message);
    // The counter passed here belongs to the banner alone, so failures of the other units do not
    // lengthen its wait.
    StartRoutine(RequestBannerLater(CountFailedLoad(bannerFailLoadNum, "banner")));
}

void AdController::ShowBanner() {
    std::string word;
    // The word records the outcome for the log and analytics. IsRmAd is tested first, so such a
    // player gets "rm" and no banner, whatever its state. Show is called even when nothing has
    // loaded yet; "cant" only reports that no load had succeeded by then.
    if (DataPlayer::getInstance().IsRmAd()) {
        word = "rm";
    } else if (!bannerView) {
        word = "err";
    } else {
        bannerView->Show();
        word = _isBannerViewLoaded ? "show" : "cant";
    }
    Log::Info("AdController.ShowBanner {0}", word);
    if (EventController* ev = EventController::instance.get()) ev->bannerAd(word);
}

void AdController::HideBanner() {
    // The unit is kept, so a later ShowBanner can show it again without a new request.
    if (bannerView) bannerView->Hide();
}

// ---- interstitial ----

void AdController::RequestInterstitial() {
    Log::Info("AdController.RequestInterstitial");
    // The new ad is fully set up in a local variable and replaces normalInterstitial only at the
    // end. Until then the member still holds the old ad, whose closed handler may be what called
    // this method.
    auto ad = std::make_unique<engine::InterstitialAd>(adInterstitial);
    ad->loaded.Add(this, "HandleInterstitialLoaded", [] { Log::Info("HandleInterstitialLoaded event received"); });
    ad->failedToLoad.Add(this, "HandleInterstitialFailedToLoad",
                         [this](const std::string& m) { HandleInterstitialFailedToLoad(m); });
    ad->opening.Add(this, "HandleInterstitialOpened", [] { Log::Info("HandleInterstitialOpened event received"); });
    // Closing one interstitial at once requests the next, so one can be ready when the interval
    // has passed.
    ad->closed.Add(this, "HandleInterstitialClosed", [this] {
        Log::Info("HandleInterstitialClosed event received");
        RequestInterstitial();
    });
    ad->Load(createAdRequest());
    // Must go through Retire rather than a plain overwrite: when called from the closed handler,
    // the old ad is still raising its event.
    Retire(std::move(normalInterstitial));
    normalInterstitial = std::move(ad);
}

void AdController::HandleInterstitialFailedToLoad(const std::string& message) {
    Log::Info("HandleInterstitialFailedToLoad event received with message: {0}", message);
    StartRoutine(RequestInterstitialLater(CountFailedLoad(interstitialFailLoadNum, "interstitial")));
}

bool AdController::isInterstitialLoaded() const { return normalInterstitial && normalInterstitial->IsLoaded(); }

// The checks run in a fixed order and the first that fails gives the result: ads removed, too soon
// after an interstitial, too soon after a rewarded ad, not loaded. With onlyCheck set, INTER_SHOWN
// means that an ad could be shown now; nothing is displayed and no time is stamped.
int32_t AdController::TryShowInterstitial(bool onlyCheck) {
    if (DataPlayer::getInstance().IsRmAd()) return INTER_REMOVED;
    const int64_t now = Now();
    // Seconds with their fraction; a clock set back makes them negative, which is too soon.
    if ((now - lastInterstitialTime) / 1000.0 < interstitialInterval) return INTER_TOO_SOON;
    // A rewarded ad holds back interstitials as well, with an interval of its own. Were it 60, a
    // span of 59500 ms would still be too soon and 60000 ms would pass.
    if ((now - lastRewardedShowTime) / 1000.0 < rewardedInterval) return INTER_TOO_SOON;
    Log::Info("{0}", onlyCheck ? "ShowInterstitial onlyCheck" : "ShowInterstitial");
    // Returning here leaves the time stamps alone, so a later call can succeed as soon as a load
    // is in.
    if (!isInterstitialLoaded()) return INTER_NOT_LOADED;
    if (!onlyCheck) {
        normalInterstitial->Show();
        // The interval counts from the moment of showing, not from when the player closes the ad.
        lastInterstitialTime = now;
        Log::Info("ShowInterstitial");
    }
    Log::Info("ShowInterstitial ret true");
    return INTER_SHOWN;
}

void AdController::Reflect(engine::ClassBuilder<AdController>& c) {
    using A = AdController;
    // The strings are the names the registry knows these members by, so renaming a C++ member need
    // not change them. Of the four load requests only RequestRewardedAd is registered; the others
    // are started from Start, the retries and the ad events. The result codes are widened to 64
    // bits to fit engine::Value.
    c.base<engine::Component>()
        .staticField("instance", &A::instance)
        .field("interstitialInterval", &A::interstitialInterval)
        .field("rewardedInterval", &A::rewardedInterval)
        .field("bannerFailLoadNum", &A::bannerFailLoadNum)
        .field("interstitialFailLoadNum", &A::interstitialFailLoadNum)
        .field("rewardedAdFailLoadNum", &A::rewardedAdFailLoadNum)
        .field("shopRewardedAdFailLoadNum", &A::shopRewardedAdFailLoadNum)
        .field("adBanner", &A::adBanner)
        .field("adInterstitial", &A::adInterstitial)
        .field("adRewardAd", &A::adRewardAd)
        .field("adShopRewardAd", &A::adShopRewardAd)
        .method("isRewardedAdLoaded", &A::isRewardedAdLoaded)
        .method("isShopRewardedAdLoaded", &A::isShopRewardedAdLoaded)
        .method("isInterstitialLoaded", &A::isInterstitialLoaded)
        .method("ShowRewardedAd", &A::ShowRewardedAd)
        .method("ShowShopRewardedAd", &A::ShowShopRewardedAd)
        .method("RequestRewardedAd", &A::RequestRewardedAd)
        .method("ShowBanner", &A::ShowBanner)
        .method("HideBanner", &A::HideBanner)
        .method("TryShowInterstitial", &A::TryShowInterstitial)
        .constant("INTER_SHOWN", engine::Value(int64_t{INTER_SHOWN}))
        .constant("INTER_NOT_LOADED", engine::Value(int64_t{INTER_NOT_LOADED}))
        .constant("INTER_TOO_SOON", engine::Value(int64_t{INTER_TOO_SOON}))
        .constant("INTER_REMOVED", engine::Value(int64_t{INTER_REMOVED}));
}

}  // namespace swish
