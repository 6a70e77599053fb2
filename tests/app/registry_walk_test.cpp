// Walks the whole meta registry as the app registers it: every field reads a value of its
// declared type and takes it back, every method's parameters are kinds a caller can build, and
// every registered name is reachable from Lua. A breadth check over all modules at once.
#include "app/engine_setup.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/script/lua_state.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::ClassInfo;
using engine::FieldInfo;
using engine::Instance;
using engine::MethodInfo;
using engine::Registry;
using engine::TypeDesc;
using engine::TypeKind;
using engine::Value;
using Kind = engine::Value::Kind;

// Whether a value read from a field fits the field's declared type.
bool KindAgrees(const TypeDesc& t, const Value& v) {
    // The switch has no default: a kind that none of the cases names drops to the return below it
    // and counts as a mismatch.
    switch (t.kind) {
        case TypeKind::Void: return false;
        case TypeKind::Bool: return v.kind() == Kind::Bool;
        case TypeKind::Int: return v.kind() == Kind::Int;
        case TypeKind::Float: return v.kind() == Kind::Double;
        case TypeKind::String: return v.kind() == Kind::String;
        case TypeKind::Bytes: return v.kind() == Kind::Bytes;
        case TypeKind::Vector2: return v.kind() == Kind::Vector2;
        case TypeKind::Vector3: return v.kind() == Kind::Vector3;
        case TypeKind::Vector4: return v.kind() == Kind::Vector4;
        case TypeKind::Quaternion: return v.kind() == Kind::Quaternion;
        case TypeKind::Color: return v.kind() == Kind::Color;
        // An enum field travels as its plain number, so Int is the right reading; whether the
        // number is one of the enum's values is not asked here.
        case TypeKind::Enum: return v.kind() == Kind::Int;
        // A null reference may read as nil, so both forms agree. The object's own class is not
        // compared with the declared name.
        case TypeKind::Object: return v.kind() == Kind::Object || v.isNil();
        case TypeKind::Record: return v.kind() == Kind::Map;
        case TypeKind::Asset: return v.kind() == Kind::Asset || v.isNil();
        case TypeKind::Function: return v.kind() == Kind::Function || v.isNil();
        // Arrays are checked element by element through this same function, so nested arrays
        // recurse. An array of Float that reads {1.5, "a"} fails on its second element, while an
        // empty array agrees with any element type. With no element type declared just the outer
        // kind is checked; EveryNamedFieldTypeIsRegistered reports that case for fields.
        case TypeKind::Array:
            if (v.kind() != Kind::Array) return false;
            if (t.element)
                for (std::size_t i = 0; i < v.size(); ++i)
                    if (!KindAgrees(*t.element, v[i])) return false;
            return true;
        // A field declared as Value promises no particular kind, so whatever it reads agrees, nil
        // included.
        case TypeKind::Value: return true;
    }
    return false;
}

// A Callable that does nothing: the sample value of a function parameter.
class NoopCallable final : public engine::Callable {
public:
    std::vector<Value> Call(std::span<const Value>) override { return {}; }
    // Equality is identity: two separately made instances are different callables although both do
    // nothing.
    bool Same(const Callable& other) const override { return &other == this; }
    bool Valid() const override { return true; }
    std::string Name() const override { return "noop"; }
};

