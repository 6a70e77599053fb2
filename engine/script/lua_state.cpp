/*
 * Hosts one Lua state behind LuaState and lets C++ hold Lua functions through LuaFunctionRef. Both
 * share a StateCore, whose alive flag tells a reference whether its registry slot still means
 * anything. Calls by name resolve the function in PushNamed, push arguments with PushArgs and run
 * in ProtectedCall, which gathers results or the error text. Close clears alive at once but leaves
 * the lua_State open while ProtectedCall has a call running in it; the outermost call then closes
 * it on the way out.
 */
#include "engine/script/lua_state.h"

#include "engine/log/log.h"
#include "engine/script/lua_internal.h"

#include <utility>

namespace engine {
namespace script {

// The extra space in front of a lua_State holds the StateCore pointer. Lua copies the main
// thread's extra space into each new coroutine, so this also works when L is a coroutine, provided
// SetCore ran before the coroutine was created.
StateCore* CoreOf(lua_State* L) { return *static_cast<StateCore**>(lua_getextraspace(L)); }
void SetCore(lua_State* L, StateCore* core) { *static_cast<StateCore**>(lua_getextraspace(L)) = core; }

namespace {

// Message handler of every protected call: the error text with a traceback.
int MessageHandler(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    // Error values that are neither strings nor numbers land here. One whose __tostring gives a
    // string is returned as that text, without a traceback.
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) return 1;
        msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 starts the traceback at the function that raised the error, leaving out this
    // handler.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// Looks up "a", "a.b" or "a.b.c" (protected: scripts may put metatables on their tables).
// Only trivially destructible locals here, as a Lua error may jump out of this frame.
int LookupName(lua_State* L) {
    size_t len = 0;
    const char* name = lua_tolstring(L, 1, &len);
    const char* end = name + len;
    const char* dot = static_cast<const char*>(std::memchr(name, '.', len));
    // With no dot left, dot is set to end, which makes the last part run to the end of the name
    // and also stops the loop. For "a.bc" the first key is 1 character long, then start is offset
    // 2, dot becomes end, and the key is "bc".
    if (!dot) dot = end;
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushlstring(L, name, dot - name);
    lua_gettable(L, -2);
    while (dot != end) {
        const char* start = dot + 1;
        dot = static_cast<const char*>(std::memchr(start, '.', end - start));
        if (!dot) dot = end;
        int t = lua_type(L, -1);
        // Indexing a nil or a number would raise an error, so a path that breaks off midway gives
        // nil, just like a missing last part.
        if (t != LUA_TTABLE && t != LUA_TUSERDATA) {
            lua_pushnil(L);
            return 1;
        }
        lua_pushlstring(L, start, dot - start);
        lua_gettable(L, -2);
    }
    return 1;
}

// Pushes the named value; false (nothing pushed) when the lookup itself failed.
bool PushNamed(lua_State* L, std::string_view name) {
    lua_pushcfunction(L, LookupName);
    lua_pushlstring(L, name.data(), name.size());
    if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
        lua_pop(L, 1);
        return false;
    }
    return true;
}

std::string ErrorText(lua_State* L, int index) {
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return s ? std::string(s, len) : std::string("(error object is not a string)");
}

// Closes the lua_State of a core once no call into it is running.
void FinishClose(StateCore& core) {
    // Makes a second call harmless, since L is set to null after closing.
    if (!core.L) return;
    lua_State* L = core.L;
    lua_close(L);
    core.L = nullptr;
}

// Runs the function below `nargs` arguments on top of the stack; collects every result.
LuaResult ProtectedCall(std::shared_ptr<StateCore> core, int nargs, std::string_view what) {
    lua_State* L = core->L;
    LuaResult out;
    // Example: with 5 values already on the stack, a function at 6 and two arguments, top is 8 and
    // fnIndex is 6. The handler goes in at 6 and moves the function to 7, the results then start
    // at 7 (fnIndex + 1), and base is 5, the height to restore.
    int fnIndex = lua_gettop(L) - nargs;
    lua_pushcfunction(L, MessageHandler);
    lua_insert(L, fnIndex);
    int base = fnIndex - 1;
    // Counts nested calls, so that Close can tell whether Lua code is still on the C++ stack.
    ++core->depth;
    int status = lua_pcall(L, nargs, LUA_MULTRET, fnIndex);
    --core->depth;
    if (status != LUA_OK) {
        out.error = ErrorText(L, -1);
        Log::Error("Lua error in {0}: {1}", what, out.error);
    } else {
        int top = lua_gettop(L);
        out.ok = true;
        out.values.reserve(top - fnIndex);
        // If the call closed the state, alive is already false and FromStack refuses, so a Lua
        // function among the results reads as nil.
        for (int i = fnIndex + 1; i <= top; ++i) out.values.push_back(ToValue(L, i));
    }
    lua_settop(L, base);
    // Must come after the results are copied and the stack reset, as L is gone afterwards. Only
    // the outermost call gets here with depth 0; an inner one leaves the closing to it.
    if (core->depth == 0 && core->closePending) FinishClose(*core);
    return out;
}

bool PushArgs(lua_State* L, std::span<const Value> args) {
    // Asks for LUA_MINSTACK slots beyond the arguments as working room for the conversions. On
    // false nothing has been pushed, and the caller removes the function it pushed before.
    if (!lua_checkstack(L, static_cast<int>(args.size()) + LUA_MINSTACK)) return false;
    for (const Value& v : args) PushValue(L, v);
    return true;
}

// An error outside any protected call (only running out of memory gets here): log, then abort.
int Panic(lua_State* L) {
    const char* msg = lua_tostring(L, -1);
    try {
        Log::Error("Lua panic: {0}", msg ? msg : "(no message)");
    } catch (...) {
    }
    return 0;
}

// Builds a new state's environment; runs protected.
int SetupBody(lua_State* L) {
    OpenLibraries(L);
    InstallLoader(L);
    OpenNativeModules(L);
    BindRegistry(L);
    return 0;
}

}  // namespace
}  // namespace script

