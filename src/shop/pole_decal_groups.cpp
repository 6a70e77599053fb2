/*
 * Lists the decals offered for the pole shown in the shop and stores the player's choice for each
 * pole and position. The pager's Refresh makes missing groups, SelectGroup binds the shown one to
 * its position through InitWith, and the group fills its cells from the materials in PoleConfig.
 * Choices travel back by notification: a group or a tapped cell posts POLE_CHOOSE_DRESS_ITEM, and
 * listening cells compare it with their own position and id. Groups and cells are reused from pole
 * to pole, so a rebuild rebinds them and hides the surplus.
 */
#include "src/shop/pole_decal_groups.h"

#include "src/config/const.h"
#include "src/data/data_dress.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/pole_config.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_poles.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/view/sprite.h"
#include "engine/view/material.h"

#include <algorithm>

namespace swish {

namespace {

int32_t ShownPoleId() {
    ShopPoles* page = ShopPoles::instance.get();
    return page ? page->SelectedPoleId() : 0;
}

// The shown pole's decal positions, or null without a model.
std::vector<PoleConfig::PoleDecalPosConfig>* ShownDecals() {
    ShopPoles* page = ShopPoles::WithModel();
    PoleConfig* cfg = page ? page->CurrentPoleConfig() : nullptr;
    return cfg ? &cfg->decals : nullptr;
}

const char* PositionName(PoleDecalPosType pos) {
    switch (pos) {
        case PoleDecalPosType::BOARD: return "BOARD";
        case PoleDecalPosType::POLE: return "POLE";
        default: return "";
    }
}

constexpr int32_t DECAL = static_cast<int32_t>(PoleDressType::DECAL);

}  // namespace

// ---- PoleDecalGroups ---------------------------------------------------------------------------

int32_t PoleDecalGroups::NumPositions() const {
    auto* decals = ShownDecals();
    return decals ? static_cast<int32_t>(decals->size()) : 0;
}

// Grows the groups to the pole's number of positions, hides the surplus and selects one. Without a
// model it returns at once and the former groups stay as they are.
void PoleDecalGroups::Refresh() {
    auto* decals = ShownDecals();
    if (!decals) return;
    const int32_t n = static_cast<int32_t>(decals->size());
    // Starts at the number of groups already made, so an index in groups is also the index in
    // decals. With one group and a pole of three positions it makes groups 1 and 2.
    for (int32_t i = static_cast<int32_t>(groups.size()); i < n; ++i) {
        engine::GameObject* go = groupTemplate && root ? engine::Instantiate(groupTemplate, root->transform()) : nullptr;
        PoleDecalItems* group = go ? go->GetComponent<PoleDecalItems>() : nullptr;
        if (!group) break;
        go->SetName("Group_" + std::to_string(i));
        go->transform()->SetLocalScale({1, 1, 1});
        group->InitWith((*decals)[static_cast<std::size_t>(i)].pos, i);
        groups.emplace_back(group);
        go->SetActive(false);
    }
    // With three groups and a pole of one position, groups 1 and 2 are hidden here. It comes
    // before the return below so that zero positions hide them all.
    for (std::size_t k = static_cast<std::size_t>(std::max(n, 0)); k < groups.size(); ++k)
        if (groups[k]) SetShown(groups[k]->gameObject(), false);
    if (n == 0) return;
    // The stored index may come from a pole with more positions. With two positions, a stored 4 or
    // -1 becomes 1, the last one, and the corrected value is written back.
    groupIdx = engine::PlayerPrefs::GetInt(Const::PREF_POLE_DECAL_IDX, 0);
    if (groupIdx >= n || groupIdx < 0) {
        groupIdx = std::max(n - 1, 0);
        engine::PlayerPrefs::SetInt(Const::PREF_POLE_DECAL_IDX, groupIdx);
    }
    // The shown group takes the new pole's position: choices must go under that position.
    SelectGroup(groupIdx);
}

// Shows group idx, hides the others and binds the shown one to the position now at that index,
// which also sets title and decalPosType. An idx without a group hides them all.
void PoleDecalGroups::SelectGroup(int32_t idx) {
    auto* decals = ShownDecals();
    for (std::size_t k = 0; k < groups.size(); ++k) {
        PoleDecalItems* group = groups[k].get();
        if (!group) continue;
        const bool shown = static_cast<int32_t>(k) == idx;
        SetShown(group->gameObject(), shown);
        if (!shown || !decals || idx >= static_cast<int32_t>(decals->size())) continue;
        const PoleDecalPosType pos = (*decals)[static_cast<std::size_t>(idx)].pos;
        group->InitWith(pos, idx);
        if (title) title->text = PositionName(pos);
        decalPosType = pos;
    }
}

void PoleDecalGroups::NextGroup() {
    const int32_t n = NumPositions();
    if (n == 0) return;
    // Of three positions, 2 is followed by (2 + 1) % 3 = 0. The step is not written to the
    // preference, so the next Refresh returns to the stored index.
    groupIdx = (groupIdx + 1) % n;
    SelectGroup(groupIdx);
    shop::ClickSound();
}

void PoleDecalGroups::PrevGroup() {
    const int32_t n = NumPositions();
    if (n == 0) return;
    // Adding n keeps the dividend from going negative, where % would give a negative index. Of
    // three positions, 0 becomes (0 + 3 - 1) % 3 = 2.
    groupIdx = (groupIdx + n - 1) % n;
    SelectGroup(groupIdx);
    shop::ClickSound();
}

// currentPoleId records the notice's id, but the rebuild reads the page's selected pole, so the
// page must already hold the new selection when this runs.
void PoleDecalGroups::OnPoleSelect(const GenericDictionary& bag) {
    currentPoleId = bag.GetValueInt("id", 0);
    if (NumPositions() > 0) Refresh();
}

// NONE hides the pager as well, although the paint list stays visible for it.
void PoleDecalGroups::OnChooseDecor(const GenericDictionary& bag) { SetShown(root.get(), bag.GetValueInt("type", 0) == DECAL); }

void PoleDecalGroups::Listen(bool on) {
    shop::Listen(on, NotificationCenter::POLE_SELECT, DelegateNoti(this, &PoleDecalGroups::OnPoleSelect));
    shop::Listen(on, NotificationCenter::POLE_CHOOSE_DECOR, DelegateNoti(this, &PoleDecalGroups::OnChooseDecor));
}

void PoleDecalGroups::OnEnable() {
    instance = this;
    Refresh();
    Listen(true);
}

void PoleDecalGroups::OnDisable() { Listen(false); }

void PoleDecalGroups::Reflect(engine::ClassBuilder<PoleDecalGroups>& c) {
    using G = PoleDecalGroups;
    c.base<engine::Component>()
        .field("decalPosType", &G::decalPosType)
        .field("root", &G::root)
        .field("title", &G::title)
        .field("groupTemplate", &G::groupTemplate)
        .field("groupIdx", &G::groupIdx)
        .field("currentPoleId", &G::currentPoleId)
        .staticField("instance", &G::instance)
        .method("Refresh", &G::Refresh)
        .method("SelectGroup", &G::SelectGroup)
        .method("NextGroup", &G::NextGroup)
        .method("PrevGroup", &G::PrevGroup);
}

// ---- PoleDecalItems ----------------------------------------------------------------------------

void PoleDecalItems::InitWith(PoleDecalPosType type, int32_t gIdx) {
    decalType = type;
    groupIdx = gIdx;
    // The no-decal cell must exist before Fill, which takes items[0] for it and places materials
    // from items[1] on.
    if (items.empty()) AddItem(0);
    Refresh();
    ChooseItemInUse();
}

void PoleDecalItems::AddItem(int32_t decalId) {
    engine::GameObject* go = itemTemplate && content ? engine::Instantiate(itemTemplate, content->transform()) : nullptr;
    PoleDecalItem* cell = go ? go->GetComponent<PoleDecalItem>() : nullptr;
    if (!cell) return;
    go->SetName("Decal_" + std::to_string(items.size()));
    go->transform()->SetLocalScale({1, 1, 1});
    cell->InitWith(decalType, decalId);
    items.emplace_back(cell);
}

// Refills when the shown pole differs from the one filled last. The pole id is enough as a key
// because PoleDecalGroups binds group i to position i, so a group's index does not change.
void PoleDecalItems::Refresh() {
    const int32_t shown = ShownPoleId();
    if (!ShownDecals() || groupIdx < 0 || currentPoleId == shown) return;
    currentPoleId = shown;
    Fill();
}

// Relies on Refresh having checked that ShownDecals is not null and groupIdx is not negative.
void PoleDecalItems::Fill() {
    auto* decals = ShownDecals();
    if (groupIdx >= static_cast<int32_t>(decals->size())) return;
    const auto& materials = (*decals)[static_cast<std::size_t>(groupIdx)].materials;
    // The no-decal cell follows the list's position too: a tap on it stores there.
    if (!items.empty() && items[0]) items[0]->InitWith(decalType, 0);
    // Material k goes into cell k + 1. With three cells and four materials, cells 1 and 2 are
    // rebound and two more are appended. A null material still takes a cell, with id 0.
    for (std::size_t k = 0; k < materials.size(); ++k) {
        const int32_t id = materials[k] ? PoleConfig::PoleDecalPosConfig::MaterialNameToId(materials[k]->name) : 0;
        if (k + 1 < items.size() && items[k + 1]) {
            items[k + 1]->InitWith(decalType, id);
            SetShown(items[k + 1]->gameObject(), true);
        } else {
            AddItem(id);
        }
    }
    // After a pole with five materials, one with two hides cells 3 to 5.
    for (std::size_t k = materials.size() + 1; k < items.size(); ++k)
        if (items[k]) SetShown(items[k]->gameObject(), false);
}

// Marks the stored decal's cell directly and then posts it. The direct pass also reaches disabled
// cells, which do not listen. Before InitWith there is no position to ask about, hence the check
// for a negative index.
void PoleDecalItems::ChooseItemInUse() {
    if (groupIdx < 0) return;
    const int32_t id = DataPoleDressUse::getInstance().getDecal(ShownPoleId(), decalType);
    for (auto& item : items)
        if (PoleDecalItem* cell = item.get()) {
            cell->isSelected = cell->decalId == id;
            cell->Refresh();
        }
    shop::Post(NotificationCenter::POLE_CHOOSE_DRESS_ITEM,
               {{"type", DECAL}, {"type_2", static_cast<int32_t>(decalType)}, {"id", id}});
}

void PoleDecalItems::OnEnable() {
    Refresh();
    ChooseItemInUse();
}

// Drops a locked decal that was merely selected: the marks return to the stored one.
void PoleDecalItems::OnDisable() { ChooseItemInUse(); }

void PoleDecalItems::Reflect(engine::ClassBuilder<PoleDecalItems>& c) {
    using I = PoleDecalItems;
    c.base<engine::Component>()
        .field("decalType", &I::decalType)
        .field("groupIdx", &I::groupIdx)
        .field("content", &I::content)
        .field("itemTemplate", &I::itemTemplate)
        .field("currentPoleId", &I::currentPoleId)
        .method("InitWith", &I::InitWith)
        .method("AddItem", &I::AddItem)
        .method("Refresh", &I::Refresh)
        .method("ChooseItemInUse", &I::ChooseItemInUse);
}

// ---- PoleDecalItem -----------------------------------------------------------------------------

void PoleDecalItem::InitWith(PoleDecalPosType type, int32_t dId) {
    decalType = type;
    decalId = dId;
    Refresh();
}

// Ownership is asked for the pole shown now, as the cell remembers none, so a change of pole needs
// another Refresh.
bool PoleDecalItem::Owned() const { return DataPoleDress::getInstance().HasDecal(ShownPoleId(), decalType, decalId); }

// Decal 3 loads UI/Modify/decals/decal_3, and id 0 hides the icon. Without a model, icon and lock
// keep their last state and just the selection mark is updated.
void PoleDecalItem::Refresh() {
    if (ShopPoles::WithModel()) {
        if (icon) {
            SetShown(icon.get(), decalId > 0);
            if (decalId > 0) icon->sprite = engine::Resources::Load<engine::Sprite>("UI/Modify/decals/decal_" + std::to_string(decalId));
        }
        SetShown(lockNode.get(), !Owned());
    }
    SetShown(selectedImage.get(), isSelected);
}

void PoleDecalItem::OnClick() {
    const int32_t pole = ShownPoleId();
    if (!DataDress::getInstance().HasPole(pole)) return;
    shop::ClickSound();
    if (Owned()) DataPoleDressUse::getInstance().UseDecal(pole, decalType, decalId);
    shop::Post(NotificationCenter::POLE_CHOOSE_DRESS_ITEM,
               {{"type", DECAL}, {"type_2", static_cast<int32_t>(decalType)}, {"id", decalId}});
}

void PoleDecalItem::OnChooseItem(const GenericDictionary& bag) {
    if (bag.GetValueInt("type", 0) != DECAL || bag.GetValueInt("type_2", 0) != static_cast<int32_t>(decalType)) return;
    isSelected = bag.GetValueInt("id", 0) == decalId;
    Refresh();
}

void PoleDecalItem::OnUnlock(const GenericDictionary& bag) {
    if (bag.GetValueInt("type", 0) != DECAL || bag.GetValueInt("id", 0) != decalId ||
        bag.GetValueInt("type_2", 0) != static_cast<int32_t>(decalType))
        return;
    // The notice's pole is not compared; Owned decides for the shown one. A decal that is no
    // longer selected has its lock redrawn without being put in use.
    if (isSelected && Owned()) DataPoleDressUse::getInstance().UseDecal(ShownPoleId(), decalType, decalId);
    Refresh();
}

void PoleDecalItem::Listen(bool on) {
    shop::Listen(on, NotificationCenter::POLE_CHOOSE_DRESS_ITEM, DelegateNoti(this, &PoleDecalItem::OnChooseItem));
    shop::Listen(on, NotificationCenter::POLE_UNLOCK_DRESS, DelegateNoti(this, &PoleDecalItem::OnUnlock));
}

void PoleDecalItem::OnEnable() { Listen(true); }
void PoleDecalItem::Start() { Refresh(); }
void PoleDecalItem::OnDisable() { Listen(false); }

void PoleDecalItem::Reflect(engine::ClassBuilder<PoleDecalItem>& c) {
    c.base<engine::Component>()
        .field("decalType", &PoleDecalItem::decalType)
        .field("decalId", &PoleDecalItem::decalId)
        .field("isSelected", &PoleDecalItem::isSelected)
        .field("icon", &PoleDecalItem::icon)
        .field("selectedImage", &PoleDecalItem::selectedImage)
        .field("lockNode", &PoleDecalItem::lockNode)
        .method("InitWith", &PoleDecalItem::InitWith)
        .method("Refresh", &PoleDecalItem::Refresh)
        .method("OnClick", &PoleDecalItem::OnClick);
}

}  // namespace swish
