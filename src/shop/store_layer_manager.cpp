// The store layer: tab row, page choice, free gems, the ball purchase and the decor panel.
//
// InitTypes rebuilds the row from nothing: the old tabs are destroyed and both maps emptied, so
// ShowType never tints a destroyed tab or takes a kind this opening did not offer. A kind is
// offered with a tab only when its page exists.
#include "src/shop/store_layer_manager.h"

#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_dress.h"
#include "src/data/data_player.h"
#include "src/shop/ad_controller.h"
#include "src/main/menu_controller.h"
#include "src/main/ui_util.h"
#include "src/modes/game_controller.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/panel_buy_decor.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_env.h"
#include "src/shop/shop_poles.h"
#include "src/shop/shop_purchase.h"
#include "src/shop/shop_tab.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace swish {

using engine::GameObject;

// ---- tabs and pages ----------------------------------------------------------------------------

void StoreLayerManager::InitTypes(const std::vector<DressType>& types) {
    engine::Log::Info("StoreLayerManager.InitTypes {0}", types.size());
    CommonUtil::removeAllChildren(nodeTabs.get());
    tabs.clear();
    panels.clear();
    dressTypes = types;
    const std::pair<DressType, GameObject*> pages[] = {{DressType::BALL, nodeShopBall.get()},
                                                       {DressType::POLE, nodeShopPole.get()},
                                                       {DressType::DECOR, nodeShopDecor.get()},
                                                       {DressType::ENV, nodeShopEnv.get()}};
    // A page that is not set stays out of panels, and the tab loop below then skips its kind.
    for (const auto& [kind, page] : pages)
        if (page) panels[kind] = page;
    int index = 0;
    // MakeTab records the kind in tabs, so a kind listed twice gets one tab. The index advances
    // only for kinds that pass the test: BALL, BALL, ENV with both pages present puts BALL at x 0
    // and ENV at TAB_PITCH.
    for (DressType kind : dressTypes)
        if (panels.count(kind) && !tabs.count(kind)) MakeTab(kind, index++);
    // The first offered kind is only the default for a player with no stored choice. A stored kind
    // that has no tab in this opening is replaced inside ShowType.
    const DressType first = dressTypes.empty() ? DressType::NONE : dressTypes.front();
    ShowType(static_cast<DressType>(engine::PlayerPrefs::GetInt(Const::PREF_MAIN_SHOP_TYPE, static_cast<int>(first))));
}

// Builds one tab under nodeTabs, or under this object when there is no row node. Without a usable
// template the kind gets no entry in tabs, so ShowType treats it as not offered.
void StoreLayerManager::MakeTab(DressType kind, int index) {
    GameObject* go = tabTemplate ? engine::Instantiate(tabTemplate, nodeTabs ? nodeTabs->transform() : transform()) : nullptr;
    ShopTab* tab = go ? go->GetComponent<ShopTab>() : nullptr;
    if (!tab) {
        engine::Log::Error("StoreLayerManager.InitTypes: no tab template with a ShopTab");
        return;
    }
    go->SetName("Tab_" + std::to_string(static_cast<int32_t>(kind)));  // a path per tab
    tab->InitType(kind);
    go->transform()->SetLocalPosition({TAB_PITCH * index, 0, 0});
    go->transform()->SetLocalScale({1, 1, 1});
    tabs[kind] = tab;
}

// Shows one page and its tab. A kind without a tab is replaced by the first kind in dressTypes
// that has one, or by NONE, which leaves all pages in panels and the pole stage hidden. The choice
// is not saved here; OnTouchTab does that.
void StoreLayerManager::ShowType(DressType type) {
    if (!tabs.count(type)) {
        type = DressType::NONE;
        for (DressType kind : dressTypes)
            if (tabs.count(kind)) {
                type = kind;
                break;
            }
    }
    for (auto& [kind, page] : panels) {
        SetShown(page.get(), false);
        // Uses find rather than the index operator, which would add an empty entry and make
        // tabs.count report a kind that has no tab.
        if (auto it = tabs.find(kind); it != tabs.end() && it->second) it->second->SetSelected(false);
    }
    currentType = type;
    // The pole stage is shared by the pole and decor pages and is not among the panels, so the
    // loop above does not switch it. It is set before the NONE return so that it is hidden in that
    // case too.
    SetShown(poleStage.get(), type == DressType::POLE || type == DressType::DECOR);
    if (type == DressType::NONE) return;
    // Tabs are made only for kinds found in panels, so a type that got this far has an entry in
    // both maps.
    SetShown(panels[type].get(), true);
    if (ShopTab* tab = tabs[type].get()) tab->SetSelected(true);
}

