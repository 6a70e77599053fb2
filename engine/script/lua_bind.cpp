// The binding of the meta registry: one generic set of metamethods serves every class.
// Instances are userdata holding a Ref (objects) or a record copy; class tables hold the
// static members, constants and record constructors; enums are tables of name -> number.
//
// Every metatable is protected: getmetatable gives its name only, so a script can neither call
// a __gc by hand nor change a metatable. A finalizer empties its box and marks it released,
// because a script can still reach a finalized box from another finalizer; using such a box is
// a script error, never a read of freed memory.
#include "engine/core/meta.h"
#include "engine/script/lua_internal.h"
#include "engine/script/lua_state.h"

#include <fmt/format.h>

#include <new>
#include <vector>

namespace engine::script {
namespace {

// Each of these names is both the registry key that luaL_testudata checks a userdata against and
// the string a script gets from getmetatable.
constexpr const char* kInstanceMeta = "swish.Instance";
constexpr const char* kEventMeta = "swish.Event";
constexpr const char* kCallableMeta = "swish.Callable";
constexpr const char* kAssetMeta = "swish.Asset";
constexpr const char* kObjectCache = "swish.objects";  // (slot, generation) -> userdata, weak
constexpr const char* kMethodCache = "swish.methods";  // class -> name -> closure

// isRecord tells which member counts: `record` owns a value shared with event proxies, `ref` only
// refers to an engine object, which may be destroyed while the box lives on. `info` can be null,
// so users of a box test it first.
struct Boxed {
    const ClassInfo* info = nullptr;
    bool isRecord = false;
    bool released = false;  // its finalizer ran
    Ref<Object> ref;
    std::shared_ptr<void> record;

    bool alive() const { return isRecord ? record != nullptr : ref.get() != nullptr; }
    // The Instance wraps a raw pointer, so check alive() first and use the result at once.
    Instance instance() const { return isRecord ? Instance::Record(record.get()) : Instance(ref.get()); }
};

// What obj.SomeEvent evaluates to. For a record it shares ownership, so the event's storage
// outlives the box it was read from; for an object it holds only a Ref, which ResolveEvent tests
// again on each use.
struct EventProxy {
    const ClassInfo* cls = nullptr;
    const EventInfo* info = nullptr;
    bool isStatic = false;
    bool released = false;  // its finalizer ran
    Ref<Object> owner;
    std::shared_ptr<void> record;
};

// The instance box at `index`, or null for any other value; released boxes included.
Boxed* PeekBoxed(lua_State* L, int index) { return static_cast<Boxed*>(luaL_testudata(L, index, kInstanceMeta)); }

std::string ReleasedError(const ClassInfo* info) {
    return (info ? info->name : std::string("value")) + ": used after it was collected";
}

// Like PeekBoxed, for the script's own uses: a released box is a script error.
Boxed* TestBoxed(lua_State* L, int index) {
    Boxed* b = PeekBoxed(L, index);
    if (b && b->released) throw ScriptError(ReleasedError(b->info));
    return b;
}

// Prefers the class the object reports for itself; failing that, looks up its dynamic C++ type.
const ClassInfo* ClassOf(Object* o) {
    if (const ClassInfo* c = o->classInfo()) return c;
    return Registry::Get().Find(typeid(*o));
}

// The type is tested first because lua_tolstring would turn a number into a string in place. A
// non-string key therefore reads as empty, and the explicit length keeps embedded zero bytes.
std::string KeyAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TSTRING) return {};
    size_t len = 0;
    const char* s = lua_tolstring(L, index, &len);
    return std::string(s, len);
}

std::vector<Value> ArgsFrom(lua_State* L, int first) {
    std::vector<Value> args;
    int top = lua_gettop(L);
    if (top >= first) args.reserve(top - first + 1);
    for (int i = first; i <= top; ++i) args.push_back(ToValue(L, i));
    return args;
}

