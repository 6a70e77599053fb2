/*
 * Implements the run-time registry that describes C++ classes and enums, and the checked
 * conversions between engine::Value and C++ types. Registration puts ClassInfo and EnumInfo
 * entries into the single Registry, which indexes them by C++ type and by name; field setters and
 * method calls then convert their arguments through the functions in detail. Failures are reported
 * as a false result plus an error text that outer callers prefix with their own context. Base
 * classes need to be registered before derived ones, since lookups follow the base pointers, while
 * field and parameter types may be registered late and are named afterwards.
 */
#include "engine/core/meta.h"

#include <fmt/format.h>

#include <cmath>

namespace engine {

std::string TypeDesc::ToString() const {
    // Indexed by the numeric value of TypeKind, so the order and count must match that enum; a
    // kind added there needs its text at the same position here.
    static const char* names[] = {"void",    "bool",    "int",   "float",  "string",     "bytes",
                                  "Vector2", "Vector3", "Vector4", "Quaternion", "Color", "enum",
                                  "object",  "record",  "asset", "function", "array",   "value"};
    // Recurses through nested arrays: a vector of vectors of int reads "array of array of int".
    if (kind == TypeKind::Array) return "array of " + (element ? element->ToString() : "?");
    if (!name.empty()) return name;
    return names[static_cast<int>(kind)];
}

// A type that is not registered yet leaves the name empty. cppType is kept anyway, because
// NameLateTypes uses it to find this description and fill the name in later.
TypeDesc::TypeDesc(TypeKind k, std::type_index t) : kind(k), cppType(t) {
    if (k == TypeKind::Enum) {
        if (const EnumInfo* e = Registry::Get().FindEnum(t)) name = e->name;
    } else if (const ClassInfo* c = Registry::Get().Find(t)) {
        name = c->name;
    }
}

// ---- FieldRange --------------------------------------------------------------------------

bool FieldRange::Contains(double v) const {
    // An open bound excludes itself: with Above(0), 0 > 0 is false and 0 is refused, while
    // AtLeast(0) accepts it.
    bool aboveMin = minOpen ? v > min : v >= min;
    bool belowMax = maxOpen ? v < max : v <= max;
    return aboveMin && belowMax;  // NaN fails both
}

std::string FieldRange::ToString() const {
    bool noMin = std::isinf(min) && min < 0, noMax = std::isinf(max) && max > 0;
    if (noMin && noMax) return "any number";
    if (noMax) return fmt::format("{} {}", minOpen ? ">" : ">=", min);
    if (noMin) return fmt::format("{} {}", maxOpen ? "<" : "<=", max);
    return fmt::format("in {}{}, {}{}", minOpen ? "(" : "[", min, max, maxOpen ? ")" : "]");
}

// ---- ClassInfo ---------------------------------------------------------------------------

const FieldInfo* ClassInfo::FindField(std::string_view n) const {
    // Starts at the most derived class, so a field there hides a base field of the same name. The
    // result points into a vector and may dangle once more fields are added to that class.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindMethod(std::string_view n, int arity) const {
    // With an arity given, a derived method of another arity does not hide a matching base one: if
    // the derived class has f(a) and the base f(a, b), asking for arity 2 finds the base method.
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->methods)
            if (m.name == n && (arity < 0 || m.arity() == arity)) return &m;
    return nullptr;
}

// Overloads and redeclared methods are all kept, those of derived classes before those of their
// bases.
std::vector<const MethodInfo*> ClassInfo::FindMethods(std::string_view n) const {
    std::vector<const MethodInfo*> out;
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->methods)
            if (m.name == n) out.push_back(&m);
    return out;
}

const EventInfo* ClassInfo::FindEvent(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& e : c->events)
            if (e.name == n) return &e;
    return nullptr;
}