// Builds a value of the declared type, as a script or a message would hand it over. Fails when
// no caller could: a void parameter, or an object, record or enum type with no registered name.
bool SampleOf(const TypeDesc& t, Value& out, std::string& why) {
    // The caller may use out after a true result and why after a false one; neither is written in
    // the opposite case.
    const Registry& reg = Registry::Get();
    switch (t.kind) {
        case TypeKind::Void: why = "a void parameter"; return false;
        case TypeKind::Bool: out = true; return true;
        case TypeKind::Int: out = 2; return true;
        case TypeKind::Float: out = 1.5; return true;
        case TypeKind::String: out = "text"; return true;
        case TypeKind::Bytes: out = engine::Bytes{"\x01\x02"}; return true;
        case TypeKind::Vector2: out = engine::Vector2(1, 2); return true;
        case TypeKind::Vector3: out = engine::Vector3(1, 2, 3); return true;
        case TypeKind::Vector4: out = engine::Vector4(1, 2, 3, 4); return true;
        case TypeKind::Quaternion: out = engine::Quaternion(); return true;
        case TypeKind::Color: out = engine::Color(1, 0, 0, 1); return true;
        case TypeKind::Enum: {
            const engine::EnumInfo* e = reg.FindEnum(t.name);
            if (!e) { why = "enum type '" + t.name + "' is not registered"; return false; }
            // This check has to precede front(), which is undefined on an empty list.
            if (e->values.empty()) { why = "enum '" + t.name + "' has no values"; return false; }
            // The first registered value is taken instead of 0, since an enum need not have a
            // member equal to 0. The pairs hold the name first and the number second.
            out = e->values.front().second;
            return true;
        }
        // A null reference is enough of a sample: what matters is that the class can be found by
        // name, so no object is built.
        case TypeKind::Object:
            if (!reg.FindClass(t.name)) { why = "object type '" + t.name + "' is not registered"; return false; }
            out = Value();
            return true;
        // A record needs both a registered class and a factory. The fresh record is converted to
        // its Value form while r still holds it, and r lets go of it on return.
        case TypeKind::Record: {
            const ClassInfo* c = reg.FindClass(t.name);
            if (!c) { why = "record type '" + t.name + "' is not registered"; return false; }
            if (!c->createRecord) { why = "record type '" + t.name + "' cannot be made"; return false; }
            auto r = c->createRecord();
            out = engine::detail::RecordToValue(c, r.get());
            return true;
        }
        case TypeKind::Asset: out = Value(); return true;
        case TypeKind::Function:
            // The pointer is turned into one to the Callable base first, so that Value is handed
            // the interface type and not the concrete class.
            out = Value(std::shared_ptr<engine::Callable>(std::make_shared<NoopCallable>()));
            return true;
        // The sample holds one element on purpose: an empty array could be built for any element
        // type and would hide an unregistered one. Each level adds its prefix to the reason, so an
        // array of arrays of an unknown enum E gives "element: element: enum type 'E' is not
        // registered".
        case TypeKind::Array: {
            if (!t.element) { why = "an array with no element type"; return false; }
            Value item;
            if (!SampleOf(*t.element, item, why)) { why = "element: " + why; return false; }
            out = engine::Array{item};
            return true;
        }
        // A Value parameter takes any kind, so a plain number stands for all of them.
        case TypeKind::Value: out = 2; return true;
    }
    why = "unknown kind";
    return false;
}

// The label carries the class being walked, which for a method found on a base class is not the
// class that declares it.
std::string Label(const ClassInfo& c, const std::string& member) { return c.name + "." + member; }

// Lua sees nil for a null object, asset or function; a Value keeps a null asset or function as
// its own kind, so "reads something" is asked of the value, not of its kind.
bool HoldsSomething(const Value& v) {
    // The kind is tested before the matching accessor is called, so asAsset and asFunction are
    // asked just of values of their own kind.
    if (v.kind() == Kind::Asset) return v.asAsset() != nullptr;
    if (v.kind() == Kind::Function) return v.asFunction() != nullptr;
    return !v.isNil();
}

