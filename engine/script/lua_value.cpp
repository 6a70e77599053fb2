// Conversions between engine::Value and the Lua stack.
#include "engine/script/lua_internal.h"
#include "engine/script/lua_state.h"

namespace engine::script {
namespace {

constexpr int kMaxDepth = 64;  // deeper (or cyclic) tables read as nil

// Leaves one plain table without a metatable on the stack. Nothing marks it as a vector or color,
// so reading it back with ToValue gives a Map of doubles.
void PushFloats(lua_State* L, std::initializer_list<std::pair<const char*, float>> parts) {
    lua_createtable(L, 0, static_cast<int>(parts.size()));
    for (auto& [k, v] : parts) {
        lua_pushnumber(L, v);
        lua_setfield(L, -2, k);
    }
}

// Reads the table in two passes: the first counts entries and decides between Array and Map, the
// second copies. Both use raw access, so __index and __pairs are not consulted.
Value TableToValue(lua_State* L, int index, int depth) {
    // Each nested table adds 1 to depth, so a table at depth 63 is still read and one inside it
    // becomes nil. This also ends the recursion for a table that contains itself.
    if (depth >= kMaxDepth || !lua_checkstack(L, 4)) return Value();
    index = lua_absindex(L, index);
    // An array when the keys are exactly 1..n.
    lua_Integer count = 0, maxKey = 0;
    bool isArray = true;
    lua_pushnil(L);
    while (lua_next(L, index)) {
        ++count;
        if (isArray) {
            // Tests the key's actual type, so the string "1" makes the table a Map.
            if (lua_isinteger(L, -2)) {
                lua_Integer k = lua_tointeger(L, -2);
                if (k < 1) isArray = false;
                else if (k > maxKey) maxKey = k;
            } else {
                isArray = false;
            }
        }
        // Drops the value but leaves the key, which lua_next needs to find the next entry.
        lua_pop(L, 1);
    }
    // Keys are distinct, so when all are integers from 1 up and the largest equals their number,
    // they are exactly 1..n. Keys 1, 2, 4 give count 3 and maxKey 4, hence a Map with "1", "2" and
    // "4". An empty table has 0 for both and becomes an empty Array.
    if (isArray && maxKey == count) {
        Array a;
        a.reserve(static_cast<size_t>(count));
        for (lua_Integer i = 1; i <= count; ++i) {
            lua_rawgeti(L, index, i);
            a.push_back(ToValue(L, -1, depth + 1));
            lua_pop(L, 1);
        }
        return Value(std::move(a));
    }
    Map m;
    m.reserve(static_cast<size_t>(count));
    lua_pushnil(L);
    // Entries are visited in the order of lua_next, which Lua leaves unspecified.
    while (lua_next(L, index)) {
        std::string key;
        int kt = lua_type(L, -2);
        if (kt == LUA_TSTRING) {
            size_t len = 0;
            const char* s = lua_tolstring(L, -2, &len);
            key.assign(s, len);
        } else if (kt == LUA_TNUMBER) {
            lua_pushvalue(L, -2);  // tolstring on a copy keeps lua_next's key intact
            key = lua_tostring(L, -1);
            lua_pop(L, 1);
        } else if (kt == LUA_TBOOLEAN) {
            key = lua_toboolean(L, -2) ? "true" : "false";
        } else {
            lua_pop(L, 1);
            continue;  // keys that have no text form are left out
        }
        m.emplace_back(std::move(key), ToValue(L, -1, depth + 1));
        lua_pop(L, 1);
    }
    return Value(std::move(m));
}

}  // namespace

// An index beyond the top gives "no value" rather than an error.
std::string TypeNameAt(lua_State* L, int index) { return luaL_typename(L, index); }

void PushValue(lua_State* L, const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Nil: lua_pushnil(L); return;
    case Value::Kind::Bool: lua_pushboolean(L, v.asBool()); return;
    case Value::Kind::Int: lua_pushinteger(L, v.asInt()); return;
    case Value::Kind::Double: lua_pushnumber(L, v.asDouble()); return;
    case Value::Kind::String: lua_pushlstring(L, v.asString().data(), v.asString().size()); return;
    case Value::Kind::Bytes: {
        // Lua has no separate byte type, so Bytes arrive as a string and come back from ToValue as
        // a String.
        const auto& b = v.get<Bytes>()->data;
        lua_pushlstring(L, b.data(), b.size());
        return;
    }
    case Value::Kind::Vector2: {
        auto p = *v.get<Vector2>();
        PushFloats(L, {{"x", p.x}, {"y", p.y}});
        return;
    }
    case Value::Kind::Vector3: {
        auto p = *v.get<Vector3>();
        PushFloats(L, {{"x", p.x}, {"y", p.y}, {"z", p.z}});
        return;
    }
    case Value::Kind::Vector4: {
        auto p = *v.get<Vector4>();
        PushFloats(L, {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"w", p.w}});
        return;
    }
    case Value::Kind::Quaternion: {
        auto q = *v.get<Quaternion>();
        PushFloats(L, {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
        return;
    }
    case Value::Kind::Color: {
        auto c = *v.get<Color>();
        PushFloats(L, {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
        return;
    }
    case Value::Kind::Object: PushObject(L, v.asObject()); return;
    case Value::Kind::Asset: PushAsset(L, v.asAsset()); return;
    case Value::Kind::Function: {
        const auto& fn = v.asFunction();
        // A function that came from Lua goes back as the original function, with no wrapper around
        // it; Push gives nil when it belongs to a closed or different state.
        if (auto* ref = dynamic_cast<LuaFunctionRef*>(fn.get())) ref->Push(L);
        else PushCallable(L, fn);
        return;
    }
    case Value::Kind::Array: {
        const Array& a = v.array();
        lua_createtable(L, static_cast<int>(a.size()), 0);
        // The table is already pushed, so running out of stack leaves it empty but still gives the
        // caller its one value.
        if (!lua_checkstack(L, 4)) return;
        for (size_t i = 0; i < a.size(); ++i) {
            PushValue(L, a[i]);
            // Shifts from 0-based to 1-based. A nil element leaves a gap: 1, nil, 3 fills keys 1
            // and 3, which ToValue reads back as a Map.
            lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
        }
        return;
    }
    case Value::Kind::Map: {
        const Map& m = v.map();
        lua_createtable(L, 0, static_cast<int>(m.size()));
        if (!lua_checkstack(L, 4)) return;
        for (const auto& [k, item] : m) {
            // Keys stay strings even when they look like numbers, so a Map with the key "1" does
            // not turn into an array in Lua.
            lua_pushlstring(L, k.data(), k.size());
            PushValue(L, item);
            lua_rawset(L, -3);
        }
        return;
    }
    }
    lua_pushnil(L);
}

Value ToValue(lua_State* L, int index, int depth) {
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
    case LUA_TNUMBER:
        // Keeps Lua's two number types apart: 3 becomes an Int and 3.0 a Double.
        if (lua_isinteger(L, index)) return Value(static_cast<int64_t>(lua_tointeger(L, index)));
        return Value(static_cast<double>(lua_tonumber(L, index)));
    case LUA_TSTRING: {
        size_t len = 0;
        const char* s = lua_tolstring(L, index, &len);
        return Value(std::string(s, len));
    }
    case LUA_TTABLE: return TableToValue(L, index, depth);
    case LUA_TFUNCTION: {
        // Must be tried first, since FromStack accepts any function and would wrap a C++ callable
        // in a second reference.
        if (auto foreign = ToForeignCallable(L, index)) return Value(std::move(foreign));
        auto ref = LuaFunctionRef::FromStack(L, index);
        return ref ? Value(std::shared_ptr<Callable>(std::move(ref))) : Value();
    }
    case LUA_TUSERDATA: {
        Object* o = nullptr;
        // A true result with a null pointer ends the search here; only a false one goes on to try
        // records and then assets.
        if (ToObject(L, index, o)) return o ? Value(o) : Value();  // a destroyed object is nil
        Value out;
        if (RecordToValue(L, index, out)) return out;
        std::shared_ptr<Asset> asset;
        if (ToAsset(L, index, asset)) return Value(std::move(asset));
        return Value();
    }
    // Nil, an empty index, coroutines and light userdata all read as nil.
    default: return Value();
    }
}

}  // namespace engine::script
