/*
 * Exposes the common module's classes to the engine's meta registry and lets scripts exchange data
 * bags with native code. A script fills a bag from New or passes a table, and Notify hands either
 * one to the notification center as a GenericDictionary. Bags from New belong to a pool held as a
 * runtime service, which the hook set by InstallCommonModule empties at the end of the frame.
 * RegisterCommonTypes registers the classes in an order that puts shared types before the
 * components using them.
 */
#include "src/common/register.h"

#include "src/common/common_util.h"
#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/popup.h"
#include "src/common/popup_manager.h"
#include "src/common/sound_controller.h"
#include "src/common/start_screen.h"
#include "src/common/time_manager.h"
#include "src/common/timer_manager.h"
#include "src/common/ui_controller.h"
#include "src/config/register.h"

#include "engine/audio/register.h"
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/runtime.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <limits>
#include <memory>
#include <vector>

namespace swish {
namespace {

// Bags made by scripts live until the end of the frame: long enough to fill one and post it.
struct ScriptBags {
    // Each bag is allocated on its own, so pointers already given to scripts stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<GenericDictionary>> bags;
};

GenericDictionary* NewScriptBag() {
    auto& pool = engine::Runtime::Get().Service<ScriptBags>();
    pool.bags.push_back(std::make_unique<GenericDictionary>());
    return pool.bags.back().get();
}

// Chooses the integer width by range: 2147483647 is added as a 32-bit value, 2147483648 as a
// 64-bit one.
void AddNumber(GenericDictionary& bag, const std::string& key, int64_t v) {
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        bag.Add(key, static_cast<int32_t>(v));
    else
        bag.Add(key, v);
}

// A table posted by a script becomes a bag: integers (32-bit when they fit), texts, integer
// arrays; other values are skipped.
void FillFromMap(GenericDictionary& bag, const engine::Value& m) {
    for (const auto& [key, v] : m.map()) {
        switch (v.kind()) {
            case engine::Value::Kind::Int: AddNumber(bag, key, v.asInt()); break;
            // The cast drops the fraction toward zero: 2.9 is stored as 2 and -2.9 as -2.
            case engine::Value::Kind::Double: AddNumber(bag, key, static_cast<int64_t>(v.asDouble())); break;
            // Booleans are stored as the integers 1 and 0, so they are read back as numbers.
            case engine::Value::Kind::Bool: bag.Add(key, static_cast<int32_t>(v.asBool())); break;
            case engine::Value::Kind::String: bag.Add(key, v.asString()); break;
            case engine::Value::Kind::Array: {
                std::vector<int32_t> xs;
                // Each element is narrowed to 32 bits; the 64-bit branch of AddNumber applies to
                // single numbers, not to arrays.
                for (const auto& e : v.array()) xs.push_back(static_cast<int32_t>(e.asInt()));
                bag.Add(key, std::move(xs));
                break;
            }
            // A nested table lands here and adds nothing, so its key is absent from the bag.
            default: break;
        }
    }
}

}  // namespace

void GenericDictionary::Reflect(engine::ClassBuilder<GenericDictionary>& c) {
    // The unary plus turns each captureless lambda into a plain function pointer. GetValueInt is
    // bound twice under one name, with and without a default value.
    c.staticMethod("New", +[]() { return NewScriptBag(); })
        .method("ContainKeys", +[](GenericDictionary* d, std::string key) { return d->ContainKeys(key); })
        .method("GetValueInt", +[](GenericDictionary* d, std::string key) { return d->GetValueInt(key); })
        .method("GetValueInt", +[](GenericDictionary* d, std::string key, int32_t def) { return d->GetValueInt(key, def); })
        .method("GetValueStr", +[](GenericDictionary* d, std::string key) {
            auto s = d->GetValueStr(key);
            // A lookup that finds nothing gives the script an empty Value, so the pointer-like
            // result is not dereferenced.
            return s ? engine::Value(*s) : engine::Value();
        })
        .method("GetValueIntArr", +[](GenericDictionary* d, std::string key) {
            const auto* arr = d->GetValueIntArr(key);
            return arr ? engine::ToValue(*arr) : engine::Value();
        })
        .method("Add", +[](GenericDictionary* d, std::string key, int64_t v) { AddNumber(*d, key, v); })
        .property("Count", &GenericDictionary::Count);
}

void NotificationCenter::Reflect(engine::ClassBuilder<NotificationCenter>& c) {
    c.staticMethod("getInstance", +[]() { return &NotificationCenter::getInstance(); })
        .method("Register", +[](NotificationCenter* n, engine::Value name, std::shared_ptr<engine::Callable> fn) {
            // A name that is not a string, or a missing function, makes the call do nothing.
            if (name.isString() && fn) n->Register(name.asString(), DelegateNoti::FromScript(fn));
        })
        .method("UnRegister", +[](NotificationCenter* n, engine::Value name, std::shared_ptr<engine::Callable> fn) {
            // The delegate is made anew from fn, not kept from Register, so a match has to rest on
            // the callable it wraps. Scripts must therefore pass the same function they
            // registered.
            if (name.isString() && fn) n->UnRegister(name.asString(), DelegateNoti::FromScript(fn));
        })
        .method("RegisterLua", +[](NotificationCenter* n, engine::Value name, std::shared_ptr<engine::Callable> fn,
                                   engine::Value caller) {
            // Only the name is checked here; fn and caller are passed on as they came, even when
            // fn is null.
            if (name.isString()) n->RegisterLua(name.asString(), std::move(fn), std::move(caller));
        })
        .method("UnRegisterLua", +[](NotificationCenter* n, engine::Value name, std::shared_ptr<engine::Callable> fn,
                                     engine::Value caller) {
            if (name.isString()) n->UnRegisterLua(name.asString(), fn, caller);
        })
        .method("ClearLuaObservers", +[](NotificationCenter* n) { n->ClearLuaObservers(); })
        .method("Notify", +[](NotificationCenter* n, std::string name, engine::Value param) {
            // A bag made by New goes through as it is, without a copy. Any parameter that is not a
            // bag gives null here and falls to the tests below.
            if (auto* bag = dynamic_cast<GenericDictionary*>(param.asObject())) {
                n->Notify(name, bag);
            } else if (param.isMap()) {
                // This bag lives on the stack and is destroyed when the branch ends, so an
                // observer must copy what it wants to keep during the call.
                GenericDictionary bag;
                FillFromMap(bag, param);
                n->Notify(name, &bag);
            } else {
                // Any other parameter, a plain number for example, is dropped: the observers get a
                // null bag and have to allow for it.
                n->Notify(name, nullptr);
            }
        });
    // Publishes the event names as class constants, so scripts and native code post and listen
    // with the same strings.
    for (const auto& [constant, value] : EventNames()) c.constant(constant, value);
}

void RegisterCommonTypes() {
    engine::RegisterClass<GenericDictionary>("GenericDictionary");
    engine::RegisterClass<NotificationCenter>("NotificationCenter");

    // The services' fields name UI, audio and view classes, and CommonUtil's methods take the
    // shared enums (MoveDirection): those go first.
    RegisterConfigTypes();
    engine::RegisterUITypes();
    engine::RegisterAudioTypes();
    engine::RegisterViewTypes();
    // PopupManager has a PopupType field, so the enum is registered before that component.
    RegisterPopupTypeEnum();
    engine::RegisterComponent<TimeManager>("TimeManager");
    engine::RegisterComponent<CommonUtil>("CommonUtil");
    engine::RegisterComponent<SoundController>("SoundController");
    engine::RegisterComponent<EventController>("EventController");
    engine::RegisterComponent<MessageDialog>("MessageDialog");
    engine::RegisterComponent<PanelConfirm>("PanelConfirm");
    engine::RegisterComponent<GiftItem>("GiftItem");
    engine::RegisterComponent<PanelGift>("PanelGift");
    engine::RegisterComponent<PanelUpdate>("PanelUpdate");
    engine::RegisterComponent<UIController>("UIController");
    engine::RegisterComponent<TimerManager>("TimerManager");
    engine::RegisterComponent<Popup>("Popup");
    engine::RegisterComponent<PopupList>("PopupList");
    engine::RegisterComponent<PopupManager>("PopupManager");
    engine::RegisterComponent<ScriptsPanelManager>("ScriptsPanelManager");
    engine::RegisterComponent<StartScreen>("StartScreen");
    engine::RegisterComponent<SwitchScreen>("SwitchScreen");
}

void InstallCommonModule() {
    // The hook looks up the runtime when it runs, not when it is installed. Clearing the pool
    // destroys the bags, so a script must not hold one into the next frame.
    engine::Runtime::Get().AddPhaseHook(engine::Phase::FrameEnd, "swish.common.scriptBags",
                                        [] { engine::Runtime::Get().Service<ScriptBags>().bags.clear(); });
}

}  // namespace swish
