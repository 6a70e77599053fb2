/*
 * Shows the decals available for the displayed figure, one group of cells per decal position, and
 * turns clicks into decals in use. A dress-type or player notification refreshes the panel: it
 * adds or hides groups to match the figure's positions, then selects one, which fills its cells
 * from that position's materials and frames the decal in use. A clicked cell records an owned
 * decal as used and posts the choice, and the cells of that position react by moving the frame.
 * The shown figure and player come from decor_bus. A group needs its position before it is filled,
 * because its cells copy it.
 */
#include "src/shop/bplayer_decal_groups.h"

#include "src/common/common_util.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/decor_bus.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

namespace swish {

using decor_bus::Listen;
using NC = NotificationCenter;

namespace {

// The position at index idx of the shown figure; NULL past its positions.
BplayerDecalPosType PositionAt(int32_t idx) {
    BplayerDecorConfig* decor = decor_bus::ShownDecor();
    // The index is checked on each call because another figure can have fewer positions: with 2
    // positions, index 2 gives Null.
    if (!decor || idx < 0 || idx >= static_cast<int32_t>(decor->decals.size())) return BplayerDecalPosType::Null;
    return decor->decals[idx].pos;
}

}  // namespace

// ---- BplayerDecalItem -----------------------------------------------------------------------

void BplayerDecalItem::InitWith(BplayerDecalPosType position, int32_t id, engine::Color tint) {
    decalType = position;
    decalId = id;
    gameObject()->SetName("DecalItem_" + std::to_string(id));
    if (icon) {
        // Id 0 hides the picture and loads no sprite; a reused cell that gets a positive id shows
        // its picture again.
        icon->gameObject()->SetActive(id > 0);
        if (id > 0) CommonUtil::ChangeImageSprite(icon.get(), "UI/Modify/decals/decal_" + std::to_string(id));
        icon->color = tint;
    }
    Refresh();
}

bool BplayerDecalItem::Owned() const {
    return DataBplayerDress::getInstance().HasDecal(decor_bus::ShownPlayer(), decalType, decalId);
}

void BplayerDecalItem::OnEnable() { decor_bus::ListenAsCell(true, this); }
void BplayerDecalItem::OnDisable() { decor_bus::ListenAsCell(false, this); }

void BplayerDecalItem::OnClick() {
    // On a figure that is not owned a click does nothing, not even play the sound. On an owned
    // figure, a decal that is not owned is still announced below, but it is not recorded as in
    // use.
    if (!decor_bus::ShownPlayerOwned()) return;
    decor_bus::PlayButton();
    if (Owned()) DataBplayerDressUse::getInstance().UseDecal(decor_bus::ShownPlayer(), decalType, decalId);
    decor_bus::PostChooseItem(BplayerDressType::DECAL, decalId, decalType);
}

namespace {
// The same notifications carry other dress types and positions. Without both tests, a cell would
// react to an equal id meant for something else, such as decal 3 at another position.
bool ForThisPosition(const GenericDictionary& bag, BplayerDecalPosType position) {
    return static_cast<BplayerDressType>(bag.GetValueInt("type", 0)) == BplayerDressType::DECAL &&
           static_cast<BplayerDecalPosType>(bag.GetValueInt("type_2", 0)) == position;
}
}  // namespace

void BplayerDecalItem::OnChooseItem(const GenericDictionary& bag) {
    if (!ForThisPosition(bag, decalType)) return;
    // Cells of this position with a different id drop their frame here, so a single post moves it.
    // A post without an id counts as 0 and frames the "no decal" cell.
    isSelected = bag.GetValueInt("id", 0) == decalId;
    Refresh();
}

void BplayerDecalItem::OnUnlockDress(const GenericDictionary& bag) {
    if (!ForThisPosition(bag, decalType) || bag.GetValueInt("id", 0) != decalId) return;
    // A decal unlocked while its cell is selected goes into use at once. Ownership is asked again,
    // so the notification alone does not put it on.
    if (isSelected && Owned()) DataBplayerDressUse::getInstance().UseDecal(decor_bus::ShownPlayer(), decalType, decalId);
    Refresh();
}

void BplayerDecalItem::Refresh() {
    // Without a shown figure the lock stays as it was, while the frame is still updated.
    if (decor_bus::ShownDecor() && lockNode) lockNode->SetActive(!Owned());
    if (selectedImage) selectedImage->gameObject()->SetActive(isSelected);
}

void BplayerDecalItem::Reflect(engine::ClassBuilder<BplayerDecalItem>& c) {
    using I = BplayerDecalItem;
    c.base<engine::Component>()
        .field("decalType", &I::decalType)
        .field("decalId", &I::decalId)
        .field("isSelected", &I::isSelected)
        .field("icon", &I::icon)
        .field("selectedImage", &I::selectedImage)
        .field("lockNode", &I::lockNode)
        .method("OnClick", &I::OnClick)
        .method("Refresh", &I::Refresh);
}

// ---- BplayerDecalItems ----------------------------------------------------------------------

void BplayerDecalItems::InitWith(BplayerDecalPosType position, int32_t idx) {
    // Both fields are set first: Refresh passes decalType on to the cells and returns early while
    // groupIdx is negative. It also returns early for a player already filled, but ChooseItemInUse
    // still runs then.
    decalType = position;
    groupIdx = idx;
    // The "no decal" cell has to come first, since Refresh puts material k in cell k + 1.
    if (items.empty()) AddItem(0);
    Refresh();
    ChooseItemInUse();
}

BplayerDecalItem* BplayerDecalItems::AddItem(int32_t decalId, engine::Color tint) {
    engine::GameObject* go = itemPre ? engine::Instantiate(itemPre, content.get()) : nullptr;
    auto* cell = go ? go->GetComponent<BplayerDecalItem>() : nullptr;
    if (!cell) return nullptr;
    go->transform()->SetLocalScale(engine::Vector3::one());
    cell->InitWith(decalType, decalId, tint);
    items.emplace_back(cell);
    return cell;
}

void BplayerDecalItems::Refresh() {
    const int32_t player = decor_bus::ShownPlayer();
    BplayerDecorConfig* decor = decor_bus::ShownDecor();
    // On an OnEnable that runs before InitWith, groupIdx is still -1 and nothing is filled. The
    // player test keeps repeated calls from filling the same cells again.
    if (!decor || groupIdx < 0 || player == currentPlayerId || groupIdx >= static_cast<int32_t>(decor->decals.size()))
        return;
    currentPlayerId = player;
    PlayerDecalPosConfig& pos = decor->decals[groupIdx];
    // The "no decal" cell follows the group's position too: a group reused for another figure
    // would otherwise take it off at the old position.
    if (!items.empty() && items[0]) items[0]->InitWith(decalType, 0);
    // With 3 materials this is 4: cell 0 plus cells 1 to 3. Cells from index 4 on, left over from
    // a longer list, are hidden below and kept for reuse.
    const std::size_t used = pos.materials.size() + 1;
    for (std::size_t k = 0; k < pos.materials.size(); ++k) {
        const auto& mat = pos.materials[k];
        // A null material still takes its place, with id 0 and a white tint, so the following
        // cells keep matching their material index.
        const int32_t id = mat ? PlayerDecalPosConfig::MaterialNameToId(mat->name) : 0;
        const engine::Color tint = mat ? mat->color : engine::Color::white();
        if (k + 1 < items.size() && items[k + 1]) {
            items[k + 1]->InitWith(decalType, id, tint);
            items[k + 1]->gameObject()->SetActive(true);
        } else {
            AddItem(id, tint);
        }
    }
    for (std::size_t i = used; i < items.size(); ++i)
        if (items[i]) items[i]->gameObject()->SetActive(false);
}

void BplayerDecalItems::ChooseItemInUse() {
    if (groupIdx < 0) return;
    const int32_t id = DataBplayerDressUse::getInstance().getDecal(decor_bus::ShownPlayer(), decalType);
    // Cells are set directly as well as through the post, because they subscribe in OnEnable and a
    // hidden one would miss it. If no cell has the id in use, none is framed.
    for (auto& cell : items) {
        if (!cell) continue;
        cell->isSelected = cell->decalId == id;
        cell->Refresh();
    }
    decor_bus::PostChooseItem(BplayerDressType::DECAL, id, decalType);
}

void BplayerDecalItems::OnEnable() {
    bplayerSelect = BplayerSelect::instance;
    // Catches up with a player change that came while this group was hidden.
    Refresh();
    ChooseItemInUse();
}

void BplayerDecalItems::OnDisable() { ChooseItemInUse(); }

void BplayerDecalItems::Reflect(engine::ClassBuilder<BplayerDecalItems>& c) {
    using L = BplayerDecalItems;
    c.base<engine::Component>()
        .field("decalType", &L::decalType)
        .field("groupIdx", &L::groupIdx)
        .field("content", &L::content)
        .field("itemPre", &L::itemPre)
        .field("bplayerSelect", &L::bplayerSelect)
        .field("currentPlayerId", &L::currentPlayerId)
        .method("InitWith", &L::InitWith)
        .method("Refresh", &L::Refresh)
        .method("ChooseItemInUse", &L::ChooseItemInUse);
}

// ---- BplayerDecalGroups ---------------------------------------------------------------------

void BplayerDecalGroups::OnEnable() {
    // The panel enabled last becomes the instance. Disabling it leaves the pointer set; OnDestroy
    // clears it.
    instance = this;
    bplayerSelect = BplayerSelect::instance;
    Subscribe(true);
}

void BplayerDecalGroups::OnDisable() { Subscribe(false); }

void BplayerDecalGroups::Subscribe(bool on) {
    Listen(on, NC::BPLAYER_CHOOSE_DECOR, DelegateNoti(this, &BplayerDecalGroups::OnChooseDecor));
    Listen(on, NC::BPLAYER_SELECT, DelegateNoti(this, &BplayerDecalGroups::OnBplayerSelect));
}

void BplayerDecalGroups::OnDestroy() {
    // The test keeps an old panel's destruction from clearing a newer panel that has taken over.
    if (instance.get() == this) instance = nullptr;
}

void BplayerDecalGroups::OnChooseDecor(const GenericDictionary& bag) {
    const bool decal = static_cast<BplayerDressType>(bag.GetValueInt("type", 0)) == BplayerDressType::DECAL;
    // The root is switched before Refresh, so that groups are created and selected under an object
    // already switched on.
    if (root) root->SetActive(decal);
    if (decal) Refresh();
}

void BplayerDecalGroups::OnBplayerSelect(const GenericDictionary& bag) {
    const int32_t id = bag.GetValueInt("id", -1);
    if (id == currentPlayerId) return;
    // The id is remembered even when the panel is hidden; choosing DECAL later refreshes it
    // through OnChooseDecor.
    currentPlayerId = id;
    if (decor_bus::DecalPositions() > 0 && root && root->activeInHierarchy()) Refresh();
}

void BplayerDecalGroups::Refresh() {
    const int32_t n = decor_bus::DecalPositions();
    if (!decor_bus::ShownDecor()) return;
    // Creation starts at the present count: 2 groups and a figure with 5 positions add groups 2, 3
    // and 4.
    for (int32_t i = static_cast<int32_t>(groups.size()); i < n; ++i) {
        engine::GameObject* go = groupPre && root ? engine::Instantiate(groupPre, root->transform()) : nullptr;
        auto* group = go ? go->GetComponent<BplayerDecalItems>() : nullptr;
        if (!group) {
            engine::Log::Error("BplayerDecalGroups.Refresh: no group template");
            return;
        }
        go->SetName("DecalGroup_" + std::to_string(i));
        go->transform()->SetLocalScale(engine::Vector3::one());
        // Filled before it is hidden, so that the announcement from OnDisable already has the
        // right position. SelectGroup shows the wanted group afterwards.
        group->InitWith(PositionAt(i), i);
        go->SetActive(false);
        groups.emplace_back(group);
    }
    for (int32_t i = n; i < static_cast<int32_t>(groups.size()); ++i)
        if (groups[i]) groups[i]->gameObject()->SetActive(false);
    // For a figure without positions the stored index is left alone and still applies to the next
    // figure.
    if (n == 0) return;
    groupIdx = engine::PlayerPrefs::GetInt(PREF_DECAL_IDX, 0);
    // With 3 positions, a stored 5 becomes 2 and a stored -1 becomes 0.
    if (groupIdx >= n || groupIdx < 0) {
        groupIdx = groupIdx < 0 ? 0 : n - 1;
        engine::PlayerPrefs::SetInt(PREF_DECAL_IDX, groupIdx);
    }
    SelectGroup(groupIdx);
}

// The chosen group is filled before it is activated, so its OnEnable works with the new position.
// An idx without a group hides them all and leaves title and decalPosType as they were.
void BplayerDecalGroups::SelectGroup(int32_t idx) {
    for (int32_t i = 0; i < static_cast<int32_t>(groups.size()); ++i) {
        BplayerDecalItems* group = groups[i].get();
        if (!group) continue;
        if (i == idx) {
            const BplayerDecalPosType position = PositionAt(idx);
            group->InitWith(position, idx);
            if (title) title->text = BplayerDecalPosTypeName(position);
            decalPosType = position;
        }
        group->gameObject()->SetActive(i == idx);
    }
}

void BplayerDecalGroups::Step(int32_t delta) {
    const int32_t n = decor_bus::DecalPositions();
    if (n == 0) return;
    // In C++ the remainder keeps the dividend's sign, so n is added before the second remainder.
    // With 3 positions, stepping back from 0 gives (-1 + 3) % 3 = 2, and stepping forward from 2
    // gives 0.
    groupIdx = ((groupIdx + delta) % n + n) % n;
    SelectGroup(groupIdx);
    decor_bus::PlayButton();
}

void BplayerDecalGroups::NextGroup() { Step(1); }
void BplayerDecalGroups::PrevGroup() { Step(-1); }

void BplayerDecalGroups::Reflect(engine::ClassBuilder<BplayerDecalGroups>& c) {
    using G = BplayerDecalGroups;
    c.base<engine::Component>()
        .staticField("instance", &G::instance)
        .field("decalPosType", &G::decalPosType)
        .field("root", &G::root)
        .field("title", &G::title)
        .field("groupPre", &G::groupPre)
        .field("groupIdx", &G::groupIdx)
        .field("bplayerSelect", &G::bplayerSelect)
        .field("currentPlayerId", &G::currentPlayerId)
        .method("DecalPosType", &G::DecalPosType)
        .method("NextGroup", &G::NextGroup)
        .method("PrevGroup", &G::PrevGroup)
        .method("SelectGroup", &G::SelectGroup)
        .method("Refresh", &G::Refresh);
}

}  // namespace swish
