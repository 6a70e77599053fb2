#pragma once
// The meta registry: every class the scene files, messages, UI bindings or scripts reach
// describes its fields, methods, events, static members and constants once, in a static
// `Reflect(ClassBuilder<T>&)` next to the class. Enums register their names. All conversions
// between C++ values and engine::Value go through ValueTraits.
#include "engine/core/event_base.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

class Component;
class ClassInfo;
template <class T> class ClassBuilder;

// ---- type descriptions -------------------------------------------------------------------

enum class TypeKind {
    Void, Bool, Int, Float, String, Bytes, Vector2, Vector3, Vector4, Quaternion, Color, Enum,
    Object, Record, Asset, Function, Array, Value
};

struct TypeDesc {
    TypeDesc(TypeKind k = TypeKind::Void, std::string n = {}) : kind(k), name(std::move(n)) {}
    TypeDesc(TypeKind k, std::type_index t);  // a class, record or enum named by the registry
    TypeKind kind = TypeKind::Void;
    std::string name;                         // class, enum or asset kind name when it has one
    std::type_index cppType = typeid(void);   // the C++ type behind `name`, for late naming
    std::shared_ptr<const TypeDesc> element;  // element type of an array
    std::string ToString() const;
};

// The object a field or method is used on: a scene object, or a plain record in memory.
struct Instance {
    Object* object = nullptr;
    void* record = nullptr;
    Instance() = default;
    Instance(Object* o) : object(o) {}
    static Instance Record(void* r) {
        Instance i;
        i.record = r;
        return i;
    }
};

// The numbers a field accepts; its setter refuses the others (and NaN).
struct FieldRange {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;  // the bound itself is outside: (min, ...
    bool maxOpen = false;
    static FieldRange Above(double lo) { return {lo, std::numeric_limits<double>::infinity(), true, false}; }
    static FieldRange AtLeast(double lo) { return {lo, std::numeric_limits<double>::infinity(), false, false}; }
    static FieldRange Between(double lo, double hi) { return {lo, hi, false, false}; }
    bool Contains(double v) const;
    std::string ToString() const;  // "> 0", ">= 0", "in [0, 31]"
};

struct FieldInfo {
    std::string name;
    TypeDesc type;
    std::function<Value(Instance)> get;
    std::function<bool(Instance, const Value&, std::string& error)> set;  // null when read-only
    std::optional<FieldRange> range;  // enforced by `set`
    std::string unit;                 // "kg", "m/s", "seconds"; empty when unitless
};

struct MethodInfo {
    std::string name;
    std::vector<TypeDesc> params;
    TypeDesc result;
    bool isStatic = false;
    // Missing trailing arguments are default values; a wrong kind is an error.
    std::function<bool(Instance, std::span<const Value>, Value& result, std::string& error)> invoke;
    int arity() const { return static_cast<int>(params.size()); }
};

struct EventInfo {
    std::string name;
    bool isStatic = false;
    std::vector<TypeDesc> params;
    std::function<EventBase*(Instance)> get;  // the event of that instance (static: any)
};

struct StaticFieldInfo {
    std::string name;
    TypeDesc type;
    std::function<Value()> get;
    std::function<bool(const Value&, std::string& error)> set;
};

struct ConstantInfo {
    std::string name;
    Value value;
};

// Which per-frame hooks a component class overrides (so the frame loop calls only those), and
// whether it overrides any trigger or collision callback (so contacts skip the others).
struct ComponentHooks {
    bool start = false, update = false, fixedUpdate = false, lateUpdate = false;
    bool triggers = false, collisions = false;
};

class ClassInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    const ClassInfo* base = nullptr;
    bool isObject = false;     // derives from engine::Object
    bool isComponent = false;  // derives from engine::Component
    ComponentHooks hooks;
    int executionOrder = 0;
    std::function<std::unique_ptr<Component>()> createComponent;  // null when abstract
    std::function<std::shared_ptr<void>()> createRecord;           // records only

    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::vector<EventInfo> events;
    std::vector<StaticFieldInfo> staticFields;
    std::vector<MethodInfo> staticMethods;
    std::vector<ConstantInfo> constants;

    // Lookups walk the base classes.
    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n, int arity = -1) const;  // -1: any arity
    std::vector<const MethodInfo*> FindMethods(std::string_view n) const;
    const EventInfo* FindEvent(std::string_view n) const;
    const StaticFieldInfo* FindStaticField(std::string_view n) const;
    const MethodInfo* FindStaticMethod(std::string_view n, int arity = -1) const;
    const ConstantInfo* FindConstant(std::string_view n) const;
    bool IsA(const ClassInfo* other) const;
    // Every field, base classes first.
    std::vector<const FieldInfo*> AllFields() const;
};

struct EnumInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<std::pair<std::string, int64_t>> values;
    bool flags = false;  // a bit set: any union of the named values is a value (RegisterFlags)
    bool Lookup(std::string_view n, int64_t& out) const;
    const std::string* NameOf(int64_t v) const;
    // A value the enum names (for flags: a union of named bits).
    bool Names(int64_t v) const;
    std::string AllowedNames() const;  // "NONE, GEM, COIN"
};

class Registry {
public:
    static Registry& Get();

    // The class for T, created on first use; `created` tells whether this call made it.
    ClassInfo& ClassFor(std::type_index type, std::string_view name, bool& created);
    const ClassInfo* FindClass(std::string_view name) const;
    const ClassInfo* Find(std::type_index type) const;
    template <class T> const ClassInfo* Find() const { return Find(typeid(T)); }

    EnumInfo& EnumFor(std::type_index type, std::string_view name, bool& created);
    const EnumInfo* FindEnum(std::string_view name) const;
    const EnumInfo* FindEnum(std::type_index type) const;

    const std::deque<ClassInfo>& Classes() const { return classes_; }
    const std::deque<EnumInfo>& Enums() const { return enums_; }

    // Global constants grouped by owner name ("Const.SCENE_MENU").
    void SetConstant(std::string_view owner, std::string_view name, Value v);

private:
    std::deque<ClassInfo> classes_;  // stable addresses
    std::deque<EnumInfo> enums_;
    std::unordered_map<std::type_index, ClassInfo*> byType_;
    std::unordered_map<std::string, ClassInfo*> byName_;
    std::unordered_map<std::type_index, EnumInfo*> enumsByType_;
    std::unordered_map<std::string, EnumInfo*> enumsByName_;
    // Types described before they were registered get their name once they are.
    void NameLateTypes(std::type_index type, const std::string& name);
};

// ---- value conversion -------------------------------------------------------------------

namespace detail {
// Set by the scene loader while it sets fields, so a path text given for an object field is
// resolved inside the tree being loaded. Returns null when the path names nothing.
using PathResolver = std::function<Object*(std::string_view path, std::string& error)>;
const PathResolver*& CurrentPathResolver();
// From an object to one of the wanted type: itself, a component of a game object, or the game
// object of a component (defined with GameObject).
Object* AdaptObject(Object* from, bool (*accept)(Object*));
}  // namespace detail

template <class T>
concept Reflectable = requires(ClassBuilder<T>& b) { T::Reflect(b); };

template <class T, class Enable = void>
struct ValueTraits;  // specialised for every supported type below

template <class T> Value ToValue(const T& v) { return ValueTraits<std::decay_t<T>>::to(v); }
template <class T> bool FromValue(const Value& v, T& out, std::string* error = nullptr) {
    std::string local;
    return ValueTraits<T>::from(v, out, error ? *error : local);
}
template <class T>
concept ValueConvertible = requires(const std::decay_t<T>& v) { ValueTraits<std::decay_t<T>>::to(v); };
// For event arguments that scripts may not see (a Scene&): nil.
template <class T> Value ToValueOrNil(const T& v) {
    if constexpr (ValueConvertible<T>) return ToValue(v);
    else return Value();
}
template <class T> TypeDesc DescOf() { return ValueTraits<std::decay_t<T>>::desc(); }

