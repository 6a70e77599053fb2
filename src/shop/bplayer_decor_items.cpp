/*
 * Fills the garage's item lists with cells and keeps each cell's lock and mark in step with the
 * saved dress data. A list empties its container, builds cells from the shown figure's look and
 * then posts the worn item on the bus. That post comes back to the listening cells: those of the
 * same type mark or unmark themselves, and the marked one has the showcase refresh its buy button.
 * A touch takes the same path, so the mark changes in the event handler and not in the click.
 * Ownership is asked from the saved data each time and is not kept in the cell.
 */
#include "src/shop/bplayer_decor_items.h"

#include "src/common/common_util.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_decors.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/decor_bus.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

namespace swish {

using decor_bus::Listen;
using NC = NotificationCenter;

// ---- DressItem ------------------------------------------------------------------------------

void DressItem::InitWith(BplayerDressType type, int32_t id, engine::Color tint) {
    decorType = type;
    dressId = id;
    gameObject()->SetName("DressItem_" + std::to_string(id));
    if (type == BplayerDressType::HAIR) CommonUtil::ChangeImageSprite(dressImage.get(), "Sprites/dress/hair_" + std::to_string(id));
    if (type == BplayerDressType::CLOTHES)
        CommonUtil::ChangeImageSprite(dressImage.get(), "Sprites/dress/clothes_" + std::to_string(id));
    if (dressImage) dressImage->color = tint;
    const bool alike = type == BplayerDressType::HAIR || type == BplayerDressType::SHOES;
    if (idText) {
        idText->gameObject()->SetActive(alike);
        idText->text = std::to_string(id);
    }
    Refresh();
}

void DressItem::InitSkin(int32_t id, engine::Color skin) {
    decorType = BplayerDressType::SKIN;
    dressId = id;
    gameObject()->SetName("DressItem_" + std::to_string(id));
    if (dressImage) dressImage->gameObject()->SetActive(false);
    if (idText) idText->gameObject()->SetActive(false);
    if (bgImage) bgImage->color = skin;
    Refresh();
}

// The player is read from the bus at each call, so the answer follows the showcase when it moves
// to another player.
bool DressItem::Owned() const {
    return DataBplayerDress::getInstance().HasDress(decor_bus::ShownPlayer(), decorType, dressId);
}

void DressItem::OnEnable() { decor_bus::ListenAsCell(true, this); }
void DressItem::OnDisable() { decor_bus::ListenAsCell(false, this); }

void DressItem::OnClick() {
    // For a locked player the touch ends here: no sound, nothing worn, nothing tried on.
    if (!decor_bus::ShownPlayerOwned()) return;
    decor_bus::PlayButton();
    if (Owned()) DataBplayerDressUse::getInstance().Use(decor_bus::ShownPlayer(), decorType, dressId);
    decor_bus::PostChooseItem(decorType, dressId);
}

void DressItem::OnChooseItem(const GenericDictionary& bag) {
    // Choices of other types are ignored, so a cell's mark outlives a choice made in another list.
    // Within the type, choosing id 4 marks cell 4 and unmarks cell 2, which then returns before it
    // reaches the showcase.
    if (static_cast<BplayerDressType>(bag.GetValueInt("type", 0)) != decorType) return;
    isSelected = bag.GetValueInt("id", 0) == dressId;
    Refresh();
    if (!isSelected) return;
    if (BplayerSelect* showcase = BplayerSelect::instance.get()) showcase->RefreshBuyDressButtons(dressId);
}

void DressItem::OnUnlockDress(const GenericDictionary& bag) {
    if (static_cast<BplayerDressType>(bag.GetValueInt("type", 0)) != decorType || bag.GetValueInt("id", 0) != dressId)
        return;
    if (isSelected && Owned()) DataBplayerDressUse::getInstance().Use(decor_bus::ShownPlayer(), decorType, dressId);
    Refresh();
}

void DressItem::Refresh() {
    // An owned item of a locked player still shows the lock, since either missing ownership is
    // enough. Without a shown figure the lock stays as it was.
    if (decor_bus::ShownDecor() && lockNode) lockNode->SetActive(!Owned() || !decor_bus::ShownPlayerOwned());
    if (selectedImage) selectedImage->gameObject()->SetActive(isSelected);
}

void DressItem::Reflect(engine::ClassBuilder<DressItem>& c) {
    using D = DressItem;
    c.base<engine::Component>()
        .field("decorType", &D::decorType)
        .field("dressId", &D::dressId)
        .field("isSelected", &D::isSelected)
        .field("bgImage", &D::bgImage)
        .field("dressImage", &D::dressImage)
        .field("selectedImage", &D::selectedImage)
        .field("lockNode", &D::lockNode)
        .field("idText", &D::idText)
        .method("OnClick", &D::OnClick)
        .method("Refresh", &D::Refresh);
}

// ---- BplayerDecorItems ----------------------------------------------------------------------

bool BplayerDecorItems::FindShowcase() {
    bplayerSelect = BplayerSelect::instance;
    if (!bplayerSelect) engine::Log::Error("BplayerDecorItems {0}: the showcase (BplayerSelect) was not found",
                                           BplayerDressTypeName(decorType));
    return bplayerSelect.get() != nullptr;
}

void BplayerDecorItems::Start() {
    // A second try beside OnEnable: the showcase sets its instance in Awake, which may come after
    // this list is enabled. Building twice does no harm, because Refresh clears the old cells
    // first.
    if (FindShowcase()) Refresh();
}

void BplayerDecorItems::OnEnable() {
    Subscribe(true);
    if (FindShowcase()) Refresh();
}

void BplayerDecorItems::OnDisable() { Subscribe(false); }

void BplayerDecorItems::Subscribe(bool on) {
    Listen(on, NC::BPLAYER_CHOOSE_DECOR, DelegateNoti(this, &BplayerDecorItems::OnChooseDecor));
    Listen(on, NC::BPLAYER_SELECT, DelegateNoti(this, &BplayerDecorItems::OnBplayerSelect));
}

// Gives null when there is no template or its root has no DressItem; Refresh skips such a cell and
// goes on with the next entry.
DressItem* BplayerDecorItems::AddCell() {
    engine::GameObject* go = itemPre ? engine::Instantiate(itemPre, content.get()) : nullptr;
    if (!go) return nullptr;
    go->transform()->SetLocalScale(engine::Vector3::one());
    return go->GetComponent<DressItem>();
}

void BplayerDecorItems::Refresh() {
    BplayerDecorConfig* decor = decor_bus::ShownDecor();
    // Leaves before the clearing loop, so without a figure the old cells stay in place.
    if (!decor || !content) return;
    // Old cells leave the list at once (their destruction waits for the end of the frame).
    while (content->childCount() > 0) {
        engine::GameObject* old = content->GetChild(0)->gameObject();
        // A deactivated cell stops listening, so it does not answer the choice posted at the end
        // of this rebuild.
        old->SetActive(false);
        // The loop ends only because of this detaching: destruction is deferred, so childCount
        // would otherwise never fall.
        old->transform()->SetParent(nullptr);
        engine::Destroy(old);
    }
    auto tintOf = [](const std::shared_ptr<engine::Material>& m) { return m ? m->color : engine::Color::white(); };
    switch (decorType) {
        case BplayerDressType::CLOTHES:
            for (const auto& e : decor->clothesMaterials)
                if (DressItem* cell = AddCell()) cell->InitWith(decorType, e.id, tintOf(e.mat));
            break;
        case BplayerDressType::SHOES:
            for (const auto& e : decor->shoesMaterials)
                if (DressItem* cell = AddCell()) cell->InitWith(decorType, e.id, tintOf(e.mat));
            break;
        case BplayerDressType::HAIR:
            for (const auto& e : decor->hairConfigs)
                if (DressItem* cell = AddCell()) cell->InitWith(decorType, e.id);
            break;
        case BplayerDressType::SKIN:
            // Three skin materials give the ids 1, 2 and 3; a missing material still gets its
            // cell, in white, so the later ids do not shift.
            for (std::size_t i = 0; i < decor->skinMaterials.size(); ++i)
                if (DressItem* cell = AddCell()) cell->InitSkin(static_cast<int32_t>(i) + 1, tintOf(decor->skinMaterials[i]));
            break;
        default: break;
    }
    // Fresh cells start unmarked; this post is what marks the worn one.
    ChooseItemInUse();
}

void BplayerDecorItems::ChooseItemInUse() {
    BplayerDecors* decors = BplayerDecors::instance.get();
    if (!decors) {
        engine::Log::Info("BplayerDecors.instance not inited");
        return;
    }
    // A list of another type must stay silent, or its post would switch the showcase's dress type
    // away from the selected tab.
    if (decors->selectedDecorType != decorType) return;
    decor_bus::PostChooseItem(decorType, DataBplayerDressUse::getInstance().getDress(decor_bus::ShownPlayer(), decorType));
}

void BplayerDecorItems::OnChooseDecor(const GenericDictionary& bag) {
    const bool mine = static_cast<BplayerDressType>(bag.GetValueInt("type", 0)) == decorType;
    if (root) root->SetActive(mine);
    // Relies on BplayerDecors storing the selected type before it posts this event.
    ChooseItemInUse();
}

void BplayerDecorItems::OnBplayerSelect(const GenericDictionary& bag) {
    // The worn item is posted on each event, but cells are rebuilt only for a new player. From -1,
    // id 5 posts, rebuilds and posts again; a second event with 5 posts once.
    ChooseItemInUse();
    const int32_t id = bag.GetValueInt("id", -1);
    if (id == currentPlayerId) return;
    currentPlayerId = id;
    Refresh();
}

void BplayerDecorItems::Reflect(engine::ClassBuilder<BplayerDecorItems>& c) {
    using L = BplayerDecorItems;
    c.base<engine::Component>()
        .field("decorType", &L::decorType)
        .field("root", &L::root)
        .field("content", &L::content)
        .field("itemPre", &L::itemPre)
        .field("bplayerSelect", &L::bplayerSelect)
        .field("currentPlayerId", &L::currentPlayerId)
        .method("Refresh", &L::Refresh)
        .method("ChooseItemInUse", &L::ChooseItemInUse);
}

}  // namespace swish