// Saves the touched kind after showing it, so that the next InitTypes reopens the store on the
// same tab.
void StoreLayerManager::OnTouchTab(const GenericDictionary& bag) {
    const int32_t type = bag.GetValueInt("type", 0);
    ShowType(static_cast<DressType>(type));
    engine::PlayerPrefs::SetInt(Const::PREF_MAIN_SHOP_TYPE, type);
}

// Passes the level on to the pole stage and the scene page, each of which is skipped when its
// object or component is absent.
void StoreLayerManager::InitLevel(int32_t levelCode) {
    engine::Log::Info("StoreLayerManager.InitLevel {0}", levelCode);
    level = levelCode;
    if (ShopPoles* poles = poleStage ? poleStage->GetComponent<ShopPoles>() : nullptr) poles->InitLevel(levelCode);
    if (ShopEnv* env = nodeShopEnv ? nodeShopEnv->GetComponent<ShopEnv>() : nullptr) env->InitLevel(levelCode);
}

void StoreLayerManager::gemNotEnoughTip() { SetShown(lackPanel.get(), true); }

// Deactivating the object also brings OnDisable, which drops the advertisement handlers and the
// tab listener.
void StoreLayerManager::Close() { gameObject()->SetActive(false); }

void StoreLayerManager::HideAll() {
    SetShown(nodeShopEnv.get(), false);
    SetShown(nodeShopBall.get(), false);
    SetShown(nodeShopPole.get(), false);
}

// ---- the decor purchase panel ------------------------------------------------------------------

void StoreLayerManager::OpenBuyDecorPanel(int32_t poleId, PoleDressType poleDressType, int32_t decorId) {
    engine::Log::Info("StoreLayerManager.OpenBuyDecorPanel {0} {1} {2}", poleId, static_cast<int32_t>(poleDressType), decorId);
    // One panel at most: two panels from two taps could each charge.
    if (PanelBuyDecor* old = decorPanel_.get()) old->Close();
    GameObject* go = buyDecorTemplate ? engine::Instantiate(buyDecorTemplate, transform()) : nullptr;
    PanelBuyDecor* panel = go ? go->GetComponent<PanelBuyDecor>() : nullptr;
    if (!panel) {
        engine::Log::Error("StoreLayerManager.OpenBuyDecorPanel: no PanelBuyDecor template");
        return;
    }
    go->SetName("PanelBuyDecor");
    // The purchase is written before SetActive, so a panel whose template is inactive already
    // knows its item when it wakes. objId carries the pole's id because dressType is POLE.
    panel->objId = poleId;
    panel->dressType = DressType::POLE;
    panel->poleDressType = poleDressType;
    panel->dressId = decorId;
    go->SetActive(true);
    // Remembered so that the next call can close this panel before opening another.
    decorPanel_ = panel;
}

// ---- the ball purchase -------------------------------------------------------------------------

void StoreLayerManager::BuyItem(int32_t itemId) {
    // The confirm callback takes no arguments, so the id travels to ConfirmBuyItem through this
    // field.
    buyItemId = itemId;
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const BallConfig* ball = cfg ? cfg->GetBallDataWithId(itemId) : nullptr;
    UIController* ui = UIController::instance.get();
    if (!ball || !ui) return;
    // The callback tests its reference because the store may be destroyed while the dialog is
    // still open.
    ui->ShowConfirmDialog(nullptr, "Confirm", "Spend " + std::to_string(ball->price) + " gems to buy?",
                          [self = engine::Ref<StoreLayerManager>(this)] {
                              if (self) self->ConfirmBuyItem();
                          });
}