namespace detail {
inline bool Mismatch(const Value& v, const char* want, std::string& err) {
    err = std::string("expected ") + want + ", got " + v.kindName();
    return false;
}
bool ReadFloats(const Value& v, float* out, int n);  // array or {x,y,z,w} map of numbers
// A number (or bool) as a whole number in [lo, hi]. A double must be finite and whole: a file or
// a script that hands 2.9 or 1e300 to an integer gets an error, never a silent narrowing.
bool IntegerFromValue(const Value& v, int64_t lo, int64_t hi, int64_t& out, std::string& err);
// A number that a float can hold (a finite double beyond the float range cannot).
bool FloatFromValue(const Value& v, float& out, std::string& err);
// Wraps the field's setter so it refuses numbers outside `range`.
void LimitField(FieldInfo& f, FieldRange range, std::string unit);
}  // namespace detail

template <> struct ValueTraits<bool> {
    static Value to(bool b) { return b; }
    static bool from(const Value& v, bool& out, std::string& err) {
        if (v.kind() == Value::Kind::Bool || v.isNumber()) { out = v.asBool(); return true; }
        return detail::Mismatch(v, "bool", err);
    }
    static TypeDesc desc() { return {TypeKind::Bool}; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Value to(T i) { return Value(static_cast<int64_t>(i)); }
    static bool from(const Value& v, T& out, std::string& err) {
        if (!v.isNumber() && v.kind() != Value::Kind::Bool) return detail::Mismatch(v, "integer", err);
        // A Value holds int64, so an unsigned 64-bit field takes [0, INT64_MAX].
        constexpr int64_t lo = static_cast<int64_t>(std::numeric_limits<T>::min());
        constexpr int64_t hi = std::cmp_greater(std::numeric_limits<T>::max(), std::numeric_limits<int64_t>::max())
                                   ? std::numeric_limits<int64_t>::max()
                                   : static_cast<int64_t>(std::numeric_limits<T>::max());
        int64_t i = 0;
        if (!detail::IntegerFromValue(v, lo, hi, i, err)) return false;
        out = static_cast<T>(i);
        return true;
    }
    static TypeDesc desc() { return {TypeKind::Int}; }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Value to(T d) { return Value(static_cast<double>(d)); }
    static bool from(const Value& v, T& out, std::string& err) {
        if (!v.isNumber()) return detail::Mismatch(v, "number", err);
        if constexpr (std::is_same_v<T, float>) {
            return detail::FloatFromValue(v, out, err);
        } else {
            out = static_cast<T>(v.asDouble());
            return true;
        }
    }
    static TypeDesc desc() { return {TypeKind::Float}; }
};

template <> struct ValueTraits<std::string> {
    static Value to(const std::string& s) { return s; }
    static bool from(const Value& v, std::string& out, std::string& err) {
        if (v.isString()) { out = v.asString(); return true; }
        if (auto* b = v.get<Bytes>()) { out = b->data; return true; }
        if (v.isNil()) { out.clear(); return true; }
        return detail::Mismatch(v, "string", err);
    }
    static TypeDesc desc() { return {TypeKind::String}; }
};

template <> struct ValueTraits<Bytes> {
    static Value to(const Bytes& b) { return b; }
    static bool from(const Value& v, Bytes& out, std::string& err) {
        if (auto* b = v.get<Bytes>()) { out = *b; return true; }
        if (v.isString()) { out.data = v.asString(); return true; }
        return detail::Mismatch(v, "bytes", err);
    }
    static TypeDesc desc() { return {TypeKind::Bytes}; }
};

template <> struct ValueTraits<Value> {
    static Value to(const Value& v) { return v; }
    static bool from(const Value& v, Value& out, std::string&) { out = v; return true; }
    static TypeDesc desc() { return {TypeKind::Value}; }
};

#define SWISH_FLOAT_VECTOR_TRAITS(Type, N, Kind)                                             \
    template <> struct ValueTraits<Type> {                                                   \
        static Value to(const Type& x) { return x; }                                         \
        static bool from(const Value& v, Type& out, std::string& err) {                      \
            if (auto* p = v.get<Type>()) { out = *p; return true; }                          \
            float f[4] = {};                                                                 \
            if (detail::ReadFloats(v, f, N)) { std::memcpy(&out, f, sizeof(float) * N); return true; } \
            return detail::Mismatch(v, #Type, err);                                          \
        }                                                                                    \
        static TypeDesc desc() { return {TypeKind::Kind}; }                                  \
    };
SWISH_FLOAT_VECTOR_TRAITS(Vector2, 2, Vector2)
SWISH_FLOAT_VECTOR_TRAITS(Vector3, 3, Vector3)
SWISH_FLOAT_VECTOR_TRAITS(Vector4, 4, Vector4)
#undef SWISH_FLOAT_VECTOR_TRAITS

template <> struct ValueTraits<Quaternion> {
    static Value to(const Quaternion& q) { return q; }
    // A quaternion, or Euler degrees [x, y, z], or [x, y, z, w].
    static bool from(const Value& v, Quaternion& out, std::string& err);
    static TypeDesc desc() { return {TypeKind::Quaternion}; }
};

template <> struct ValueTraits<Color> {
    static Value to(const Color& c) { return c; }
    // A colour, [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static bool from(const Value& v, Color& out, std::string& err);
    static TypeDesc desc() { return {TypeKind::Color}; }
};

namespace detail {
const EnumInfo* EnumOf(std::type_index t);
bool EnumFromValue(const EnumInfo* info, const Value& v, int64_t& out, std::string& err);
}  // namespace detail

template <class E>
struct ValueTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Value to(E e) { return Value(static_cast<int64_t>(e)); }
    static bool from(const Value& v, E& out, std::string& err) {
        int64_t i = 0;
        if (!detail::EnumFromValue(detail::EnumOf(typeid(E)), v, i, err)) return false;
        out = static_cast<E>(i);
        return true;
    }
    static TypeDesc desc() { return TypeDesc(TypeKind::Enum, typeid(E)); }
};

namespace detail {
template <class T> bool AcceptAs(Object* o) { return dynamic_cast<T*>(o) != nullptr; }
std::string ClassNameOf(std::type_index t);

template <class T>
bool ObjectFromValue(const Value& v, T*& out, std::string& err) {
    out = nullptr;
    if (v.isNil()) return true;
    Object* o = nullptr;
    if (v.kind() == Value::Kind::Object) {
        o = v.asObject();
        if (!o) return true;  // a destroyed object reads as null
    } else if (v.isString()) {
        const PathResolver* r = CurrentPathResolver();
        if (!r) { err = "object path '" + v.asString() + "' outside a scene load"; return false; }
        o = (*r)(v.asString(), err);
        if (!o) return false;
    } else {
        return Mismatch(v, "object", err);
    }
    Object* adapted = AdaptObject(o, &AcceptAs<T>);
    if (!adapted) {
        err = "object '" + o->TypeName() + "' has no " + ClassNameOf(typeid(T));
        return false;
    }
    out = dynamic_cast<T*>(adapted);
    return true;
}
}  // namespace detail

template <class T>
struct ValueTraits<Ref<T>> {
    static Value to(const Ref<T>& r) { return Value(static_cast<Object*>(r.get())); }
    static bool from(const Value& v, Ref<T>& out, std::string& err) {
        T* p = nullptr;
        if (!detail::ObjectFromValue<T>(v, p, err)) return false;
        out = Ref<T>(p);
        return true;
    }
    static TypeDesc desc() { return TypeDesc(TypeKind::Object, typeid(T)); }
};

template <class T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static Value to(T* p) { return Value(static_cast<Object*>(p)); }
    static bool from(const Value& v, T*& out, std::string& err) { return detail::ObjectFromValue<T>(v, out, err); }
    static TypeDesc desc() { return TypeDesc(TypeKind::Object, typeid(T)); }
};

