/*
 * Sells one booster item for gems or gives one for a watched advertisement. SetItemId copies the
 * item's configuration into the panel and into a fresh cell per price tier; a tier's button then
 * goes from TouchBuy through the confirm dialog to Buy, while the advertisement goes from WatchAd
 * to Grant. Both ways store the item first and only then tell the player and post the item's
 * addition. SetItemId must run before the panel is shown, because OnEnable reports the item id it
 * finds.
 */
#include "src/levels/panel_get_booster.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/enums.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_items.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/levels/level_booster.h"
#include "src/levels/level_hud.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

#include <algorithm>
#include <string>

namespace swish {

namespace {

std::shared_ptr<engine::Asset> ItemIcon(int32_t id) {
    return engine::Resources::Load<engine::Sprite>(CommonUtil::ItemSpritePath(id));
}

void PlayButtonSound() {
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}

std::string AdTag(int32_t id) { return "booster_" + std::to_string(id); }

}  // namespace

// ---- GetBoosterItem ------------------------------------------------------------------------------

int32_t GetBoosterItem::Discount(const ItemConfig& cfg, const ItemPrice& tier) {
    // What the pack would cost at cfg.price apiece. With price 10, a pack of 5 for 40 gems has
    // base 50 and saves 20 percent.
    const int32_t base = cfg.price * tier.num;
    // A first tier dearer per item than one gem each leaves price 0: nothing to compare with.
    if (base <= 0) return 0;
    const float saved = static_cast<float>(base - tier.gem) * 100.f / static_cast<float>(base);
    // The cast drops the fraction, so 33.3 becomes 33 and a saving under one percent counts as
    // none; a pack dearer than its base goes negative and is raised to 0.
    return std::max(0, static_cast<int32_t>(saved));
}

void GetBoosterItem::InitWith(const ItemConfig& cfg, const ItemPrice& tier) {
    _cfg = cfg;
    _itemPriceCfg = tier;
    if (icon) icon->sprite = ItemIcon(cfg.id);
    if (numItem) numItem->text = "x" + std::to_string(tier.num);
    if (numGem) numGem->text = std::to_string(tier.gem);
    const int32_t off = Discount(cfg, tier);
    if (!discount) return;
    discount->gameObject()->SetActive(off >= 1);
    if (off >= 1) discount->text = "%" + std::to_string(off) + " OFF";
}

void GetBoosterItem::TouchBuy() {
    PlayButtonSound();
    if (DataPlayer::getInstance().NumGem() < _itemPriceCfg.gem) return;
    UIController* ui = UIController::instance.get();
    if (!ui) return;
    // The dialog may outlive this cell, since SetItemId clears the tiers each time it fills the
    // panel. The confirm therefore holds a Ref and buys only if it still yields the cell.
    engine::Ref<GetBoosterItem> self(this);
    ui->ShowConfirmDialog(nullptr, "Confirm", "Spend " + std::to_string(_itemPriceCfg.gem) + " gems to buy?", [self] {
        if (GetBoosterItem* tier = self.get()) tier->Buy();
    });
}

bool GetBoosterItem::Buy() {
    const int32_t id = _cfg.id, pack = _itemPriceCfg.num;
    const std::string note = std::to_string(id) + "_" + std::to_string(pack);
    {
        // The gems and the pack together: a failure of either leaves both as they were.
        Transaction t(DBController::getCon(), "GetBoosterItem.Buy");
        if (!t.ok()) return false;
        // The price is booked as a negative amount. Returning without Commit leaves the scope
        // uncommitted, and that is what takes the gems back when the pack cannot be added.
        if (!DataPlayer::getInstance().AddGem(-_itemPriceCfg.gem, static_cast<int32_t>(BookingEventType::BOOSTER_BUY), note, true))
            return false;
        if (!DataItems::getInstance().Add(id, pack) || !t.Commit()) {
            engine::Log::Error("GetBoosterItem.Buy {0} not stored", note);
            return false;
        }
    }
    engine::Log::Info("GetBoosterItem.Buy {0}", note);
    // Runs after the block so that the transaction has ended before anyone hears of the new item.
    LevelBooster::PostItemAdd(id);
    if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog("Purchase Success", 0);
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->buy, 1);
    return true;
}

void GetBoosterItem::Reflect(engine::ClassBuilder<GetBoosterItem>& c) {
    c.base<engine::Component>()
        .field("icon", &GetBoosterItem::icon)
        .field("numItem", &GetBoosterItem::numItem)
        .field("numGem", &GetBoosterItem::numGem)
        .field("discount", &GetBoosterItem::discount)
        .method("TouchBuy", &GetBoosterItem::TouchBuy)
        .method("Buy", &GetBoosterItem::Buy);
}

// ---- GetBoosterAdItem ----------------------------------------------------------------------------

void GetBoosterAdItem::InitWith(const ItemConfig& cfg) {
    if (icon) icon->sprite = ItemIcon(cfg.id);
}

void GetBoosterAdItem::Reflect(engine::ClassBuilder<GetBoosterAdItem>& c) {
    c.base<engine::Component>().field("icon", &GetBoosterAdItem::icon);
}

// ---- PanelGetBooster -----------------------------------------------------------------------------

