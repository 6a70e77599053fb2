// AdController: the rewarded and shop rewarded units and the callers' handlers on them.
//
// Each unit has a current object and, beside it, the callers' handlers of that object. The
// service attaches its own handlers to the object when it creates it; they run first and then
// pass the event on to the callers' handlers, so on a close the unit already holds a new,
// loading object by the time a caller hears of it. Replacing the object drops its handler
// list: handlers never carry over to the next object.
#include "src/shop/ad_controller.h"

#include "engine/log/log.h"
#include "engine/time/time.h"

namespace swish {

using engine::Log;
using engine::RewardedAd;

// The slot holds references to the service's own members, so moving or assigning through it
// changes the service itself, and a slot taken before a replacement reads the new object
// afterwards.
AdController::RewardedSlot AdController::Slot(Rewarded kind) {
    if (kind == Rewarded::Normal) return {rewardedAd, rewardedHandlers_, "RewardedAd"};
    return {shopRewardedAd, shopRewardedHandlers_, "ShopRewardedAd"};
}

// ---- queries and showing ----

bool AdController::isRewardedAdLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

bool AdController::isShopRewardedAdLoaded() const { return shopRewardedAd && shopRewardedAd->IsLoaded(); }

bool AdController::ShowRewardedAd() {
    // The loaded check also covers the time before the first object exists, so the pointer is
    // never null at Show.
    if (!isRewardedAdLoaded()) {
        Log::Info("ShowRewardedAd not loaded");
        return false;
    }
    rewardedAd->Show();
    return true;
}

bool AdController::ShowShopRewardedAd() {
    if (!isShopRewardedAdLoaded()) {
        Log::Info("ShowShopRewardedAd not loaded");
        return false;
    }
    shopRewardedAd->Show();
    return true;
}

// ---- requests ----

void AdController::RequestRewardedAd() {
    const bool loaded = isRewardedAdLoaded();
    Log::Info("AdController.RequestRewardedAd {0}{1}", loaded ? "exists " : "", _isRewardedAdRequesting ? " requesting" : "");
    // A loaded object is kept because replacing it would waste the load and drop the handlers
    // callers have put on it.
    if (loaded || _isRewardedAdRequesting) return;
    // Raised before the load starts: if Load reported its result at once, setting the flag
    // afterwards would leave it up with nothing in flight, and each later request would return
    // early.
    _isRewardedAdRequesting = true;
    // Zero means no retry is due. It is cleared before the load because a failure of this load
    // writes the next due time here.
    _toRequestRewardedAdTime = 0;
    CreateRewarded(Rewarded::Normal, adRewardAd);
}

// Unlike the rewarded request there is no guard, so each call replaces the current object, even a
// loaded one. A late failure from a replaced object is dropped by the sender comparison.
void AdController::RequestShopRewardedAd() {
    Log::Info("AdController.RequestShopRewardedAd");
    CreateRewarded(Rewarded::Shop, adShopRewardAd);
}

void AdController::CreateRewarded(Rewarded kind, const std::string& unitId) {
    RewardedSlot s = Slot(kind);
    auto ad = std::make_unique<RewardedAd>(unitId);
    // The raw pointer serves as the object's identity: handlers compare it with the current object
    // to tell a live event from one of a replaced object.
    RewardedAd* sender = ad.get();
    const std::string name = s.name;
    ad->loaded.Add(this, "Handle" + name + "Loaded", [this, kind, name, sender] {
        Log::Info("Handle{0}Loaded event received", name);
        // Only the current object may lower the flag; a late load of a replaced one would
        // otherwise let a second request start beside the one in flight.
        if (kind == Rewarded::Normal && rewardedAd.get() == sender) _isRewardedAdRequesting = false;
    });
    ad->failedToLoad.Add(this, "Handle" + name + "FailedToLoad",
                         [this, kind, sender](const std::string& m) { HandleRewardedFailedToLoad(kind, sender, m); });
    ad->opening.Add(this, "Handle" + name + "Opening", [this, name] {
        Log::Info("Handle{0}Opening event received", name);
        // Both units write the same time, so an opening of either one holds back the interstitial.
        lastRewardedShowTime = Now();
    });
    ad->failedToShow.Add(this, "Handle" + name + "FailedToShow", [this, kind, name, sender](const std::string& m) {
        Log::Info("Handle{0}FailedToShow event received with message: {1}", name, m);
        // Shares the path of a normal close. Should both events arrive for one object, the second
        // finds another object in the slot and does nothing.
        HandleRewardedClosed(kind, sender);
    });
    ad->earnedReward.Add(this, "Handle" + name + "Earned",
                         [this, kind, sender](const engine::AdReward& r) { HandleRewardedEarned(kind, sender, r); });
    ad->closed.Add(this, "Handle" + name + "Closed", [this, kind, name, sender] {
        Log::Info("Handle{0}Closed event received", name);
        HandleRewardedClosed(kind, sender);
    });
    // The slot is already empty here on the first request and after a close, so Retire must accept
    // null.
    Retire(std::move(s.ad));
    s.ad = std::move(ad);
    s.handlers = std::make_shared<RewardedHandlers>();
    // Loading comes last, when the subscriptions, the current object and its empty handler list
    // are all in place; an event raised from inside Load then passes the sender checks.
    s.ad->Load(createAdRequest());
}

void AdController::HandleRewardedFailedToLoad(Rewarded kind, RewardedAd* sender, const std::string& message) {
    RewardedSlot s = Slot(kind);
    Log::Info("Handle{0}FailedToLoad event received with message: {1}", s.name, message);
    if (s.ad.get() != sender) return;  // an object already replaced
    if (kind == Rewarded::Shop) {
        // CountFailedLoad raises the counter and returns the wait in seconds, which goes straight
        // to the routine that requests the unit again.
        StartRoutine(RequestShopRewardedAdAfter(CountFailedLoad(shopRewardedAdFailLoadNum, "reward_shop")));
        return;
    }
    // The flag has to drop here, or the request made at the due time would see a load in flight
    // and return.
    _isRewardedAdRequesting = false;
    const int32_t delay = CountFailedLoad(rewardedAdFailLoadNum, "reward");
    // The due time is on the _cntMs scale, not the clock. A second failure at 60500 waits 20 s, so
    // it is due at 80500.
    _toRequestRewardedAdTime = _cntMs + delay * 1000;
    Log::Info("_toRequestRewardedAdTime: {0}", _toRequestRewardedAdTime);
}

void AdController::CheckRewardedDue() {
    // A frame of 0.0167 s adds 16. Due times are set on this same count, so both sides of the
    // comparison below share one scale.
    _cntMs += static_cast<int32_t>(engine::Time::unscaledDeltaTime() * 1000);  // the fraction dropped
    // The comparison is strict: after a check at 5000, a count of 6000 still returns and 6001 goes
    // on. A retry can therefore start about a second after its due time.
    if (_cntMs <= _lastCheckMs + DUE_CHECK_MS) return;
    // While an object is loaded or loading this asks about once a second and returns at once.
    if (_toRequestRewardedAdTime >= 1 && _cntMs >= _toRequestRewardedAdTime) RequestRewardedAd();
    _lastCheckMs = _cntMs;
}

// ---- showing's end ----

void AdController::HandleRewardedEarned(Rewarded kind, RewardedAd* sender, const engine::AdReward& reward) {
    RewardedSlot s = Slot(kind);
    Log::Info("Handle{0}Earned event received", s.name);
    // A reward reported by an object that is no longer current is not passed on, since the
    // handlers in the slot belong to its successor.
    if (s.ad.get() != sender || !s.handlers) return;
    auto handlers = s.handlers;  // a handler may close or replace the object
    handlers->earned.Raise(sender, reward);
}

void AdController::HandleRewardedClosed(Rewarded kind, RewardedAd* sender) {
    RewardedSlot s = Slot(kind);
    if (s.ad.get() != sender) return;
    // The callers' list is taken out first, because the request below puts a fresh list in the
    // slot and the old one would be lost before it could be raised.
    std::shared_ptr<RewardedHandlers> handlers = std::move(s.handlers);
    // This empties the slot, so the closed object cannot count as loaded and stop the new request.
    Retire(std::move(s.ad));
    if (kind == Rewarded::Normal) {
        _isRewardedAdRequesting = false;
        RequestRewardedAd();
    } else {
        RequestShopRewardedAd();
    }
    // The sender is still alive because Retire keeps it until the next frame. An add or remove
    // made inside a closed handler acts on the new object's list, not on the one being raised.
    if (handlers) handlers->closed.Raise(sender);
}

// ---- the callers' handlers ----

void AdController::AddEarned(Rewarded kind, engine::Object* owner, const std::string& key, EarnedHandler handler) {
    RewardedSlot s = Slot(kind);
    // An empty std::function is refused here, since calling one throws.
    if (!s.handlers || !handler) return;
    s.handlers->earned.Add(owner, key, std::move(handler));
}

void AdController::AddClosed(Rewarded kind, engine::Object* owner, const std::string& key, ClosedHandler handler) {
    RewardedSlot s = Slot(kind);
    if (!s.handlers || !handler) return;
    s.handlers->closed.Add(owner, key, std::move(handler));
}

void AdController::RemoveEarned(Rewarded kind, engine::Object* owner, const std::string& key) {
    // The slot is a temporary, but its handlers member refers to the service's own pointer, so h
    // stays valid. Once the object has been replaced, the remove looks in the new list and leaves
    // the old one alone.
    if (auto& h = Slot(kind).handlers) h->earned.Remove(owner, key);
}

void AdController::RemoveClosed(Rewarded kind, engine::Object* owner, const std::string& key) {
    if (auto& h = Slot(kind).handlers) h->closed.Remove(owner, key);
}

// The eight public functions from here on differ only in the name they log, the unit they fix and
// the event they reach.
void AdController::addRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key, EarnedHandler handler) {
    Log::Info("AdController.addRewardedAdOnUserEarnedReward");
    AddEarned(Rewarded::Normal, owner, key, std::move(handler));
}

