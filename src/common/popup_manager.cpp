/*
 * Runs the popups as a stack: Open creates one from its template and makes it current, and Close
 * removes the top one and makes the one beneath current again. CurrentPopup, CurrentPopupType and
 * IsActive follow the top of listOpenedPopupObject and are reset together once it is empty. A
 * blocker object accompanies the stack, and its press listener is switched to suit whichever popup
 * is on top. The stack holds references that turn empty when a popup is destroyed elsewhere, so
 * entries are tested before use. ScriptsPanelManager is a plain singleton kept across scene loads
 * in the same way.
 */
#include "src/common/popup_manager.h"

#include "src/common/game_links.h"

#include "engine/core/guard.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_trigger.h"
#include "engine/view/camera.h"

#include <algorithm>

namespace swish {

void PopupManager::Awake() {
    MonoSingleton<PopupManager>::Awake();
    // The root is kept rather than this object alone, so the whole hierarchy the manager sits in
    // survives a scene load.
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void PopupManager::OnDestroy() {
    // A later instance may have replaced this one in the cache; clearing only its own entry leaves
    // the newer one reachable.
    if (_instance.get() == this) _instance = nullptr;
}

void PopupManager::Start() {
    // A list assigned beforehand wins; the template is used only when there is none. Without
    // either, Open has no templates and returns null.
    if (!m_PopupList && popupListTemplate) {
        if (engine::GameObject* go = engine::Instantiate(popupListTemplate, transform()))
            m_PopupList = go->GetComponent<PopupList>();
    }
    OnOffBackBlocker(false);
}

void PopupManager::InitLua() {
    engine::Log::Info("PopupManager.InitLua");
    // The script side receives the manager's object, the popup parent and the blocker, in that
    // order.
    GameLinks::CallLua("PopupManager", "Init",
                       {engine::Value(static_cast<engine::Object*>(gameObject())),
                        engine::Value(static_cast<engine::Object*>(ParentPopupGroup.get())),
                        engine::Value(static_cast<engine::Object*>(ObjBackBlocking.get()))});
}

void PopupManager::ToggleCanvasScaler() {
    if (engine::CanvasScaler* s = popupCanvasScaler.get()) {
        // Off and on again within one call, so the scaler ends up enabled whatever its state was
        // before.
        s->SetEnabled(false);
        s->SetEnabled(true);
    }
}

void PopupManager::AddPopup(Popup* popup) {
    if (engine::GameObject* parent = ParentPopupGroup.get()) popup->transform()->SetParent(parent->transform(), false);
    // Reset after the parent is set, so the popup sits at the group's origin and not at an offset
    // from its template.
    popup->transform()->SetLocalPosition(engine::Vector3::zero());
    if (popup->EnableOverlapPopup) {
        // Moves the blocker to just behind the new popup so that it covers the older ones. With
        // siblings blocker 0, old popup 1 and new popup 2, the blocker goes to index 1 and the old
        // popup drops to 0. The max keeps a popup at index 0 from asking for -1.
        if (engine::GameObject* blocker = ObjBackBlocking.get())
            blocker->transform()->SetSiblingIndex(std::max(0, popup->transform()->GetSiblingIndex() - 1));
    }
}

Popup* PopupManager::Open(PopupType type, bool enableBackCloseButton, Popup::Action actionCloseEvent,
                          Popup::Action actionEvent, Popup::Action actionNegativeEvent, bool holdEventOK,
                          bool holdEventNegative, bool /*isReserve*/, bool enableOverlapPopup, bool disableBackKey,
                          bool enableBlocking) {
    // Asking for the kind already on top returns the existing popup, and the actions and flags
    // passed this time are dropped. A kind lower in the stack is not caught here and is opened a
    // second time.
    if (type == CurrentPopupType && CurrentPopup) return CurrentPopup.get();
    std::shared_ptr<engine::Template> t = m_PopupList ? m_PopupList->GetPopup(type) : nullptr;
    if (!t) {
        engine::Log::Warn("PopupManager.Open no template for popup type {0}", static_cast<int32_t>(type));
        return nullptr;
    }
    engine::GameObject* go = engine::Instantiate(t);
    if (!go) return nullptr;
    // A template may have been stored inactive.
    if (!go->activeSelf()) go->SetActive(true);
    Popup* popup = go->GetComponent<Popup>();
    ToggleCanvasScaler();
    if (!popup) {
        engine::Log::Error("PopupManager.Open template {0} has no Popup", go->name());
        return nullptr;
    }
    popup->DisableBackKey = disableBackKey;
    // Must be set before AddPopup, which reads it to decide where the blocker goes.
    popup->EnableOverlapPopup = enableOverlapPopup;
    AddPopup(popup);
    popup->Open(type, std::move(actionEvent), std::move(actionNegativeEvent), std::move(actionCloseEvent), holdEventOK,
                holdEventNegative);
    // Pushed only after the checks that can return null, so a failed Open leaves the stack and the
    // current popup as they were.
    listOpenedPopupObject.emplace_back(popup);
    IsActive = true;
    popup->enableBackBlockingClose = enableBackCloseButton;
    CurrentPopup = popup;
    // Read back from the popup instead of from the argument, so an override of Popup::Open that
    // stores another kind is respected.
    CurrentPopupType = popup->m_PopupType;
    popup->SoundPlayShow();
    SetBlockerPress(popup->enableBackBlockingClose);
    // False leaves the blocker as it is; it does not hide one already shown for a popup beneath.
    if (enableBlocking) OnOffBackBlocker(true);
    return popup;
}

// Closes the top popup without running its eventClose; the callers that want that action run it
// themselves. With A below B, the first call hides B and makes A current, and the second empties
// the stack and resets the state.
void PopupManager::Close() {
    if (Popup* popup = CurrentPopup.get()) {
        if (popup->EnableOverlapPopup) {
            // Undoes the move made in AddPopup, so the blocker lies behind the popups that remain.
            if (engine::GameObject* blocker = ObjBackBlocking.get()) blocker->transform()->SetAsFirstSibling();
        }
        popup->SoundPlayHide();
        if (popup->DontDestroy) {
            popup->gameObject()->SetActive(false);
        } else {
            // Hidden now, freed at the end of the frame: the popup's own button handler is
            // still running and reads its copied actions after this returns.
            popup->gameObject()->SetActive(false);
            engine::Destroy(popup->gameObject());
        }
    }
    // Done even when CurrentPopup is already empty: the top popup was then destroyed elsewhere,
    // and its dead entry still has to go.
    if (!listOpenedPopupObject.empty()) listOpenedPopupObject.pop_back();
    // Entries freed by others are dropped rather than brought back.
    while (!listOpenedPopupObject.empty() && !listOpenedPopupObject.back()) listOpenedPopupObject.pop_back();
    if (!listOpenedPopupObject.empty()) {
        Popup* top = listOpenedPopupObject.back().get();
        // The popup beneath may have been deactivated while it was covered. IsActive and the
        // blocker's visibility stay as they are, since a popup is still open.
        top->gameObject()->SetActive(true);
        CurrentPopup = top;
        CurrentPopupType = top->m_PopupType;
        ToggleCanvasScaler();
        SetBlockerPress(top->enableBackBlockingClose);
        return;
    }
    IsActive = false;
    OnOffBackBlocker(false);
    CurrentPopupType = PopupType::PopupNone;
    CurrentPopup = nullptr;
}

void PopupManager::CloseAllPopup(bool UseCloseEvent) {
    while (!listOpenedPopupObject.empty()) {
        // The list is read afresh each round, so a popup opened by one of the close actions is
        // closed by this loop too.
        engine::Ref<Popup> popup = listOpenedPopupObject.back();
        // The close action is taken before Close frees the popup.
        Popup::Action close = popup ? popup->eventClose : Popup::Action{};
        const std::size_t before = listOpenedPopupObject.size();
        engine::Guard("PopupManager", "CloseAllPopup", [&] { Close(); });
        // Each round must take at least one entry off. If Close stopped before its own pop, the
        // size is unchanged and the entry is removed here, so the same popup is not tried forever.
        if (listOpenedPopupObject.size() >= before) listOpenedPopupObject.pop_back();  // Close failed midway
        // Runs after the popup has left the stack, as in Popup::OnEventClose.
        if (UseCloseEvent && close) engine::Guard("PopupManager", "CloseAllPopup", close);
    }
    listOpenedPopupObject.clear();
    // Repeated here although Close resets the same state, because the loop may not have run at all
    // or its last Close may have stopped early.
    OnOffBackBlocker(false);
    IsActive = false;
    CurrentPopup = nullptr;
    CurrentPopupType = PopupType::PopupNone;
}

bool PopupManager::IsOpendPopupObject(PopupType type) const {
    // Searches the whole stack, not just the top, and passes over entries whose popup is gone.
    return std::any_of(listOpenedPopupObject.begin(), listOpenedPopupObject.end(),
                       [type](const engine::Ref<Popup>& p) { return p && p->m_PopupType == type; });
}

void PopupManager::SetBlockerPress(bool on) {
    engine::EventTrigger* trigger = EventTriggerBackBlocking.get();
    if (!trigger || trigger->triggers.empty()) return;
    // Switches listener 0 of the first trigger only, so the press handler has to be set up in that
    // place. The blocker stays visible and keeps its other listeners.
    trigger->triggers.front().callback.SetPersistentListenerState(0, on);
}

bool PopupManager::blockerPressEnabled() const {
    engine::EventTrigger* trigger = EventTriggerBackBlocking.get();
    if (!trigger || trigger->triggers.empty()) return false;
    return trigger->triggers.front().callback.GetPersistentListenerState(0);
}

void PopupManager::OnPressBlocker() {
    Popup* top = CurrentPopup.get();
    // Goes through OnEventClose rather than Close, so a press on the blocker also runs the popup's
    // close action.
    if (top && top->UseClosingByBlocker) top->OnEventClose();
}

void PopupManager::OnOffBackBlocker(bool on) {
    if (engine::GameObject* blocker = ObjBackBlocking.get()) blocker->SetActive(on);
}

engine::Transform* PopupManager::GetBackBlockingTransform() const {
    engine::GameObject* blocker = ObjBackBlocking.get();
    return blocker ? blocker->transform() : nullptr;
}

void PopupManager::Reflect(engine::ClassBuilder<PopupManager>& c) {
    using M = PopupManager;
    // The registered Open takes just the kind; the remaining arguments keep their defaults, so it
    // passes no actions of its own.
    c.base<engine::Component>()
        .staticMethod("Instance", +[]() { return M::Instance(); })
        .field("IsActive", &M::IsActive)
        .field("combineBackground", &M::combineBackground)
        .field("popupListTemplate", &M::popupListTemplate)
        .field("m_PopupList", &M::m_PopupList)
        .field("CurrentPopupType", &M::CurrentPopupType)
        .field("CurrentPopup", &M::CurrentPopup)
        .field("PopupCamera", &M::PopupCamera)
        .field("ObjBackBlocking", &M::ObjBackBlocking)
        .field("EventTriggerBackBlocking", &M::EventTriggerBackBlocking)
        .field("ParentPopupGroup", &M::ParentPopupGroup)
        .field("blurFadeInTime", &M::blurFadeInTime)
        .field("blurFadeOutTime", &M::blurFadeOutTime)
        .field("popupCanvasScaler", &M::popupCanvasScaler)
        .method("InitLua", &M::InitLua)
        .method("Open", +[](M* m, PopupType type) { return m->Open(type); })
        .method("Close", &M::Close)
        .method("CloseAllPopup", &M::CloseAllPopup)
        .method("IsOpendPopupObject", &M::IsOpendPopupObject)
        .method("IsOpenPopupNow", &M::IsOpenPopupNow)
        .method("EnableBackCloseEvent", &M::EnableBackCloseEvent)
        .method("DisableBackCloseEvent", &M::DisableBackCloseEvent)
        .method("OnPressBlocker", &M::OnPressBlocker)
        .method("OnOffBackBlocker", &M::OnOffBackBlocker);
}

void ScriptsPanelManager::Awake() {
    // The base call caches this instance first; overriding without it would leave Instance to
    // search the scenes.
    MonoSingleton<ScriptsPanelManager>::Awake();
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void ScriptsPanelManager::Reflect(engine::ClassBuilder<ScriptsPanelManager>& c) {
    c.base<engine::Component>();
}

}  // namespace swish
