/*
 * Fills the pages of the ball shop with one cell per configured ball and keeps each cell's price,
 * use mark and selection up to date. A press either puts an owned ball to use or tries to buy it.
 * Cells do not touch one another: a cell posts a notice carrying a ball id, and the listening
 * cells compare that id with their own. Ownership, the ball in use and the gem count are read from
 * the shared player data whenever they are needed. A cell has to be given its row through initGrid
 * first; until then presses and status updates change nothing.
 */
#include "src/shop/ball_grid.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_player.h"
#include "src/main/page_view.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/shop_bus.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"
#include "engine/ui/selectable.h"

namespace swish {

// ---- StorePageManager ----------------------------------------------------------------------------

void StorePageManager::Awake() {
    s_instance = this;
    if (!pageView) pageView = GetComponent<PageView>();
}

void StorePageManager::Start() {
    PageView* view = pageView.get();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!view || !cfg) {
        engine::Log::Error("StorePageManager.Start: needs a PageView and the configuration");
        return;
    }
    view->InitGridPage(pageTemplate, numPerPage);
    // The page view is set up for every type, but only the ball type gets its cells here.
    if (type != DressType::BALL) return;
    const int32_t rows = static_cast<int32_t>(cfg->ballsConfig.size());
    // Ids are taken to run from 1 to the row count: 12 rows ask for ids 1 to 12. An id without a
    // row is skipped, and one above the count is never asked for.
    for (int32_t id = 1; id <= rows; ++id) {
        const BallConfig* row = cfg->GetBallDataWithId(id);
        if (!row) continue;
        engine::GameObject* go = ballCellTemplate ? engine::Instantiate(ballCellTemplate) : nullptr;
        BallGridItem* cell = go ? go->GetComponent<BallGridItem>() : nullptr;
        if (!cell) continue;
        go->SetName("Ball_" + std::to_string(id));  // a path per cell
        // The cell gets its row before it joins the page, so it is added with its price, picture
        // and status already set.
        cell->initGrid(*row);
        view->AddGrid(go);
    }
    engine::Log::Info("StorePageManager.Start {0} balls", view->gridList.size());
}

void StorePageManager::OnDestroy() {
    // Another manager's Awake may have taken the instance over, and the end of this one must not
    // clear it.
    if (s_instance.get() == this) s_instance = nullptr;
}

void StorePageManager::Reflect(engine::ClassBuilder<StorePageManager>& c) {
    using P = StorePageManager;
    c.base<engine::Component>()
        .field("pageView", &P::pageView)
        .field("pageTemplate", &P::pageTemplate)
        .field("ballCellTemplate", &P::ballCellTemplate)
        .field("numPerPage", &P::numPerPage)
        .field("type", &P::type)
        .staticField("s_instance", &P::s_instance);
}

// ---- BallGridItem --------------------------------------------------------------------------------

void BallGridItem::initGrid(const BallConfig& data) {
    itemData = data;
    if (coinText) coinText->text = std::to_string(data.price);
    if (ballImage) ballImage->overrideSprite = engine::Resources::Load<engine::Sprite>("Ball/" + data.image);
    UpdateStatus();
}

bool BallGridItem::Owned() const { return itemData && DataDress::getInstance().HasBall(itemData->id); }

void BallGridItem::UpdateStatus() {
    if (!itemData) return;
    // With ball 3 in use, the cell of 3 gets true and the cell of an owned 5 gets false. A ball
    // not owned is left out and keeps its price.
    if (Owned()) SetInUse(DataDressUse::getInstance().getDress(DressType::BALL, 0) == itemData->id);
    if (coinText) coinText->color = shop::PriceTint(DataPlayer::getInstance().NumGem(), itemData->price);
}

void BallGridItem::SetInUse(bool isUse) {
    isInUsing = isUse;
    // The flag is stored in any case, but the marks change only for an owned ball, where the price
    // gives way to exactly one of the two use marks.
    if (!Owned()) return;
    SetShown(coinImage.get(), false);
    SetShown(coinText.get(), false);
    SetShown(useImage.get(), !isUse);
    SetShown(inuseImage.get(), isUse);
}