// Overloads by argument count: the exact arity, else the fewest parameters that still take
// every argument (the missing trailing ones are defaults).
const MethodInfo* PickOverload(const std::vector<const MethodInfo*>& candidates, int nargs) {
    // With arities 1, 4 and 3 and two arguments, 1 is too small, 4 becomes the best and 3 then
    // replaces it. Five arguments match nothing and give null, which callers report as an error.
    // Among equal arities the first in the list wins.
    const MethodInfo* best = nullptr;
    for (const MethodInfo* m : candidates) {
        if (m->arity() == nargs) return m;
        if (m->arity() > nargs && (!best || m->arity() < best->arity())) best = m;
    }
    return best;
}

// Walks from the class to its bases, so derived overloads come first and PickOverload prefers them
// to a base overload of the same arity.
std::vector<const MethodInfo*> StaticMethodsOf(const ClassInfo* info, std::string_view name) {
    std::vector<const MethodInfo*> out;
    for (const ClassInfo* c = info; c; c = c->base)
        for (const auto& m : c->staticMethods)
            if (m.name == name) out.push_back(&m);
    return out;
}

// Builds the list for the error text: arities 1 and 3 give "1 or 3".
std::string Arities(const std::vector<const MethodInfo*>& ms) {
    std::string s;
    for (const MethodInfo* m : ms) s += (s.empty() ? "" : " or ") + std::to_string(m->arity());
    return s;
}

// Returns the number of values left on the Lua stack, as a C function must: none for a Void
// method, otherwise one. A failed call becomes a ScriptError prefixed with the label.
int Invoke(lua_State* L, const MethodInfo* m, Instance inst, std::span<const Value> args, const std::string& label) {
    Value result;
    std::string err;
    if (!m->invoke(inst, args, result, err)) throw ScriptError(label + ": " + err);
    if (m->result.kind == TypeKind::Void) return 0;
    PushValue(L, result);
    return 1;
}

// ---- methods ----

int MethodCallBody(lua_State* L) {
    // The two upvalues, class and method name, are set by PushMethod. The overload is chosen anew
    // on each call, so one closure serves every arity of the name.
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string name = KeyAt(L, lua_upvalueindex(2));
    std::string label = info->name + "." + name;
    Boxed* self = TestBoxed(L, 1);
    if (!self) throw ScriptError(label + ": no instance (call it with ':')");
    // A method can be taken from one object or class table and called with any other value as
    // self, so the class is checked before the C++ method gets the instance.
    if (!self->info || !self->info->IsA(info)) throw ScriptError(label + ": self is not a " + info->name);
    if (!self->alive()) throw ScriptError(label + ": object destroyed");
    // Self is not counted: obj:Move(1, 2) has three stack entries, giving nargs 2 and arguments
    // read from index 2.
    int nargs = lua_gettop(L) - 1;
    auto candidates = info->FindMethods(name);
    const MethodInfo* m = PickOverload(candidates, nargs);
    if (!m) throw ScriptError(fmt::format("{}: takes {} arguments, got {}", label, Arities(candidates), nargs));
    auto args = ArgsFrom(L, 2);
    return Invoke(L, m, self->instance(), args, label);
}

// There is no self here, so arguments start at index 1. Calling a static method with ':' would
// pass the class table as the first argument and count it.
int StaticCallBody(lua_State* L) {
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string name = KeyAt(L, lua_upvalueindex(2));
    std::string label = info->name + "." + name;
    auto candidates = StaticMethodsOf(info, name);
    int nargs = lua_gettop(L);
    const MethodInfo* m = PickOverload(candidates, nargs);
    if (!m) throw ScriptError(fmt::format("{}: takes {} arguments, got {}", label, Arities(candidates), nargs));
    auto args = ArgsFrom(L, 1);
    return Invoke(L, m, Instance(), args, label);
}