const StaticFieldInfo* ClassInfo::FindStaticField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& f : c->staticFields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* ClassInfo::FindStaticMethod(std::string_view n, int arity) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& m : c->staticMethods)
            if (m.name == n && (arity < 0 || m.arity() == arity)) return &m;
    return nullptr;
}

const ConstantInfo* ClassInfo::FindConstant(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (const auto& k : c->constants)
            if (k.name == n) return &k;
    return nullptr;
}

// Compares addresses, which works because the registry keeps one entry per C++ type. A class is
// its own kind, and a null argument gives false.
bool ClassInfo::IsA(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == other) return true;
    return false;
}

std::vector<const FieldInfo*> ClassInfo::AllFields() const {
    // The base links lead from derived to base, so the chain is gathered first and then walked
    // backwards to list base fields first.
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->base) chain.push_back(c);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

// ---- EnumInfo ----------------------------------------------------------------------------

bool EnumInfo::Lookup(std::string_view n, int64_t& out) const {
    for (const auto& [name, v] : values)
        if (name == n) {
            out = v;
            return true;
        }
    return false;
}

// When several names share a value, the one registered first is returned.
const std::string* EnumInfo::NameOf(int64_t v) const {
    for (const auto& [name, value] : values)
        if (value == v) return &name;
    return nullptr;
}

bool EnumInfo::Names(int64_t v) const {
    if (NameOf(v)) return true;
    // A negative number has its top bits set, so it is accepted only when it is named exactly, by
    // the test above.
    if (!flags || v < 0) return false;
    int64_t all = 0;
    for (const auto& [name, value] : values) all |= value;
    // No bit may lie outside the named ones. With names for 1 and 4, all is 5: 5 passes, 6 leaves
    // bit 2 over and fails. Zero passes for flags even without a name.
    return (v & ~all) == 0;
}

std::string EnumInfo::AllowedNames() const {
    std::string s;
    for (const auto& [name, v] : values) s += (s.empty() ? "" : ", ") + name;
    return s;
}

// ---- Registry ----------------------------------------------------------------------------

Registry& Registry::Get() {
    static Registry* r = new Registry();  // used from static destructors of other units
    return *r;
}

// The C++ type is the key: a repeated call returns the existing entry and ignores the name passed.
// Callers use `created` to describe a class just once, so its fields are not added twice.
ClassInfo& Registry::ClassFor(std::type_index type, std::string_view name, bool& created) {
    auto it = byType_.find(type);
    if (it != byType_.end()) {
        created = false;
        return *it->second;
    }
    created = true;
    // The maps and the base pointers hold raw addresses of entries, so the container must not move
    // its elements when it grows.
    ClassInfo& info = classes_.emplace_back();
    info.name = std::string(name);
    info.type = type;
    byType_[type] = &info;
    byName_[info.name] = &info;
    NameLateTypes(type, info.name);
    return info;
}

// Needed when two classes refer to each other: whichever is registered first describes a field
// whose class has no name yet. Each new class or enum therefore scans the descriptions held by the
// registered classes.
void Registry::NameLateTypes(std::type_index type, const std::string& name) {
    auto fix = [&](TypeDesc& d) {
        // Follows the element links so that arrays of the type are named too. The const_cast is
        // valid because vector descriptions create their element as a non-const TypeDesc. Names
        // already present stay as they are.
        for (TypeDesc* t = &d; t; t = t->element ? const_cast<TypeDesc*>(t->element.get()) : nullptr)
            if (t->cppType == type && t->name.empty()) t->name = name;
    };
    for (ClassInfo& c : classes_) {
        for (auto& f : c.fields) fix(f.type);
        for (auto& f : c.staticFields) fix(f.type);
        for (auto* list : {&c.methods, &c.staticMethods})
            for (auto& m : *list) {
                fix(m.result);
                for (auto& p : m.params) fix(p);
            }
        for (auto& e : c.events)
            for (auto& p : e.params) fix(p);
    }
}