// One World with every module's types and modules, and one instance of every class that can be
// made: components on their own object while the runtime builds (no Awake runs), records from
// their factory, and a GameObject (other object classes are made only by scripts' calls).
class RegistryWalk : public ::testing::Test {
protected:
    // The order matters: types and modules are registered before the class list is read, and the
    // build is opened before the first component is made. It stays open during the whole test body
    // and is closed in TearDown.
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        engine::Runtime::Get().BeginBuild();
        // A component class with a factory goes onto an object, and another class with a record
        // factory is kept as a record. A class with neither gets no instance, and the walks that
        // need one pass it by.
        for (const ClassInfo& c : Registry::Get().Classes()) {
            if (c.isComponent && c.createComponent) MakeComponent(c);
            else if (c.createRecord) records_[&c] = c.createRecord();
        }
        // GameObject has no factory of its own in this loop, so the first object made for a
        // component serves as its instance. The check for an empty list guards front().
        if (const ClassInfo* g = Registry::Get().Find<engine::GameObject>(); g && !objects_.empty())
            bound_[g] = objects_.front();
    }

    // Objects are destroyed before the build is closed, so EndBuild gets an empty list and has
    // nothing to wake. The maps hold bare pointers to them and are emptied at once. The log is
    // read last so that errors logged during destruction count too.
    void TearDown() override {
        for (engine::GameObject* go : objects_) engine::DestroyImmediate(go);
        objects_.clear();
        bound_.clear();
        engine::Runtime::Get().EndBuild({});
        // Making, walking and destroying every class logs no error, except the aim-meter facade,
        // which by design logs each use while no meter in the scene implements it.
        int errors = 0;
        // Comparing rfind at position 0 with 0 is a starts-with test: "AimMeter.Show" gives 0 and
        // is skipped, while "lost AimMeter." gives npos and is counted.
        for (const auto& line : world.log().Lines())
            if (line.level == engine::LogLevel::Error && line.text.rfind("AimMeter.", 0) != 0) ++errors;
        EXPECT_EQ(errors, 0) << world.log().Text();
    }

    // Each class gets an object of its own, so components do not meet on one object. A fatal
    // assertion in here leaves just this helper: the loop in SetUp goes on to the next class, and
    // gtest then skips the test body.
    void MakeComponent(const ClassInfo& c) {
        engine::GameObject* go = engine::GameObject::Create("walk " + c.name);
        // The object is recorded before the component is added, so TearDown destroys it even when
        // adding fails.
        objects_.push_back(go);
        const ClassInfo* transform = Registry::Get().Find<engine::Transform>();
        engine::Component* made = nullptr;
        // A new object already has its Transform, so that one is taken instead of adding another.
        if (&c == transform) {
            made = go->transform();
        } else if (transform && c.IsA(transform)) {
            // A Transform subclass replaces the object's Transform (a second one is not allowed).
            std::unique_ptr<engine::Component> raw = c.createComponent();
            // The cast only looks at the component; raw keeps ownership until the assertion has
            // passed, so a factory that made the wrong type does not leak it.
            auto* t = dynamic_cast<engine::Transform*>(raw.get());
            ASSERT_NE(t, nullptr) << c.name << ": factory made no Transform";
            // Ownership moves from the Component pointer to a Transform pointer. Without the
            // release both would delete the same object.
            raw.release();
            made = go->ReplaceTransform(std::unique_ptr<engine::Transform>(t));
        } else {
            // The component is added by its registered name, so this also proves that the name
            // leads back to a class that can be added.
            made = go->AddComponent(c.name);
        }
        EXPECT_NE(made, nullptr) << c.name << ": could not be added to an object";
        // A class that failed gets no entry: it has been reported once, and the walks over
        // instances skip it.
        if (made) bound_[&c] = made;
    }

    // The instance of a class, when one could be made.
    bool InstanceOf(const ClassInfo& c, Instance& out) {
        // The result refers to an object or record that the fixture keeps alive, so it must not be
        // used after TearDown. When the class has no instance, out is left as it was.
        if (auto it = bound_.find(&c); it != bound_.end()) {
            out = Instance(it->second);
            return true;
        }
        if (auto it = records_.find(&c); it != records_.end()) {
            out = Instance::Record(it->second.get());
            return true;
        }
        return false;
    }

    // Declared first and therefore destroyed last: the records below are released while the world
    // still stands.
    engine::testing::World world;
    // These pointers do not own the objects; TearDown destroys them through DestroyImmediate.
    std::vector<engine::GameObject*> objects_;
    // The key is the address of the registry's own ClassInfo, so a lookup needs the reference that
    // Classes() gives, not a copy. Iteration follows addresses, and the order of classes can
    // differ between runs.
    std::map<const ClassInfo*, engine::Object*> bound_;
    // A shared_ptr<void> still remembers how to destroy the real type, so records of every class
    // fit in one map.
    std::map<const ClassInfo*, std::shared_ptr<void>> records_;
};

