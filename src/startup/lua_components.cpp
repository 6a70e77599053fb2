/*
 * Passes engine lifecycle steps on to Lua modules by name. SceneLua calls the module SceneManager
 * and LuaBehaviour calls ViewManager, each with its game object as the argument, so one module can
 * serve many objects and tell them apart. LuaBehaviour also keeps the script callables behind its
 * button clicks: AddClick records them by object name, and RemoveClick, ClearClick or OnDestroy
 * lets them go. The Reflect methods register the names of the fields and methods, and LuaHelper
 * registers static functions for manager lookup, scene loading and script callbacks.
 */
#include "src/startup/lua_components.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/util.h"

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/selectable.h"

namespace swish {

// ---- SceneLua ----

std::string SceneLua::ScriptPath(std::string_view luaScriptPath, std::string_view sceneName) {
    // Only tests whether the folder holds anything besides spaces and slashes; the text itself is
    // not trimmed. For the scene "Main", " / " gives "Main" and "ui/login" gives "ui/login/Main".
    auto first = luaScriptPath.find_first_not_of(" /");
    if (first == std::string_view::npos) return std::string(sceneName);
    return std::string(luaScriptPath) + "/" + std::string(sceneName);
}

// The step name is used unchanged as the Lua function name, so the literals passed in below must
// match the functions of the module.
void SceneLua::Forward(const char* step) {
    engine::Value self(static_cast<engine::Object*>(gameObject()));
    Util::CallMethod("SceneManager", step, {self});
}

void SceneLua::Awake() {
    // Kept from Awake on, because another scene may already be active when OnDisable and OnDestroy
    // log the name.
    sceneName_ = engine::SceneManager::activeSceneName();
    engine::Value self(static_cast<engine::Object*>(gameObject()));
    // AttachScript comes before the forwarded Awake, so the module has been given this object's
    // script path by the time the first lifecycle step reaches it.
    Util::CallMethod("SceneManager", "AttachScript", {self, engine::Value(ScriptPath(luaScriptPath, sceneName_))});
    Forward("Awake");
}
void SceneLua::OnEnable() { Forward("OnEnable"); }
void SceneLua::Start() { Forward("Start"); }
void SceneLua::Update() { Forward("Update"); }
void SceneLua::FixedUpdate() { Forward("FixedUpdate"); }
void SceneLua::LateUpdate() { Forward("LateUpdate"); }
void SceneLua::OnDisable() {
    engine::Log::Info("SceneLua.OnDisable {0} {1}", sceneName_, name());
    Forward("OnDisable");
}
void SceneLua::OnDestroy() {
    engine::Log::Info("SceneLua.OnDestroy {0} {1}", sceneName_, name());
    Forward("OnDestroy");
}

void SceneLua::Reflect(engine::ClassBuilder<SceneLua>& c) {
    c.base<engine::Component>().field("luaScriptPath", &SceneLua::luaScriptPath);
}

// ---- LuaBehaviour ----

void LuaBehaviour::Forward(const char* step) {
    engine::Value self(static_cast<engine::Object*>(gameObject()));
    Util::CallMethod("ViewManager", step, {self});
}

void LuaBehaviour::Awake() {
    engine::Log::Info("LuaBehaviour.Awake {0}", name());
    Forward("Awake");
}
void LuaBehaviour::OnEnable() {
    engine::Log::Info("LuaBehaviour.OnEnable {0}", name());
    Forward("OnEnable");
}
void LuaBehaviour::Start() {
    engine::Log::Info("LuaBehaviour.Start {0}", name());
    Forward("Start");
}
void LuaBehaviour::Update() { Forward("Update"); }
void LuaBehaviour::FixedUpdate() { Forward("FixedUpdate"); }
void LuaBehaviour::LateUpdate() { Forward("LateUpdate"); }
void LuaBehaviour::OnDisable() {
    engine::Log::Info("LuaBehaviour.OnDisable {0}", name());
    Forward("OnDisable");
}
void LuaBehaviour::OnDestroy() {
    engine::Log::Info("LuaBehaviour.OnDestroy {0}", name());
    // The script hears OnDestroy while its click handlers are still recorded. They are dropped
    // after that, and memory is cleared last, once this panel no longer holds the callables.
    Forward("OnDestroy");
    std::string n = name();
    ClearClick();
    Util::ClearMemory();
    engine::Log::Info("~{0} was destroy!", n);
}

// Keeps one handler per object name: an earlier one is removed first, so adding twice does not
// make one click call two handlers. A null go or fn does nothing, and an object without a Button
// is logged and left as it was.
void LuaBehaviour::AddClick(engine::GameObject* go, std::shared_ptr<engine::Callable> fn) {
    if (!go || !fn) return;
    auto* button = go->GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("LuaBehaviour.AddClick {0}: '{1}' has no Button", name(), go->name());
        return;
    }
    RemoveClick(go);
    // The key depends only on this panel's instance id, so it is the same for each of its buttons.
    // That is enough because each button has its own onClick list. Removal must pass the same
    // owner and key, hence the copy stored in Click.
    std::string key = "LuaBehaviour.click#" + std::to_string(GetInstanceID());
    engine::Ref<LuaBehaviour> self(this);
    // The listener holds only a weak reference; the entry in buttons holds the owning one. A
    // listener that outlives its entry therefore does not keep the script function alive.
    std::weak_ptr<engine::Callable> weak = fn;
    button->onClick.AddListener(this, key, [self, weak]() {
        // The locked pointer keeps the callable alive until the call returns, even if the handler
        // removes its own click meanwhile.
        auto f = weak.lock();
        if (!self || !f) return;
        auto obj = Util::CallMethod("ViewManager", "GetLuaObj", {engine::Value(self->GetInstanceID())});
        // The handler gets exactly one argument: the first result of GetLuaObj, or a default Value
        // when the call failed or returned nothing.
        engine::Value first = obj && !obj->empty() ? obj->front() : engine::Value();
        f->Call(std::span<const engine::Value>(&first, 1));
    });
    buttons[go->name()] = Click{std::move(fn), engine::Ref<engine::Button>(button), key};
}