const ClassInfo* Registry::FindClass(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Works like ClassFor. The entry starts without values; RegisterEnum adds them when `created` is
// true.
EnumInfo& Registry::EnumFor(std::type_index type, std::string_view name, bool& created) {
    auto it = enumsByType_.find(type);
    if (it != enumsByType_.end()) {
        created = false;
        return *it->second;
    }
    created = true;
    EnumInfo& info = enums_.emplace_back();
    info.name = std::string(name);
    info.type = type;
    enumsByType_[type] = &info;
    enumsByName_[info.name] = &info;
    NameLateTypes(type, info.name);
    return info;
}

const EnumInfo* Registry::FindEnum(std::string_view name) const {
    auto it = enumsByName_.find(std::string(name));
    return it == enumsByName_.end() ? nullptr : it->second;
}

const EnumInfo* Registry::FindEnum(std::type_index type) const {
    auto it = enumsByType_.find(type);
    return it == enumsByType_.end() ? nullptr : it->second;
}

namespace {
// Holds constants of owners that are not classes ("Const", "AppConst").
struct ConstantOwner {};
}  // namespace

// A constant joins the class registered under the owner name, or an entry made here for it.
// Setting the same name again replaces the value instead of adding a second one.
void Registry::SetConstant(std::string_view owner, std::string_view name, Value v) {
    ClassInfo* info = nullptr;
    auto it = byName_.find(std::string(owner));
    if (it != byName_.end()) {
        info = it->second;
    } else {
        info = &classes_.emplace_back();
        info->name = std::string(owner);
        // This entry is left out of byType_, so it can be found by name but not by type. Several
        // owners can therefore share this placeholder type.
        info->type = typeid(ConstantOwner);
        byName_[info->name] = info;
    }
    for (auto& c : info->constants)
        if (c.name == name) {
            c.value = std::move(v);
            return;
        }
    info->constants.push_back({std::string(name), std::move(v)});
}

// ---- conversions -------------------------------------------------------------------------

namespace detail {

// Returned by reference so that the loader can set and clear it. It is separate for each thread,
// and null means that no load is running, in which case ObjectFromValue refuses path texts.
const PathResolver*& CurrentPathResolver() {
    static thread_local const PathResolver* resolver = nullptr;
    return resolver;
}

std::string ClassNameOf(std::type_index t) {
    if (const ClassInfo* c = Registry::Get().Find(t)) return c->name;
    // The fallback text is whatever the compiler's type_info gives, so it is fit for messages but
    // not as a lookup key.
    std::string n = t.name();
    return n;
}

// An array must have exactly n items, while a map needs the first n of the keys and may hold
// others. n must not exceed 4, the number of keys. On failure, part of `out` may already be
// written.
bool ReadFloats(const Value& v, float* out, int n) {
    std::string ignored;
    if (v.isArray()) {
        if (static_cast<int>(v.size()) != n) return false;
        for (int i = 0; i < n; ++i)
            if (!v[i].isNumber() || !FloatFromValue(v[i], out[i], ignored)) return false;
        return true;
    }
    if (v.isMap()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        for (int i = 0; i < n; ++i) {
            const Value* c = v.find(keys[i]);
            if (!c || !c->isNumber() || !FloatFromValue(*c, out[i], ignored)) return false;
        }
        return true;
    }
    return false;
}

// `out` is written only on success. Callers pass a number or a bool; the double branch checks for
// a whole, finite value before casting, so 3.0 becomes 3 and 3.5 is an error.
bool IntegerFromValue(const Value& v, int64_t lo, int64_t hi, int64_t& out, std::string& err) {
    int64_t i = 0;
    if (const double* d = v.get<double>()) {
        if (!std::isfinite(*d) || std::trunc(*d) != *d) {
            err = fmt::format("{} is not a whole number", *d);
            return false;
        }
        // [-2^63, 2^63) holds every double whose cast to int64 is defined.
        if (*d < -9223372036854775808.0 || *d >= 9223372036854775808.0 || *d < static_cast<double>(lo) ||
            *d > static_cast<double>(hi)) {
            err = fmt::format("{} is outside [{}, {}]", *d, lo, hi);
            return false;
        }
        i = static_cast<int64_t>(*d);
    } else {
        i = v.asInt();
    }
    // This is the range check for integers and bools, such as 300 for a [0, 255] field. It also
    // settles doubles exactly, since converting a large bound to double can round it: INT64_MAX
    // becomes 2^63.
    if (i < lo || i > hi) {
        err = fmt::format("{} is outside [{}, {}]", i, lo, hi);
        return false;
    }
    out = i;
    return true;
}

bool FloatFromValue(const Value& v, float& out, std::string& err) {
    double d = v.asDouble();
    // Infinity and NaN pass through, as a float can hold them. A finite 1e39 is refused because it
    // exceeds the largest float, about 3.4e38, and the cast would be undefined.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
        err = fmt::format("{} is outside the float range", d);
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

void LimitField(FieldInfo& f, FieldRange range, std::string unit) {
    f.range = range;
    if (!unit.empty()) f.unit = std::move(unit);
    // A read-only field still records its range and unit for display, but has no setter to wrap.
    if (!f.set) return;
    // The text is fixed here, after the unit is stored; a unit set later does not change the error
    // message.
    std::string shown = range.ToString() + (f.unit.empty() ? "" : " (" + f.unit + ")");
    // The old setter moves into the new one, so limiting a field twice applies both ranges,
    // although f.range shows the last. The test runs before conversion; values that are neither
    // numbers nor bools go straight to the inner setter, which judges their kind.
    f.set = [inner = std::move(f.set), range, shown](Instance i, const Value& v, std::string& err) {
        if ((v.isNumber() || v.kind() == Value::Kind::Bool) && !range.Contains(v.asDouble())) {
            err = fmt::format("must be {}, got {}", shown, v.toString());
            return false;
        }
        return inner(i, v, err);
    };
}

// Looked up at each conversion, so an enum registered after the fields that use it is still
// recognised.
const EnumInfo* EnumOf(std::type_index t) { return Registry::Get().FindEnum(t); }

// Without a registered enum, any whole number is accepted but names are refused. Text must equal
// one registered name exactly; it is not split, so a union of flags has to be given as a number.
bool EnumFromValue(const EnumInfo* info, const Value& v, int64_t& out, std::string& err) {
    if (v.isNumber()) {
        int64_t i = 0;
        if (!IntegerFromValue(v, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), i, err))
            return false;
        if (info && !info->Names(i)) {
            err = fmt::format("{} is not a {}; allowed: {}", i, info->name, info->AllowedNames());
            return false;
        }
        out = i;
        return true;
    }
    if (v.isString()) {
        if (info && info->Lookup(v.asString(), out)) return true;
        err = info ? fmt::format("'{}' is not a {}; allowed: {}", v.asString(), info->name, info->AllowedNames())
                   : fmt::format("'{}' names a value of an unregistered enum", v.asString());
        return false;
    }
    return Mismatch(v, "enum name or number", err);
}

Value RecordToValue(const ClassInfo* info, void* record) {
    Value out{Map{}};
    if (!info) return out;
    // Read-only fields are left out because RecordFromValue refuses them; this way the map can be
    // read back.
    for (const FieldInfo* f : info->AllFields())
        if (f->set) out.set(f->name, f->get(Instance::Record(record)));
    return out;
}

// Keys absent from the map keep their present values, and nil changes nothing. Fields are set one
// by one, so a failure leaves the earlier ones changed. The setters made by ClassBuilder avoid a
// half-changed field by converting into a temporary and storing it only on success.
bool RecordFromValue(const ClassInfo* info, const Value& v, void* record, std::string& err) {
    if (!info) {
        err = "record type not registered";
        return false;
    }
    if (v.isNil()) return true;
    if (!v.isMap()) return Mismatch(v, info->name.c_str(), err);
    for (const auto& [key, value] : v.map()) {
        const FieldInfo* f = info->FindField(key);
        if (!f) {
            err = fmt::format("{} has no field '{}'", info->name, key);
            return false;
        }
        if (!f->set) {
            err = fmt::format("{}.{} is read-only", info->name, key);
            return false;
        }
        std::string inner;
        if (!f->set(Instance::Record(record), value, inner)) {
            // Nested records prefix the message at each level, so the final text shows the path
            // down to the failing field.
            err = fmt::format("{}.{}: {}", info->name, key, inner);
            return false;
        }
    }
    return true;
}

}  // namespace detail

bool ValueTraits<Quaternion>::from(const Value& v, Quaternion& out, std::string& err) {
    if (auto* q = v.get<Quaternion>()) {
        out = *q;
        return true;
    }
    float f[4] = {};
    if (auto* e = v.get<Vector3>()) {
        out = Quaternion::Euler(*e);
        return true;
    }
    // For arrays the length decides the meaning: [0, 90, 0] is Euler degrees, [0, 0, 0, 1] is the
    // four components.
    if (detail::ReadFloats(v, f, 3)) {
        out = Quaternion::Euler(f[0], f[1], f[2]);
        return true;
    }
    if (detail::ReadFloats(v, f, 4)) {
        out = Quaternion(f[0], f[1], f[2], f[3]);
        return true;
    }
    return detail::Mismatch(v, "rotation", err);
}

bool ValueTraits<Color>::from(const Value& v, Color& out, std::string& err) {
    if (auto* c = v.get<Color>()) {
        out = *c;
        return true;
    }
    if (v.isString()) {
        bool ok = false;
        Color c = Color::FromHex(v.asString(), ok);
        if (ok) {
            out = c;
            return true;
        }
        err = "bad colour text '" + v.asString() + "'";
        return false;
    }
    float f[4] = {0, 0, 0, 1};
    if (detail::ReadFloats(v, f, 3) || detail::ReadFloats(v, f, 4)) {
        // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1. Components are not clamped
        // here.
        out = Color(f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.f);
        return true;
    }
    // Handles the r, g, b, a keys; a map with numeric x, y and z has already been taken by
    // ReadFloats above.
    if (v.isMap()) {
        out = Color(v["r"].asFloat(), v["g"].asFloat(), v["b"].asFloat(), v["a"].asFloat(1));
        return true;
    }
    return detail::Mismatch(v, "colour", err);
}

// Looks for an instance method with the exact argument count, then one of any count, and then does
// the same for static methods. An instance method of another arity thus wins over a static one
// that fits exactly.
bool CallMethod(Object* target, std::string_view method, std::span<const Value> args, Value* result,
                std::string& error) {
    if (!target) {
        error = "no target";
        return false;
    }
    const ClassInfo* info = target->classInfo();
    if (!info) {
        error = target->TypeName() + " is not registered";
        return false;
    }
    const MethodInfo* m = info->FindMethod(method, static_cast<int>(args.size()));
    // A different count still works: missing trailing arguments become default values and surplus
    // ones are ignored by ConvertArgs.
    if (!m) m = info->FindMethod(method);
    // A binding may name a class-wide method of the target's class, as buttons do for entries
    // that need no instance.
    if (!m) m = info->FindStaticMethod(method, static_cast<int>(args.size()));
    if (!m) m = info->FindStaticMethod(method);
    if (!m) {
        error = fmt::format("{} has no method '{}'", info->name, method);
        return false;
    }
    // invoke needs somewhere to write even when the caller passes no result. The local also keeps
    // the caller's value untouched if the call fails.
    Value r;
    bool ok = m->invoke(Instance(target), args, r, error);
    if (ok && result) *result = std::move(r);
    return ok;
}

}  // namespace engine