// A field is read, checked against its declared type, written with the very value it gave and read
// again. Since that value was already there, the instance should end up unchanged, and fields
// walked later see the same state.
TEST_F(RegistryWalk, EveryFieldReadsItsDeclaredTypeAndTakesItBack) {
    int walked = 0;
    for (const ClassInfo& c : Registry::Get().Classes()) {
        Instance inst;
        if (!InstanceOf(c, inst)) continue;
        for (const FieldInfo* f : c.AllFields()) {
            // Counted before any check, so that the test cannot pass just because no class had an
            // instance or a field.
            ++walked;
            std::string label = Label(c, f->name);
            // This is an assertion because the next line calls the getter; going on without one
            // would break the walk itself.
            ASSERT_TRUE(f->get) << label << ": no getter";
            Value v = f->get(inst);
            EXPECT_TRUE(KindAgrees(f->type, v))
                << label << ": declared " << f->type.ToString() << ", reads " << v.kindName() << " "
                << v.toString();
            // A field with no setter is read-only, and for it the check of the type is all there
            // is.
            if (!f->set) continue;
            std::string err;
            // The setter fills err while the condition is evaluated, and the message is put
            // together afterwards, so the reason is there to print.
            EXPECT_TRUE(f->set(inst, v, err)) << label << ": refuses its own value " << v.toString() << ": " << err;
            Value back = f->get(inst);
            EXPECT_EQ(back, v) << label << ": wrote " << v.toString() << ", reads back " << back.toString();
        }
    }
    EXPECT_GT(walked, 0) << "no field was walked: nothing registered?";
}

// Static accessors take no instance, so this walk covers every registered class, including those
// for which InstanceOf finds nothing.
TEST_F(RegistryWalk, EveryStaticFieldReadsItsDeclaredTypeAndTakesItBack) {
    for (const ClassInfo& c : Registry::Get().Classes()) {
        for (const auto& f : c.staticFields) {
            std::string label = Label(c, f.name);
            ASSERT_TRUE(f.get) << label << ": no getter";
            Value v = f.get();
            EXPECT_TRUE(KindAgrees(f.type, v))
                << label << ": declared " << f.type.ToString() << ", reads " << v.kindName();
            if (!f.set) continue;
            std::string err;
            EXPECT_TRUE(f.set(v, err)) << label << ": refuses its own value " << v.toString() << ": " << err;
            EXPECT_EQ(f.get(), v) << label << ": does not read back what was written";
        }
    }
}

// Methods are not called (they have side effects): their declared parameters must be kinds a
// script, a message or a UI binding can build, and named types must be registered by name.
TEST_F(RegistryWalk, EveryMethodTakesArgumentsACallerCanBuild) {
    // The checks are expectations and not assertions, so one bad parameter does not hide the next.
    // What tells the two kinds of method apart in the message.
    auto check = [](const ClassInfo& c, const MethodInfo& m, const char* what) {
        std::string label = Label(c, m.name);
        // The invoker is tested for being set and is never called.
        EXPECT_TRUE(m.invoke) << what << " " << label << ": no invoker";
        for (std::size_t i = 0; i < m.params.size(); ++i) {
            Value sample;
            std::string why;
            // The sample itself is dropped; whether it could be built is the whole question.
            // Parameters are numbered from 1 in the message.
            EXPECT_TRUE(SampleOf(m.params[i], sample, why))
                << what << " " << label << " parameter " << i + 1 << " (" << m.params[i].ToString() << "): " << why;
        }
    };
    // Instance and static methods sit in separate lists, and each method also has a flag. The flag
    // must agree with the list, since a caller that reads just the flag would otherwise pass or
    // omit the instance wrongly.
    for (const ClassInfo& c : Registry::Get().Classes()) {
        for (const auto& m : c.methods) {
            check(c, m, "method");
            EXPECT_FALSE(m.isStatic) << Label(c, m.name) << ": an instance method marked static";
        }
        for (const auto& m : c.staticMethods) {
            check(c, m, "static method");
            EXPECT_TRUE(m.isStatic) << Label(c, m.name) << ": a static method not marked static";
        }
    }
}

