/*
 * Lists the paints the shown pole offers and turns taps on them into a stored choice, a purchase
 * request or a preview. PoleDecorItems rebuilds its swatches from PoleColorsConfig, while
 * DataPoleDressUse holds the paint in use. List and swatches meet through POLE_CHOOSE_DRESS_ITEM:
 * the list posts the stored paint, a tapped swatch posts its own, and listening swatches of that
 * kind compare the id with colorId. Posting the stored paint again is therefore also how a preview
 * is undone.
 */
#include "src/shop/pole_decor_items.h"

#include "src/common/common_util.h"
#include "src/data/data_dress.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_poles.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

namespace swish {

namespace {
int32_t ShownPoleId() {
    ShopPoles* page = ShopPoles::instance.get();
    return page ? page->SelectedPoleId() : 0;
}
const char* KindName(int32_t type) {
    switch (static_cast<PoleDressType>(type)) {
        case PoleDressType::COLOR: return "COLOR";
        case PoleDressType::DECAL: return "DECAL";
        default: return "NONE";
    }
}
}  // namespace

// ---- PoleDecorItems ----------------------------------------------------------------------------

void PoleDecorItems::Refresh() {
    ShopPoles* page = ShopPoles::WithModel();
    PoleColorsConfig* paints = page ? page->CurrentPoleColors() : nullptr;
    // Without a model the old swatches stay and nothing is posted. A page whose pole has no paints
    // goes on: the list is emptied and the post still goes out.
    if (!page) return;
    CommonUtil::removeAllChildren(content.get());
    if (decorType == PoleDressType::COLOR && paints && itemTemplate && content) {
        for (const auto& entry : paints->colors) {
            engine::GameObject* go = engine::Instantiate(itemTemplate, content->transform());
            PaintItem* item = go ? go->GetComponent<PaintItem>() : nullptr;
            if (!item) continue;
            go->SetName("Paint_" + std::to_string(entry.id));
            go->transform()->SetLocalScale({1, 1, 1});
            item->InitWith(decorType, entry.id);
        }
    }
    // Must follow the loop: fresh swatches start with isSelected false and get their mark from
    // this post.
    ChooseItemInUse();
}

void PoleDecorItems::ChooseItemInUse() {
    const int32_t id = DataPoleDressUse::getInstance().getDress(ShownPoleId(), decorType);
    engine::Log::Info("PoleDecorItems.ChooseItemInUse {0}", id);
    shop::Post(NotificationCenter::POLE_CHOOSE_DRESS_ITEM, {{"type", static_cast<int32_t>(decorType)}, {"id", id}});
}

// A notice for the pole already listed just reposts the stored paint, which ends a preview. For
// another pole the list is rebuilt and Refresh posts once more. OnEnable does not set
// currentPoleId, so the first notice with a nonzero id also rebuilds.
void PoleDecorItems::OnPoleSelect(const GenericDictionary& bag) {
    ChooseItemInUse();
    const int32_t id = bag.GetValueInt("id", 0);
    if (id == currentPoleId) return;
    currentPoleId = id;
    Refresh();
}

void PoleDecorItems::OnChooseDecor(const GenericDictionary& bag) {
    const int32_t type = bag.GetValueInt("type", 0);
    engine::Log::Info("PoleDecorItems.OnChooseDecor {0}", KindName(type));
    const bool visible = type == static_cast<int32_t>(PoleDressType::NONE) || type == static_cast<int32_t>(decorType);
    // The background image sits on this object, so it is switched separately from root.
    if (auto* background = GetComponent<engine::Image>()) background->SetEnabled(visible);
    SetShown(root.get(), visible);
    // Changing the kind ends a preview too, as the stored paint is posted again.
    ChooseItemInUse();
}

void PoleDecorItems::Listen(bool on) {
    shop::Listen(on, NotificationCenter::POLE_SELECT, DelegateNoti(this, &PoleDecorItems::OnPoleSelect));
    shop::Listen(on, NotificationCenter::POLE_CHOOSE_DECOR, DelegateNoti(this, &PoleDecorItems::OnChooseDecor));
}

// The list waits for a POLE_CHOOSE_DECOR notice that fits its kind; PoleDecors::Start posts COLOR.
void PoleDecorItems::Awake() { SetShown(root.get(), false); }

void PoleDecorItems::OnEnable() {
    Refresh();
    Listen(true);
}

void PoleDecorItems::OnDisable() {
    Listen(false);
    ChooseItemInUse();  // a previewed paint leaves the stage's model with the page
}

void PoleDecorItems::Reflect(engine::ClassBuilder<PoleDecorItems>& c) {
    using P = PoleDecorItems;
    c.base<engine::Component>()
        .field("decorType", &P::decorType)
        .field("root", &P::root)
        .field("content", &P::content)
        .field("itemTemplate", &P::itemTemplate)
        .field("currentPoleId", &P::currentPoleId)
        .method("Refresh", &P::Refresh)
        .method("ChooseItemInUse", &P::ChooseItemInUse);
}

// ---- PaintItem ---------------------------------------------------------------------------------

void PaintItem::InitWith(PoleDressType type, int32_t dId) {
    decorType = type;
    colorId = dId;
    Refresh();
}

bool PaintItem::Owned() const { return DataPoleDress::getInstance().HasDress(ShownPoleId(), decorType, colorId); }

// Without a model, tint and lock keep their last state. An empty paint list leaves the tint alone
// but still updates the lock.
void PaintItem::Refresh() {
    if (ShopPoles* page = ShopPoles::WithModel()) {
        if (PoleColorsConfig* paints = page->CurrentPoleColors(); paints && colorImage && !paints->colors.empty())
            colorImage->color = paints->getColor(colorId);
        SetShown(lockNode.get(), !Owned());
    }
    SetShown(selectedImage.get(), isSelected);
}

void PaintItem::OnClick() {
    const int32_t pole = ShownPoleId();
    if (!DataDress::getInstance().HasPole(pole)) return;
    shop::ClickSound();
    // A locked paint is not stored here. The post below still selects it, so that OnUnlock can put
    // it in use once the purchase is made.
    if (Owned()) DataPoleDressUse::getInstance().Use(pole, decorType, colorId);
    else if (StoreLayerManager* store = StoreLayerManager::instance.get()) store->OpenBuyDecorPanel(pole, decorType, colorId);
    shop::Post(NotificationCenter::POLE_CHOOSE_DRESS_ITEM, {{"type", static_cast<int32_t>(decorType)}, {"id", colorId}});
}

// After a post of COLOR with id 4, the swatch of paint 4 is marked and the other paints lose their
// marks.
void PaintItem::OnChooseItem(const GenericDictionary& bag) {
    if (bag.GetValueInt("type", 0) != static_cast<int32_t>(decorType)) return;
    isSelected = bag.GetValueInt("id", 0) == colorId;
    Refresh();
}

void PaintItem::OnUnlock(const GenericDictionary& bag) {
    if (bag.GetValueInt("type", 0) != static_cast<int32_t>(decorType) || bag.GetValueInt("id", 0) != colorId) return;
    // If the player has moved to another swatch by the time of the purchase, isSelected is false
    // and the paint is owned without being put in use. Owned asks about the pole shown now, not
    // the one bought for.
    if (isSelected && Owned()) DataPoleDressUse::getInstance().Use(ShownPoleId(), decorType, colorId);
    Refresh();
}

void PaintItem::Listen(bool on) {
    shop::Listen(on, NotificationCenter::POLE_CHOOSE_DRESS_ITEM, DelegateNoti(this, &PaintItem::OnChooseItem));
    shop::Listen(on, NotificationCenter::POLE_UNLOCK_DRESS, DelegateNoti(this, &PaintItem::OnUnlock));
}

void PaintItem::OnEnable() {
    Refresh();
    Listen(true);
}
void PaintItem::Start() { Refresh(); }
void PaintItem::OnDisable() { Listen(false); }

void PaintItem::Reflect(engine::ClassBuilder<PaintItem>& c) {
    c.base<engine::Component>()
        .field("decorType", &PaintItem::decorType)
        .field("colorId", &PaintItem::colorId)
        .field("isSelected", &PaintItem::isSelected)
        .field("colorImage", &PaintItem::colorImage)
        .field("selectedImage", &PaintItem::selectedImage)
        .field("lockNode", &PaintItem::lockNode)
        .method("InitWith", &PaintItem::InitWith)
        .method("Refresh", &PaintItem::Refresh)
        .method("OnClick", &PaintItem::OnClick);
}

}  // namespace swish
