#pragma once
// The get-booster panel of the campaign scene and its cells:
// - PanelGetBooster: one item's name, description and icon, one purchase tier per entry of the
//   item's price list and an offer to earn one booster by a rewarded advertisement.
// - GetBoosterItem: one tier (pack size, gem price, discount against the first tier's price per
//   item) and its buy button; a purchase books the gems and adds the pack in one transaction.
// - GetBoosterAdItem: the advertisement offer's cell.
//
// The panel lives hidden in the scene and is filled anew (SetItemId) each time it opens. Opened
// in play, the campaign controller paused the game and hands the panel an on-close action that
// resumes it: every close (its button or the rewarded grant) runs that action once.
// Its loading hint counts down in real time, since the game is paused while it shows.
// Main thread only.
#include "src/config/config_rows.h"
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class Image;
class Template;
class Text;
}  // namespace engine

namespace swish {

class GetBoosterItem : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> numItem, numGem, discount;
    ItemConfig _cfg;
    ItemPrice _itemPriceCfg;

    // "x" + pack size, the gem price and, when the tier is cheaper per item than the first one,
    // "%<n> OFF" (n = whole percent saved; none when the first tier's price is 0).
    void InitWith(const ItemConfig& cfg, const ItemPrice& tier);
    // Whole percent the tier saves against cfg.price per item; 0 when there is no saving or
    // no base price to compare with.
    static int32_t Discount(const ItemConfig& cfg, const ItemPrice& tier);
    // The buy button: with enough gems the confirm dialog, whose confirm runs Buy.
    void TouchBuy();
    // Books the gems (BOOSTER_BUY, note "<item>_<pack>") and adds the pack in one transaction;
    // after the commit "item_add", "Purchase Success" and the buy sound. False when nothing changed.
    bool Buy();
    static void Reflect(engine::ClassBuilder<GetBoosterItem>& c);
};

class GetBoosterAdItem : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    void InitWith(const ItemConfig& cfg);
    static void Reflect(engine::ClassBuilder<GetBoosterAdItem>& c);
};

class PanelGetBooster : public engine::Component {
public:
    static constexpr int32_t LOADING_HINT_MS = 3000;  // real milliseconds the loading hint shows
    static constexpr float TIER_TOP = 200;            // local y of the first tier
    static constexpr float TIER_STEP = 150;           // units between tiers

    // ---- scene references ----
    engine::Ref<engine::Text> textTitle, textDesc;
    engine::Ref<engine::GameObject> loadingHint;  // shown while no advertisement is ready
    engine::Ref<engine::GameObject> itemsNode;    // parent of the tiers
    std::shared_ptr<engine::Template> itemTemplate;  // root holds a GetBoosterItem
    engine::Ref<engine::GameObject> itemAd;       // holds the GetBoosterAdItem
    engine::Ref<engine::Image> iconInAd;

    // ---- state ----
    int32_t _itemId = 0;
    ItemConfig _itemCfg;
    int32_t _tipAdLoadingCdMs = 0;  // real milliseconds before the loading hint hides
    RewardedAdWatch ad;             // the rewarded offer's handlers and earned mark
    // Run once by the next close (then cleared): set by whoever must know the panel went away.
    std::function<void()> onClose;

    // Fills the panel for a configured item; the caller then shows it. An unknown id is logged
    // and leaves the panel as it was.
    void SetItemId(int32_t itemId);
    // The advertisement offer's button.
    void WatchAd();
    // Hides the panel, plays the button sound and runs the on-close action once.
    void Close();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<PanelGetBooster>& c);

private:
    void Grant();  // the rewarded booster, 0.1 s of real time after an earned close
    double loadingCarryMs_ = 0;  // real milliseconds below one not yet taken off the countdown
};

}  // namespace swish
