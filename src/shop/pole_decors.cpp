/*
 * Decides which kind of decor the page shows for the selected pole and keeps the tabs in step with
 * it. PoleDecors answers POLE_SELECT, falling back to COLOR or NONE where the current kind does
 * not fit the pole, and posts the kind as POLE_CHOOSE_DECOR; the strip, its tabs, the paint list
 * and the decal pager act on that post. A tap goes from PoleDecorTab to PoleDecors::ClickDecorTab
 * and comes back to the tab as the same notice.
 */
#include "src/shop/pole_decors.h"

#include "src/config/const.h"
#include "src/data/data_dress.h"
#include "src/progression/rank_row_util.h"
#include "src/shop/pole_config.h"
#include "src/shop/shop_bus.h"
#include "src/shop/shop_poles.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/ui/graphic.h"

namespace swish {

// Also false while there is no page, model or config, so the decal tab hides in those cases too.
bool ShowcaseHasDecals() {
    ShopPoles* page = ShopPoles::WithModel();
    PoleConfig* cfg = page ? page->CurrentPoleConfig() : nullptr;
    return cfg && !cfg->decals.empty();
}

namespace {
int32_t TypeOf(const GenericDictionary& bag) { return bag.GetValueInt("type", 0); }
}  // namespace

// ---- PoleDecors --------------------------------------------------------------------------------

void PoleDecors::SelectDecor(PoleDressType type) {
    selectedDecorType = type;
    shop::Post(NotificationCenter::POLE_CHOOSE_DECOR, {{"type", static_cast<int32_t>(type)}});
}

void PoleDecors::ClickDecorTab(PoleDressType type) {
    if (PoleDecors* page = instance.get()) page->selectedDecorType = type;
    engine::PlayerPrefs::SetInt(Const::PREF_POLE_DECOR, static_cast<int>(type));
    SelectDecor(type);
}

// Posts just when it has to change DECAL to COLOR; COLOR and NONE stay selected without a new
// notice.
void PoleDecors::ChooseColorIfAbsent() {
    if (selectedDecorType == PoleDressType::DECAL && !ShowcaseHasDecals()) SelectDecor(PoleDressType::COLOR);
}

// Reads the page's selection instead of the notice. Without a page, or for a pole not owned, it
// posts NONE, which hides the decal pager and leaves the paint list visible.
void PoleDecors::OnPoleSelect(const GenericDictionary&) {
    ShopPoles* page = ShopPoles::instance.get();
    if (page && DataDress::getInstance().HasPole(page->SelectedPoleId())) ChooseColorIfAbsent();
    else SelectDecor(PoleDressType::NONE);
}

void PoleDecors::OnEnable() {
    // The listener is released in OnDestroy, not on disabling, so the flag keeps a second enabling
    // from registering it twice.
    if (listening_) return;
    listening_ = true;
    shop::Listen(true, NotificationCenter::POLE_SELECT, DelegateNoti(this, &PoleDecors::OnPoleSelect));
}

void PoleDecors::Start() {
    instance = this;
    selectedDecorType = PoleDressType::NONE;
    // The page opens on COLOR whatever PREF_POLE_DECOR holds.
    SelectDecor(PoleDressType::COLOR);
}

void PoleDecors::OnDestroy() {
    shop::Listen(false, NotificationCenter::POLE_SELECT, DelegateNoti(this, &PoleDecors::OnPoleSelect));
    // If another page has since become the instance, it must stay registered.
    if (instance.get() == this) instance = nullptr;
}

void PoleDecors::Reflect(engine::ClassBuilder<PoleDecors>& c) {
    c.base<engine::Component>()
        .field("selectedDecorType", &PoleDecors::selectedDecorType)
        .staticField("instance", &PoleDecors::instance)
        .method("SelectDecor", &PoleDecors::SelectDecor)
        .method("ClickDecorTab", &PoleDecors::ClickDecorTab)
        .method("ChooseColorIfAbsent", &PoleDecors::ChooseColorIfAbsent);
}

// ---- PoleDecorTabs -----------------------------------------------------------------------------

void PoleDecorTabs::OnChooseDecor(const GenericDictionary& bag) {
    const auto type = static_cast<PoleDressType>(TypeOf(bag));
    // Starting from COLOR, another COLOR sets NONE and closes the strip; one more COLOR then
    // differs from NONE and is stored as a new choice.
    if (type == selectedDecorType) {
        selectedDecorType = PoleDressType::NONE;
        gameObject()->SetActive(false);  // choosing the kind already shown closes the strip
        return;
    }
    selectedDecorType = type;
    engine::PlayerPrefs::SetInt(Const::PREF_POLE_DECOR, static_cast<int>(type));
}

// Listens from Start to OnDestroy, so the strip goes on tracking the kind after it has deactivated
// itself.
void PoleDecorTabs::Start() {
    shop::Listen(true, NotificationCenter::POLE_CHOOSE_DECOR, DelegateNoti(this, &PoleDecorTabs::OnChooseDecor));
}

void PoleDecorTabs::OnDestroy() {
    shop::Listen(false, NotificationCenter::POLE_CHOOSE_DECOR, DelegateNoti(this, &PoleDecorTabs::OnChooseDecor));
}

void PoleDecorTabs::Reflect(engine::ClassBuilder<PoleDecorTabs>& c) {
    c.base<engine::Component>().field("selectedDecorType", &PoleDecorTabs::selectedDecorType);
}

// ---- PoleDecorTab ------------------------------------------------------------------------------

void PoleDecorTab::Apply() {
    SetShown(selected.get(), isSelected);
    if (title) title->SetEnabled(isSelected);
}

void PoleDecorTab::OnChooseDecor(const GenericDictionary& bag) {
    isSelected = TypeOf(bag) == static_cast<int32_t>(decorType);
    Apply();
}

// Tabs other than DECAL stay shown. The listener outlives deactivation, which lets a hidden decal
// tab come back for the next pole with decals.
void PoleDecorTab::OnPoleSelect(const GenericDictionary&) {
    SetShown(gameObject(), decorType != PoleDressType::DECAL || ShowcaseHasDecals());
}

void PoleDecorTab::OnClick() {
    if (PoleDecors* page = PoleDecors::instance.get()) page->ClickDecorTab(decorType);
    shop::ClickSound();
}

void PoleDecorTab::Start() {
    Apply();
    shop::Listen(true, NotificationCenter::POLE_CHOOSE_DECOR, DelegateNoti(this, &PoleDecorTab::OnChooseDecor));
    shop::Listen(true, NotificationCenter::POLE_SELECT, DelegateNoti(this, &PoleDecorTab::OnPoleSelect));
}

void PoleDecorTab::OnDestroy() {
    shop::Listen(false, NotificationCenter::POLE_CHOOSE_DECOR, DelegateNoti(this, &PoleDecorTab::OnChooseDecor));
    shop::Listen(false, NotificationCenter::POLE_SELECT, DelegateNoti(this, &PoleDecorTab::OnPoleSelect));
}

void PoleDecorTab::Reflect(engine::ClassBuilder<PoleDecorTab>& c) {
    c.base<engine::Component>()
        .field("decorType", &PoleDecorTab::decorType)
        .field("selected", &PoleDecorTab::selected)
        .field("title", &PoleDecorTab::title)
        .field("isSelected", &PoleDecorTab::isSelected)
        .method("OnClick", &PoleDecorTab::OnClick);
}

}  // namespace swish
