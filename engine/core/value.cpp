/*
 * Reads, compares and prints a value that holds one of sixteen kinds at a time. A typed read of
 * the wrong kind doesn't fail: it gives the caller's fallback, null or a shared empty object, so
 * reads can be chained through missing keys and indexes. Writes go through mutableArray and
 * mutableMap, which first turn the value into the container asked for. Equality and printing walk
 * nested arrays and maps by calling themselves on the elements.
 */
#include "engine/core/value.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

namespace engine {

namespace {
// The doubles whose truncation fits in int64: [-2^63, 2^63). NaN fails both comparisons.
constexpr double kInt64Low = -9223372036854775808.0;
// 2^63 itself is a double but 2^63 - 1 isn't (it rounds up to 2^63), so the upper bound is tested
// with < and the lower one with >=.
constexpr double kInt64High = 9223372036854775808.0;
}  // namespace

const char* Value::KindName(Kind k) {
    // In the order of Kind, which indexes it, and Kind follows the order of the variant's
    // alternatives: a new kind goes in at the same place in all three.
    static const char* names[] = {"nil",   "bool",     "int",      "double",  "string", "bytes",
                                  "vector2", "vector3", "vector4", "quaternion", "color",
                                  "object", "asset",    "function", "array",   "map"};
    return names[static_cast<int>(k)];
}

const Value& Value::Nil() {
    static const Value nil;
    return nil;
}

float Value::asFloat(float fallback) const {
    // A finite double beyond the float range has no float: casting it is undefined.
    double d = asDouble(fallback);
    // Infinities and NaN pass through, since float has them; 1e39 is finite but above about
    // 3.4e38, so it gives the fallback. On a mismatch d is the fallback itself, widened.
    return std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max() ? fallback : static_cast<float>(d);
}

bool Value::asBool(bool fallback) const {
    switch (kind()) {
        case Kind::Bool: return std::get<bool>(v_);
        case Kind::Int: return std::get<int64_t>(v_) != 0;
        case Kind::Double: return std::get<double>(v_) != 0;
        // Text isn't parsed: the string "false" gives the fallback, whatever that is.
        default: return fallback;
    }
}

int64_t Value::asInt(int64_t fallback) const {
    switch (kind()) {
        case Kind::Int: return std::get<int64_t>(v_);
        case Kind::Double: {
            // Casting a double that int64 cannot hold is undefined: such a value is a mismatch.
            double d = std::get<double>(v_);
            return d >= kInt64Low && d < kInt64High ? static_cast<int64_t>(d) : fallback;
        }
        case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
        default: return fallback;
    }
}

double Value::asDouble(double fallback) const {
    switch (kind()) {
        case Kind::Int: return static_cast<double>(std::get<int64_t>(v_));
        case Kind::Double: return std::get<double>(v_);
        case Kind::Bool: return std::get<bool>(v_) ? 1 : 0;
        default: return fallback;
    }
}

// Returns a reference into this value, good until the value is changed or destroyed, or else the
// shared empty text. The asset, function, array and map reads below work the same way.
const std::string& Value::asString() const {
    static const std::string empty;
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    return empty;
}

engine::Object* Value::asObject() const {
    if (auto* r = std::get_if<Ref<engine::Object>>(&v_)) return r->get();
    return nullptr;
}

const std::shared_ptr<engine::Asset>& Value::asAsset() const {
    static const std::shared_ptr<engine::Asset> none;
    if (auto* a = std::get_if<std::shared_ptr<engine::Asset>>(&v_)) return *a;
    return none;
}

const std::shared_ptr<Callable>& Value::asFunction() const {
    static const std::shared_ptr<Callable> none;
    if (auto* f = std::get_if<std::shared_ptr<Callable>>(&v_)) return *f;
    return none;
}

const engine::Array& Value::array() const {
    static const engine::Array empty;
    if (auto* a = std::get_if<engine::Array>(&v_)) return *a;
    return empty;
}

const engine::Map& Value::map() const {
    static const engine::Map empty;
    if (auto* m = std::get_if<engine::Map>(&v_)) return *m;
    return empty;
}

engine::Array& Value::mutableArray() {
    // Any other kind is replaced, not just nil: a string loses its text here, and references read
    // from it earlier go stale.
    if (!std::holds_alternative<engine::Array>(v_)) v_ = engine::Array{};
    return std::get<engine::Array>(v_);
}

engine::Map& Value::mutableMap() {
    if (!std::holds_alternative<engine::Map>(v_)) v_ = engine::Map{};
    return std::get<engine::Map>(v_);
}

const Value& Value::operator[](std::size_t i) const {
    const auto& a = array();
    return i < a.size() ? a[i] : Nil();
}

const Value* Value::find(std::string_view key) const {
    // A linear scan in insertion order: with duplicate keys, which a Map given to the constructor
    // may hold, the first wins. The pointer can go stale when set() appends, as the vector may
    // move its entries.
    for (const auto& [k, v] : map())
        if (k == key) return &v;
    return nullptr;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Nil();
}

void Value::set(std::string_view key, Value v) {
    auto& m = mutableMap();
    for (auto& [k, old] : m)
        if (k == key) {
            // The entry keeps its place: setting a to 3 in {a: 1, b: 2} gives {a: 3, b: 2}.
            old = std::move(v);
            return;
        }
    m.emplace_back(std::string(key), std::move(v));
}

std::size_t Value::size() const {
    if (auto* a = std::get_if<engine::Array>(&v_)) return a->size();
    if (auto* m = std::get_if<engine::Map>(&v_)) return m->size();
    return 0;
}

bool Value::operator==(const Value& o) const {
    if (isNumber() && o.isNumber()) {
        // Two ints compare as int64, because as doubles 9007199254740993 and 9007199254740992
        // would be equal. A mixed pair compares as double, so int 1 equals double 1.0; bool isn't
        // a number here, so true differs from 1.
        if (kind() == Kind::Int && o.kind() == Kind::Int) return asInt() == o.asInt();
        return asDouble() == o.asDouble();
    }
    if (kind() != o.kind()) return false;
    switch (kind()) {
        case Kind::Nil: return true;
        case Kind::Bool: return std::get<bool>(v_) == std::get<bool>(o.v_);
        case Kind::String: return asString() == o.asString();
        case Kind::Bytes: return std::get<engine::Bytes>(v_) == std::get<engine::Bytes>(o.v_);
        case Kind::Vector2: return std::get<Vector2>(v_) == std::get<Vector2>(o.v_);
        case Kind::Vector3: return std::get<Vector3>(v_) == std::get<Vector3>(o.v_);
        case Kind::Vector4: return std::get<Vector4>(v_) == std::get<Vector4>(o.v_);
        case Kind::Quaternion: return std::get<Quaternion>(v_) == std::get<Quaternion>(o.v_);
        case Kind::Color: {
            const Color& a = std::get<Color>(v_);
            const Color& b = std::get<Color>(o.v_);
            return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
        }
        // Compares live pointers: two values whose objects are both gone give null on each side
        // and are equal.
        case Kind::Object: return asObject() == o.asObject();
        case Kind::Asset: return asAsset() == o.asAsset();
        case Kind::Function: {
            const auto& a = asFunction();
            const auto& b = o.asFunction();
            // Two wrappers may hold the same function, so Same() decides once the pointers differ;
            // both must be non-null to ask it.
            return a == b || (a && b && a->Same(*b));
        }
        case Kind::Array: return array() == o.array();
        // Maps are vectors of pairs, so order counts: {a: 1, b: 2} differs from {b: 2, a: 1}.
        case Kind::Map: return map() == o.map();
        default: return false;
    }
}

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Nil: return "nil";
        case Kind::Bool: return asBool() ? "true" : "false";
        case Kind::Int: return std::to_string(asInt());
        case Kind::Double: return fmt::format("{}", asDouble());
        case Kind::String: return asString();
        case Kind::Bytes: return fmt::format("<{} bytes>", std::get<engine::Bytes>(v_).data.size());
        case Kind::Vector2: { auto v = std::get<Vector2>(v_); return fmt::format("({}, {})", v.x, v.y); }
        case Kind::Vector3: { auto v = std::get<Vector3>(v_); return fmt::format("({}, {}, {})", v.x, v.y, v.z); }
        case Kind::Vector4: { auto v = std::get<Vector4>(v_); return fmt::format("({}, {}, {}, {})", v.x, v.y, v.z, v.w); }
        case Kind::Quaternion: { auto q = std::get<Quaternion>(v_); return fmt::format("({}, {}, {}, {})", q.x, q.y, q.z, q.w); }
        case Kind::Color: { auto c = std::get<Color>(v_); return fmt::format("RGBA({}, {}, {}, {})", c.r, c.g, c.b, c.a); }
        case Kind::Object: { auto* o = asObject(); return o ? fmt::format("<{} #{}>", o->TypeName(), o->GetInstanceID()) : "<destroyed>"; }
        case Kind::Asset: { auto& a = asAsset(); return a ? fmt::format("<{} '{}'>", a->kind(), a->path) : "<no asset>"; }
        case Kind::Function: { auto& f = asFunction(); return f ? fmt::format("<function {}>", f->Name()) : "<no function>"; }
        case Kind::Array: {
            std::string s = "[";
            // Nested text isn't quoted: an array of "a, b" and one of "a" and "b" both print as
            // [a, b]. The recursion ends because containers hold their elements by value.
            for (std::size_t i = 0; i < size(); ++i) s += (i ? ", " : "") + (*this)[i].toString();
            return s + "]";
        }
        case Kind::Map: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : map()) {
                s += (first ? "" : ", ") + k + ": " + v.toString();
                first = false;
            }
            return s + "}";
        }
    }
    return "?";
}

}  // namespace engine