template <class A>
struct ValueTraits<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static Value to(const std::shared_ptr<A>& a) { return Value(std::static_pointer_cast<Asset>(a)); }
    static bool from(const Value& v, std::shared_ptr<A>& out, std::string& err) {
        if (v.isNil()) { out.reset(); return true; }
        if (v.kind() != Value::Kind::Asset) return detail::Mismatch(v, "asset", err);
        out = std::dynamic_pointer_cast<A>(v.asAsset());
        if (!out && v.asAsset()) { err = std::string("asset is a ") + v.asAsset()->kind(); return false; }
        return true;
    }
    static TypeDesc desc() { return TypeDesc(TypeKind::Asset, typeid(A)); }
};

template <> struct ValueTraits<std::shared_ptr<Callable>> {
    static Value to(const std::shared_ptr<Callable>& f) { return Value(f); }
    static bool from(const Value& v, std::shared_ptr<Callable>& out, std::string& err) {
        if (v.isNil()) { out.reset(); return true; }
        if (v.kind() != Value::Kind::Function) return detail::Mismatch(v, "function", err);
        out = v.asFunction();
        return true;
    }
    static TypeDesc desc() { return {TypeKind::Function}; }
};

template <class T>
struct ValueTraits<std::vector<T>> {
    static Value to(const std::vector<T>& xs) {
        Array a;
        a.reserve(xs.size());
        for (const auto& x : xs) a.push_back(ValueTraits<T>::to(x));
        return a;
    }
    static bool from(const Value& v, std::vector<T>& out, std::string& err) {
        if (v.isNil()) { out.clear(); return true; }
        if (!v.isArray()) return detail::Mismatch(v, "array", err);
        std::vector<T> result;
        result.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            T item{};
            if (!ValueTraits<T>::from(v[i], item, err)) {
                err = "[" + std::to_string(i) + "]: " + err;
                return false;
            }
            result.push_back(std::move(item));
        }
        out = std::move(result);
        return true;
    }
    static TypeDesc desc() {
        TypeDesc d{TypeKind::Array};
        d.element = std::make_shared<TypeDesc>(ValueTraits<T>::desc());
        return d;
    }
};