void PanelGetBooster::SetItemId(int32_t itemId) {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const ItemConfig* item = cfg ? cfg->getItem(itemId) : nullptr;
    if (!item) {
        engine::Log::Error("PanelGetBooster.SetItemId item {0} has no configuration", itemId);
        return;
    }
    _itemId = itemId;
    _itemCfg = *item;
    if (textTitle) textTitle->text = item->name;
    if (textDesc) textDesc->text = item->desc;
    if (iconInAd) iconInAd->sprite = ItemIcon(itemId);
    // Tiers of the previous item go first, or the new ones would be laid over them at the same
    // positions.
    CommonUtil::removeAllChildren(itemsNode.get());
    engine::Transform* parent = itemsNode ? itemsNode->transform() : nullptr;
    for (std::size_t i = 0; i < item->priceList.size(); ++i) {
        engine::GameObject* obj = itemTemplate ? engine::Instantiate(itemTemplate, parent) : nullptr;
        auto* tier = obj ? obj->GetComponent<GetBoosterItem>() : nullptr;
        if (!tier) {
            engine::Log::Error("PanelGetBooster.SetItemId the tier template holds no GetBoosterItem");
            break;
        }
        tier->InitWith(*item, item->priceList[i]);
        // Tiers run downwards: y is 200, 50 and -100 for the first three.
        obj->transform()->SetLocalPosition(engine::Vector3(0, TIER_TOP - TIER_STEP * static_cast<float>(i), 0));
        obj->transform()->SetLocalScale(engine::Vector3::one());
    }
    if (auto* cell = itemAd ? itemAd->GetComponent<GetBoosterAdItem>() : nullptr) cell->InitWith(*item);
}

void PanelGetBooster::WatchAd() {
    if (ad.showing) return;  // its advertisement is on the screen
    ad.isRewardedAdFinished = false;
    engine::Ref<PanelGetBooster> self(this);
    // Press tells whether an advertisement came up; its handler runs later with whether the reward
    // was earned, by which time the panel must be looked up again through the Ref.
    const bool shown = ad.Press(this, "PanelGetBooster", AdTag(_itemId), [self](bool earned) {
        if (PanelGetBooster* panel = self.get(); panel && earned) panel->Grant();
    });
    if (shown) {
        PlayButtonSound();
        return;
    }
    // No advertisement came up. Another press during the hint starts the full 3000 ms again, with
    // no fraction left from the last count.
    SetObjectActive(loadingHint, true);
    _tipAdLoadingCdMs = LOADING_HINT_MS;
    loadingCarryMs_ = 0;
}

void PanelGetBooster::Grant() {
    // The booster is stored before the message says so: a failed write announces nothing.
    if (!DataItems::getInstance().Add(_itemId, 1)) {
        engine::Log::Error("PanelGetBooster.Grant item {0} not stored", _itemId);
        // Closing on failure too runs the on-close action, so a game paused for the panel is not
        // left waiting.
        Close();
        return;
    }
    if (UIController* ui = UIController::instance.get())
        ui->ShowMsgDialog("Received " + std::to_string(1) + " booster : " + _itemCfg.name, 0);
    engine::PlayerPrefs::SetInt(LevelBooster::CheckKey(_itemId), 1);
    LevelBooster::PostItemAdd(_itemId);
    Close();
}

void PanelGetBooster::Close() {
    gameObject()->SetActive(false);
    PlayButtonSound();
    if (!onClose) return;
    // The action is moved out and the member cleared before the call, so an action that closes the
    // panel again does not run twice, and one that sets a new onClose keeps it. A moved-from
    // std::function may still hold something, hence the explicit null.
    auto action = std::move(onClose);
    onClose = nullptr;
    action();
}

void PanelGetBooster::OnEnable() {
    engine::Log::Info("PanelGetBooster.OnEnable {0}", _itemId);
    // Update does not run while the panel is hidden, so a countdown cut short by closing would
    // otherwise carry on at the next opening.
    _tipAdLoadingCdMs = 0;
    SetObjectActive(loadingHint, false);
    if (EventController* ev = EventController::instance.get()) ev->openGetBoosterPanel(_itemId);
}

void PanelGetBooster::OnDisable() {
    engine::Log::Info("PanelGetBooster.OnDisable {0}", _itemId);
    ad.Detach(this);
}

void PanelGetBooster::Update() {
    if (_tipAdLoadingCdMs <= 0) return;
    // Real time: opened in play the game is paused, and the hint must still go. Whole
    // milliseconds come off; the fraction is carried so that 3 s last 3 s at any frame rate.
    loadingCarryMs_ += engine::Time::unscaledDeltaTime() * 1000.0;
    // A frame of 16.7 ms takes off 16 and carries 0.7; the next makes 17.4, takes off 17 and
    // carries 0.4.
    const auto whole = static_cast<int32_t>(loadingCarryMs_);
    loadingCarryMs_ -= whole;
    _tipAdLoadingCdMs -= whole;
    if (_tipAdLoadingCdMs <= 0) SetObjectActive(loadingHint, false);
}

void PanelGetBooster::Reflect(engine::ClassBuilder<PanelGetBooster>& c) {
    c.base<engine::Component>()
        .field("textTitle", &PanelGetBooster::textTitle)
        .field("textDesc", &PanelGetBooster::textDesc)
        .field("loadingHint", &PanelGetBooster::loadingHint)
        .field("itemsNode", &PanelGetBooster::itemsNode)
        .field("itemTemplate", &PanelGetBooster::itemTemplate)
        .field("itemAd", &PanelGetBooster::itemAd)
        .field("iconInAd", &PanelGetBooster::iconInAd)
        .field("_itemId", &PanelGetBooster::_itemId)
        .field("_tipAdLoadingCdMs", &PanelGetBooster::_tipAdLoadingCdMs)
        .method("SetItemId", &PanelGetBooster::SetItemId)
        .method("WatchAd", &PanelGetBooster::WatchAd)
        .method("Close", &PanelGetBooster::Close);
}

}  // namespace swish
