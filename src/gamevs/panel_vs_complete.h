#pragma once
// PanelVsComplete: the result panel of a match, shown and filled by the scripts
// (VsCtrl.ShowCompletePanel -> InitWith) after the server's result. It shows win, draw or lose,
// the coins, the experience and the gem bonus, counts them up, offers to double the gem bonus by
// a shop rewarded advertisement (the one booking it makes itself), and on claim flies the coins
// and gems to the counters and leaves for the home scene.
//
// The doubling pays once: the panel puts its two handlers on an advertisement object once,
// takes them off when disabled, and books the extra gems only on the first reward.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace engine {
class Button;
class GameObject;
class RewardedAd;
class Text;
}  // namespace engine

namespace swish {

class PanelVsComplete : public engine::Component {
public:
    static constexpr const char* AD_NAME = "vs_double";

    engine::Ref<engine::Text> title, coinNumSign;
    engine::Ref<engine::GameObject> coinNum, textExp, textGemBonus;  // texts with a CountingNumber
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::GameObject> adButton;
    engine::Color winColor = engine::Color::white();
    engine::Color loseColor = engine::Color::white();
    engine::Color drawColor = engine::Color::white();
    int32_t winCoin = 0;
    int32_t numGem = 0;
    int32_t numExp = 0;
    std::string adName = AD_NAME;
    bool isRewardedAdFinished = false;
    bool claimed = false;

    void InitWith(int32_t win, int32_t coin, int32_t exp, int32_t gemBonus);
    void CountCoin();
    void CountGem();
    void CountExp();
    void Claim();
    void WatchAdDouble();
    void HandleRewardedAdWatchComplete();
    void HandleRewardedAdClosed();

    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PanelVsComplete>& c);

private:
    engine::Routine LeaveRoutine();
    engine::Routine AfterClose();
    void DetachAd();
    engine::RewardedAd* attachedAd_ = nullptr;  // the advertisement object our handlers are on
    bool rewardPaid_ = false;
    bool doubled_ = false;
};

}  // namespace swish
