#pragma once
// RewardedTestCaller: a small caller of the rewarded unit that follows the service's protocol,
// as the revive and free-gem panels do: on a press it ignores presses while its own showing is
// pending, tells the player when nothing is loaded, attaches its two handlers once per object
// and shows; the reward handler marks the reward; the closed handler pays 0.1 s of real time
// later and removes its handlers; a disabled caller removes them too. Registered for scene files
// as "RewardedTestCaller" (method "Press").
#include "src/common/event_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/routine.h"
#include "engine/log/log.h"

#include <cstdint>

namespace shop_test {

class RewardedTestCaller : public engine::Component {
public:
    int32_t paid = 0;        // rewards acted on
    int32_t closes = 0;      // close handlings done (0.1 s after each close)
    int32_t cantWatch = 0;   // presses with nothing loaded
    bool pending = false;    // our showing is under way
    bool earned = false;     // the mark

    void Press() {
        swish::AdController* ads = swish::AdController::instance.get();
        if (swish::EventController* ev = swish::EventController::instance.get()) ev->rewardAdTouch("test_caller");
        if (pending) return;
        if (!ads || !ads->isRewardedAdLoaded()) {
            ++cantWatch;
            if (swish::EventController* ev = swish::EventController::instance.get()) ev->rewardAdCantWatch("test_caller");
            return;
        }
        if (ads->getRewardedAd() != attachedTo_) {
            ads->addRewardedAdOnUserEarnedReward(this, "test_caller", [this](engine::RewardedAd*, const engine::AdReward&) {
                earned = true;
            });
            ads->addRewardedAdOnAdClosed(this, "test_caller", [this](engine::RewardedAd*) { StartRoutine(AfterClose()); });
            attachedTo_ = ads->getRewardedAd();
        }
        pending = ads->ShowRewardedAd();
    }

    void OnDisable() override { Detach(); }

    static void Reflect(engine::ClassBuilder<RewardedTestCaller>& c) {
        c.base<engine::Component>()
            .method("Press", &RewardedTestCaller::Press)
            .field("paid", &RewardedTestCaller::paid)
            .field("closes", &RewardedTestCaller::closes);
    }

private:
    engine::Routine AfterClose() {
        co_await engine::WaitRealSeconds(0.1);
        ++closes;
        if (earned) ++paid;
        engine::Log::Info("RewardedTestCaller.AfterClose paid {0}", paid);
        earned = false;
        pending = false;
        Detach();
    }
    void Detach() {
        if (swish::AdController* ads = swish::AdController::instance.get()) {
            ads->removeRewardedAdOnUserEarnedReward(this, "test_caller");
            ads->removeRewardedAdOnAdClosed(this, "test_caller");
        }
        attachedTo_ = nullptr;
    }

    const engine::RewardedAd* attachedTo_ = nullptr;  // compared only, never used
};

}  // namespace shop_test
