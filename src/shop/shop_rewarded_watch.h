#pragma once
// ShopRewardedWatch: one caller's showing of the shop rewarded advertisement (the store's free
// gems, a court cell's unlock, the decor purchase panel), kept to the service's protocol so that
// one showing pays once and only its own caller:
//   - a press while this caller's showing is pending is ignored;
//   - the two handlers go on each advertisement object once;
//   - the closed handler clears the pending state; the owner removes the handlers (Detach) after
//     its close handling and when it is disabled or destroyed.
// Analytics: rewardAdTouch on every press, rewardAdCantWatch and the message "Trying to find Ad"
// (closes after 2 s) when nothing is loaded. Main thread only; a member of its owner component.
#include "engine/core/component.h"
#include "engine/platform/ads.h"

#include <functional>
#include <string>

namespace swish {

class ShopRewardedWatch {
public:
    enum class Result { Shown, NotLoaded, Pending };
    static constexpr const char* NO_AD_MESSAGE = "Trying to find Ad";
    static constexpr int NO_AD_SECONDS = 2;

    explicit ShopRewardedWatch(std::string key) : key_(std::move(key)) {}

    // The owner's press: shows the loaded shop advertisement with these handlers attached.
    Result Show(engine::Component* owner, const std::string& adName, std::function<void()> onEarned,
                std::function<void()> onClosed);
    // Takes this owner's handlers off the current object (if they are on it) and forgets it.
    void Detach(engine::Object* owner);
    bool pending() const { return pending_; }

private:
    std::string key_;
    const engine::RewardedAd* attached_ = nullptr;  // compared only, never used
    bool pending_ = false;
};

}  // namespace swish