void StoreLayerManager::ConfirmBuyItem() {
    shop::ClickSound();
    // The ball is looked up again from buyItemId instead of being carried over from BuyItem, so
    // this method can also be called by itself through reflection.
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const BallConfig* ball = cfg ? cfg->GetBallDataWithId(buyItemId) : nullptr;
    if (!ball) return;
    const int32_t id = ball->id;
    // An owned ball or a short balance ends the purchase silently, before any payment. A balance
    // equal to the price is enough: 100 gems buy a ball costing 100.
    if (DataDress::getInstance().HasBall(id) || DataPlayer::getInstance().NumGem() < ball->price) return;
    if (!PayAndGrant(ball->price, BookingEventType::BALL_UNLOCK, std::to_string(id),
                     [id] { return DataDress::getInstance().Unlock(DressType::BALL, id); }, "StoreLayerManager.ConfirmBuyItem"))
        return;
    // Posted only after the commit, so listeners that read the data find the ball unlocked and the
    // gems spent.
    shop::Post(NotificationCenter::SHOP_BUY);
}

// ---- free gems ---------------------------------------------------------------------------------

void StoreLayerManager::watchAd(const std::string& name) {
    // Kept because the earned handler reports completion under this name later.
    adName = name;
    if (!rewarded_.pending()) isRewardedAdFinished = false;  // a press during our showing changes nothing
    // Both handlers capture this directly, which is why OnDisable and OnDestroy detach them.
    rewarded_.Show(this, adName, [this] { HandleRewardedAdWatchComplete(); }, [this] { HandleRewardedAdClosed(); });
}

// The gems are credited as soon as the reward is reported, not when the advertisement closes. The
// flag only tells the closing routine to show its message, so a store disabled in between loses
// the message but not the gems.
void StoreLayerManager::HandleRewardedAdWatchComplete() {
    engine::Log::Info("StoreLayerManager.HandleRewardedAdWatchComplete event received");
    DataPlayer::getInstance().AddGem(numRewardGem, static_cast<int32_t>(BookingEventType::SHOP_REWARDED_AD), "", true);
    isRewardedAdFinished = true;
    if (EventController* ev = EventController::instance.get()) ev->rewardAdComplete(adName);
}

void StoreLayerManager::HandleRewardedAdClosed() {
    engine::Log::Info("StoreLayerManager.HandleRewardedAdClosed event received");
    // The closing work has to wait, so it runs as a routine and this handler returns at once.
    StartRoutine(HandlerRewardedAdClosed());
}

engine::Routine StoreLayerManager::HandlerRewardedAdClosed() {
    // The handlers stay attached during this wait, so a reward reported shortly after the close
    // still sets the flag read below. Real seconds keep the wait independent of the game's time
    // scale.
    co_await engine::WaitRealSeconds(REWARD_DIALOG_DELAY);
    rewarded_.Detach(this);
    // Read and cleared together, so one reward produces one message.
    const bool earned = isRewardedAdFinished;
    isRewardedAdFinished = false;
    UIController* ui = UIController::instance.get();
    if (!earned || !ui) co_return;
    engine::Ref<MessageDialog> dialog = ui->ShowMsgDialog("Received " + std::to_string(numRewardGem) + " Gems", 0);
    // The dialog gets a frame before its position is read, and it may be gone by then, hence the
    // test that follows.
    co_await engine::WaitEndOfFrame();
    if (!dialog) co_return;
    // Saved now for RewardedTipCloseCb, which starts the gem animation from this point once the
    // dialog closes.
    rewardedTipButtonPos = dialog->CenterPos();
    dialog->setCloseCallback([self = engine::Ref<StoreLayerManager>(this)] {
        if (self) self->RewardedTipCloseCb();
    });
}

