/*
 * Makes the versus mode tabs act as a group in which one is selected, linked only by a
 * notification. Tapping an unlocked tab broadcasts its mode; each registered tab, the tapped one
 * included, compares that with its own mode and redraws. The matching tab saves the choice, which
 * StoredMode reads back. CreateTabs rebuilds the row from the TABS table but broadcasts nothing,
 * so it makes no selection itself.
 */
#include "src/gamevs/vs_modes.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/enums.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/gamevs/vs_lobby_util.h"
#include "src/progression/rank_row_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>

namespace swish {

namespace {
constexpr const char* kChooseMode = "vs_choose_mode";

}  // namespace

// ---- ButtonVsMode ----

void ButtonVsMode::Awake() {
    // OnDestroy must name the same key, object and method to undo this; otherwise the centre would
    // keep a delegate to a destroyed tab.
    NotificationCenter::getInstance().Register(kChooseMode, DelegateNoti(this, &ButtonVsMode::OnChooseMode));
}

void ButtonVsMode::OnDestroy() {
    NotificationCenter::getInstance().UnRegister(kChooseMode, DelegateNoti(this, &ButtonVsMode::OnChooseMode));
}

// Sets the identity only. The selected look and the lock appear with the next Refresh.
void ButtonVsMode::InitWithLevel(int32_t mode) {
    _mode = mode;
    if (textTitle) textTitle->text = UpperCase(OrvoGameConfig::vsModeName(mode));
    SetSpritePath(modeIcon.get(), Const::vsModeIconPath(mode));
}

void ButtonVsMode::Refresh() {
    SetShown(buttonImage.get(), !isSelected);
    SetShown(buttonImageSelect.get(), isSelected);
    // The button's target follows whichever image is visible, so its state effects are not applied
    // to the hidden one.
    if (button) button->targetGraphic = isSelected ? engine::Ref<engine::Graphic>(buttonImageSelect.get())
                                                   : engine::Ref<engine::Graphic>(buttonImage.get());
    const auto passed = static_cast<int64_t>(DataLevels::getInstance().items.size());
    // With a limit of 5, four entries in the level data keep the tab locked and five open it; a
    // limit of 0 never locks.
    isLocked = passed < levelLimit;
    SetShown(nodeLock.get(), isLocked);
    if (textTitle) textTitle->color = isLocked ? LOCKED_TITLE : engine::Color::white();
}

void ButtonVsMode::OnClick() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    // Uses the lock found by the last Refresh; levels passed since then count only after another
    // one.
    if (isLocked) {
        if (UIController* ui = UIController::instance.get())
            ui->ShowMsgDialog("Pass Mission " + std::to_string(levelLimit) + " to Unlock", 0);
        return;
    }
    GenericDictionary bag;
    bag.Add("mode", _mode);
    // Selection is not set here. This tab learns of it through its own OnChooseMode, like the
    // others.
    NotificationCenter::getInstance().Notify(kChooseMode, bag);
}

void ButtonVsMode::OnChooseMode(const GenericDictionary& param) {
    // A notification without "mode" reads as 0 and deselects each tab whose mode is not 0.
    const int32_t mode = param.GetValueInt("mode", 0);
    engine::Log::Info("ButtonVsMode.OnChooseMode {0}", mode);
    isSelected = mode == _mode;
    Refresh();
    // Only the matching tab writes, so the tabs being deselected cannot overwrite the saved
    // choice.
    if (isSelected) engine::PlayerPrefs::SetInt(Const::PREF_VS_MODE, _mode);
}

void ButtonVsMode::Reflect(engine::ClassBuilder<ButtonVsMode>& c) {
    using B = ButtonVsMode;
    c.base<engine::Component>()
        .field("textTitle", &B::textTitle)
        .field("_mode", &B::_mode)
        .field("modeIcon", &B::modeIcon)
        .field("isSelected", &B::isSelected)
        .field("button", &B::button)
        .field("buttonImage", &B::buttonImage)
        .field("buttonImageSelect", &B::buttonImageSelect)
        .field("nodeLock", &B::nodeLock)
        .field("levelLimit", &B::levelLimit)
        .field("isLocked", &B::isLocked)
        .method("InitWithLevel", &B::InitWithLevel)
        .method("Refresh", &B::Refresh)
        .method("OnClick", &B::OnClick);
}

// ---- VsModes ----

void VsModes::CreateTabs() {
    engine::Transform* root = rootNode ? rootNode->transform() : nullptr;
    if (!root || !tabTemplate) {
        engine::Log::Error("VsModes.CreateTabs needs rootNode and the tab template");
        return;
    }
    DestroyChildrenNow(root);
    for (const Tab& t : TABS) {
        engine::GameObject* go = engine::Instantiate(tabTemplate, root);
        if (!go) continue;
        go->transform()->SetLocalScale(engine::Vector3::one());
        auto* tab = go->GetComponent<ButtonVsMode>();
        // A copy without the component stays in the row but is not set up.
        if (!tab) continue;
        tab->InitWithLevel(t.mode);
        // Must be set before Refresh, which works out the lock from it.
        tab->levelLimit = t.levelLimit;
        tab->Refresh();
    }
}

int32_t VsModes::StoredMode() {
    // ARCADE is the answer until a choice has been saved.
    return engine::PlayerPrefs::GetInt(Const::PREF_VS_MODE, static_cast<int32_t>(VsMode::ARCADE));
}

void VsModes::Reflect(engine::ClassBuilder<VsModes>& c) {
    c.base<engine::Component>()
        .field("rootNode", &VsModes::rootNode)
        .field("tabTemplate", &VsModes::tabTemplate)
        .method("CreateTabs", &VsModes::CreateTabs)
        .staticMethod("StoredMode", &VsModes::StoredMode);
}

}  // namespace swish