using script::StateCore;

// ---- LuaFunctionRef ----------------------------------------------------------------------

LuaFunctionRef::LuaFunctionRef(std::shared_ptr<StateCore> core, int ref, std::string name)
    : core_(std::move(core)), ref_(ref), name_(std::move(name)) {
    ++core_->liveRefs;
}

// After Close the slot goes away with the whole state and liveRefs has been set to 0, so a late
// destructor must neither unref nor count down.
LuaFunctionRef::~LuaFunctionRef() {
    if (core_ && core_->alive && core_->L) {
        luaL_unref(core_->L, LUA_REGISTRYINDEX, ref_);
        --core_->liveRefs;
    }
}

std::shared_ptr<LuaFunctionRef> LuaFunctionRef::FromStack(lua_State* L, int index, std::string name) {
    StateCore* core = script::CoreOf(L);
    if (!core || !core->alive || lua_type(L, index) != LUA_TFUNCTION) return nullptr;
    // Made absolute before anything is pushed, since a relative index such as -1 would then point
    // at another value.
    index = lua_absindex(L, index);
    if (name.empty()) {
        lua_Debug ar;
        lua_pushvalue(L, index);
        // The ">" option pops the pushed copy of the function. The name becomes something like
        // "function Main.lua:12", from the source and the line where the function is defined.
        if (lua_getinfo(L, ">S", &ar))
            name = std::string("function ") + ar.short_src + ":" + std::to_string(ar.linedefined);
        else
            name = "function";
    }
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
    // The registry is shared by all coroutines of a state, which lets Invoke use the slot on the
    // main thread.
    lua_pushvalue(L, index);
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    return std::shared_ptr<LuaFunctionRef>(new LuaFunctionRef(core->shared_from_this(), ref, std::move(name)));
}