void BallGridItem::SetSelected(bool selected) {
    isSelected = selected;
    SetShown(selectImage.get(), selected);
}

void BallGridItem::Select() {
    if (isSelected || !itemData) return;
    // The selection is not set here; it changes when the notice reaches OnSelect, so the old cell
    // is cleared by the same notice that marks the new one.
    shop::Post(NotificationCenter::SHOP_SELECT, {{"id", itemData->id}});
}

void BallGridItem::OnPressButton() {
    shop::ClickSound();
    if (Owned()) UseBall();
    else BuyBall();
}

void BallGridItem::UseBall() {
    if (!Owned() || DataDressUse::getInstance().getDress(DressType::BALL, 0) == itemData->id) return;
    // The notice goes out only after the change is stored, because the cells read the ball in use
    // back from the data when they hear it.
    if (!DataDressUse::getInstance().Use(DressType::BALL, 0, itemData->id)) return;
    shop::Post(NotificationCenter::SHOP_USE, {{"type", static_cast<int32_t>(DressType::BALL)}, {"id", itemData->id}});
}

void BallGridItem::BuyBall() {
    if (!itemData || Owned()) return;
    StoreLayerManager* store = StoreLayerManager::instance.get();
    if (!store) return;
    // A price equal to the gem count passes: with 100 gems a ball at 100 goes on to BuyItem, while
    // one at 101 brings the tip.
    if (DataPlayer::getInstance().NumGem() < itemData->price) {
        store->gemNotEnoughTip();
        return;
    }
    store->BuyItem(itemData->id);
    Select();
}

// A notice without an id reads as 0, which matches no cell since ids start at 1, so each listening
// cell is deselected.
void BallGridItem::OnSelect(const GenericDictionary& bag) { SetSelected(itemData && bag.GetValueInt("id", 0) == itemData->id); }

void BallGridItem::OnUse(const GenericDictionary& bag) {
    // A ball put to use also becomes the selected one. The status update then moves the mark off
    // the cell of the ball used before.
    OnSelect(bag);
    UpdateStatus();
}

void BallGridItem::Listen(bool on) {
    // The same four lines add and remove, so the two sets cannot drift apart. The delegate is
    // built anew on each call, so removal depends on it comparing equal by object and method.
    shop::Listen(on, NotificationCenter::GEM_CHANGE, DelegateNoti(this, &BallGridItem::OnRefresh));
    shop::Listen(on, NotificationCenter::SHOP_BUY, DelegateNoti(this, &BallGridItem::OnRefresh));
    shop::Listen(on, NotificationCenter::SHOP_SELECT, DelegateNoti(this, &BallGridItem::OnSelect));
    shop::Listen(on, NotificationCenter::SHOP_USE, DelegateNoti(this, &BallGridItem::OnUse));
}

void BallGridItem::OnEnable() { Listen(true); }
void BallGridItem::OnDisable() { Listen(false); }

void BallGridItem::Reflect(engine::ClassBuilder<BallGridItem>& c) {
    using B = BallGridItem;
    // The cell's row is not registered here; it comes from initGrid at run time.
    c.base<engine::Component>()
        .field("ballImage", &B::ballImage)
        .field("coinImage", &B::coinImage)
        .field("coinText", &B::coinText)
        .field("useImage", &B::useImage)
        .field("inuseImage", &B::inuseImage)
        .field("selectImage", &B::selectImage)
        .field("btn", &B::btn)
        .field("isInUsing", &B::isInUsing)
        .field("isSelected", &B::isSelected)
        .method("UpdateStatus", &B::UpdateStatus)
        .method("SetInUse", &B::SetInUse)
        .method("SetSelected", &B::SetSelected)
        .method("GetId", &B::GetId)
        .method("Select", &B::Select)
        .method("OnPressButton", &B::OnPressButton)
        .method("UseBall", &B::UseBall)
        .method("BuyBall", &B::BuyBall);
}

}  // namespace swish
