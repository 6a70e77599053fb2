// The standard libraries of every state. Scripts arrive with downloaded content, so a script
// may compute, format, keep time and call the engine, but reach no file, process, C library or
// VM internal:
//   - base, coroutine, table, string, math, utf8: whole, except that `load` takes text only
//     (a precompiled chunk can break the VM; dofile and loadfile are the loader's);
//   - os: only clock, date and time;
//   - package: require and its tables, but no loadlib, cpath or searchpath;
//   - debug: only traceback;
//   - io: not opened.
#include "engine/script/lua_internal.h"

#include <initializer_list>

namespace engine::script {
namespace {

constexpr luaL_Reg kLibraries[] = {
    {LUA_GNAME, luaopen_base},         {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
    {LUA_TABLIBNAME, luaopen_table},   {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},
    {LUA_UTF8LIBNAME, luaopen_utf8},   {LUA_OSLIBNAME, luaopen_os},        {LUA_DBLIBNAME, luaopen_debug},
};

// Replaces library `name` (its global and its package.loaded entry) by a table of `keep` only.
void KeepOnly(lua_State* L, const char* name, std::initializer_list<const char*> keep) {
    lua_getglobal(L, name);
    lua_createtable(L, 0, static_cast<int>(keep.size()));
    for (const char* field : keep) {
        lua_getfield(L, -2, field);
        lua_setfield(L, -2, field);
    }
    lua_pushvalue(L, -1);
    lua_setglobal(L, name);
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);
    lua_insert(L, -2);
    lua_setfield(L, -2, name);
    lua_pop(L, 2);
}

void Remove(lua_State* L, const char* name, std::initializer_list<const char*> fields) {
    lua_getglobal(L, name);
    for (const char* field : fields) {
        lua_pushnil(L);
        lua_setfield(L, -2, field);
    }
    lua_pop(L, 1);
}

// load(chunk [, chunkname [, mode [, env]]]) with the mode forced to text. The base load is the
// upvalue; an absent env stays absent (load treats an explicit nil env differently).
int LoadText(lua_State* L) {
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

}  // namespace

void OpenLibraries(lua_State* L) {
    for (const luaL_Reg& lib : kLibraries) {
        luaL_requiref(L, lib.name, lib.func, 1);
        lua_pop(L, 1);
    }
    KeepOnly(L, LUA_OSLIBNAME, {"clock", "date", "time"});
    KeepOnly(L, LUA_DBLIBNAME, {"traceback"});
    Remove(L, LUA_LOADLIBNAME, {"loadlib", "cpath", "searchpath"});
    lua_getglobal(L, "load");
    lua_pushcclosure(L, LoadText, 1);
    lua_setglobal(L, "load");
}

}  // namespace engine::script
