#pragma once
// PopupManager: the persistent popup stack. It opens popup templates by kind, keeps the open
// popups in a stack (last on top), shows the back blocker behind them and closes them. The
// scripts run their own popup module and get the manager's object, the popup parent and the
// blocker through InitLua. ScriptsPanelManager is the scripts' empty persistent panel manager.
#include "src/common/mono_singleton.h"
#include "src/common/popup.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <memory>
#include <vector>

namespace engine {
class Camera;
class CanvasScaler;
class EventTrigger;
}  // namespace engine

namespace swish {

class PopupManager : public MonoSingleton<PopupManager> {
public:
    bool IsActive = false;  // a popup is open
    std::shared_ptr<engine::Template> combineBackground;  // the shared backdrop (editor content)
    std::shared_ptr<engine::Template> popupListTemplate;  // made when no PopupList is set
    engine::Ref<PopupList> m_PopupList;
    PopupType CurrentPopupType = PopupType::PopupNone;
    engine::Ref<Popup> CurrentPopup;  // top of the stack
    engine::Ref<engine::Camera> PopupCamera;
    engine::Ref<engine::GameObject> ObjBackBlocking;
    // The blocker's pointer trigger: its first entry's first call is OnPressBlocker.
    engine::Ref<engine::EventTrigger> EventTriggerBackBlocking;
    engine::Ref<engine::GameObject> ParentPopupGroup;
    float blurFadeInTime = 1.5f, blurFadeOutTime = 1.5f;
    std::vector<engine::Ref<Popup>> listOpenedPopupObject;
    engine::Ref<engine::CanvasScaler> popupCanvasScaler;

    // Hands the scripts' PopupManager module (Init) this object, the popup parent and the blocker.
    void InitLua();
    // The popup of `type` on top of the stack (the same one when it is already on top); null
    // for a kind without a template or a template without a Popup.
    Popup* Open(PopupType type, bool enableBackCloseButton = false, Popup::Action actionCloseEvent = {},
                Popup::Action actionEvent = {}, Popup::Action actionNegativeEvent = {}, bool holdEventOK = false,
                bool holdEventNegative = false, bool isReserve = false, bool enableOverlapPopup = false,
                bool disableBackKey = false, bool enableBlocking = true);
    // Closes the top popup: hidden (DontDestroy) or destroyed; the next one comes back on top.
    void Close();
    // Closes every popup from the top down; with UseCloseEvent runs each one's close action.
    void CloseAllPopup(bool UseCloseEvent);
    bool IsOpendPopupObject(PopupType type) const;
    bool IsOpenPopupNow() const { return !listOpenedPopupObject.empty(); }
    void EnableBackCloseEvent() { SetBlockerPress(true); }
    void DisableBackCloseEvent() { SetBlockerPress(false); }
    // The blocker was pressed: the top popup closes when it allows closing by the blocker.
    void OnPressBlocker();
    void OnOffBackBlocker(bool on);
    engine::Transform* GetBackBlockingTransform() const;
    // Whether the blocker's press currently reaches OnPressBlocker.
    bool blockerPressEnabled() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<PopupManager>& c);

private:
    void SetBlockerPress(bool on);
    void ToggleCanvasScaler();
    void AddPopup(Popup* popup);
};

// The scripts' persistent panel manager: one instance kept across scene loads, nothing else.
class ScriptsPanelManager : public MonoSingleton<ScriptsPanelManager> {
public:
    void Awake() override;
    static void Reflect(engine::ClassBuilder<ScriptsPanelManager>& c);
};

}  // namespace swish
