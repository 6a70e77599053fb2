#pragma once
// The garage's item lists of one dress type (CLOTHES, SHOES, HAIR or SKIN) and their cells.
//
// BplayerDecorItems makes one DressItem per entry of the shown figure's look
// (BplayerDecorConfig): clothes and shoes by their entries' ids, hair by its styles' ids, skins
// by position (id = index + 1), rebuilding every cell on each refresh; its frame `root` shows
// exactly while its type is the selected one. It announces the item in use with
// "bplayer_choose_dress_item", which puts the worn item back on the figure and frames its cell.
//
// DressItem, one cell: touching it (for an owned player) wears the item at once when it is owned,
// then posts "bplayer_choose_dress_item" so the showcase tries it on, owned or not. It follows
// that event (framed when its id is chosen; the showcase's dress buy button refreshes) and
// "bplayer_unlock_dress" (a bought item that is framed is worn). Its lock shows while the item or
// the player is not owned.
#include "src/data/data_bplayer.h"

#include "engine/core/component.h"
#include "engine/core/math/color.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace swish {

class BplayerSelect;
class GenericDictionary;

class DressItem : public engine::Component {
public:
    BplayerDressType decorType = BplayerDressType::NONE;
    int32_t dressId = 0;
    bool isSelected = false;
    engine::Ref<engine::Image> bgImage, dressImage, selectedImage;
    engine::Ref<engine::GameObject> lockNode;
    engine::Ref<engine::Text> idText;  // the id, for the pictures that are all alike (hair, shoes)

    // A dress cell: HAIR shows "Sprites/dress/hair_<id>", CLOTHES "Sprites/dress/clothes_<id>"
    // tinted in the clothes' colour (the pictures are plain stand-ins), SHOES keeps its picture.
    void InitWith(BplayerDressType type, int32_t id, engine::Color tint = engine::Color::white());
    // A skin cell: no picture, the background in the skin's colour.
    void InitSkin(int32_t id, engine::Color skin);
    bool Owned() const;
    void OnClick();
    void Refresh();
    void OnChooseItem(const GenericDictionary& bag);
    void OnUnlockDress(const GenericDictionary& bag);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<DressItem>& c);
};

class BplayerDecorItems : public engine::Component {
public:
    BplayerDressType decorType = BplayerDressType::NONE;  // set in the scene
    engine::Ref<engine::GameObject> root;         // the list's frame
    engine::Ref<engine::Transform> content;       // parent of the cells
    std::shared_ptr<engine::Template> itemPre;    // the cell template (root: DressItem)
    engine::Ref<BplayerSelect> bplayerSelect;
    int32_t currentPlayerId = -1;

    // Rebuilds the cells from the shown figure's look (nothing without a figure), then
    // ChooseItemInUse.
    void Refresh();
    // Posts the item in use, while this list's type is the selected one.
    void ChooseItemInUse();
    void OnChooseDecor(const GenericDictionary& bag);
    void OnBplayerSelect(const GenericDictionary& bag);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<BplayerDecorItems>& c);

private:
    DressItem* AddCell();
    void Subscribe(bool on);
    bool FindShowcase();
};

}  // namespace swish