// Pushes the (cached) closure calling instance method `name` of `info`.
void PushMethod(lua_State* L, const ClassInfo* info, const std::string& name) {
    // Closures are kept per class and name, so reading the same method again yields the same
    // function value and creates no new closure.
    lua_getfield(L, LUA_REGISTRYINDEX, kMethodCache);
    if (lua_rawgetp(L, -1, info) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_newtable(L);
        // The copy is consumed by lua_rawsetp, leaving the new per-class table on top for the
        // lookup below.
        lua_pushvalue(L, -1);
        lua_rawsetp(L, -3, info);
    }
    if (lua_getfield(L, -1, name.c_str()) != LUA_TFUNCTION) {
        lua_pop(L, 1);
        lua_pushlightuserdata(L, const_cast<ClassInfo*>(info));
        lua_pushlstring(L, name.data(), name.size());
        lua_pushcclosure(L, Entry<MethodCallBody>, 2);
        lua_pushvalue(L, -1);
        lua_setfield(L, -3, name.c_str());
    }
    // The stack holds cache, class table, closure. The closure overwrites the cache and the class
    // table is popped, so exactly one value is added for the caller.
    lua_replace(L, -3);
    lua_pop(L, 1);
}

// ---- events ----

void PushEvent(lua_State* L, const ClassInfo* cls, const EventInfo* e, const Boxed* owner) {
    void* mem = lua_newuserdatauv(L, sizeof(EventProxy), 0);
    // The proxy is constructed before the metatable is attached, so EventGc can't run on raw
    // memory. Proxies are not cached: each read of an event makes a new userdata.
    auto* p = new (mem) EventProxy();
    p->cls = cls;
    p->info = e;
    // Reading through a class table passes no owner, which makes the proxy static. A static event
    // read through an instance drops the owner too.
    p->isStatic = e->isStatic || !owner;
    if (owner && !p->isStatic) {
        p->owner = owner->ref;
        p->record = owner->record;
    }
    luaL_setmetatable(L, kEventMeta);
}

// The label is filled before the released check, which works because EventGc keeps cls and info.
// The returned event belongs to its owner, so callers use it at once and don't store it.
EventBase* ResolveEvent(lua_State* L, std::string& label) {
    auto* p = static_cast<EventProxy*>(luaL_testudata(L, 1, kEventMeta));
    if (!p) throw ScriptError("event method: no event (call it with ':')");
    label = p->cls->name + "." + p->info->name;
    if (p->released) throw ScriptError(label + ": used after it was collected");
    EventBase* ev = nullptr;
    if (p->isStatic) {
        ev = p->info->get(Instance());
    } else if (p->record) {
        ev = p->info->get(Instance::Record(p->record.get()));
    } else {
        Object* o = p->owner.get();
        if (!o) throw ScriptError(label + ": object destroyed");
        ev = p->info->get(Instance(o));
    }
    if (!ev) throw ScriptError(label + ": no event");
    return ev;
}

// A C++ callable that was pushed to Lua earlier is unwrapped to the original; only a real Lua
// function gets a LuaFunctionRef around it.
std::shared_ptr<Callable> HandlerAt(lua_State* L, int index, const std::string& label) {
    if (lua_type(L, index) != LUA_TFUNCTION)
        throw ScriptError(label + ": expected a function, got " + TypeNameAt(L, index));
    if (auto foreign = ToForeignCallable(L, index)) return foreign;
    auto ref = LuaFunctionRef::FromStack(L, index);
    if (!ref) throw ScriptError(label + ": the Lua state is closing");
    return ref;
}

int EventAddBody(lua_State* L) {
    std::string label;
    EventBase* ev = ResolveEvent(L, label);
    ev->AddCallable(HandlerAt(L, 2, label + ":Add"));
    return 0;
}

int EventRemoveBody(lua_State* L) {
    std::string label;
    EventBase* ev = ResolveEvent(L, label);
    auto fn = HandlerAt(L, 2, label + ":Remove");
    ev->RemoveCallable(*fn);
    return 0;
}

int EventCountBody(lua_State* L) {
    std::string label;
    EventBase* ev = ResolveEvent(L, label);
    lua_pushinteger(L, static_cast<lua_Integer>(ev->HandlerCount()));
    return 1;
}

// Assigning a fresh proxy drops the owner and the record but leaves a constructed object in the
// userdata, so a later ResolveEvent can still read the flag. cls and info stay for its error text.
int EventGc(lua_State* L) {
    auto* p = static_cast<EventProxy*>(lua_touserdata(L, 1));
    EventProxy released;
    released.cls = p->cls;
    released.info = p->info;
    released.released = true;
    *p = std::move(released);
    return 0;
}

