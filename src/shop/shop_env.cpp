/*
 * Fills the court page and runs the purchase, advertisement and use of a court. ShopEnv::Start
 * makes one cell per configuration row and hands it the row through initGrid; from then on a cell
 * works from its own copy and reads ownership and use afresh from the data classes in
 * UpdateStatus. Cells keep in step through the bus: a selection, a page-level purchase, a gem
 * change or a change of court reaches the cells that have started. The page-level purchase,
 * BuyItem then ConfirmBuyItem, works on a row stored between the two calls.
 */
#include "src/shop/shop_env.h"

#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/modes/game_controller.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_purchase.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"

namespace swish {

namespace {

std::string EnvPriceNote(int32_t level, int32_t id) { return "l:" + std::to_string(level) + "," + std::to_string(id); }

void ShowUnlocked() {
    if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(EnvGridItem::UNLOCKED_MESSAGE, 0);
}

}  // namespace

// ---- ShopEnv -----------------------------------------------------------------------------------

void ShopEnv::InitLevel(int32_t level) {
    // Call this before Start, which fills the list once: a later call changes the code the
    // purchase methods use but not the cells shown.
    currentLevel = level;
    // A flag of its own, since 0 is also currentLevel's initial value and could not show whether a
    // code was given.
    levelGiven_ = true;
}

void ShopEnv::Start() {
    if (!levelGiven_) {
        if (GameController* game = GameController::instance.get()) currentLevel = game->levelCode;
        else {
            engine::Log::Error("ShopEnv.Start: no level code (neither the store's nor a single-player scene's); the page stays empty");
            return;
        }
    }
    // Cleared ahead of the checks below, so a page without a court list is left empty too.
    CommonUtil::removeAllChildren(scrollView.get());
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const auto* rows = cfg ? cfg->GetLevelEnvsCfgByLevel(currentLevel) : nullptr;
    if (!rows || !scrollView || !cellTemplate) {
        engine::Log::Error("ShopEnv.Start: no court list for {0}; the page stays empty", currentLevel);
        return;
    }
    for (const LevelEnvConfig& row : *rows) {
        engine::GameObject* go = engine::Instantiate(cellTemplate);
        EnvGridItem* cell = go ? go->GetComponent<EnvGridItem>() : nullptr;
        if (!cell) continue;
        go->SetName("Env_" + std::to_string(row.id));
        cell->initGrid(currentLevel, row);
        engine::Transform* t = go->transform();
        t->SetParent(scrollView->transform(), true);
        t->SetLocalScale({1, 1, 1});
        const engine::Vector3 p = t->localPosition();
        t->SetLocalPosition({p.x, p.y, 0});
    }
}

void ShopEnv::BuyItem(int32_t envId) {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const LevelEnvConfig* row = cfg ? cfg->GetLevelEnvCfg(currentLevel, envId) : nullptr;
    // An id not offered at this level empties the choice, and ConfirmBuyItem then does nothing but
    // click.
    selectedEnvCfg = row ? std::optional<LevelEnvConfig>(*row) : std::nullopt;
}

void ShopEnv::ConfirmBuyItem() {
    shop::ClickSound();
    if (!selectedEnvCfg) return;
    const int32_t id = selectedEnvCfg->id, level = currentLevel;
    // Checked at confirmation, since the choice may be older than the player's gems and unlocks. A
    // balance equal to the price passes.
    if (DataEnv::getInstance().IsEnvUnlocked(level, id) || DataPlayer::getInstance().NumGem() < selectedEnvCfg->price) return;
    // For level code 3 and court 7 the note is "3_7", unlike the cell's "l:3,7". The lambda refers
    // to this method's locals, so it must run before the method returns.
    if (!PayAndGrant(selectedEnvCfg->price, BookingEventType::ENV_UNLOCK, std::to_string(level) + "_" + std::to_string(id),
                     [&] { return DataEnv::getInstance().Unlock(level, id); }, "ShopEnv.ConfirmBuyItem"))
        return;
    shop::Post(NotificationCenter::SHOP_BUY);
}

void ShopEnv::Reflect(engine::ClassBuilder<ShopEnv>& c) {
    c.base<engine::Component>()
        .field("currentLevel", &ShopEnv::currentLevel)
        .field("scrollView", &ShopEnv::scrollView)
        .field("cellTemplate", &ShopEnv::cellTemplate)
        .method("InitLevel", &ShopEnv::InitLevel)
        .method("BuyItem", &ShopEnv::BuyItem)
        .method("ConfirmBuyItem", &ShopEnv::ConfirmBuyItem);
}

// ---- EnvGridItem -------------------------------------------------------------------------------

void EnvGridItem::initGrid(int32_t level, const LevelEnvConfig& levelCfg) {
    currentLevel = level;
    levelEnvCfg = levelCfg;
    if (nameText) nameText->text = levelCfg.name;
    if (gemText) gemText->text = std::to_string(levelCfg.price);
    if (levelLimitText) levelLimitText->text = "Pass Level " + std::to_string(levelCfg.levelLimit) + " to Unlock";
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const EnvConfig* env = cfg ? cfg->GetEnvCfg(levelCfg.id) : nullptr;
    // A prefab named park loads "Sprites/env/park"; without a configuration row the override is
    // cleared.
    if (mainImage)
        mainImage->overrideSprite = env ? engine::Resources::Load<engine::Sprite>("Sprites/env/" + env->prefab) : nullptr;
    UpdateStatus();
}

// Counts the entries in the level data against the limit: with a limit of 10, 9 entries bar the
// court and 10 open it; a limit of 0 bars nothing.
bool EnvGridItem::isLevelLimited() const {
    return levelEnvCfg && static_cast<int32_t>(DataLevels::getInstance().items.size()) < levelEnvCfg->levelLimit;
}

bool EnvGridItem::Unlocked() const {
    return levelEnvCfg && DataEnv::getInstance().IsEnvUnlocked(currentLevel, levelEnvCfg->id);
}

// Shows one of four states, with the level limit ahead of the rest: lock and hint, unlock node,
// in-use mark or use button. A court both unlocked and below the limit still shows the lock.
void EnvGridItem::UpdateStatus() {
    // A cell enabled before initGrid has no row yet; initGrid calls this again once it has one.
    if (!levelEnvCfg) return;
    const bool limited = isLevelLimited();
    const bool unlocked = Unlocked();
    isInUsing = unlocked && DataDressUse::getInstance().getDress(DressType::ENV, currentLevel) == levelEnvCfg->id;
    SetShown(lockImage.get(), limited);
    SetShown(levelLimitText.get(), limited);
    SetShown(unlockNode.get(), !limited && !unlocked);
    SetShown(inuseImage.get(), !limited && unlocked && isInUsing);
    SetShown(useButton.get(), !limited && unlocked && !isInUsing);
    if (gemText) gemText->color = shop::PriceTint(DataPlayer::getInstance().NumGem(), levelEnvCfg->price);
}

void EnvGridItem::Select() {
    if (levelEnvCfg) shop::Post(NotificationCenter::SHOP_ENV_SELECT, {{"id", levelEnvCfg->id}});
}

void EnvGridItem::SetSelect(bool selected) { SetShown(selectImage.get(), selected); }

// Runs in the other started cells too, so marking the chosen court also clears the mark on the one
// chosen before.
void EnvGridItem::OnEnvSelect(const GenericDictionary& bag) {
    SetSelect(levelEnvCfg && bag.GetValueInt("id", 0) == levelEnvCfg->id);
}

void EnvGridItem::TouchBuy() {
    shop::ClickSound();
    if (!levelEnvCfg || DataPlayer::getInstance().NumGem() < levelEnvCfg->price) return;
    if (UIController* ui = UIController::instance.get())
        ui->ShowConfirmDialog(nullptr, "Confirm", "Spend " + std::to_string(levelEnvCfg->price) + " gems to buy?",
                              [self = engine::Ref<EnvGridItem>(this)] {
                                  if (self) self->Buy();
                              });
}

void EnvGridItem::Buy() {
    shop::ClickSound();
    // The court may have been unlocked while the dialog was open; without this test it could be
    // paid for again.
    if (!levelEnvCfg || Unlocked()) return;
    const int32_t id = levelEnvCfg->id, level = currentLevel;
    if (!PayAndGrant(levelEnvCfg->price, BookingEventType::ENV_UNLOCK, EnvPriceNote(level, id),
                     [&] { return DataEnv::getInstance().Unlock(level, id); }, "EnvGridItem.Buy"))
        return;
    ShowUnlocked();
    UpdateStatus();
}

void EnvGridItem::watchAd() {
    if (!levelEnvCfg) return;
    // A repeated tap while a watch is pending must not wipe a reward already noted.
    if (!rewarded_.pending()) isRewardedAdFinished = false;
    rewarded_.Show(this, AD_NAME, [this] { HandleRewardedAdWatchComplete(); }, [this] { StartRoutine(AfterAdClosed()); });
}

void EnvGridItem::HandleRewardedAdWatchComplete() {
    engine::Log::Info("EnvGridItem.HandleRewardedAdWatchComplete");
    // levelEnvCfg holds a row here: watchAd, which passes this handler on, returns without one.
    const int32_t id = levelEnvCfg->id, level = currentLevel;
    // The unlock and its ledger row together: an unlock without its row is never uploaded.
    GrantInOne([&] {
        return DataEnv::getInstance().Unlock(level, id) &&
               DataBooking::getInstance().Add(BookingEventType::ENV_UNLOCK, MoneyType::NONE, id, 0,
                                              "level:" + std::to_string(level));
    }, "EnvGridItem.HandleRewardedAdWatchComplete");
    isRewardedAdFinished = true;
    if (EventController* ev = EventController::instance.get()) ev->rewardAdComplete(AD_NAME);
}

engine::Routine EnvGridItem::AfterAdClosed() {
    // The flag is read after the wait, so a reward reported shortly after the close still counts.
    co_await engine::WaitRealSeconds(0.1);
    rewarded_.Detach(this);
    if (isRewardedAdFinished) {
        ShowUnlocked();
        UpdateStatus();
    }
    isRewardedAdFinished = false;
}

void EnvGridItem::Use() {
    shop::ClickSound();
    if (!levelEnvCfg || !Unlocked()) return;
    const int32_t id = levelEnvCfg->id;
    if (DataDressUse::getInstance().getDress(DressType::ENV, currentLevel) == id) return;
    // A failed store ends here with no event sent, so the scene is not told to change.
    if (!DataDressUse::getInstance().Use(DressType::ENV, currentLevel, id)) return;
    shop::Post(NotificationCenter::SCENE_CHANGE_ENV, {{"env", id}});
    // The cell that was in use hears this as well and goes back to its use button.
    shop::Post(NotificationCenter::SHOP_ENV_USE);
}

void EnvGridItem::Listen(bool on) {
    // Keeps registration and removal paired: asking for the state already held does nothing, so
    // OnDestroy removes nothing for a cell that never started.
    if (listening_ == on) return;
    listening_ = on;
    shop::Listen(on, NotificationCenter::GEM_CHANGE, DelegateNoti(this, &EnvGridItem::OnRefresh));
    shop::Listen(on, NotificationCenter::SHOP_BUY, DelegateNoti(this, &EnvGridItem::OnRefresh));
    shop::Listen(on, NotificationCenter::SHOP_ENV_SELECT, DelegateNoti(this, &EnvGridItem::OnEnvSelect));
    shop::Listen(on, NotificationCenter::SHOP_ENV_USE, DelegateNoti(this, &EnvGridItem::OnRefresh));
}

void EnvGridItem::OnEnable() { UpdateStatus(); }

void EnvGridItem::Start() {
    SetSelect(false);
    // Registered from Start to OnDestroy, not per enabling, so a hidden cell still follows events.
    Listen(true);
}

void EnvGridItem::OnDisable() { rewarded_.Detach(this); }

void EnvGridItem::OnDestroy() {
    rewarded_.Detach(this);
    Listen(false);
}

void EnvGridItem::Reflect(engine::ClassBuilder<EnvGridItem>& c) {
    using E = EnvGridItem;
    c.base<engine::Component>()
        .field("currentLevel", &E::currentLevel)
        .field("mainImage", &E::mainImage)
        .field("nameText", &E::nameText)
        .field("gemText", &E::gemText)
        .field("levelLimitText", &E::levelLimitText)
        .field("lockImage", &E::lockImage)
        .field("unlockNode", &E::unlockNode)
        .field("useButton", &E::useButton)
        .field("inuseImage", &E::inuseImage)
        .field("selectImage", &E::selectImage)
        .field("isInUsing", &E::isInUsing)
        .field("isRewardedAdFinished", &E::isRewardedAdFinished)
        .method("UpdateStatus", &E::UpdateStatus)
        .method("isLevelLimited", &E::isLevelLimited)
        .method("Select", &E::Select)
        .method("SetSelect", &E::SetSelect)
        .method("TouchBuy", &E::TouchBuy)
        .method("Buy", &E::Buy)
        .method("watchAd", &E::watchAd)
        .method("Use", &E::Use);
}

}  // namespace swish
