#pragma once
// The garage's decal panel: one group per decal position of the shown figure, stepped through
// with arrows, each listing that position's decals.
//
// BplayerDecalGroups (static `instance` while enabled) shows its `root` only while DECAL is the
// selected dress type, makes the groups it lacks from its template (hidden), and shows the group
// of "bplayer_decal_idx" (default 0; an index past the last position becomes the last one and is
// stored). Its `decalPosType` is the position shown, which a decal purchase uses.
//
// BplayerDecalItems, one group: cell 0 is "no decal" (id 0), cell k >= 1 the position's material
// k - 1; the cells are reused when the group is filled again for another player, surplus ones
// hidden. When enabled it fills and announces the decal in use; when disabled it announces it
// again, which puts the worn decal back on the figure.
//
// BplayerDecalItem, one cell: as a dress cell (DressItem), with the decal's icon
// "UI/Modify/decals/decal_<id>" (none for id 0). Every decal counts as owned.
#include "src/data/data_bplayer.h"

#include "engine/core/component.h"
#include "engine/core/math/color.h"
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
class Transform;
}  // namespace engine

namespace swish {

class BplayerSelect;
class GenericDictionary;

class BplayerDecalItem : public engine::Component {
public:
    BplayerDecalPosType decalType = BplayerDecalPosType::Null;  // the position
    int32_t decalId = 0;                                        // 0: no decal
    bool isSelected = false;
    engine::Ref<engine::Image> icon, selectedImage;
    engine::Ref<engine::GameObject> lockNode;

    // The icon is tinted in the decal's colour (the icons are plain stand-ins).
    void InitWith(BplayerDecalPosType position, int32_t id, engine::Color tint = engine::Color::white());
    bool Owned() const;
    void OnClick();
    void Refresh();
    void OnChooseItem(const GenericDictionary& bag);
    void OnUnlockDress(const GenericDictionary& bag);

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<BplayerDecalItem>& c);
};

class BplayerDecalItems : public engine::Component {
public:
    BplayerDecalPosType decalType = BplayerDecalPosType::Null;
    int32_t groupIdx = -1;                      // the figure's position index; -1 until set
    engine::Ref<engine::Transform> content;     // parent of the cells
    std::shared_ptr<engine::Template> itemPre;  // the cell template (root: BplayerDecalItem)
    std::vector<engine::Ref<BplayerDecalItem>> items;
    engine::Ref<BplayerSelect> bplayerSelect;
    int32_t currentPlayerId = -1;               // the player the cells were filled for

    void InitWith(BplayerDecalPosType position, int32_t idx);
    BplayerDecalItem* AddItem(int32_t decalId, engine::Color tint = engine::Color::white());
    // Fills the cells for the shown player's figure (once per player).
    void Refresh();
    // Frames the decal in use at the position and posts it.
    void ChooseItemInUse();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<BplayerDecalItems>& c);
};

class BplayerDecalGroups : public engine::Component {
public:
    static constexpr const char* PREF_DECAL_IDX = "bplayer_decal_idx";

    static inline engine::Ref<BplayerDecalGroups> instance;
    BplayerDecalPosType decalPosType = BplayerDecalPosType::Null;  // the position shown
    engine::Ref<engine::GameObject> root;
    engine::Ref<engine::Text> title;
    std::shared_ptr<engine::Template> groupPre;  // the group template (root: BplayerDecalItems)
    int32_t groupIdx = 0;
    std::vector<engine::Ref<BplayerDecalItems>> groups;  // index = the figure's position index
    engine::Ref<BplayerSelect> bplayerSelect;
    int32_t currentPlayerId = -1;

    BplayerDecalPosType DecalPosType() const { return decalPosType; }
    void NextGroup();
    void PrevGroup();
    void SelectGroup(int32_t idx);
    void Refresh();
    void OnChooseDecor(const GenericDictionary& bag);
    void OnBplayerSelect(const GenericDictionary& bag);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BplayerDecalGroups>& c);

private:
    void Step(int32_t delta);
    void Subscribe(bool on);
};

}  // namespace swish
