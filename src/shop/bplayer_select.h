#pragma once
// BplayerSelect: the player showcase of the home scene. A carousel over every configured player
// (OrvoGameConfig::bplayersConfig, in template order) that shows one figure on the stage, the
// rules that unlock a player (free once the campaign's highest open day level is above its
// `levelLimit`, else bought for its price), the selected player (SettingController), the try-on
// of the dresses and decals the decor panels choose ("bplayer_choose_dress_item"), their purchase
// at DRESS_PRICE gems, and a focus mode that freezes the figure and stops the home camera's
// swing (RotateAndLook).
//
// Purchases pay and unlock in one saved-state transaction, after a fresh ownership and balance
// check: a second confirm (two taps, two dialogs) charges nothing, and the bus events go out only
// after the commit. At most one purchase dialog is open at a time. A negative price counts as 0.
// A free unlock that fails shows the player locked.
//
// The class-wide ApplyDress dresses any figure as the local profile wears it (the showcase and
// the match scenes). Main thread only.
#include "src/data/data_bplayer.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace swish {

class BasketballPlayer;
class BplayerConfig;
class GenericDictionary;
class MenuController;
class PanelConfirm;
class RotateAndLook;

class BplayerSelect : public engine::Component {
public:
    static constexpr int32_t DRESS_PRICE = 100;         // gems a dress or decal costs
    static constexpr float BALL_SHOW_SECONDS = 0.5f;    // real time from a new figure to its ball
    static constexpr float HEAD_CAMERA_DISTANCE = 1.6f;  // metres from the head in the hair close-up
    static constexpr float HEAD_CAMERA_TURN = 30;       // degrees the close-up turns about the vertical
    static constexpr const char* MSG_GEMS_SHORT = "Gem not enough";
    static constexpr const char* MSG_GEMS_SHORT_DRESS = "Gem Not Enough";
    static constexpr const char* TITLE_CONFIRM = "Confirm";

    // Dresses `figure` at once with what the profile has in use for the player
    // (DataBplayerDressUse): skin, hair, clothes and shoes through the figure's
    // BplayerDecorConfig, then every decal position: each projector's renderer is on exactly
    // when the position's decal id is above 0 and then shows that decal's material. A figure
    // without a BplayerDecorConfig is left as it is (logged).
    static void ApplyDress(engine::GameObject* figure, int32_t playerId);
    // The ledger note of a dress purchase: the id, for a decal after its position's name and "_"
    // ("HEAD_3").
    static std::string DressNote(BplayerDressType type, BplayerDecalPosType position, int32_t id);

    // The showcase of the home scene; none elsewhere.
    static inline engine::Ref<BplayerSelect> instance;

    engine::Ref<MenuController> mainMenu;        // found when created
    engine::Ref<engine::Transform> spawnPoint;   // where the figure stands (under the home stage)
    engine::Ref<engine::GameObject> ball;        // the ball the figure holds
    int32_t selectedPlayer = -1;                 // the player shown (SelectedBplayerId)
    int32_t playerIdx = 0;                       // its index in bplayersConfig
    engine::Ref<BasketballPlayer> currentPlayer;  // the figure shown (CurrentBplayer)
    BplayerDressType dressType = BplayerDressType::NONE;  // the kind of the item tried last
    int32_t currentDressId = 0;                  // the item tried last: what the dress button buys
    bool isFocus = false;                        // focus mode (IsFocus)
    engine::Ref<engine::GameObject> buyButton, lockNode;  // a player not owned: buy button, lock mark
    engine::Ref<engine::Text> priceText;
    engine::Ref<engine::GameObject> levelLimitNode;  // the campaign requirement
    engine::Ref<engine::Text> levelLimitText;
    engine::Ref<engine::GameObject> buyDressButton;  // buys the item tried last; hidden when created
    engine::Ref<engine::GameObject> focusButton;

    int32_t SelectedBplayerId() const { return selectedPlayer; }
    BasketballPlayer* CurrentBplayer() const { return currentPlayer.get(); }
    bool IsFocus() const { return isFocus; }

    // Shows player `id` (1 when it has no configuration): replaces the figure when the id
    // changes, shows its unlock state, unlocks a free player at once, sends a locked one's home
    // menu to the garage, posts "bplayer_select" and selects an owned player.
    void SelectPlayer(int32_t id);
    void NextPlayer();  // arrows: the next or previous configured player, wrapping
    void PrevPlayer();
    // The player buy button: "Gem not enough" when the balance is below the price, else the
    // confirm dialog whose confirm runs UnlockPlayer.
    void TouchUnlockPlayer();
    // Pays the price and unlocks the player shown (one transaction), selects it and posts
    // "bplayer_buy"; an owned player is only selected again; a refusal shows "Gem not enough".
    void UnlockPlayer();
    // The player has a configuration whose levelLimit is below the highest open day level.
    bool canUnlock(int32_t pid) const;
    // The dress buy button: the confirm dialog when the balance holds DRESS_PRICE, else
    // "Gem not enough".
    void TouchBuyDress();
    // Buys the item tried last for an owned player (pays and unlocks in one transaction; an owned
    // item books nothing), then posts "bplayer_unlock_dress" and refreshes the buy button.
    void BuyDress();
    // The item chosen last is dressId; the dress buy button shows exactly when the player shown
    // is owned and does not own it.
    void RefreshBuyDressButtons(int32_t dressId);
    // Whether the player shown owns currentDressId of the decor panel's selected type.
    bool haveDress() const;
    void SwitchFocus();
    // Focus: the swing stops, the figure freezes and, for hair, the camera moves to the head;
    // out of focus: the figure moves again and the swing starts after a move back to its start.
    void RefreshFocus();
    // Leaving the garage: a player not owned gives way to the selected one, and the figure is
    // dressed again with what is in use (every try-on goes).
    void EndEditing();

    // "bplayer_choose_dress_item": tries the item on the figure.
    void OnChooseDressItem(const GenericDictionary& bag);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BplayerSelect>& c);

private:
    const BplayerConfig* Config() const;
    int32_t Price() const;  // the shown player's price, never below 0
    bool Owned() const;
    // Pays the shown player's price and unlocks it, both or neither. False when refused.
    bool PayAndUnlock();
    void AfterUnlock();
    void ShowLockFaces(const BplayerConfig& cfg, bool buyable);
    void ReplaceFigure();
    engine::Routine DressThenShowBall(engine::Ref<BasketballPlayer> figure, int32_t playerId);
    bool DialogOpen() const;
    void Confirm(const std::string& msg, void (BplayerSelect::*action)());
    static void ShowMessage(const char* msg);
    RotateAndLook* Orbit() const;
    BplayerDressType SelectedDecorType() const;
    BplayerDecalPosType SelectedDecalPos() const;

    engine::Ref<PanelConfirm> dialog_;  // the open purchase dialog
    engine::RoutineHandle dressing_{};  // the routine dressing the newest figure
};

}  // namespace swish