// Purely visual and audible, since the gems were added earlier. The home menu's overlay is
// preferred to the game's; with neither, only the sound plays.
void StoreLayerManager::RewardedTipCloseCb() {
    GameObject* overlay = nullptr;
    if (MenuController* home = MenuController::instance.get()) overlay = home->panelOverlay.get();
    else if (GameController* game = GameController::instance.get()) overlay = game->overlayPanel.get();
    if (overlay) {
        // The gems fly to a point near the top right: on a 1080 by 1920 screen, (972, 1824).
        const engine::Vector3 target{0.9f * engine::UIScreen::width(), 0.95f * engine::UIScreen::height(), 0};
        UIUtil::CollectPrizeAnim(numRewardGem, rewardedTipButtonPos, target, overlay, 1.6f, MoneyType::GEM);
    }
    if (SoundController* s = SoundController::instance.get()) s->PlayOneShot(s->collectGem, 1);
}

// ---- lifecycle ---------------------------------------------------------------------------------

void StoreLayerManager::Awake() { instance = this; }

void StoreLayerManager::OnEnable() {
    SetShown(lackPanel.get(), false);
    if (textNumGemReward) textNumGemReward->text = std::to_string(numRewardGem);
    // Tab touches are heard only while the store is enabled. OnDisable must name the same event,
    // object and method to take this listener off again.
    shop::Listen(true, NotificationCenter::SHOP_TOUCH_TAB, DelegateNoti(this, &StoreLayerManager::OnTouchTab));
}

void StoreLayerManager::Update() {
    AdController* ads = AdController::instance.get();
    // Checked every frame because an advertisement can finish loading, or be used up, while the
    // store is open.
    SetShown(nodeFreeGem.get(), showRewardGem && ads && ads->isShopRewardedAdLoaded());
}

void StoreLayerManager::OnDisable() {
    // Detach also clears the pending state, so a showing cut off here does not block presses after
    // the store is enabled again.
    rewarded_.Detach(this);
    shop::Listen(false, NotificationCenter::SHOP_TOUCH_TAB, DelegateNoti(this, &StoreLayerManager::OnTouchTab));
}

void StoreLayerManager::OnDestroy() {
    rewarded_.Detach(this);
    // Cleared only if it still points here, so a newer store that registered itself in Awake is
    // kept.
    if (instance.get() == this) instance = nullptr;
}

void StoreLayerManager::Reflect(engine::ClassBuilder<StoreLayerManager>& c) {
    using S = StoreLayerManager;
    // watchAd is overloaded, so the cast below selects the form without arguments for reflection.
    c.base<engine::Component>()
        .field("level", &S::level)
        .field("dressTypes", &S::dressTypes)
        .field("currentType", &S::currentType)
        .field("tabTemplate", &S::tabTemplate)
        .field("nodeTabs", &S::nodeTabs)
        .field("nodeShopBall", &S::nodeShopBall)
        .field("nodeShopPole", &S::nodeShopPole)
        .field("nodeShopDecor", &S::nodeShopDecor)
        .field("nodeShopEnv", &S::nodeShopEnv)
        .field("poleStage", &S::poleStage)
        .field("lackPanel", &S::lackPanel)
        .field("buyDecorTemplate", &S::buyDecorTemplate)
        .field("nodeFreeGem", &S::nodeFreeGem)
        .field("showRewardGem", &S::showRewardGem)
        .field("textNumGemReward", &S::textNumGemReward)
        .field("numRewardGem", &S::numRewardGem)
        .field("buyItemId", &S::buyItemId)
        .field("adName", &S::adName)
        .field("isRewardedAdFinished", &S::isRewardedAdFinished)
        .staticField("instance", &S::instance)
        .method("InitTypes", &S::InitTypes)
        .method("ShowType", &S::ShowType)
        .method("InitLevel", &S::InitLevel)
        .method("gemNotEnoughTip", &S::gemNotEnoughTip)
        .method("OpenBuyDecorPanel", &S::OpenBuyDecorPanel)
        .method("watchAd", static_cast<void (S::*)()>(&S::watchAd))
        .method("Close", &S::Close)
        .method("HideAll", &S::HideAll)
        .method("BuyItem", &S::BuyItem)
        .method("ConfirmBuyItem", &S::ConfirmBuyItem);
}

}  // namespace swish