// ---- instances ----

int InstanceIndexBody(lua_State* L) {
    // The first match wins, in the order field, method, event, static field, constant. An unknown
    // name or a non-string key such as obj[1] reads as nil, while writing an unknown name is an
    // error.
    Boxed* self = TestBoxed(L, 1);
    std::string key = KeyAt(L, 2);
    if (!self || !self->info || key.empty()) {
        lua_pushnil(L);
        return 1;
    }
    const ClassInfo* info = self->info;
    if (const FieldInfo* f = info->FindField(key)) {
        if (self->alive()) PushValue(L, f->get(self->instance()));
        else lua_pushnil(L);  // a destroyed object reads as nil
        return 1;
    }
    if (info->FindMethod(key)) {
        // Liveness is not tested here: a method of a destroyed object can still be read, and
        // MethodCallBody raises the error when it is called.
        PushMethod(L, info, key);
        return 1;
    }
    if (const EventInfo* e = info->FindEvent(key)) {
        if (self->alive() || e->isStatic) PushEvent(L, info, e, self);
        else lua_pushnil(L);
        return 1;
    }
    if (const StaticFieldInfo* sf = info->FindStaticField(key)) {
        PushValue(L, sf->get());
        return 1;
    }
    if (const ConstantInfo* c = info->FindConstant(key)) {
        PushValue(L, c->value);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int InstanceNewIndexBody(lua_State* L) {
    // Only fields and static fields can be assigned. Methods, events and constants fall through to
    // the last error, so a mistyped name is reported and not silently stored.
    Boxed* self = TestBoxed(L, 1);
    std::string key = KeyAt(L, 2);
    if (!self || !self->info) throw ScriptError("cannot set '" + key + "' on an unbound object");
    const ClassInfo* info = self->info;
    std::string label = info->name + "." + key;
    if (const FieldInfo* f = info->FindField(key)) {
        if (!self->alive()) throw ScriptError(label + ": object destroyed");
        if (!f->set) throw ScriptError(label + " is read-only");
        std::string err;
        if (!f->set(self->instance(), ToValue(L, 3), err)) throw ScriptError(label + ": " + err);
        return 0;
    }
    if (const StaticFieldInfo* sf = info->FindStaticField(key)) {
        if (!sf->set) throw ScriptError(label + " is read-only");
        std::string err;
        if (!sf->set(ToValue(L, 3), err)) throw ScriptError(label + ": " + err);
        return 0;
    }
    throw ScriptError(info->name + " has no field '" + key + "'");
}

// Records are equal only when they share storage, not when their contents match. Objects compare
// by current pointer, so two boxes of destroyed objects, both null, compare equal.
int InstanceEq(lua_State* L) {
    Boxed* a = TestBoxed(L, 1);
    Boxed* b = TestBoxed(L, 2);
    bool same = a && b &&
                (a->isRecord ? a->record == b->record : (!b->isRecord && a->ref.get() == b->ref.get()));
    lua_pushboolean(L, same);
    return 1;
}

// An object gives its class name and id, such as "Name #12", or "Name (destroyed)" once it is
// gone; a record gives the class name alone.
int InstanceToStringBody(lua_State* L) {
    Boxed* self = TestBoxed(L, 1);
    std::string name = self && self->info ? self->info->name : std::string("object");
    std::string text;
    if (!self) text = name;
    else if (self->isRecord) text = name;
    else if (Object* o = self->ref.get()) text = fmt::format("{} #{}", name, o->GetInstanceID());
    else text = name + " (destroyed)";
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// info is kept so that ReleasedError can name the class. isRecord falls back to false, so even a
// finalized record box looks like a destroyed object to IsNull and ToObject.
int InstanceGc(lua_State* L) {
    auto* b = static_cast<Boxed*>(lua_touserdata(L, 1));
    Boxed released;
    released.info = b->info;
    released.released = true;
    *b = std::move(released);
    return 0;
}

// ---- class tables ----

int ClassIndexBody(lua_State* L) {
    // Lua calls this only for keys not stored in the class table itself; static methods, "new" and
    // members added by scripts are raw entries and are found without it.
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string key = KeyAt(L, 2);
    if (key.empty()) {
        lua_pushnil(L);
        return 1;
    }
    if (const StaticFieldInfo* sf = info->FindStaticField(key)) {
        PushValue(L, sf->get());
        return 1;
    }
    if (const ConstantInfo* c = info->FindConstant(key)) {  // not raw fields: writes are refused
        PushValue(L, c->value);
        return 1;
    }
    // An instance event needs an owner, so reading one through the class falls through and ends as
    // nil.
    if (const EventInfo* e = info->FindEvent(key); e && e->isStatic) {
        PushEvent(L, info, e, nullptr);
        return 1;
    }
    if (info->FindMethod(key)) {  // Class.method(instance, ...)
        PushMethod(L, info, key);
        return 1;
    }
    lua_pushnil(L);
    return 1;
}

int ClassNewIndexBody(lua_State* L) {
    // Called only for keys that have no raw entry. Static fields and constants are served by
    // ClassIndexBody and not stored here, so their writes keep arriving and can be set or refused.
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    std::string key = KeyAt(L, 2);
    if (const StaticFieldInfo* sf = info->FindStaticField(key)) {
        std::string label = info->name + "." + key;
        if (!sf->set) throw ScriptError(label + " is read-only");
        std::string err;
        if (!sf->set(ToValue(L, 3), err)) throw ScriptError(label + ": " + err);
        return 0;
    }
    if (info->FindConstant(key)) throw ScriptError(info->name + "." + key + " is a constant");
    // The stack still holds table, key and value, as lua_rawset expects. A normal set would call
    // this metamethod again without end.
    lua_rawset(L, 1);  // scripts may add their own members to a class table
    return 0;
}

int NewRecordBody(lua_State* L) {
    auto* info = static_cast<const ClassInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    // Class.new(init) and Class:new(init) both work.
    int initIndex = 1;
    // The C call sees the real metatable despite __metatable. Class:new(init) passes the class
    // table first, whose __name is the class name, so init is at 2. In Class.new(init) a plain
    // table has no metatable and a record box is named "swish.Instance", so init stays at 1.
    if (lua_getmetatable(L, 1)) {
        lua_getfield(L, -1, "__name");
        if (lua_type(L, -1) == LUA_TSTRING && info->name == lua_tostring(L, -1)) initIndex = 2;
        lua_pop(L, 2);
    }
    Value init = ToValue(L, initIndex);
    auto record = info->createRecord();
    std::string err;
    // Nil and an empty array both mean no initial values: the record stays as createRecord made
    // it.
    if (!init.isNil() && !(init.isArray() && init.size() == 0) &&
        !detail::RecordFromValue(info, init, record.get(), err))
        throw ScriptError(info->name + ".new: " + err);
    // The box is created only after the conversion succeeded, so a bad initializer leaves no
    // userdata behind.
    void* mem = lua_newuserdatauv(L, sizeof(Boxed), 0);
    auto* b = new (mem) Boxed();
    b->info = info;
    b->isRecord = true;
    b->record = std::move(record);
    luaL_setmetatable(L, kInstanceMeta);
    return 1;
}

// ---- foreign callables and assets ----

int CallForeignBody(lua_State* L) {
    auto* fn = static_cast<std::shared_ptr<Callable>*>(luaL_testudata(L, lua_upvalueindex(1), kCallableMeta));
    if (!fn || !*fn) throw ScriptError("function is gone");
    // The local copy keeps the callable alive to the end of the call, even if the box holding it
    // is finalized meanwhile.
    auto keep = *fn;
    if (!keep->Valid()) throw ScriptError(keep->Name() + ": no longer valid");
    auto args = ArgsFrom(L, 1);
    std::vector<Value> results = keep->Call(args);
    // Lua guarantees a C function only LUA_MINSTACK free slots, and a callable may return more
    // values than that. The extra margin leaves room for the work done while pushing each one.
    if (!lua_checkstack(L, static_cast<int>(results.size()) + LUA_MINSTACK)) throw ScriptError("stack overflow");
    for (const Value& v : results) PushValue(L, v);
    return static_cast<int>(results.size());
}

// Leaves an empty pointer in the box, which CallForeignBody reports as a function that is gone.
int CallableGc(lua_State* L) {
    static_cast<std::shared_ptr<Callable>*>(lua_touserdata(L, 1))->reset();
    return 0;
}

int AssetIndexBody(lua_State* L) {
    // Assets expose just "path" and "kind"; other keys read as nil. The metatable has no
    // __newindex, so Lua itself refuses assignments.
    auto* a = static_cast<std::shared_ptr<Asset>*>(luaL_testudata(L, 1, kAssetMeta));
    std::string key = KeyAt(L, 2);
    if (!a) lua_pushnil(L);
    else if (!*a) throw ScriptError("asset: used after it was collected");
    else if (key == "path") lua_pushlstring(L, (*a)->path.data(), (*a)->path.size());
    else if (key == "kind") lua_pushstring(L, (*a)->kind());
    else lua_pushnil(L);
    return 1;
}

// Needed because PushAsset makes a new userdata on each push, so one asset can sit in several
// boxes. Emptied boxes don't compare equal through this function.
int AssetEq(lua_State* L) {
    auto* a = static_cast<std::shared_ptr<Asset>*>(luaL_testudata(L, 1, kAssetMeta));
    auto* b = static_cast<std::shared_ptr<Asset>*>(luaL_testudata(L, 2, kAssetMeta));
    lua_pushboolean(L, a && b && *a && a->get() == b->get());
    return 1;
}

int AssetGc(lua_State* L) {
    static_cast<std::shared_ptr<Asset>*>(lua_touserdata(L, 1))->reset();
    return 0;
}

// IsNull(v): true for nil and for a destroyed object.
int IsNullBody(lua_State* L) {
    // PeekBoxed is used so that a finalized box answers true instead of raising an error. Values
    // other than nil and instances, such as 0 or false, are not null.
    bool null = lua_isnoneornil(L, 1);
    if (Boxed* b = PeekBoxed(L, 1)) null = !b->alive();
    lua_pushboolean(L, null);
    return 1;
}

// Leaves the table at the dotted global path `name` on the stack, creating missing tables.
void PushPathTable(lua_State* L, std::string_view name) {
    // For "a.b" the walk starts at the globals table, steps into "a", then "b", dropping the
    // parent each time so one table remains. Access is raw because a parent may be a class table,
    // whose metamethods would otherwise run.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    size_t start = 0;
    for (;;) {
        size_t dot = name.find('.', start);
        std::string_view part = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        lua_pushlstring(L, part.data(), part.size());
        // Anything other than a table found at this name is replaced by a new table.
        if (lua_rawget(L, -2) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushlstring(L, part.data(), part.size());
            lua_pushvalue(L, -2);
            // The stack is parent, new table, key, copy, so the parent is at -4; the new table
            // stays on top as the next parent.
            lua_rawset(L, -4);
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) return;
        start = dot + 1;
    }
}

void BindClass(lua_State* L, const ClassInfo& info) {
    if (info.name.empty()) return;
    // Closures hold this address as a light userdata, which Lua neither owns nor tracks, so the
    // ClassInfo must stay where it is for as long as the state is used.
    auto* key = const_cast<ClassInfo*>(&info);
    // A table that already exists is reused, so a nested class such as "A.B" may be bound before
    // or after "A".
    PushPathTable(L, info.name);
    lua_createtable(L, 0, 3);
    lua_pushlightuserdata(L, key);
    lua_pushcclosure(L, Entry<ClassIndexBody>, 1);
    lua_setfield(L, -2, "__index");
    lua_pushlightuserdata(L, key);
    lua_pushcclosure(L, Entry<ClassNewIndexBody>, 1);
    lua_setfield(L, -2, "__newindex");
    lua_pushstring(L, info.name.c_str());
    lua_setfield(L, -2, "__name");
    lua_pushstring(L, info.name.c_str());
    lua_setfield(L, -2, "__metatable");
    lua_setmetatable(L, -2);
    // Inherited static methods are put directly into the derived class's table. One closure per
    // name is enough, since StaticCallBody gathers the overloads of the whole chain itself.
    for (const ClassInfo* c = &info; c; c = c->base)
        for (const auto& m : c->staticMethods) {
            lua_pushlstring(L, m.name.data(), m.name.size());
            if (lua_rawget(L, -2) != LUA_TNIL) {  // a derived class's overloads came first
                lua_pop(L, 1);
                continue;
            }
            lua_pop(L, 1);
            lua_pushlstring(L, m.name.data(), m.name.size());
            lua_pushlightuserdata(L, key);
            lua_pushlstring(L, m.name.data(), m.name.size());
            lua_pushcclosure(L, Entry<StaticCallBody>, 2);
            lua_rawset(L, -3);
        }
    if (info.createRecord) {
        lua_pushlightuserdata(L, key);
        lua_pushcclosure(L, Entry<NewRecordBody>, 1);
        // The metatable is already in place, so a first write of "new" passes through
        // ClassNewIndexBody and lands in its raw set.
        lua_setfield(L, -2, "new");
    }
    lua_pop(L, 1);
}

// The values are plain integers in an ordinary table, so they arrive in C++ as numbers. Classes
// are bound first, so an enum named "Class.Mode" is placed inside the existing class table.
void BindEnum(lua_State* L, const EnumInfo& e) {
    if (e.name.empty()) return;
    PushPathTable(L, e.name);
    for (const auto& [name, value] : e.values) {
        lua_pushinteger(L, value);
        lua_setfield(L, -2, name.c_str());
    }
    lua_pop(L, 1);
}

// The script surface of each userdata kind.
const luaL_Reg kInstanceFunctions[] = {
    {"__index", Entry<InstanceIndexBody>}, {"__newindex", Entry<InstanceNewIndexBody>},
    {"__eq", Entry<InstanceEq>},           {"__tostring", Entry<InstanceToStringBody>},
    {"__gc", InstanceGc},                  {nullptr, nullptr},
};
// This table becomes the __index of event proxies, so these three names are all that a script can
// read from one.
const luaL_Reg kEventMethods[] = {
    {"Add", Entry<EventAddBody>}, {"Remove", Entry<EventRemoveBody>}, {"Count", Entry<EventCountBody>}, {nullptr, nullptr},
};
const luaL_Reg kEventFunctions[] = {{"__gc", EventGc}, {nullptr, nullptr}};
const luaL_Reg kCallableFunctions[] = {{"__gc", CallableGc}, {nullptr, nullptr}};
const luaL_Reg kAssetFunctions[] = {
    {"__index", Entry<AssetIndexBody>}, {"__eq", Entry<AssetEq>}, {"__gc", AssetGc}, {nullptr, nullptr},
};

// Registers metatable `name` with `functions`, protected (getmetatable gives the name), and
// leaves it on the stack.
void NewMetatable(lua_State* L, const char* name, const luaL_Reg* functions) {
    luaL_newmetatable(L, name);
    luaL_setfuncs(L, functions, 0);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "__metatable");
}

}  // namespace

void PushObject(lua_State* L, Object* o) {
    if (!o) {
        lua_pushnil(L);
        return;
    }
    // One live box per object means that pushing an object twice gives the same userdata, so it
    // also works as a table key.
    lua_getfield(L, LUA_REGISTRYINDEX, kObjectCache);
    // Slot 3 with generation 2 gives 3 * 2^32 + 2 = 12884901890. With the generation in the key, a
    // new object in a reused slot does not find its predecessor's box. The generation has to fit
    // in the low 32 bits.
    lua_Integer key = static_cast<lua_Integer>((static_cast<uint64_t>(o->slot()) << 32) | o->generation());
    if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA && !static_cast<Boxed*>(lua_touserdata(L, -1))->released) {
        lua_remove(L, -2);
        return;
    }
    // Drops the nil or the finalized box that the lookup pushed; the new box then takes over that
    // key.
    lua_pop(L, 1);
    void* mem = lua_newuserdatauv(L, sizeof(Boxed), 0);
    auto* b = new (mem) Boxed();
    b->info = ClassOf(o);
    b->ref = Ref<Object>(o);
    luaL_setmetatable(L, kInstanceMeta);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, key);
    lua_remove(L, -2);
}