template <class... A>
struct ValueTraits<std::function<void(A...)>> {
    static Value to(const std::function<void(A...)>&) { return Value(); }
    static bool from(const Value& v, std::function<void(A...)>& out, std::string& err) {
        if (v.isNil()) { out = nullptr; return true; }
        if (v.kind() != Value::Kind::Function) return detail::Mismatch(v, "function", err);
        std::shared_ptr<Callable> fn = v.asFunction();
        out = [fn](A... args) {
            if (!fn || !fn->Valid()) return;
            Value vals[sizeof...(A) + 1] = {ToValue(args)...};
            fn->Call(std::span<const Value>(vals, sizeof...(A)));
        };
        return true;
    }
    static TypeDesc desc() { return {TypeKind::Function}; }
};

// Plain records (a struct with Reflect that is not a scene object) travel as ordered maps.
namespace detail {
Value RecordToValue(const ClassInfo* info, void* record);
bool RecordFromValue(const ClassInfo* info, const Value& v, void* record, std::string& err);
}  // namespace detail

template <class T>
struct ValueTraits<T, std::enable_if_t<Reflectable<T> && !std::is_base_of_v<Object, T>>> {
    static Value to(const T& r) {
        return detail::RecordToValue(Registry::Get().Find<T>(), const_cast<T*>(&r));
    }
    static bool from(const Value& v, T& out, std::string& err) {
        return detail::RecordFromValue(Registry::Get().Find<T>(), v, &out, err);
    }
    static TypeDesc desc() { return TypeDesc(TypeKind::Record, typeid(T)); }
};

// ---- builders ----------------------------------------------------------------------------

