#pragma once
// The garage's decor controller and its tab row. The widgets hold no truth: what is owned and
// worn is in the saved state (DataBplayerDress, DataBplayerDressUse), what the figure shows is the
// showcase's (BplayerSelect); they talk through bus events:
//   "bplayer_select" {"id"}          the showcase chose a player;
//   "bplayer_choose_decor" {"type"}  a dress type was selected (NONE: none);
//   "bplayer_list_open"              the scripts opened the garage's player list.
//
// BplayerDecors (one per garage, static `instance`) keeps the selected dress type: CLOTHES after
// it starts, NONE while a locked player is shown, and CLOTHES again instead of a DECAL type the
// figure has no position for. PlayerDecorTabs sits on the strip of item lists: choosing the type
// it already has closes the strip (the type goes to NONE there), another type opens it.
// BplayerDecorTab is one tab (mark and title follow its selection); the DECAL tab hides for a
// figure without decal positions.
#include "src/data/data_bplayer.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class BplayerSelect;
class GenericDictionary;

class BplayerDecors : public engine::Component {
public:
    static constexpr const char* PREF_DECOR = "bplayer_decor";  // the type last chosen (not read back)

    static inline engine::Ref<BplayerDecors> instance;
    BplayerDressType selectedDecorType = BplayerDressType::NONE;
    engine::Ref<engine::GameObject> decorsNode;  // the panel body (the strip of item lists)
    engine::Ref<BplayerSelect> bikeSelect;       // the showcase

    BplayerDressType SelectedDecorType() const { return selectedDecorType; }
    // Selects the type and posts "bplayer_choose_decor".
    void SelectDecor(BplayerDressType type);
    // A tab's choice: the type, its preference, the panel body shown, SelectDecor.
    void ClickDecorTab(BplayerDressType type);
    // DECAL selected while the figure has no decal position: CLOTHES instead.
    void ChooseColorIfAbsent();

    void OnBplayerSelect(const GenericDictionary& bag);
    void OnListOpen(const GenericDictionary& bag);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BplayerDecors>& c);

private:
    void Subscribe(bool on);
};

class PlayerDecorTabs : public engine::Component {
public:
    BplayerDressType selectedDecorType = BplayerDressType::NONE;

    // Registered from its start until destroyed, so it hears the choice that opens it again.
    void OnChooseDecor(const GenericDictionary& bag);
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PlayerDecorTabs>& c);
};

class BplayerDecorTab : public engine::Component {
public:
    static constexpr engine::Color TITLE_ON{1, 1, 1, 1};
    static constexpr engine::Color TITLE_OFF{0.62f, 0.69f, 0.82f, 1};

    BplayerDressType decorType = BplayerDressType::NONE;  // set in the scene
    engine::Ref<engine::GameObject> selected;  // the mark
    engine::Ref<engine::Text> title;
    bool isSelected = false;
    engine::Ref<BplayerSelect> bikeSelect;

    void OnClick();
    void Refresh();
    void OnChooseDecor(const GenericDictionary& bag);
    // The tab shows unless it is the DECAL tab and the figure has no decal position. Heard from
    // the tab's start until it is destroyed: a hidden tab must hear the player that shows it again.
    void OnBplayerSelect(const GenericDictionary& bag);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<BplayerDecorTab>& c);
};

}  // namespace swish