// False means the value is not an object box. True with a null `out` means an object that no
// longer exists, so callers must test both.
bool ToObject(lua_State* L, int index, Object*& out) {
    Boxed* b = PeekBoxed(L, index);  // a released box reads as a destroyed object
    if (!b || b->isRecord) return false;
    out = b->ref.get();
    return true;
}

// A finalized record box has lost its isRecord flag, so it is refused here and taken by ToObject
// as a destroyed object.
bool RecordToValue(lua_State* L, int index, Value& out) {
    Boxed* b = PeekBoxed(L, index);
    if (!b || !b->isRecord) return false;
    out = detail::RecordToValue(b->info, b->record.get());
    return true;
}

void PushCallable(lua_State* L, const std::shared_ptr<Callable>& fn) {
    if (!fn) {
        lua_pushnil(L);
        return;
    }
    void* mem = lua_newuserdatauv(L, sizeof(std::shared_ptr<Callable>), 0);
    new (mem) std::shared_ptr<Callable>(fn);
    luaL_setmetatable(L, kCallableMeta);
    // The box becomes upvalue 1 of a closure, so scripts see an ordinary function, which also
    // passes the type check in HandlerAt.
    lua_pushcclosure(L, Entry<CallForeignBody>, 1);
}

std::shared_ptr<Callable> ToForeignCallable(lua_State* L, int index) {
    // The C function's address identifies closures made by PushCallable. The pointer is copied out
    // before the upvalue is popped.
    if (lua_tocfunction(L, index) != &Entry<CallForeignBody>) return nullptr;
    if (!lua_getupvalue(L, index, 1)) return nullptr;
    std::shared_ptr<Callable> out;
    if (auto* fn = static_cast<std::shared_ptr<Callable>*>(luaL_testudata(L, -1, kCallableMeta))) out = *fn;
    lua_pop(L, 1);
    return out;
}

