/*
 * Owns the Lua state through its whole life: InitLoad opens it, StartMain runs the entry script,
 * CallFunction reaches script functions by name, and Close tears it down. LuaLooper sits on the
 * same game object and finds the state through the manager on each beat, so it holds no pointer
 * that could go stale. Before a state is closed, ReleaseScriptReferences makes the rest of the
 * game drop its script functions, using a process-wide table of release hooks. InitLoad must
 * succeed before StartMain can run anything.
 */
#include "src/startup/lua_manager.h"

#include "src/startup/lua_components.h"
#include "src/startup/util.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <map>

namespace swish {
namespace {
// A function-local static is built on first use, so hooks can be registered even from static
// initialisers in other source files.
std::map<std::string, std::function<void()>>& ReleaseHooks() {
    static std::map<std::string, std::function<void()>> hooks;
    return hooks;
}
}  // namespace

LuaManager::LuaManager() = default;
LuaManager::~LuaManager() = default;

void LuaManager::AddReleaseHook(std::string key, std::function<void()> fn) { ReleaseHooks()[std::move(key)] = std::move(fn); }
void LuaManager::RemoveReleaseHook(const std::string& key) { ReleaseHooks().erase(key); }

// Must run while the state is still open: the references are dropped first and the remaining ones
// counted afterwards, so the count shows only what nobody released.
void LuaManager::ReleaseScriptReferences() {
    NotificationCenter::getInstance().ClearLuaObservers();
    for (LuaBehaviour* b : engine::FindObjectsOfType<LuaBehaviour>(true)) b->ClearClick();
    // Iterating over a copy keeps the loop valid when a hook edits the table. A hook removed
    // during this pass still runs in it, and one added waits for the next release.
    auto hooks = ReleaseHooks();  // a hook may add or remove hooks
    for (auto& [key, fn] : hooks)
        if (fn) fn();
    lastLiveReferences_ = lua_ ? lua_->LiveReferences() : 0;
    if (lastLiveReferences_ > 0)
        engine::Log::Warn("LuaManager.Close {0} script function references still held", lastLiveReferences_);
}

bool LuaManager::InitLoad() {
    engine::Log::Info("LuaManager.InitLoad");
    // On a reload the old state is released and closed first; the LuaState object itself is kept
    // and opened again.
    if (lua_ && lua_->IsOpen()) {
        ReleaseScriptReferences();
        lua_->Close();
    }
    if (!lua_) lua_ = std::make_unique<engine::LuaState>();
    std::filesystem::path root = Util::DataFolder() / "lua";
    if (!lua_->Open(root)) return false;
    // The scripts' math.random draws from the game's one generator too: a seeded run replays.
    lua_->DoString("math.randomseed(" + std::to_string(RandomUtil::Generator()()) + ")", "LuaManager.seed");
    // A new pump for the new state.
    for (LuaLooper* old : gameObject()->GetComponents<LuaLooper>()) engine::DestroyImmediate(old);
    // LuaLooper::Start looks for the beat tables once, so the scripts that define them must have
    // run by then or the pump stays idle. The old pumps are destroyed first, so the beats do not
    // run twice a frame.
    gameObject()->AddComponent<LuaLooper>();
    isInitLoad = true;
    return true;
}

bool LuaManager::StartMain() {
    // The file has to run first, because running it is what defines the global Main looked up
    // next.
    if (!DoFile("Main.lua")) return false;
    auto* state = luaState();
    if (!state || !state->HasFunction("Main")) {
        engine::Log::Error("LuaManager.StartMain: Main.lua defines no global function Main");
        return false;
    }
    return state->Call("Main").ok;
}

bool LuaManager::DoFile(std::string_view name) {
    auto* state = luaState();
    if (!state) {
        engine::Log::Error("LuaManager.DoFile {0}: no Lua state", name);
        return false;
    }
    return state->DoFile(name).ok;
}

bool LuaManager::HasFuction(std::string_view name) const {
    auto* state = luaState();
    return state && state->HasFunction(name);
}

std::optional<std::vector<engine::Value>> LuaManager::CallFunction(std::string_view name,
                                                                   std::span<const engine::Value> args) {
    // HasFuction is false when no state is open, so the unchecked luaState() below cannot be null.
    // A nullopt result can also mean that the function was found but its call failed.
    if (!HasFuction(name)) {
        engine::Log::Error("LuaManager.CallFunction {0} null", name);
        return std::nullopt;
    }
    auto r = luaState()->Call(name, args);
    if (!r.ok) return std::nullopt;
    return std::move(r.values);
}

void LuaManager::LuaGC() {
    if (auto* state = luaState()) state->FullGC();
}

void LuaManager::Close() {
    // The pump goes before the state, so no beat is left to call into a closed one. A second
    // Close, such as the one from OnDestroy, finds no open state and skips the release.
    for (LuaLooper* old : gameObject()->GetComponents<LuaLooper>()) engine::DestroyImmediate(old);
    if (lua_ && lua_->IsOpen()) {
        ReleaseScriptReferences();
        lua_->Close();
    }
}

void LuaManager::OnDestroy() { Close(); }

void LuaManager::Reflect(engine::ClassBuilder<LuaManager>& c) {
    c.base<engine::Component>()
        .method("InitLoad", &LuaManager::InitLoad)
        .method("StartMain", &LuaManager::StartMain)
        .method("InitStart", &LuaManager::InitStart)
        .method("DoFile", +[](LuaManager* m, std::string name) { return m->DoFile(name); })
        .method("HasFuction", +[](LuaManager* m, std::string name) { return m->HasFuction(name); })
        .method("LuaGC", &LuaManager::LuaGC)
        .method("Close", &LuaManager::Close)
        .property("IsInitLoad", &LuaManager::IsInitLoad);
}

// ---- LuaLooper ----

engine::LuaState* LuaLooper::State() const {
    // Null when the object has no LuaManager or its state is closed; the beats then do nothing.
    auto* m = GetComponent<LuaManager>();
    return m ? m->luaState() : nullptr;
}

void LuaLooper::Start() {
    auto* state = State();
    if (!state) return;
    running_ = true;
    // The loop does not stop at the first missing table, so each one gets its own log line. One
    // missing table is enough to keep all three beats off.
    for (const char* beat : {"UpdateBeat", "LateUpdateBeat", "FixedUpdateBeat"}) {
        if (!state->HasFunction(std::string(beat) + ".Run")) {
            engine::Log::Error("Lua table {0} not exists", beat);
            running_ = false;
        }
    }
}

void LuaLooper::Update() {
    if (!running_) return;
    if (auto* state = State())
        state->Call("UpdateBeat.Run", {engine::Value(engine::Time::deltaTime()), engine::Value(engine::Time::unscaledDeltaTime())});
}

void LuaLooper::LateUpdate() {
    if (!running_) return;
    if (auto* state = State()) state->Call("LateUpdateBeat.Run");
}

void LuaLooper::FixedUpdate() {
    if (!running_) return;
    if (auto* state = State()) state->Call("FixedUpdateBeat.Run", {engine::Value(engine::Time::fixedDeltaTime())});
}

void LuaLooper::Reflect(engine::ClassBuilder<LuaLooper>& c) { c.base<engine::Component>(); }

}  // namespace swish
