#pragma once
// AvatarGridItem: one cell of the profile panel's avatar grid. It shows the avatar's picture
// ("Sprites/avatars/<id>") and marks the avatar in use. A click (or Use) makes its avatar the
// player's: DataPlayer.Avatar is stored at once and "avatar_use" ("id") is posted, on which every
// enabled cell moves its mark. Every avatar of the table is free; watchAd is the optional
// rewarded-advertisement unlock a cell template may offer, and it stores nothing.
//
// Rewarded advertisement: the handlers go onto the shop rewarded advertisement only when that
// object differs from the one they went onto last, and a tap while that showing is pending shows
// nothing more (two taps before a close would otherwise count one view twice); the reward shows
// 0.1 s of real time after the close; the handlers come off when the cell is disabled. Main
// thread only.
#include "src/common/generic_dictionary.h"
#include "src/config/config_rows.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/ui/event_system.h"

#include <cstdint>

namespace engine {
class Image;
class RewardedAd;
}  // namespace engine

namespace swish {

class AvatarGridItem : public engine::Component, public engine::IPointerClickHandler {
public:
    static constexpr const char* AD_NAME = "shop_avatars_unlock";
    static constexpr const char* NO_AD_MESSAGE = "Trying to find Ad";
    static constexpr const char* UNLOCKED_MESSAGE = "Avatars Unlocked";
    static constexpr int32_t NO_AD_SECONDS = 2;
    static constexpr double REWARD_DELAY_SECONDS = 0.1;  // real time after the close

    engine::Ref<engine::Image> imageIcon;
    engine::Ref<engine::Image> selectImage;  // the in-use mark
    bool isInUsing = false;
    AvatarConfig avatarCfg;
    bool isRewardedAdFinished = false;

    // "Sprites/avatars/<id>".
    static std::string SpritePath(int32_t avatarId);

    void initGrid(int32_t cfgId);
    // Button sound first; an avatar not in use becomes the player's.
    void Use();
    void UpdateStatus();
    void SetInUse(bool isUse);
    void watchAd();
    void HandleRewardedAdWatchComplete();
    void HandleRewardedAdClosed();
    void NotifyUse(const GenericDictionary& param);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnPointerClick(const engine::PointerEventData&) override { Use(); }
    static void Reflect(engine::ClassBuilder<AvatarGridItem>& c);

private:
    engine::Routine RewardAfterClose();
    void DetachAd();
    // The advertisement object the handlers went onto last; cleared when it closes (the service
    // replaces it), so a new object at a reused address still gets them.
    const engine::RewardedAd* attachedAd_ = nullptr;
};

}  // namespace swish
