/*
 * Decides which dress type is being edited and spreads that choice to the tab row and the item
 * strip. A tab click goes to the controller, which stores the type, shows the panel body and posts
 * the choice. Tabs and strip react to the event and not to the click, so a choice made by code
 * reaches them in the same way. A change of player or the opening of the player list makes the
 * controller revise its type. The strip keeps a type of its own, which can be NONE while the
 * controller still holds a real one.
 */
#include "src/shop/bplayer_decors.h"

#include "src/shop/bplayer_select.h"
#include "src/shop/decor_bus.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/ui/graphic.h"

namespace swish {

using decor_bus::Listen;
using NC = NotificationCenter;

// ---- BplayerDecors --------------------------------------------------------------------------

void BplayerDecors::Awake() { instance = this; }

void BplayerDecors::Start() {
    Subscribe(true);
    // Goes through the tab path, so each start also writes CLOTHES to the preference and shows the
    // panel body.
    ClickDecorTab(BplayerDressType::CLOTHES);
}

void BplayerDecors::OnDestroy() {
    Subscribe(false);
    // Clears the reference only while it still points here, so a newer controller that has already
    // registered itself is kept.
    if (instance.get() == this) instance = nullptr;
}

void BplayerDecors::Subscribe(bool on) {
    Listen(on, NC::BPLAYER_SELECT, DelegateNoti(this, &BplayerDecors::OnBplayerSelect));
    Listen(on, NC::BPLAYER_LIST_OPEN, DelegateNoti(this, &BplayerDecors::OnListOpen));
}

void BplayerDecors::SelectDecor(BplayerDressType type) {
    // Must be stored before the event goes out: the item lists read it from the controller while
    // they handle the event.
    selectedDecorType = type;
    GenericDictionary bag;
    bag.Add("type", static_cast<int32_t>(type));
    NotificationCenter::getInstance().Notify(NC::BPLAYER_CHOOSE_DECOR, bag);
}

void BplayerDecors::ClickDecorTab(BplayerDressType type) {
    selectedDecorType = type;
    engine::PlayerPrefs::SetInt(PREF_DECOR, static_cast<int32_t>(type));
    // Has to come before the event. On a repeated click the strip hides itself while handling the
    // event, and showing the body afterwards would open it again. It is also what opens the strip
    // for a new type, since the strip's handler never activates it.
    if (decorsNode) decorsNode->SetActive(true);
    SelectDecor(type);
}

void BplayerDecors::ChooseColorIfAbsent() {
    if (selectedDecorType == BplayerDressType::DECAL && decor_bus::DecalPositions() == 0)
        SelectDecor(BplayerDressType::CLOTHES);
}

void BplayerDecors::OnBplayerSelect(const GenericDictionary&) {
    if (!decor_bus::ShownPlayerOwned()) return SelectDecor(BplayerDressType::NONE);
    // After a locked player the type is NONE and stays so even when an owned player follows, until
    // a tab is clicked or the player list opens.
    if (selectedDecorType == BplayerDressType::NONE) return;
    if (decorsNode) decorsNode->SetActive(true);
    ChooseColorIfAbsent();
}

void BplayerDecors::OnListOpen(const GenericDictionary&) {
    if (!decor_bus::ShownPlayerOwned()) return;
    if (selectedDecorType != BplayerDressType::NONE) ChooseColorIfAbsent();
    else SelectDecor(BplayerDressType::CLOTHES);
}

void BplayerDecors::Reflect(engine::ClassBuilder<BplayerDecors>& c) {
    using D = BplayerDecors;
    c.base<engine::Component>()
        .staticField("instance", &D::instance)
        .field("selectedDecorType", &D::selectedDecorType)
        .field("decorsNode", &D::decorsNode)
        .field("bikeSelect", &D::bikeSelect)
        .method("SelectedDecorType", &D::SelectedDecorType)
        .method("SelectDecor", &D::SelectDecor)
        .method("ClickDecorTab", &D::ClickDecorTab)
        .method("ChooseColorIfAbsent", &D::ChooseColorIfAbsent);
}

// ---- PlayerDecorTabs ------------------------------------------------------------------------

void PlayerDecorTabs::Start() {
    Listen(true, NC::BPLAYER_CHOOSE_DECOR, DelegateNoti(this, &PlayerDecorTabs::OnChooseDecor));
}

void PlayerDecorTabs::OnDestroy() {
    Listen(false, NC::BPLAYER_CHOOSE_DECOR, DelegateNoti(this, &PlayerDecorTabs::OnChooseDecor));
}

void PlayerDecorTabs::OnChooseDecor(const GenericDictionary& bag) {
    const auto type = static_cast<BplayerDressType>(bag.GetValueInt("type", 0));
    // NONE twice (a locked player shown before any choice) is no tab chosen again: the strip
    // would close with no tab to open it from.
    if (type == selectedDecorType && type != BplayerDressType::NONE) {
        // Going back to NONE lets the next click open the strip again. CLOTHES stores the type, a
        // second CLOTHES closes the strip and leaves NONE, and a third differs from NONE and is
        // stored anew, the body having been shown by ClickDecorTab.
        selectedDecorType = BplayerDressType::NONE;
        gameObject()->SetActive(false);
        return;
    }
    selectedDecorType = type;
    engine::PlayerPrefs::SetInt(BplayerDecors::PREF_DECOR, static_cast<int32_t>(type));
}

void PlayerDecorTabs::Reflect(engine::ClassBuilder<PlayerDecorTabs>& c) {
    c.base<engine::Component>().field("selectedDecorType", &PlayerDecorTabs::selectedDecorType);
}

// ---- BplayerDecorTab ------------------------------------------------------------------------

void BplayerDecorTab::Start() {
    bikeSelect = BplayerSelect::instance;
    Listen(true, NC::BPLAYER_SELECT, DelegateNoti(this, &BplayerDecorTab::OnBplayerSelect));
    Refresh();
}

void BplayerDecorTab::OnEnable() {
    // The choice is followed only while the tab is enabled, unlike the player event, which is
    // registered from Start to OnDestroy.
    Listen(true, NC::BPLAYER_CHOOSE_DECOR, DelegateNoti(this, &BplayerDecorTab::OnChooseDecor));
}

void BplayerDecorTab::OnDisable() {
    Listen(false, NC::BPLAYER_CHOOSE_DECOR, DelegateNoti(this, &BplayerDecorTab::OnChooseDecor));
}

void BplayerDecorTab::OnDestroy() {
    Listen(false, NC::BPLAYER_SELECT, DelegateNoti(this, &BplayerDecorTab::OnBplayerSelect));
}

void BplayerDecorTab::OnClick() {
    decor_bus::PlayButton();
    // The mark is not set here; it comes back through OnChooseDecor, which also clears it on the
    // other tabs.
    if (BplayerDecors* decors = BplayerDecors::instance.get()) decors->ClickDecorTab(decorType);
}

void BplayerDecorTab::Refresh() {
    if (selected) selected->SetActive(isSelected);
    if (title) title->color = isSelected ? TITLE_ON : TITLE_OFF;
}

void BplayerDecorTab::OnChooseDecor(const GenericDictionary& bag) {
    isSelected = static_cast<BplayerDressType>(bag.GetValueInt("type", 0)) == decorType;
    Refresh();
}

void BplayerDecorTab::OnBplayerSelect(const GenericDictionary&) {
    // With zero decal positions only the DECAL tab is deactivated; tabs of other types are
    // activated on each player change.
    gameObject()->SetActive(decorType != BplayerDressType::DECAL || decor_bus::DecalPositions() > 0);
}

void BplayerDecorTab::Reflect(engine::ClassBuilder<BplayerDecorTab>& c) {
    using T = BplayerDecorTab;
    c.base<engine::Component>()
        .field("decorType", &T::decorType)
        .field("selected", &T::selected)
        .field("title", &T::title)
        .field("isSelected", &T::isSelected)
        .field("bikeSelect", &T::bikeSelect)
        .method("OnClick", &T::OnClick)
        .method("Refresh", &T::Refresh);
}

}  // namespace swish
