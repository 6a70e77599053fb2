#pragma once
// The components that forward lifecycles to the scripts: SceneLua (a scene whose logic lives in
// the scripts, through the Lua module SceneManager), LuaBehaviour (a script-driven panel,
// through ViewManager, with its click handlers), LuaAnimation (named animation events), and
// LuaHelper, the scripts' static helpers.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/value.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Button;
}

namespace swish {

class SceneLua : public engine::Component {
public:
    std::string luaScriptPath;  // folder of the scene's script; "" (or only spaces and "/"): none

    // The path handed to SceneManager.AttachScript: the scene name, or luaScriptPath (as
    // written) + "/" + the scene name.
    static std::string ScriptPath(std::string_view luaScriptPath, std::string_view sceneName);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<SceneLua>& c);

private:
    void Forward(const char* step);
    std::string sceneName_;
};

class LuaBehaviour : public engine::Component {
public:
    std::string data;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

    // On each click of go's button: ViewManager.GetLuaObj(this panel's instance id), then fn
    // with its first result. The handler is recorded, so RemoveClick and ClearClick take it off.
    void AddClick(engine::GameObject* go, std::shared_ptr<engine::Callable> fn);
    void RemoveClick(engine::GameObject* go);
    void ClearClick();
    std::size_t clickCount() const { return buttons.size(); }
    // Targets for buttons wired in a panel template: the panel module's OnClick.
    void OnClick();
    void OnClickEvent(engine::GameObject* go);

    static void Reflect(engine::ClassBuilder<LuaBehaviour>& c);

private:
    void Forward(const char* step);
    struct Click {
        std::shared_ptr<engine::Callable> fn;
        engine::Ref<engine::Button> button;
        std::string key;
    };
    std::map<std::string, Click> buttons;
};

class LuaAnimation : public engine::Component {
public:
    void TriggerEventLua(std::string text);
    static void Reflect(engine::ClassBuilder<LuaAnimation>& c);
};

class LuaHelper {
public:
    LuaHelper() = delete;
    static void OnCallLuaFunc(const engine::Bytes& bytes, const std::shared_ptr<engine::Callable>& fn);
    static void OnJsonCallFunc(const std::string& text, const std::shared_ptr<engine::Callable>& fn);
    static void Reflect(engine::ClassBuilder<LuaHelper>& c);
};

}  // namespace swish