void AdController::removeRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key) {
    Log::Info("AdController.removeRewardedAdOnUserEarnedReward");
    RemoveEarned(Rewarded::Normal, owner, key);
}

void AdController::addRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler) {
    Log::Info("AdController.addRewardedAdOnAdClosed");
    AddClosed(Rewarded::Normal, owner, key, std::move(handler));
}

void AdController::removeRewardedAdOnAdClosed(engine::Object* owner, const std::string& key) {
    Log::Info("AdController.removeRewardedAdOnAdClosed");
    RemoveClosed(Rewarded::Normal, owner, key);
}

// The shop unit has its own lists, so the same owner and key can be attached to both units at
// once, and removing one leaves the other.
void AdController::addShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key,
                                                       EarnedHandler handler) {
    Log::Info("AdController.addShopRewardedAdOnUserEarnedReward");
    AddEarned(Rewarded::Shop, owner, key, std::move(handler));
}

void AdController::removeShopRewardedAdOnUserEarnedReward(engine::Object* owner, const std::string& key) {
    Log::Info("AdController.removeShopRewardedAdOnUserEarnedReward");
    RemoveEarned(Rewarded::Shop, owner, key);
}

void AdController::addShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key, ClosedHandler handler) {
    Log::Info("AdController.addShopRewardedAdOnAdClosed");
    AddClosed(Rewarded::Shop, owner, key, std::move(handler));
}

void AdController::removeShopRewardedAdOnAdClosed(engine::Object* owner, const std::string& key) {
    Log::Info("AdController.removeShopRewardedAdOnAdClosed");
    RemoveClosed(Rewarded::Shop, owner, key);
}

}  // namespace swish