void LuaBehaviour::RemoveClick(engine::GameObject* go) {
    if (!go) return;
    auto it = buttons.find(go->name());
    if (it == buttons.end()) return;
    // The button may be destroyed before the panel. Its Ref then tests false and only the entry is
    // left to erase.
    if (it->second.button) it->second.button->onClick.RemoveListener(this, it->second.key);
    buttons.erase(it);
}

// LuaManager also calls this before it closes the Lua state, since the recorded callables refer
// into that state. Listeners come off before the map is cleared because their keys live in its
// entries.
void LuaBehaviour::ClearClick() {
    for (auto& [n, click] : buttons)
        if (click.button) click.button->onClick.RemoveListener(this, click.key);
    buttons.clear();
}

// The object's name doubles as the Lua module name here, so renaming the panel object redirects
// these clicks.
void LuaBehaviour::OnClick() { Util::CallMethod(name(), "OnClick"); }
void LuaBehaviour::OnClickEvent(engine::GameObject* go) {
    Util::CallMethod(name(), "OnClick", {engine::Value(static_cast<engine::Object*>(go))});
}

void LuaBehaviour::Reflect(engine::ClassBuilder<LuaBehaviour>& c) {
    c.base<engine::Component>()
        .field("data", &LuaBehaviour::data)
        .method("AddClick", &LuaBehaviour::AddClick)
        .method("RemoveClick", &LuaBehaviour::RemoveClick)
        .method("ClearClick", &LuaBehaviour::ClearClick)
        .method("OnClick", &LuaBehaviour::OnClick)
        .method("OnClickEvent", &LuaBehaviour::OnClickEvent);
}

// ---- LuaAnimation ----

void LuaAnimation::TriggerEventLua(std::string text) {
    engine::Log::Info("LuaAnimtion.TriggerEvent");
    Util::CallMethod("Animation", "TriggerEvent",
                     {engine::Value(static_cast<engine::Object*>(gameObject())), engine::Value(text)});
}

void LuaAnimation::Reflect(engine::ClassBuilder<LuaAnimation>& c) {
    c.base<engine::Component>().method("TriggerEventLua", &LuaAnimation::TriggerEventLua);
}

// ---- LuaHelper ----

void LuaHelper::OnCallLuaFunc(const engine::Bytes& bytes, const std::shared_ptr<engine::Callable>& fn) {
    // A null callback is accepted and the length is logged either way. The span covers one local
    // Value that lives until the call has returned.
    if (fn) {
        engine::Value v(bytes);
        fn->Call(std::span<const engine::Value>(&v, 1));
    }
    engine::Log::Warn("OnCallLuaFunc length:>>{0}", bytes.data.size());
}

void LuaHelper::OnJsonCallFunc(const std::string& text, const std::shared_ptr<engine::Callable>& fn) {
    // Logged before the call, so the text is on record whatever the callback does.
    engine::Log::Warn("OnJsonCallback data:>>{0} lenght:>>{1}", text, text.size());
    if (fn) {
        engine::Value v(text);
        fn->Call(std::span<const engine::Value>(&v, 1));
    }
}

// Managers are looked up on each call instead of being stored, so scripts get what the facade
// holds at that moment. The unary plus turns each captureless lambda into a plain function
// pointer.
void LuaHelper::Reflect(engine::ClassBuilder<LuaHelper>& c) {
    c.staticMethod("GetGameManager", +[]() { return AppFacade::Instance().Find(ManagerName::Game); })
        .staticMethod("GetLuaManager", +[]() { return AppFacade::Instance().Find(ManagerName::Lua); })
        .staticMethod("GetPanelManager", +[]() { return AppFacade::Instance().Find(ManagerName::Panel); })
        .staticMethod("GetResManager", +[]() { return AppFacade::Instance().Find(ManagerName::Resource); })
        .staticMethod("GetNetManager", +[]() { return AppFacade::Instance().Find(ManagerName::Network); })
        .staticMethod("GetSoundManager", +[]() { return AppFacade::Instance().Find(ManagerName::Sound); })
        // Scene loads for the scripts' SceneManager (the engine binds no scene management yet).
        .staticMethod("LoadScene", +[](std::string name) { engine::SceneManager::LoadScene(name); })
        .staticMethod("OnCallLuaFunc", +[](engine::Bytes b, std::shared_ptr<engine::Callable> fn) { OnCallLuaFunc(b, fn); })
        .staticMethod("OnJsonCallFunc", +[](std::string t, std::shared_ptr<engine::Callable> fn) { OnJsonCallFunc(t, fn); });
}

}  // namespace swish
