#pragma once
// The item bar of a match (VsItemsNode with one VsItemNode per offered item and a used-of-limit
// counter), the small item icon (VsItemToUse) and the perimeter board's bonus-ball icon
// (VsBonusBall). They show counts and ask for confirmation; the rules (limit, one item per
// round, the effect) belong to the arcade mode, reached through GameVsController::UseItemOn.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class VsItemNode : public engine::Component {
public:
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> numText;
    int32_t _itemId = 0;
    int32_t _num = 0;  // shown count, from the player's stock

    int32_t ItemId() const { return _itemId; }
    void InitWith(int32_t itemId);
    void RefreshNum();
    void UseItem();
    void OnClick();
    void ConfirmUseItem();
    static void Reflect(engine::ClassBuilder<VsItemNode>& c);
};

class VsItemsNode : public engine::Component {
public:
    engine::Ref<engine::Text> textNum;
    engine::Ref<engine::GameObject> itemsRoot;
    std::shared_ptr<engine::Template> itemPrefab;
    std::vector<engine::Ref<engine::GameObject>> itemNodes;

    void InitWithItemIds(const std::vector<int32_t>& itemIds);
    void UseItem(int32_t itemId);
    void SetNum(int32_t num, int32_t maxNum);
    static void Reflect(engine::ClassBuilder<VsItemsNode>& c);
};

class VsItemToUse : public engine::Component {
public:
    engine::Ref<engine::Image> itemIcon;
    void SetItem(int32_t itemId);
    static void Reflect(engine::ClassBuilder<VsItemToUse>& c);
};

class VsBonusBall : public engine::Component {
public:
    engine::Ref<engine::GameObject> rootObj;
    void Show();
    void Hide();
    static void Reflect(engine::ClassBuilder<VsBonusBall>& c);
};

}  // namespace swish
