#pragma once
// The decor page's decal pager: PoleDecalGroups keeps one group (PoleDecalItems) per decal
// position of the shown pole, shows one at a time (NextGroup / PrevGroup wrap; the preference
// "pole_decal_idx" picks the group when the pager rebuilds, clamped to the positions) and names
// its position in `title`. A group lists the no-decal cell (id 0) and one PoleDecalItem per decal
// material of its position, filled once per pole; cells beyond the shown pole's materials hide.
// Tapping a cell of an owned pole stores an owned decal at its position and marks it selected;
// a locked decal is only selected (nothing in the game unlocks one).
#include "src/data/data_pole_dress.h"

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

class GenericDictionary;
class PoleDecalItem;
class PoleDecalItems;

class PoleDecalGroups : public engine::Component {
public:
    static inline engine::Ref<PoleDecalGroups> instance;
    PoleDecalPosType decalPosType = PoleDecalPosType::Null;  // the shown group's position
    engine::Ref<engine::GameObject> root;   // shown with the pager
    engine::Ref<engine::Text> title;
    std::shared_ptr<engine::Template> groupTemplate;  // one PoleDecalItems
    int32_t groupIdx = 0;
    std::vector<engine::Ref<PoleDecalItems>> groups;  // never destroyed
    int32_t currentPoleId = 0;

    PoleDecalPosType DecalPosType() const { return decalPosType; }
    void Refresh();
    void SelectGroup(int32_t idx);
    void NextGroup();
    void PrevGroup();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PoleDecalGroups>& c);

private:
    void Listen(bool on);
    void OnPoleSelect(const GenericDictionary& bag);
    void OnChooseDecor(const GenericDictionary& bag);
    int32_t NumPositions() const;
};

class PoleDecalItems : public engine::Component {
public:
    PoleDecalPosType decalType = PoleDecalPosType::Null;
    int32_t groupIdx = -1;  // index of the position in the pole's decals; -1 until set
    engine::Ref<engine::GameObject> content;
    std::shared_ptr<engine::Template> itemTemplate;  // one PoleDecalItem
    std::vector<engine::Ref<PoleDecalItem>> items;
    int32_t currentPoleId = 0;

    void InitWith(PoleDecalPosType type, int32_t gIdx);
    void AddItem(int32_t decalId);
    void Refresh();
    void ChooseItemInUse();

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PoleDecalItems>& c);

private:
    void Fill();
};

class PoleDecalItem : public engine::Component {
public:
    PoleDecalPosType decalType = PoleDecalPosType::Null;
    int32_t decalId = 0;  // 0: no decal
    bool isSelected = false;
    engine::Ref<engine::Image> icon;
    engine::Ref<engine::GameObject> selectedImage;
    engine::Ref<engine::GameObject> lockNode;

    void InitWith(PoleDecalPosType type, int32_t dId);
    void Refresh();
    void OnClick();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PoleDecalItem>& c);

private:
    void Listen(bool on);
    bool Owned() const;
    void OnChooseItem(const GenericDictionary& bag);
    void OnUnlock(const GenericDictionary& bag);
};

}  // namespace swish
