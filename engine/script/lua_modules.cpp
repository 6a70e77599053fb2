// The script loader (require, dofile and loadfile read only from the state's script folder)
// and the native modules opened into every new state.
#include "engine/script/lua_internal.h"

#include <fstream>
#include <sstream>
#include <system_error>

extern "C" {
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
int luaopen_lpeg(lua_State* L);
int luaopen_socket_core(lua_State* L);
int luaopen_bit(lua_State* L);
}

namespace engine::script {
namespace fs = std::filesystem;
namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// The file for a script name inside the root, or empty with `err` set. A module name of
// require uses dots as folder separators ("Logic.Load"); ".lua" is appended when missing.
fs::path Resolve(const fs::path& root, std::string_view name, bool moduleName, std::string& err) {
    std::string n(name);
    if (moduleName) {
        if (EndsWith(n, ".lua")) n.resize(n.size() - 4);
        for (char& c : n)
            if (c == '.') c = '/';
    }
    if (!EndsWith(n, ".lua")) n += ".lua";
    fs::path rel(n);
    if (n.empty() || rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        err = "'" + std::string(name) + "' is not a script name inside the script folder";
        return {};
    }
    for (const auto& part : rel)
        if (part == "..") {
            err = "'" + std::string(name) + "' leaves the script folder";
            return {};
        }
    fs::path full = (root / rel).lexically_normal();
    std::error_code ec;
    if (!fs::is_regular_file(full, ec)) {
        err = "no file '" + full.string() + "'";
        return {};
    }
    // A link inside the folder must not lead out of it.
    fs::path real = fs::weakly_canonical(full, ec);
    fs::path realRoot = fs::weakly_canonical(root, ec);
    auto mismatch = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    if (ec || mismatch.first != realRoot.end()) {
        err = "'" + std::string(name) + "' leaves the script folder";
        return {};
    }
    return full;
}

const fs::path& RootOf(lua_State* L) {
    StateCore* core = CoreOf(L);
    if (!core) throw ScriptError("no script folder");
    return core->root;
}

// Loads the chunk for `name` onto the stack; throws with the reason when it cannot.
void LoadChunk(lua_State* L, std::string_view name, bool moduleName, std::string* pathOut = nullptr) {
    const fs::path& root = RootOf(L);
    std::string err;
    fs::path file = Resolve(root, name, moduleName, err);
    if (file.empty()) throw ScriptError(err);
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) throw ScriptError("cannot read '" + file.string() + "'");
    std::string body = text.str();
    std::string chunkName = "@" + file.lexically_relative(root).generic_string();
    // Text only: a malformed precompiled chunk can break the VM.
    if (luaL_loadbufferx(L, body.data(), body.size(), chunkName.c_str(), "t") != LUA_OK) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        lua_pop(L, 1);
        throw ScriptError(message);
    }
    if (pathOut) *pathOut = file.string();
}

std::string_view NameArg(lua_State* L, int index, const char* fn) {
    if (lua_type(L, index) != LUA_TSTRING) throw ScriptError(std::string(fn) + ": expected a script name");
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return {s, len};
}

void LoadForDoFile(lua_State* L) { LoadChunk(L, NameArg(L, 1, "dofile"), false); }

// dofile(name): runs the script and returns its results. The chunk runs after every C++
// object of the loading step is gone (its errors travel as Lua errors).
int DoFileBody(lua_State* L) {
    LoadForDoFile(L);
    int base = lua_gettop(L) - 1;
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - base;
}

// loadfile(name): the chunk, or nil and the reason.
int LoadFileBody(lua_State* L) {
    try {
        LoadChunk(L, NameArg(L, 1, "loadfile"), false);
        return 1;
    } catch (const ScriptError& e) {
        lua_pushnil(L);
        lua_pushstring(L, e.what());
        return 2;
    }
}

// The require searcher: the loader and the file name, or a message for require's list.
int SearcherBody(lua_State* L) {
    std::string_view name = NameArg(L, 1, "require");
    std::string err;
    fs::path file = Resolve(RootOf(L), name, true, err);
    if (file.empty()) {
        std::string message = "\n\t" + err;
        lua_pushlstring(L, message.data(), message.size());
        return 1;
    }
    std::string path;
    LoadChunk(L, name, true, &path);
    lua_pushlstring(L, path.data(), path.size());
    return 2;
}

}  // namespace

int DoFileFunction(lua_State* L) { return Entry<DoFileBody>(L); }

void InstallLoader(lua_State* L) {
    const fs::path& root = RootOf(L);
    lua_getglobal(L, "package");
    std::string path = (root / "?.lua").string();
    lua_pushlstring(L, path.data(), path.size());
    lua_setfield(L, -2, "path");
    // Searchers: preloaded modules, then the script folder; no C libraries from disk.
    lua_getfield(L, -1, "searchers");
    lua_createtable(L, 2, 0);
    lua_rawgeti(L, -2, 1);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, Entry<SearcherBody>);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "searchers");
    lua_pop(L, 2);

    lua_pushcfunction(L, Entry<DoFileBody>);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, Entry<LoadFileBody>);
    lua_setglobal(L, "loadfile");
}

void OpenNativeModules(lua_State* L) {
    static const luaL_Reg modules[] = {
        {"pb", OpenPb},
        {"lpeg", luaopen_lpeg},
        {"bit", luaopen_bit},
        {"socket.core", luaopen_socket_core},
        {"cjson", luaopen_cjson},
        {"cjson.safe", luaopen_cjson_safe},
    };
    luaL_getsubtable(L, LUA_REGISTRYINDEX, LUA_PRELOAD_TABLE);
    for (const auto& m : modules) {
        lua_pushcfunction(L, m.func);
        lua_setfield(L, -2, m.name);
    }
    lua_pop(L, 1);
    // Opened now, so they sit in package.loaded and require returns them without a search.
    for (const auto& m : modules) {
        luaL_requiref(L, m.name, m.func, 0);
        lua_pop(L, 1);
    }
}

}  // namespace engine::script
