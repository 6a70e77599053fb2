/*
 * Runs the profile panel: avatar grid, picture, nickname editing and the upload on closing. Avatar
 * choices arrive as AVATAR_USE notifications, heard only while the panel is enabled; names arrive
 * from the input field through ConfirmChangeNickname. Both paths set changedProfile, which Close
 * reads to decide whether to take a snapshot. Ending an edit and cancelling it meet in
 * editNameCancelled, read by a routine at the end of the frame. Close itself does not hide the
 * panel.
 */
#include "src/main/panel_settings.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"
#include "src/main/avatar_grid_item.h"
#include "src/main/nickname_rules.h"
#include "src/network/profile_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/view/sprite.h"

#include <string>

namespace swish {

namespace {
// An unset reference is skipped, so a scene may leave out a node.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
// Switches the text component alone; its object stays as it is.
void Enable(const engine::Ref<engine::Text>& text, bool on) {
    if (text) text->SetEnabled(on);
}
}  // namespace

// ---- opening ----

void PanelSettings::OnEnable() {
    engine::Log::Info("PanelSettings.OnEnable");
    // Each enabling starts with nothing to upload, whatever happened during the one before.
    changedProfile = false;
    NotificationCenter::getInstance().Register(NotificationCenter::AVATAR_USE,
                                               DelegateNoti(this, &PanelSettings::NotifyAvatarUse));
}

void PanelSettings::OnDisable() {
    // Names the same object and method as the registration in OnEnable; the two have to stay a
    // pair.
    NotificationCenter::getInstance().UnRegister(NotificationCenter::AVATAR_USE,
                                                 DelegateNoti(this, &PanelSettings::NotifyAvatarUse));
}

void PanelSettings::Start() {
    BuildAvatarGrid();
    ShowProfilePicture(DataPlayer::getInstance().Avatar());
    // The panel opens in the shown state, so the editing controls and both texts are switched off
    // here whatever the scene has set.
    Show(editNicknameNode, false);
    Enable(nicknameInvalid, false);
    Enable(nicknameRules, false);
}

void PanelSettings::BuildAvatarGrid() {
    // Clearing comes before the checks and the filling, so a second build replaces the cells
    // instead of adding to them.
    CommonUtil::removeAllChildren(avatarsScrollView.get());
    const OrvoGameConfig* config = OrvoGameConfig::instance.get();
    if (!config || !avatarsScrollView || !avatarCellTemplate) {
        engine::Log::Error("PanelSettings.BuildAvatarGrid needs the configuration, the grid and the cell template");
        return;
    }
    for (const auto& [id, row] : config->avatarsCfg) {
        engine::GameObject* cell = engine::Instantiate(avatarCellTemplate, avatarsScrollView->transform());
        if (!cell) continue;
        cell->SetName("AvatarCell_" + std::to_string(id));  // a path of its own per avatar
        if (auto* item = cell->GetComponent<AvatarGridItem>()) item->initGrid(id);
        engine::Transform* t = cell->transform();
        t->SetLocalScale(engine::Vector3::one());
        engine::Vector3 p = t->localPosition();
        // Keeps the x and y the cell already has and only flattens its depth to 0.
        t->SetLocalPosition({p.x, p.y, 0});
    }
}

void PanelSettings::ShowProfilePicture(int32_t avatarId) {
    const OrvoGameConfig* config = OrvoGameConfig::instance.get();
    if (!imageProfile || !config || !config->GetAvatarCfg(avatarId)) return;
    imageProfile->overrideSprite = engine::Resources::Load<engine::Sprite>(AvatarGridItem::SpritePath(avatarId));
}

void PanelSettings::NotifyAvatarUse(const GenericDictionary& param) {
    // Set for every notification, even when the chosen avatar is the one already shown. A
    // notification without "id" counts as avatar 0, whose picture appears only if the table has
    // that row.
    changedProfile = true;
    ShowProfilePicture(param.GetValueInt("id", 0));
}

void PanelSettings::TouchChangeAvatar() {
    if (avatarsNode) avatarsNode->SetActive(!avatarsNode->activeInHierarchy());
}

// ---- nickname ----

void PanelSettings::TouchChangeNickname() {
    editNameCancelled = false;  // a press of cancel belongs to the edit it ended
    Show(nicknameDisplay, false);
    Show(levelNode, false);
    Enable(nicknameRules, true);
    Show(editNicknameNode, true);
    // Reloads the stored name, so text left over from a cancelled or refused edit does not come
    // back.
    if (inputNickname) inputNickname->SetText(DataPlayer::getInstance().Uname());
}

void PanelSettings::EndEditName() {
    // The cancel button's pointer-down comes after this in the same frame.
    StartRoutine(ConfirmAtEndOfFrame());
}

// Waits until every handler of this frame has run, so a cancel pressed in the same frame is known
// before the name is stored. The flag is cleared afterwards, so one cancel suppresses one
// confirmation.
engine::Routine PanelSettings::ConfirmAtEndOfFrame() {
    co_await engine::WaitEndOfFrame();
    if (!editNameCancelled) ConfirmChangeNickname();
    editNameCancelled = false;
}

// Checks the trimmed text and, when it is valid, stores it, leaves editing and tells the
// listeners, in that order.
void PanelSettings::ConfirmChangeNickname() {
    const std::string name = NicknameRules::Trim(inputNickname ? inputNickname->text() : std::string());
    if (!NicknameRules::Valid(name)) {
        engine::Log::Info("PanelSettings.ConfirmChangeNickname refused: {0} UTF-16 units", NicknameRules::Utf16Units(name));
        // Returns without LeaveEditing: the field keeps its text for correction, and the hint
        // stays on until the edit is left.
        Enable(nicknameInvalid, true);
        return;
    }
    engine::Log::Info("PanelSettings.ConfirmChangeNickname {0}", name);
    // The name is not compared with the stored one, so confirming an unchanged name also leads to
    // an upload.
    changedProfile = true;
    DataPlayer::getInstance().setUname(name);
    LeaveEditing();
    // Sent last, so a listener that reads DataPlayer gets the new name.
    NotificationCenter::getInstance().Notify(NotificationCenter::CHANGE_NICKNAME);
}

void PanelSettings::TouchCancelNickname() {
    // Read by ConfirmAtEndOfFrame. If no routine is waiting, the flag stays up until the next
    // TouchChangeNickname lowers it.
    editNameCancelled = true;
    LeaveEditing();
}

void PanelSettings::LeaveEditing() {
    Enable(nicknameInvalid, false);
    Show(editNicknameNode, false);
    Show(nicknameDisplay, true);
    Show(levelNode, true);
    // Opens the avatar area even if TouchChangeAvatar had folded it away before the edit.
    Show(avatarsNode, true);
}

void PanelSettings::ChangeAvatar(int32_t) {
    if (inputNickname) inputNickname->SetText(DataPlayer::getInstance().Uname());
}

void PanelSettings::Close() {
    engine::Log::Info("PanelSettings.Close changed={0}", changedProfile);
    // The flag is not lowered here but in OnEnable, so closing twice within one enabling takes two
    // snapshots.
    if (!changedProfile) return;
    if (ProfileController* profile = ProfileController::instance.get()) profile->DoSnapshot();
    else engine::Log::Error("PanelSettings.Close no ProfileController: the profile is not uploaded");
}

void PanelSettings::Reflect(engine::ClassBuilder<PanelSettings>& c) {
    using P = PanelSettings;
    c.base<engine::Component>()
        .field("imageProfile", &P::imageProfile)
        .field("nicknameDisplay", &P::nicknameDisplay)
        .field("inputNickname", &P::inputNickname)
        .field("nicknameInvalid", &P::nicknameInvalid)
        .field("nicknameRules", &P::nicknameRules)
        .field("avatarsNode", &P::avatarsNode)
        .field("levelNode", &P::levelNode)
        .field("editNicknameNode", &P::editNicknameNode)
        .field("avatarsScrollView", &P::avatarsScrollView)
        .field("avatarCellTemplate", &P::avatarCellTemplate)
        .field("changedProfile", &P::changedProfile)
        .field("editNameCancelled", &P::editNameCancelled)
        .method("TouchChangeAvatar", &P::TouchChangeAvatar)
        .method("TouchChangeNickname", &P::TouchChangeNickname)
        .method("EndEditName", &P::EndEditName)
        .method("ConfirmChangeNickname", &P::ConfirmChangeNickname)
        .method("TouchCancelNickname", &P::TouchCancelNickname)
        .method("Close", &P::Close)
        .method("ChangeAvatar", &P::ChangeAvatar);
}

}  // namespace swish
