#pragma once
// LoginRewardPanel: the view of the daily login reward. The scripts (Logic/LoginReward.lua) make
// it, query and claim the reward over the game-server connection, credit the gems and call its
// operations; the panel itself only shows: the reward, the streak (x 100), a claim button that
// stops reacting once pressed, and after the claim the streak node and a close button.
//
// The scripts learn of the press from the bus event "login_reward_claim", which Claim posts.
// If no claim reply comes, the panel waits: the scripts end it with OnClaimRet or DestroySelf.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace swish {

class LoginRewardPanel : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "UI/LoginRewardPanel";

    // The panel that exists now (the newest one made), or null.
    static inline engine::Ref<LoginRewardPanel> instance;

    engine::Ref<engine::Text> rewardText, streakText;
    engine::Ref<engine::Button> claimButton;
    engine::Ref<engine::GameObject> closeButton, streakNode;
    int32_t _reward = 0;  // gems, as given to InitWith

    // A new panel from TEMPLATE at the root of the current scene; null (logged) when the
    // template is missing.
    static LoginRewardPanel* Create();

    void InitWith(int32_t reward, int32_t streak);
    // The claim button: it stops reacting and "login_reward_claim" goes out.
    void Claim();
    // The claim reply is in: collect sound, claim button hidden, streak node and close shown.
    void OnClaimRet(int32_t reward);
    // The close button: button sound, then the panel goes.
    void Close();
    // Removes the panel without a sound.
    void DestroySelf();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<LoginRewardPanel>& c);
};

}  // namespace swish
