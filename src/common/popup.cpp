/*
 * Holds the behaviour common to popups and the lookup from popup kind to template. Popup::Open
 * only stores the kind, actions and hold flags; PopupManager creates the object, places it and
 * stacks it. Each button handler copies its action, has PopupManager close the top popup unless
 * held, and then runs the copy, so an action that opens another popup finds this one already off
 * the stack. PopupList builds its map in Awake, and before that GetPopup finds nothing.
 */
#include "src/common/popup.h"

#include "src/common/popup_manager.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"

namespace swish {

void RegisterPopupTypeEnum() {
    // The names come from the same list macro as the enum, so a kind added there is registered
    // too, PopupNone and Max included.
    engine::RegisterEnum<PopupType>("PopupType", {
#define SWISH_POPUP_NAME(name, value) {#name, PopupType::name},
                                                     SWISH_POPUP_TYPES(SWISH_POPUP_NAME)
#undef SWISH_POPUP_NAME
                                                 });
}

void Popup::Open(PopupType popupType, Action actionEvent, Action actionNegativeEvent, Action actionCloseEvent,
                 bool holdOK, bool holdNegative) {
    // Every stored action and flag is overwritten, so nothing from an earlier opening of a kept
    // popup carries over.
    m_PopupType = popupType;
    eventOK = std::move(actionEvent);
    eventNegative = std::move(actionNegativeEvent);
    eventClose = std::move(actionCloseEvent);
    holdEventOK = holdOK;
    holdEventNegative = holdNegative;
}

// Closing may free this popup at the end of the frame: what runs after Close is copied first.
void Popup::OnEventOK() {
    Action ok = eventOK;
    const std::string name = gameObject()->name();
    // Close works on the manager's current popup, not on this object, so the handler relies on
    // this popup being the top one. When held, the popup stays until something else closes it.
    if (!holdEventOK) PopupManager::Instance()->Close();
    // Calling an empty std::function throws, so a popup opened without an action just closes.
    if (ok) {
        ok();
        engine::Log::Info("Popup.OnEventOK {0}", name);
    }
}

void Popup::OnEventNegative() {
    Action negative = eventNegative;
    if (!holdEventNegative) PopupManager::Instance()->Close();
    if (negative) negative();
}

void Popup::OnEventClose() {
    engine::Log::Info("Popup.OnEventClose {0}", gameObject()->name());
    // There is no hold flag for closing: the popup goes first in every case, then its action runs.
    Action close = eventClose;
    PopupManager::Instance()->Close();
    if (close) close();
}

void Popup::TweenScaleObject(engine::GameObject* obj, float duration, float delay) {
    if (!obj) return;
    // try_emplace stores the scale only on the first call for an object. If a second call comes
    // while a tween has it at 0.4 of its size, the target is still the full scale recorded at
    // first.
    auto [it, first] = dicTweeningBaseScale.try_emplace(obj->GetInstanceID(), obj->transform()->localScale());
    const engine::Vector3 target = it->second;
    // Set at once rather than when the tween starts, so the object stays invisible during the
    // delay. A delay of 0.1 becomes 0.3 seconds when the open effect is on.
    obj->transform()->SetLocalScale(engine::Vector3::zero());
    engine::Tween::Scale(obj->transform(), target, duration)
        .SetEase(engine::Ease::OutBack)
        .SetDelay(delay + (ShowOpenCloseTweenEffect ? 0.2f : 0.f));
}

void Popup::Reflect(engine::ClassBuilder<Popup>& c) {
    using P = Popup;
    // The handler lambdas call through the Popup pointer, so a subclass's override of a virtual
    // handler is the one that runs.
    c.base<engine::Component>()
        .field("CloseTweeningButtons", &P::CloseTweeningButtons)
        .field("DefaultTweeningButtons", &P::DefaultTweeningButtons)
        .field("DoBackBlur", &P::DoBackBlur)
        .field("UseClosingByBlocker", &P::UseClosingByBlocker)
        .field("DontDestroy", &P::DontDestroy)
        .field("enableBackBlockingClose", &P::enableBackBlockingClose)
        .field("EnableOverlapPopup", &P::EnableOverlapPopup)
        .field("holdEventNegative", &P::holdEventNegative)
        .field("holdEventOK", &P::holdEventOK)
        .field("layoutObjects", &P::layoutObjects)
        .field("ListTweenObjects", &P::ListTweenObjects)
        .field("listTweenObjectsDelay", &P::listTweenObjectsDelay)
        .field("m_PopupType", &P::m_PopupType)
        .field("orgScale", &P::orgScale)
        .field("ShowOpenCloseTweenEffect", &P::ShowOpenCloseTweenEffect)
        .field("totalListDelay", &P::totalListDelay)
        .field("tweeningMaxDelay", &P::tweeningMaxDelay)
        .field("tweenTimeToOpen", &P::tweenTimeToOpen)
        .field("DisableBackKey", &P::DisableBackKey)
        .method("OnEventOK", +[](P* p) { p->OnEventOK(); })
        .method("OnEventNegative", +[](P* p) { p->OnEventNegative(); })
        .method("OnEventClose", +[](P* p) { p->OnEventClose(); })
        .method("TweenScaleObject", +[](P* p, engine::GameObject* o, float d, float delay) { p->TweenScaleObject(o, d, delay); });
}

void PopupList::Awake() {
    dicPopupList.clear();
    // Only indexes present in both lists are paired: five templates and four kinds give four
    // entries and one logged error.
    const std::size_t n = std::min(listPopupObject.size(), listPopupType.size());
    if (listPopupObject.size() != listPopupType.size())
        engine::Log::Error("PopupList.Awake {0} templates for {1} popup types", listPopupObject.size(),
                           listPopupType.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!dicPopupList.emplace(listPopupType[i], listPopupObject[i]).second)
            engine::Log::Error("PopupList.Awake popup type {0} is listed twice", static_cast<int32_t>(listPopupType[i]));
    }
}

std::shared_ptr<engine::Template> PopupList::GetPopup(PopupType type) const {
    auto it = dicPopupList.find(type);
    // Null stands for a kind that is not listed; PopupManager::Open then logs a warning and
    // returns null.
    return it == dicPopupList.end() ? nullptr : it->second;
}

void PopupList::Reflect(engine::ClassBuilder<PopupList>& c) {
    c.base<engine::Component>()
        .field("listPopupObject", &PopupList::listPopupObject)
        .field("listPopupType", &PopupList::listPopupType);
}

}  // namespace swish
