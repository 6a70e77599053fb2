#pragma once
// Internal to engine/script: the state core, the exception barrier for C functions, and the
// conversions between engine::Value and the Lua stack.
#include "engine/core/value.h"
#include "engine/script/proto_pool.h"

#include <lua5.4/lua.hpp>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine::script {

// One open lua_State. Function references share it; `alive` goes false before lua_close, so a
// reference never touches a closed state.
struct StateCore : std::enable_shared_from_this<StateCore> {
    lua_State* L = nullptr;
    bool alive = false;
    std::filesystem::path root;  // the only folder scripts load from
    std::size_t liveRefs = 0;
    int depth = 0;              // calls from C++ into the state now running
    bool closePending = false;  // closed during a call: lua_close when the outermost returns
    ProtoPool protos;           // the pb module's messages: a replaced state starts without its files
};

// The core of a state (or of one of its coroutines); null for a foreign lua_State.
StateCore* CoreOf(lua_State* L);
void SetCore(lua_State* L, StateCore* core);

// A script error raised from C++ code called by Lua; the barrier turns it into a Lua error.
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Every C function that Lua calls goes through Entry: exceptions are caught inside the C++
// frame, and the Lua error is raised only after every C++ object of the body is gone.
template <int (*Body)(lua_State*)>
int Entry(lua_State* L) {
    char message[2048];
    bool failed = false;
    int results = 0;
    try {
        results = Body(L);
    } catch (const std::exception& e) {
        std::snprintf(message, sizeof message, "%s", e.what());
        failed = true;
    } catch (...) {
        std::snprintf(message, sizeof message, "unknown C++ exception");
        failed = true;
    }
    if (failed) {
        luaL_where(L, 1);
        lua_pushstring(L, message);
        lua_concat(L, 2);
        return lua_error(L);
    }
    return results;
}

// ---- values ----
void PushValue(lua_State* L, const Value& v);
// Tables with keys 1..n read as arrays (an empty table as an empty array), other tables as
// maps with text keys; Lua functions become LuaFunctionRef; object userdata keeps its Ref.
Value ToValue(lua_State* L, int index, int depth = 0);
std::string TypeNameAt(lua_State* L, int index);

// ---- binding (lua_bind.cpp) ----
void PushObject(lua_State* L, Object* o);
// Object userdata at `index`: true and its (possibly null) object, false for other values.
bool ToObject(lua_State* L, int index, Object*& out);
// Record userdata at `index` as a map value; false when it is not one.
bool RecordToValue(lua_State* L, int index, Value& out);
// Global tables for every registered class and enum, and the instance metatables.
void BindRegistry(lua_State* L);
// Foreign callables (not Lua functions) as Lua functions.
void PushCallable(lua_State* L, const std::shared_ptr<Callable>& fn);
std::shared_ptr<Callable> ToForeignCallable(lua_State* L, int index);
void PushAsset(lua_State* L, const std::shared_ptr<Asset>& asset);
bool ToAsset(lua_State* L, int index, std::shared_ptr<Asset>& out);

// ---- libraries, loader and modules (lua_libraries.cpp, lua_modules.cpp, lua_pb.cpp) ----
// The standard libraries a script may use (see the file for what is left out, and why).
void OpenLibraries(lua_State* L);
void InstallLoader(lua_State* L);
// The loader's dofile(name), for the host's DoFile (scripts may replace the global one).
int DoFileFunction(lua_State* L);
void OpenNativeModules(lua_State* L);
int OpenPb(lua_State* L);

}  // namespace engine::script