// A field whose type is a class or an enum names it as registered (scripts and messages show it).
TEST_F(RegistryWalk, EveryNamedFieldTypeIsRegistered) {
    for (const ClassInfo& c : Registry::Get().Classes()) {
        // Without a registered name the C++ type name is what is left to tell the class by; its
        // spelling depends on the compiler.
        EXPECT_FALSE(c.name.empty()) << "a class with no name (" << c.type.name() << ")";
        auto check = [&](const std::string& member, const TypeDesc& declared) {
            // The loop peels off array levels until it meets the innermost type: an array of
            // arrays of an enum is judged by the enum's name.
            const TypeDesc* t = &declared;
            while (t->kind == TypeKind::Array && t->element) t = t->element.get();
            // Enum, record and object types carry a name that has to be found. For the other kinds
            // there is nothing to look up, and known stays true.
            bool known = true;
            if (t->kind == TypeKind::Enum) known = Registry::Get().FindEnum(t->name) != nullptr;
            if (t->kind == TypeKind::Record) known = Registry::Get().FindClass(t->name) != nullptr;
            if (t->kind == TypeKind::Object)
                known = Registry::Get().FindClass(t->name) != nullptr;
            EXPECT_TRUE(known) << Label(c, member) << ": type '" << t->name << "' is not registered by that name"
                               << " (register it before the classes that use it)";
            // An array without an element type stops the loop above at the array itself, where
            // known stays true, so it needs this check of its own. It looks at the outermost
            // level.
            if (declared.kind == TypeKind::Array) {
                EXPECT_TRUE(declared.element) << Label(c, member) << ": an array with no element type";
            }
        };
        for (const auto& f : c.fields) check(f.name, f.type);
        for (const auto& f : c.staticFields) check(f.name, f.type);
    }
}

// ---- Lua ----

// Helpers run inside the state: each returns nil when the name is reachable, else what is wrong.
constexpr const char* kLuaProbes = R"lua(
function Walk_Resolve(path)
  local t = _G
  for part in string.gmatch(path, "[^.]+") do
    if type(t) ~= "table" then return nil end
    t = rawget(t, part)
  end
  return t
end

function Walk_Class(name)
  local t = Walk_Resolve(name)
  if type(t) ~= "table" then return "no table at " .. name end
  -- A class table's metatable is protected: getmetatable gives the class name.
  if getmetatable(t) ~= name then return "the table at " .. name .. " is not the class table" end
  return nil
end

function Walk_EnumValue(name, key, number)
  local t = Walk_Resolve(name)
  if type(t) ~= "table" then return "no table at " .. name end
  local v = rawget(t, key)
  if v ~= number then return "reads " .. tostring(v) .. ", not " .. tostring(number) end
  return nil
end

-- Static fields and constants live behind the class table's __index: a raw member of the same
-- name (a nested class, a static method) would hide them.
function Walk_Static(name, key, nonNil)
  local t = Walk_Resolve(name)
  if type(t) ~= "table" then return "no class table" end
  if rawget(t, key) ~= nil then return "hidden by a raw " .. type(rawget(t, key)) .. " of that name" end
  local ok, v = pcall(function() return t[key] end)
  if not ok then return "read fails: " .. tostring(v) end
  if nonNil and v == nil then return "reads nil" end
  return nil
end

function Walk_Read(name, key)
  return Walk_Resolve(name)[key]
end

function Walk_StaticMethod(name, key)
  local t = Walk_Resolve(name)
  if type(t) ~= "table" then return "no class table" end
  if type(rawget(t, key)) ~= "function" then return "is " .. type(rawget(t, key)) .. ", not a function" end
  return nil
end

function Walk_StaticEvent(name, key)
  local t = Walk_Resolve(name)
  if type(t) ~= "table" then return "no class table" end
  local ok, e = pcall(function() return t[key] end)
  if not ok then return "read fails: " .. tostring(e) end
  if e == nil then return "reads nil" end
  local ok2, n = pcall(function() return e:Count() end)
  if not ok2 then return "is not an event: " .. tostring(n) end
  return nil
end

