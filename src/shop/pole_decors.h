#pragma once
// The pole decor page's controller and tabs. The page paints the pole shown on the pole stage
// (ShopPoles) and chooses a decal per decal position; two decor kinds, COLOR (the paint list)
// and DECAL (the decal pager), switched by a tab strip. The widgets keep in step through the
// bus: "pole_select" {"id"} (the stage shows a pole), "pole_choose_decor" {"type"} (a kind is
// chosen; NONE for a pole the player does not own), "pole_choose_dress_item" and
// "pole_unlock_dress" (pole_decor_items.h, pole_decal_groups.h).
//
// PoleDecors opens on COLOR; an owned pole without decal positions while DECAL shows switches to
// COLOR. The strip takes each new kind and stores it in "pole_decor"; choosing the kind already
// shown hides the strip. The DECAL tab hides itself for a pole without decal positions.
#include "src/data/data_pole_dress.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class GenericDictionary;

// True when the pole stage shows a model with at least one decal position.
bool ShowcaseHasDecals();

class PoleDecors : public engine::Component {
public:
    static inline engine::Ref<PoleDecors> instance;
    PoleDressType selectedDecorType = PoleDressType::NONE;

    PoleDressType SelectedDecorType() const { return selectedDecorType; }
    void SelectDecor(PoleDressType type);
    // A tab's choice: stored in "pole_decor" and shown.
    void ClickDecorTab(PoleDressType type);
    void ChooseColorIfAbsent();

    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PoleDecors>& c);

private:
    void OnPoleSelect(const GenericDictionary& bag);
    bool listening_ = false;
};

class PoleDecorTabs : public engine::Component {
public:
    PoleDressType selectedDecorType = PoleDressType::NONE;

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PoleDecorTabs>& c);

private:
    void OnChooseDecor(const GenericDictionary& bag);
};

class PoleDecorTab : public engine::Component {
public:
    PoleDressType decorType = PoleDressType::COLOR;
    engine::Ref<engine::GameObject> selected;  // the marker
    engine::Ref<engine::Text> title;
    bool isSelected = false;

    void OnClick();

    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PoleDecorTab>& c);

private:
    void Apply();
    void OnChooseDecor(const GenericDictionary& bag);
    void OnPoleSelect(const GenericDictionary& bag);
};

}  // namespace swish
