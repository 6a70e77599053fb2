#pragma once
// LuaManager: owner of the one Lua state. It makes the state (scripts load only from the data
// folder's "lua/" tree), runs script files, calls script functions by name and drives the
// scripts' frame beats through LuaLooper. Replacing or closing the state first drops every
// script function the game holds (bus observers, click handlers, network handlers), then
// closes the old state.
#include "engine/core/component.h"
#include "engine/script/lua_state.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace swish {

class LuaManager : public engine::Component {
public:
    LuaManager();
    ~LuaManager() override;

    // Makes a new state (replacing the old one), starts the frame pump. False when it could
    // not be made.
    bool InitLoad();
    // Runs "Main.lua", then its global function Main. False (logged) when either is missing.
    bool StartMain();
    bool InitStart() { return StartMain(); }
    bool DoFile(std::string_view name);
    // Results of the global or "Module.func" function; nullopt (logged
    // "LuaManager.CallFunction {0} null") when there is no state or no such function.
    std::optional<std::vector<engine::Value>> CallFunction(std::string_view name,
                                                           std::span<const engine::Value> args = {});
    std::optional<std::vector<engine::Value>> CallFunction(std::string_view name, std::initializer_list<engine::Value> args) {
        return CallFunction(name, std::span<const engine::Value>(args.begin(), args.size()));
    }
    bool HasFuction(std::string_view name) const;
    void LuaGC();
    // Drops the game's script references, destroys the frame pump and closes the state.
    void Close();
    void AddBundle(std::string_view) {}  // script bundles are not read (the reading switch is off)
    bool IsInitLoad() const { return isInitLoad; }
    engine::LuaState* luaState() const { return lua_ && lua_->IsOpen() ? lua_.get() : nullptr; }

    // Code that keeps script functions registers a release step here; every one runs before
    // a state is replaced or closed. Process-wide; the key replaces an earlier step of its name.
    static void AddReleaseHook(std::string key, std::function<void()> fn);
    static void RemoveReleaseHook(const std::string& key);
    // Function references into the state still held after the last release (diagnostics).
    std::size_t lastLiveReferences() const { return lastLiveReferences_; }

    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<LuaManager>& c);

    bool isInitLoad = false;

private:
    void ReleaseScriptReferences();
    std::unique_ptr<engine::LuaState> lua_;
    std::size_t lastLiveReferences_ = 0;
};

// The frame pump: each frame it runs the scripts' beats "UpdateBeat", "LateUpdateBeat" and
// "FixedUpdateBeat" (global tables with a Run function). A missing table is an error at its
// start ("Lua table {0} not exists") and the pump then stays idle.
class LuaLooper : public engine::Component {
public:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    bool running() const { return running_; }
    static void Reflect(engine::ClassBuilder<LuaLooper>& c);

private:
    engine::LuaState* State() const;
    bool running_ = false;
};

}  // namespace swish