bool LuaFunctionRef::Valid() const { return core_ && core_->alive && core_->L; }

void LuaFunctionRef::Push(lua_State* L) const {
    // A slot number means something only in the registry of its own state; in another state it
    // could name an unrelated value.
    if (Valid() && script::CoreOf(L) == core_.get()) lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else lua_pushnil(L);
}

LuaResult LuaFunctionRef::Invoke(std::span<const Value> args) {
    if (!Valid()) {
        LuaResult r;
        r.error = "the Lua state of " + name_ + " is closed";
        Log::Warn("{0}", r.error);
        return r;
    }
    auto core = core_;  // keeps the core while the call runs, even if the state is replaced
    lua_State* L = core->L;
    int top = lua_gettop(L);
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    if (!script::PushArgs(L, args)) {
        lua_settop(L, top);
        LuaResult r;
        r.error = "Lua stack overflow calling " + name_;
        Log::Error("{0}", r.error);
        return r;
    }
    return script::ProtectedCall(core, static_cast<int>(args.size()), name_);
}

// A failure comes back as an empty vector, the same as a function that returns nothing; use Invoke
// to tell them apart.
std::vector<Value> LuaFunctionRef::Call(std::span<const Value> args) { return Invoke(args).values; }

bool LuaFunctionRef::Same(const Callable& other) const {
    if (&other == this) return true;
    auto* o = dynamic_cast<const LuaFunctionRef*>(&other);
    if (!o || o->core_ != core_ || !Valid()) return false;
    lua_State* L = core_->L;
    // Each FromStack call takes a new slot, even for the same function, so slot numbers cannot be
    // compared; the functions themselves are.
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    lua_rawgeti(L, LUA_REGISTRYINDEX, o->ref_);
    bool same = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return same;
}

// ---- LuaState ----------------------------------------------------------------------------

LuaState::LuaState() = default;
LuaState::~LuaState() { Close(); }

bool LuaState::Open(const std::filesystem::path& scriptRoot) {
    // Checked before Close, so a rejected path leaves the current state running.
    if (!scriptRoot.is_absolute()) {
        Log::Error("{0} is not a full path", scriptRoot.string());
        return false;
    }
    Close();
    lua_State* L = luaL_newstate();
    if (!L) {
        Log::Error("LuaState.Open: cannot create a Lua state");
        return false;
    }
    auto core = std::make_shared<StateCore>();
    core->L = L;
    core->alive = true;
    core->root = scriptRoot.lexically_normal();
    // The core must be reachable from L, and core_ set, before SetupBody runs code that may look
    // for them.
    script::SetCore(L, core.get());
    lua_atpanic(L, script::Panic);
    core_ = core;
    root_ = core->root;
    ++generation_;

    lua_pushcfunction(L, script::Entry<script::SetupBody>);
    if (lua_pcall(L, 0, 0, 0) != LUA_OK) {
        Log::Error("LuaState.Open: {0}", script::ErrorText(L, -1));
        Close();
        return false;
    }
    lua_settop(L, 0);
    return true;
}

void LuaState::Close() {
    if (!core_) return;
    // Moving the pointer out first makes IsOpen false at once, also for finalizers that lua_close
    // runs. The local copy keeps the core until this function ends; a running ProtectedCall holds
    // its own.
    auto core = std::move(core_);
    core->alive = false;  // every reference reads invalid from here on
    core->liveRefs = 0;
    if (core->depth > 0) core->closePending = true;  // a call into it is running: close on return
    else script::FinishClose(*core);
}

bool LuaState::IsOpen() const { return core_ && core_->alive; }

lua_State* LuaState::raw() const { return IsOpen() ? core_->L : nullptr; }