-- A field that reads nil may still be unknown: writing nil back tells them apart.
function Walk_Field(o, key, nonNil)
  local ok, v = pcall(function() return o[key] end)
  if not ok then return "read fails: " .. tostring(v) end
  if nonNil and v == nil then return "reads nil" end
  if v == nil then
    local ok2, err = pcall(function() o[key] = nil end)
    if not ok2 and string.find(tostring(err), "has no field", 1, true) then return "unknown name" end
  end
  return nil
end

function Walk_Method(o, key)
  local ok, v = pcall(function() return o[key] end)
  if not ok then return "read fails: " .. tostring(v) end
  if type(v) ~= "function" then return "is " .. type(v) .. ", not a function" end
  return nil
end

function Walk_Event(o, key)
  local ok, e = pcall(function() return o[key] end)
  if not ok then return "read fails: " .. tostring(e) end
  if e == nil then return "reads nil" end
  local ok2, n = pcall(function() return e:Count() end)
  if not ok2 then return "is not an event: " .. tostring(n) end
  return nil
end

-- Records boxed in Lua by Class.new(), kept by class name.
Walk_Boxes = {}

function Walk_NewRecord(name)
  local t = Walk_Resolve(name)
  if type(t) ~= "table" or type(t.new) ~= "function" then return "the class table has no new()" end
  local ok, r = pcall(t.new)
  if not ok then return "new() fails: " .. tostring(r) end
  Walk_Boxes[name] = r
  return nil
end

function Walk_RecordField(name, key, nonNil)
  return Walk_Field(Walk_Boxes[name], key, nonNil)
end
)lua";

// Adds a Lua state with the probes loaded to the built registry and its instances. Tests ask
// through Probe by name and compare the answer with an empty string, so a failure prints what Lua
// found instead.
class RegistryWalkLua : public RegistryWalk {
protected:
    void SetUp() override {
        RegistryWalk::SetUp();
        // A fatal failure in the base SetUp returns from that call alone, so it has to be asked
        // for here before Lua is opened on a half-built fixture.
        if (HasFatalFailure()) return;
        root_ = world.dataDir() / "scripts";
        std::filesystem::create_directories(root_);
        ASSERT_TRUE(lua.Open(root_));
        // The probes are defined as Lua globals, which is what lets Call find them later by name.
        // They have to be loaded after Open and before the first Probe.
        auto loaded = lua.DoString(kLuaProbes, "walk_probes");
        ASSERT_TRUE(loaded.ok) << loaded.error;
    }
    // Lua is closed first, while the objects its values may refer to still exist; the base then
    // destroys them. gtest also comes here after a fatal failure in SetUp.
    void TearDown() override {
        lua.Close();
        RegistryWalk::TearDown();
    }

    // Runs a probe; its message when the name is not reachable, else empty.
    std::string Probe(const char* fn, std::initializer_list<Value> args) {
        auto r = lua.Call(fn, args);
        // A probe that itself raises an error gets a message of its own, so a broken probe cannot
        // pass for a reachable name.
        if (!r.ok) return std::string("probe failed: ") + r.error;
        // Nil becomes an empty string and a message stays as it is: an enum value missing in Lua
        // comes back as "reads nil, not 3" when 3 was expected.
        return r.first().isNil() ? std::string() : r.first().toString();
    }

    engine::LuaState lua;
    std::filesystem::path root_;
};