// Assets are not cached like objects: equality goes through AssetEq, but as table keys two pushes
// of one asset are different.
void PushAsset(lua_State* L, const std::shared_ptr<Asset>& asset) {
    if (!asset) {
        lua_pushnil(L);
        return;
    }
    void* mem = lua_newuserdatauv(L, sizeof(std::shared_ptr<Asset>), 0);
    new (mem) std::shared_ptr<Asset>(asset);
    luaL_setmetatable(L, kAssetMeta);
}

// True with a null `out` is possible, when the box was already finalized.
bool ToAsset(lua_State* L, int index, std::shared_ptr<Asset>& out) {
    auto* a = static_cast<std::shared_ptr<Asset>*>(luaL_testudata(L, index, kAssetMeta));
    if (!a) return false;
    out = *a;
    return true;
}

void BindRegistry(lua_State* L) {
    // The metatables come first, because luaL_setmetatable finds them by name and would attach
    // nothing if they were not registered yet.
    NewMetatable(L, kInstanceMeta, kInstanceFunctions);
    lua_pop(L, 1);
    NewMetatable(L, kEventMeta, kEventFunctions);
    luaL_newlib(L, kEventMethods);
    lua_setfield(L, -2, "__index");
    lua_pop(L, 1);
    NewMetatable(L, kCallableMeta, kCallableFunctions);
    lua_pop(L, 1);
    NewMetatable(L, kAssetMeta, kAssetFunctions);
    lua_pop(L, 1);

    lua_newtable(L);
    lua_createtable(L, 0, 1);
    // Weak values let the collector take a box once no script holds it; a strong cache would keep
    // each pushed box until the state closes. The method cache below is strong, so its closures
    // stay.
    lua_pushstring(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_setfield(L, LUA_REGISTRYINDEX, kObjectCache);
    lua_newtable(L);
    lua_setfield(L, LUA_REGISTRYINDEX, kMethodCache);

    for (const ClassInfo& info : Registry::Get().Classes()) BindClass(L, info);
    for (const EnumInfo& e : Registry::Get().Enums()) BindEnum(L, e);

    lua_pushcfunction(L, Entry<IsNullBody>);
    lua_setglobal(L, "IsNull");
}

}  // namespace engine::script
