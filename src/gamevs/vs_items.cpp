/*
 * Shows item counts in the match and turns a tap on an item into a confirmed request to use it. A
 * tap checks the player's stock, then the uses the match controller has already counted, and only
 * then opens a dialog. Accepting the dialog sends the item and the first opponent's id to the
 * controller. The displayed count is a separate copy: the request path does not touch it, and it
 * falls when the bar's UseItem is called with that item id.
 */
#include "src/gamevs/vs_items.h"

#include "src/common/common_util.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_items.h"
#include "src/gamevs/game_vs_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

namespace swish {

void VsItemNode::InitWith(int32_t itemId) {
    _itemId = itemId;
    if (icon) CommonUtil::ChangeImageSprite(icon.get(), CommonUtil::ItemSpritePath(itemId));
    // A snapshot of the stock; later stock changes show only after another InitWith.
    _num = DataItems::getInstance().getNum(itemId);
    RefreshNum();
}

void VsItemNode::RefreshNum() {
    if (numText) numText->text = "x" + std::to_string(_num);
}

void VsItemNode::UseItem() {
    // Lowers the displayed copy only. The stock in DataItems is not written here.
    _num -= 1;
    RefreshNum();
}

void VsItemNode::OnClick() {
    // Read afresh instead of using _num, which UseItem has already lowered. Comparing _num with
    // the used count below would subtract the same use twice.
    const int32_t stock = DataItems::getInstance().getNum(_itemId);
    UIController* ui = UIController::instance.get();
    if (stock < 1) {
        engine::Log::Info("VsItemNode.OnClick item {0} num {1}", _itemId, stock);
        if (ui) ui->ShowMsgDialog("No Items Left", 0);
        return;
    }
    GameVsController* m = GameVsController::instance.get();
    // With 2 in stock, 1 counted use passes and 2 are refused, although the stock itself still
    // reads 2.
    if (m && m->GetUsedItem(0, _itemId) >= stock) {
        if (ui) ui->ShowMsgDialog("No Item Available", 0);
        return;
    }
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const ItemConfig* row = cfg ? cfg->getItem(_itemId) : nullptr;
    // The dialog can outlive this node, for example when InitWithItemIds rebuilds the bar. The
    // callback therefore holds a Ref and tests it instead of capturing a raw pointer.
    engine::Ref<VsItemNode> self(this);
    if (ui) ui->ShowConfirmDialog(nullptr, "Confirm", "Use Item " + (row ? row->name : std::string()) + "?", [self] {
        if (VsItemNode* n = self.get()) n->ConfirmUseItem();
    });
}

void VsItemNode::ConfirmUseItem() {
    // Looked up again because the controller may have changed while the dialog was open.
    GameVsController* m = GameVsController::instance.get();
    if (!m) return;
    // This test must come before front(), which is undefined on an empty list.
    if (m->getOtherPlayers().empty()) {
        engine::Log::Error("VsItemNode.ConfirmUseItem no opponent: item {0} refused", _itemId);
        return;
    }
    m->UseItemOn(_itemId, m->getOtherPlayers().front().Uid);
}

void VsItemsNode::InitWithItemIds(const std::vector<int32_t>& itemIds) {
    if (itemsRoot) CommonUtil::removeAllChildren(itemsRoot.get());
    itemNodes.clear();
    for (int32_t id : itemIds) {
        engine::GameObject* go = itemPrefab ? engine::Instantiate(itemPrefab, itemsRoot ? itemsRoot->transform() : nullptr) : nullptr;
        // A failed copy is skipped, so itemNodes can be shorter than itemIds. Find nodes by
        // ItemId, not by position.
        if (!go) continue;
        go->transform()->SetLocalScale(engine::Vector3::one());
        if (auto* node = go->GetComponent<VsItemNode>()) node->InitWith(id);
        itemNodes.emplace_back(go);
    }
}

void VsItemsNode::UseItem(int32_t itemId) {
    // Each node with this id is lowered, so duplicates stay in step; an unknown id changes
    // nothing.
    for (auto& ref : itemNodes)
        if (auto* node = ref ? ref->GetComponent<VsItemNode>() : nullptr; node && node->ItemId() == itemId) node->UseItem();
}

void VsItemsNode::SetNum(int32_t num, int32_t maxNum) {
    // SetNum(1, 3) shows "1/3".
    if (textNum) textNum->text = std::to_string(num) + "/" + std::to_string(maxNum);
}

void VsItemToUse::SetItem(int32_t itemId) {
    if (itemIcon) CommonUtil::ChangeImageSprite(itemIcon.get(), CommonUtil::ItemSpritePath(itemId));
}

void VsBonusBall::Show() {
    if (rootObj) rootObj->SetActive(true);
}

void VsBonusBall::Hide() {
    if (rootObj) rootObj->SetActive(false);
}

void VsItemNode::Reflect(engine::ClassBuilder<VsItemNode>& c) {
    c.base<engine::Component>()
        .field("icon", &VsItemNode::icon)
        .field("numText", &VsItemNode::numText)
        .field("_num", &VsItemNode::_num)
        .property("ItemId", &VsItemNode::ItemId)
        .method("InitWith", &VsItemNode::InitWith)
        .method("RefreshNum", &VsItemNode::RefreshNum)
        .method("UseItem", &VsItemNode::UseItem)
        .method("OnClick", &VsItemNode::OnClick)
        .method("ConfirmUseItem", &VsItemNode::ConfirmUseItem);
}

void VsItemsNode::Reflect(engine::ClassBuilder<VsItemsNode>& c) {
    c.base<engine::Component>()
        .field("textNum", &VsItemsNode::textNum)
        .field("itemsRoot", &VsItemsNode::itemsRoot)
        .field("itemPrefab", &VsItemsNode::itemPrefab)
        .field("itemNodes", &VsItemsNode::itemNodes)
        .method("InitWithItemIds", &VsItemsNode::InitWithItemIds)
        .method("UseItem", &VsItemsNode::UseItem)
        .method("SetNum", &VsItemsNode::SetNum);
}

void VsItemToUse::Reflect(engine::ClassBuilder<VsItemToUse>& c) {
    c.base<engine::Component>().field("itemIcon", &VsItemToUse::itemIcon).method("SetItem", &VsItemToUse::SetItem);
}

void VsBonusBall::Reflect(engine::ClassBuilder<VsBonusBall>& c) {
    c.base<engine::Component>()
        .field("rootObj", &VsBonusBall::rootObj)
        .method("Show", &VsBonusBall::Show)
        .method("Hide", &VsBonusBall::Hide);
}

}  // namespace swish
