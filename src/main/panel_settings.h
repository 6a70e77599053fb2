#pragma once
// PanelSettings: the profile panel of the settings screen. It shows the player's avatar
// picture, nickname and level, builds the avatar grid (a cell per row of "Config/AvatarsData",
// in table order), edits the nickname and, when the panel is closed after a change of name or
// avatar within this enabling, uploads the profile (ProfileController's snapshot).
//
// Nickname editing has two states: shown (name, level and avatars visible) and editing (the
// edit controls visible, the rules on). A valid confirmation or the cancel button leaves editing;
// an invalid one (NicknameRules) stays in it with the hint on. The input field's end of edit
// confirms too, unless the cancel button was pressed. The engine ends an edit at the press on any
// other object, before that object's pointer-down, so the cancel button raises its flag on
// pointer down (an EventTrigger) and the end of edit confirms at the end of that frame.
// Main thread only; the scene binds the buttons and the field.
#include "src/common/generic_dictionary.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <memory>

namespace engine {
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

namespace swish {

class PanelSettings : public engine::Component {
public:
    engine::Ref<engine::Image> imageProfile;            // the avatar picture
    engine::Ref<engine::GameObject> nicknameDisplay;    // the nickname as shown
    engine::Ref<engine::InputField> inputNickname;
    engine::Ref<engine::Text> nicknameInvalid;          // the invalid-name hint
    engine::Ref<engine::Text> nicknameRules;            // the naming rules
    engine::Ref<engine::GameObject> avatarsNode;        // the avatar grid area
    engine::Ref<engine::GameObject> levelNode;          // the level display
    engine::Ref<engine::GameObject> editNicknameNode;   // the editing controls
    engine::Ref<engine::GameObject> avatarsScrollView;  // parent of the avatar cells
    std::shared_ptr<engine::Template> avatarCellTemplate;  // root: AvatarGridItem
    bool changedProfile = false;     // a name or avatar changed since the panel was enabled
    bool editNameCancelled = false;  // the cancel button was pressed during this edit

    void TouchChangeAvatar();
    void TouchChangeNickname();
    void EndEditName();
    void ConfirmChangeNickname();
    void TouchCancelNickname();
    void Close();
    // Puts the stored nickname into the input field (the argument is not used).
    void ChangeAvatar(int32_t aId);
    void NotifyAvatarUse(const GenericDictionary& param);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<PanelSettings>& c);

private:
    void BuildAvatarGrid();
    // Shows the avatar's picture when the table has the id; otherwise leaves it.
    void ShowProfilePicture(int32_t avatarId);
    void LeaveEditing();
    engine::Routine ConfirmAtEndOfFrame();
};

}  // namespace swish