namespace detail {
template <class T> T* SelfOf(Instance inst) {
    if constexpr (std::is_base_of_v<Object, T>) {
        return inst.object ? dynamic_cast<T*>(inst.object) : nullptr;
    } else {
        return static_cast<T*>(inst.record);
    }
}

template <class... A, std::size_t... I>
bool ConvertArgs(std::span<const Value> args, std::tuple<std::decay_t<A>...>& out, std::string& err,
                 std::index_sequence<I...>) {
    bool ok = true;
    ((ok = ok && (I >= args.size() ||
                  (ValueTraits<std::decay_t<A>>::from(args[I], std::get<I>(out), err) ||
                   (err = "argument " + std::to_string(I + 1) + ": " + err, false)))),
     ...);
    return ok;
}

template <class R, class... A, class F>
bool InvokeWith(std::span<const Value> args, Value& result, std::string& err, F&& call) {
    std::tuple<std::decay_t<A>...> converted{};
    if (!ConvertArgs<A...>(args, converted, err, std::index_sequence_for<A...>{})) return false;
    if constexpr (std::is_void_v<R>) {
        std::apply(call, converted);
        result = Value();
    } else {
        result = ToValue(std::apply(call, converted));
    }
    return true;
}
}  // namespace detail

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}
    ClassInfo& info() { return info_; }

    // The registered base class (register bases first).
    template <class B>
    ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        info_.base = Registry::Get().Find<B>();
        return *this;
    }

    template <class F>
    ClassBuilder& field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = DescOf<F>();
        f.get = [member](Instance i) -> Value {
            T* self = detail::SelfOf<T>(i);
            return self ? ToValue(self->*member) : Value();
        };
        f.set = [member](Instance i, const Value& v, std::string& err) {
            T* self = detail::SelfOf<T>(i);
            if (!self) { err = "no instance"; return false; }
            F tmp{};
            if (!ValueTraits<F>::from(v, tmp, err)) return false;
            self->*member = std::move(tmp);
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field read and written through member functions (the setter may be null: read-only).
    template <class G, class S = std::nullptr_t>
    ClassBuilder& property(std::string name, G getter, S setter = nullptr) {
        using F = std::decay_t<std::invoke_result_t<G, T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = DescOf<F>();
        f.get = [getter](Instance i) -> Value {
            T* self = detail::SelfOf<T>(i);
            return self ? ToValue(std::invoke(getter, *self)) : Value();
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            f.set = [setter](Instance i, const Value& v, std::string& err) {
                T* self = detail::SelfOf<T>(i);
                if (!self) { err = "no instance"; return false; }
                F tmp{};
                if (!ValueTraits<F>::from(v, tmp, err)) return false;
                std::invoke(setter, *self, std::move(tmp));
                return true;
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class... A>
    ClassBuilder& method(std::string name, R (T::*fn)(A...)) {
        return addMethod<R, A...>(std::move(name), [fn](T* self, auto&&... xs) -> decltype(auto) {
            return (self->*fn)(std::forward<decltype(xs)>(xs)...);
        });
    }
    template <class R, class... A>
    ClassBuilder& method(std::string name, R (T::*fn)(A...) const) {
        return addMethod<R, A...>(std::move(name), [fn](T* self, auto&&... xs) -> decltype(auto) {
            return (self->*fn)(std::forward<decltype(xs)>(xs)...);
        });
    }

    // A free function taking the instance first, for adapters that need no member function.
    template <class R, class... A>
    ClassBuilder& method(std::string name, R (*fn)(T*, A...)) {
        return addMethod<R, A...>(std::move(name), [fn](T* self, auto&&... xs) -> decltype(auto) {
            return fn(self, std::forward<decltype(xs)>(xs)...);
        });
    }

    template <class R, class... A>
    ClassBuilder& staticMethod(std::string name, R (*fn)(A...)) {
        MethodInfo m;
        m.name = std::move(name);
        m.params = {DescOf<A>()...};
        m.result = resultDesc<R>();
        m.isStatic = true;
        m.invoke = [fn](Instance, std::span<const Value> args, Value& out, std::string& err) {
            return detail::InvokeWith<R, A...>(args, out, err, [fn](auto&&... xs) -> decltype(auto) {
                return fn(std::forward<decltype(xs)>(xs)...);
            });
        };
        info_.staticMethods.push_back(std::move(m));
        return *this;
    }

    template <class E>
    ClassBuilder& event(std::string name, E T::*member) {
        EventInfo e;
        e.name = std::move(name);
        e.get = [member](Instance i) -> EventBase* {
            T* self = detail::SelfOf<T>(i);
            return self ? &(self->*member) : nullptr;
        };
        info_.events.push_back(std::move(e));
        return *this;
    }

    template <class E>
    ClassBuilder& staticEvent(std::string name, E* ev) {
        EventInfo e;
        e.name = std::move(name);
        e.isStatic = true;
        e.get = [ev](Instance) -> EventBase* { return ev; };
        info_.events.push_back(std::move(e));
        return *this;
    }

    template <class F>
    ClassBuilder& staticField(std::string name, F* ptr) {
        StaticFieldInfo f;
        f.name = std::move(name);
        f.type = DescOf<F>();
        f.get = [ptr]() { return ToValue(*ptr); };
        if constexpr (!std::is_const_v<F>) {
            f.set = [ptr](const Value& v, std::string& err) {
                F tmp{};
                if (!ValueTraits<F>::from(v, tmp, err)) return false;
                *ptr = std::move(tmp);
                return true;
            };
        }
        info_.staticFields.push_back(std::move(f));
        return *this;
    }

    // Limits the field described just before to `r` (its setter refuses other numbers) and
    // names its unit: .field("mass", &Rigidbody::mass).range(FieldRange::Above(0), "kg").
    ClassBuilder& range(FieldRange r, std::string unit = {}) {
        if (!info_.fields.empty()) detail::LimitField(info_.fields.back(), r, std::move(unit));
        return *this;
    }
    // The unit of the field described just before ("seconds", "m/s").
    ClassBuilder& unit(std::string u) {
        if (!info_.fields.empty()) info_.fields.back().unit = std::move(u);
        return *this;
    }

    ClassBuilder& constant(std::string name, Value v) {
        info_.constants.push_back({std::move(name), std::move(v)});
        return *this;
    }

    // Sorts this class's lifecycle calls and per-frame calls before (negative) or after others.
    ClassBuilder& executionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

private:
    template <class R> static TypeDesc resultDesc() {
        if constexpr (std::is_void_v<R>) return TypeDesc{TypeKind::Void};
        else return DescOf<R>();
    }

    template <class R, class... A, class Call>
    ClassBuilder& addMethod(std::string name, Call call) {
        MethodInfo m;
        m.name = std::move(name);
        m.params = {DescOf<A>()...};
        m.result = resultDesc<R>();
        m.invoke = [call](Instance i, std::span<const Value> args, Value& out, std::string& err) {
            T* self = detail::SelfOf<T>(i);
            if (!self) { err = "no instance"; return false; }
            return detail::InvokeWith<R, A...>(args, out, err, [&](auto&&... xs) -> decltype(auto) {
                return call(self, std::forward<decltype(xs)>(xs)...);
            });
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    ClassInfo& info_;
};

// Registers a plain record or a non-component object class (components use RegisterComponent).
template <class T>
ClassInfo& RegisterClass(std::string_view name) {
    bool created = false;
    ClassInfo& info = Registry::Get().ClassFor(typeid(T), name, created);
    if (!created) return info;
    info.isObject = std::is_base_of_v<Object, T>;
    if constexpr (!std::is_base_of_v<Object, T> && std::is_default_constructible_v<T>) {
        info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    }
    if constexpr (Reflectable<T>) {
        ClassBuilder<T> b(info);
        T::Reflect(b);
    }
    return info;
}

// Registers an enum's names: RegisterEnum<MoneyType>("MoneyType", {{"NONE", MoneyType::NONE}, ...}).
template <class E>
EnumInfo& RegisterEnum(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
    bool created = false;
    EnumInfo& info = Registry::Get().EnumFor(typeid(E), name, created);
    if (created)
        for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int64_t>(v));
    return info;
}

// Registers a bit-set enum: any union of its named values is a value.
template <class E>
EnumInfo& RegisterFlags(std::string_view name, std::initializer_list<std::pair<const char*, E>> values) {
    EnumInfo& info = RegisterEnum<E>(name, values);
    info.flags = true;
    return info;
}

// Calls a registered method by name on an object (for messages and UI bindings).
bool CallMethod(Object* target, std::string_view method, std::span<const Value> args, Value* result,
                std::string& error);

}  // namespace engine