TEST_F(RegistryWalkLua, EveryClassEnumAndStaticMemberIsReachableByName) {
    for (const ClassInfo& c : Registry::Get().Classes()) {
        if (c.name.empty()) continue;  // reported by EveryNamedFieldTypeIsRegistered
        // Names are resolved from the globals part by part, so "Outer.Inner" is looked up as Inner
        // inside the table Outer.
        std::string missing = Probe("Walk_Class", {c.name});
        EXPECT_EQ(missing, "") << "class " << c.name;
        // With no class table each member probe would fail for the same reason, so the class is
        // reported once and left.
        if (!missing.empty()) continue;
        for (const auto& f : c.staticFields)
            EXPECT_EQ(Probe("Walk_Static", {c.name, f.name, HoldsSomething(f.get())}), "")
                << "static field " << Label(c, f.name);
        for (const auto& k : c.constants) {
            EXPECT_EQ(Probe("Walk_Static", {c.name, k.name, HoldsSomething(k.value)}), "")
                << "constant " << Label(c, k.name);
            // Numbers, strings and booleans can be compared after the trip through Lua, so their
            // value is checked as well. Constants of other kinds are checked for being reachable,
            // and for not reading nil when they hold something.
            if (k.value.isNumber() || k.value.isString() || k.value.kind() == Kind::Bool) {
                auto read = lua.Call("Walk_Read", {c.name, k.name});
                ASSERT_TRUE(read.ok) << read.error;
                EXPECT_EQ(read.first(), k.value) << "constant " << Label(c, k.name) << " reads "
                                                 << read.first().toString() << " in Lua";
            }
        }
        for (const auto& m : c.staticMethods)
            EXPECT_EQ(Probe("Walk_StaticMethod", {c.name, m.name}), "") << "static method " << Label(c, m.name);
        for (const auto& e : c.events) {
            // An event that is not static needs an object to be read from, and
            // EveryBoundInstanceExposesItsMembersByName covers it there.
            if (e.isStatic) {
                EXPECT_EQ(Probe("Walk_StaticEvent", {c.name, e.name}), "") << "static event " << Label(c, e.name);
            }
        }
    }
    for (const engine::EnumInfo& e : Registry::Get().Enums()) {
        EXPECT_FALSE(e.name.empty()) << "an enum with no name (" << e.type.name() << ")";
        // An empty name gives no path to look under; the expectation above has reported it.
        if (e.name.empty()) continue;
        for (const auto& [name, number] : e.values)
            EXPECT_EQ(Probe("Walk_EnumValue", {e.name, name, number}), "")
                << "enum value " << e.name << "." << name;
    }
}

// Takes the components and the GameObject made in SetUp. Records are left to the next test, which
// has Lua make its own.
TEST_F(RegistryWalkLua, EveryBoundInstanceExposesItsMembersByName) {
    for (const auto& [cls, object] : bound_) {
        const ClassInfo& c = *cls;
        Value self(object);
        // The C++ getter says whether nil is acceptable: a field that holds something must not
        // read nil in Lua. For an empty one the probe writes nil back to tell a null field from an
        // unknown name.
        for (const FieldInfo* f : c.AllFields())
            EXPECT_EQ(Probe("Walk_Field", {self, f->name, HoldsSomething(f->get(Instance(object)))}), "")
                << "field " << Label(c, f->name);
        // A class lists the methods and events it declares itself, so the base chain is followed
        // to its root. Each name is still looked up on the same object, which proves that
        // inherited members are reachable through the subclass.
        for (const ClassInfo* k = &c; k; k = k->base) {
            for (const auto& m : k->methods)
                EXPECT_EQ(Probe("Walk_Method", {self, m.name}), "") << "method " << Label(c, m.name);
            for (const auto& e : k->events) {
                if (!e.isStatic) {
                    EXPECT_EQ(Probe("Walk_Event", {self, e.name}), "") << "event " << Label(c, e.name);
                }
            }
        }
    }
}

// Records made from Lua (Class.new()) expose their fields the same way.
TEST_F(RegistryWalkLua, EveryRecordMadeInLuaExposesItsFieldsByName) {
    // The record made in C++ is not given to Lua. It tells which fields hold something by default,
    // and the one made by new() is expected to hold something in the same fields.
    for (const auto& [cls, record] : records_) {
        const ClassInfo& c = *cls;
        // This probe must run before the field probes: it stores the new record under the class
        // name, and they fetch it from there.
        std::string made = Probe("Walk_NewRecord", {c.name});
        EXPECT_EQ(made, "") << "record " << c.name;
        if (!made.empty()) continue;
        for (const FieldInfo* f : c.AllFields())
            EXPECT_EQ(Probe("Walk_RecordField",
                            {c.name, f->name, HoldsSomething(f->get(Instance::Record(record.get())))}),
                      "")
                << "record field " << Label(c, f->name);
    }
}

}  // namespace