LuaResult LuaState::DoFile(std::string_view name) {
    LuaResult r;
    if (!IsOpen()) {
        r.error = "no Lua state";
        Log::Error("LuaState.DoFile {0}: {1}", name, r.error);
        return r;
    }
    lua_State* L = core_->L;
    lua_pushcfunction(L, script::DoFileFunction);  // the loader's dofile, confined to the folder
    lua_pushlstring(L, name.data(), name.size());
    return script::ProtectedCall(core_, 1, name);
}

LuaResult LuaState::DoString(std::string_view code, std::string_view chunkName) {
    LuaResult r;
    if (!IsOpen()) {
        r.error = "no Lua state";
        Log::Error("LuaState.DoString {0}: {1}", chunkName, r.error);
        return r;
    }
    lua_State* L = core_->L;
    // The leading "=" makes Lua show the name as it is, "chunk:1:" instead of [string "chunk"]:1:.
    std::string chunk = "=" + std::string(chunkName);
    // Mode "t" accepts source text only and refuses precompiled chunks. Syntax errors end here,
    // before ProtectedCall, and so carry no traceback.
    if (luaL_loadbufferx(L, code.data(), code.size(), chunk.c_str(), "t") != LUA_OK) {
        r.error = script::ErrorText(L, -1);
        lua_pop(L, 1);
        Log::Error("Lua error in {0}: {1}", chunkName, r.error);
        return r;
    }
    return script::ProtectedCall(core_, 0, chunkName);
}

bool LuaState::HasFunction(std::string_view name) const {
    if (!IsOpen()) return false;
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    // Only real functions count; a table with a __call metamethod does not.
    bool found = script::PushNamed(L, name) && lua_type(L, -1) == LUA_TFUNCTION;
    lua_settop(L, top);
    return found;
}

LuaResult LuaState::Call(std::string_view name, std::span<const Value> args) {
    LuaResult r;
    if (!IsOpen()) {
        r.error = "no Lua state";
        Log::Error("LuaState.Call {0}: {1}", name, r.error);
        return r;
    }
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    if (!script::PushNamed(L, name) || lua_type(L, -1) != LUA_TFUNCTION) {
        lua_settop(L, top);
        r.error = "no Lua function " + std::string(name);
        Log::Error("LuaState.Call {0}: no such function", name);
        return r;
    }
    if (!script::PushArgs(L, args)) {
        lua_settop(L, top);
        r.error = "Lua stack overflow";
        Log::Error("LuaState.Call {0}: {1}", name, r.error);
        return r;
    }
    return script::ProtectedCall(core_, static_cast<int>(args.size()), name);
}

std::shared_ptr<LuaFunctionRef> LuaState::GetFunction(std::string_view name) const {
    if (!IsOpen()) return nullptr;
    lua_State* L = core_->L;
    int top = lua_gettop(L);
    std::shared_ptr<LuaFunctionRef> ref;
    if (script::PushNamed(L, name) && lua_type(L, -1) == LUA_TFUNCTION)
        ref = LuaFunctionRef::FromStack(L, -1, std::string(name));
    // The reference has its own registry slot, so clearing the stack does not affect it.
    lua_settop(L, top);
    return ref;
}

void LuaState::FullGC() {
    if (IsOpen()) lua_gc(core_->L, LUA_GCCOLLECT);
}

std::size_t LuaState::MemoryBytes() const {
    if (!IsOpen()) return 0;
    // Lua reports whole kilobytes and the remaining bytes apart: 2 and 100 give 2 * 1024 + 100 =
    // 2148.
    return static_cast<std::size_t>(lua_gc(core_->L, LUA_GCCOUNT)) * 1024 +
           static_cast<std::size_t>(lua_gc(core_->L, LUA_GCCOUNTB));
}

std::size_t LuaState::LiveReferences() const { return IsOpen() ? core_->liveRefs : 0; }

// The pool lives inside the core, so the pointer must not be kept past Close.
ProtoPool* LuaState::protos() const { return IsOpen() ? &core_->protos : nullptr; }

}  // namespace engine
