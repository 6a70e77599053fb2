#pragma once
// engine::Value: the one dynamic value that crosses between files, messages, UI bindings and
// scripts. Conversions between Value and C++ types live in meta.h (ValueTraits).
#include "engine/core/math/math.h"
#include "engine/core/object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;

// Raw bytes (a Lua byte string, a protobuf body) kept apart from text.
struct Bytes {
    std::string data;
    bool operator==(const Bytes&) const = default;
};

// Something loaded from the packed resources (text, template, sprite, clip, material...).
class Asset {
public:
    virtual ~Asset() = default;
    virtual const char* kind() const = 0;  // "text", "prefab", "sprite", ...
    std::string path;                      // resource path without extension
};

// A function a script (or the game) hands over: event observers, response handlers, callbacks.
class Callable {
public:
    virtual ~Callable() = default;
    // Calls the function; a failure is logged by the implementation and gives nil results.
    virtual std::vector<Value> Call(std::span<const Value> args) = 0;
    // Two callables are the same handler when they wrap the same function.
    virtual bool Same(const Callable& other) const = 0;
    // False once the function's owner (a script state) is gone.
    virtual bool Valid() const = 0;
    virtual std::string Name() const = 0;
};

using Array = std::vector<Value>;
using Map = std::vector<std::pair<std::string, Value>>;  // keeps insertion order

class Value {
public:
    enum class Kind {
        Nil, Bool, Int, Double, String, Bytes, Vector2, Vector3, Vector4, Quaternion, Color,
        Object, Asset, Function, Array, Map
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Value(long i) : v_(static_cast<int64_t>(i)) {}
    Value(long long i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned long i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<int64_t>(i)) {}
    Value(float d) : v_(static_cast<double>(d)) {}
    Value(double d) : v_(d) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(engine::Bytes b) : v_(std::move(b)) {}
    Value(Vector2 v) : v_(v) {}
    Value(Vector3 v) : v_(v) {}
    Value(Vector4 v) : v_(v) {}
    Value(Quaternion q) : v_(q) {}
    Value(Color c) : v_(c) {}
    Value(Ref<engine::Object> o) : v_(o) {}
    // A null object is nil (a null Ref field reads back as nil, not as a dead object).
    Value(engine::Object* o) {
        if (o) v_ = Ref<engine::Object>(o);
    }
    // Null assets and functions are nil, like null objects.
    Value(std::shared_ptr<engine::Asset> a) {
        if (a) v_ = std::move(a);
    }
    Value(std::shared_ptr<Callable> f) {
        if (f) v_ = std::move(f);
    }
    Value(engine::Array a) : v_(std::move(a)) {}
    Value(engine::Map m) : v_(std::move(m)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    static const char* KindName(Kind k);
    const char* kindName() const { return KindName(kind()); }

    bool isNil() const { return kind() == Kind::Nil; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Double; }
    bool isString() const { return kind() == Kind::String; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isMap() const { return kind() == Kind::Map; }

    // Typed reads; a mismatch gives the fallback (numbers convert between int and double).
    // asInt truncates a double toward zero; a NaN, an infinity or a double outside the int64
    // range is a mismatch too. Fields and method arguments are read strictly by ValueTraits.
    bool asBool(bool fallback = false) const;
    int64_t asInt(int64_t fallback = 0) const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const;  // a finite double beyond the float range: fallback
    const std::string& asString() const;  // empty text unless a string
    std::string toString() const;          // a readable form of any value (for logs)
    engine::Object* asObject() const;      // null unless a live object
    const std::shared_ptr<engine::Asset>& asAsset() const;
    const std::shared_ptr<Callable>& asFunction() const;

    template <class T> const T* get() const { return std::get_if<T>(&v_); }
    template <class T> T* get() { return std::get_if<T>(&v_); }

    // Array and map access (reading a missing key or index gives nil).
    const engine::Array& array() const;
    const engine::Map& map() const;
    engine::Array& mutableArray();  // turns a nil value into an empty array
    engine::Map& mutableMap();      // turns a nil value into an empty map
    const Value& operator[](std::size_t i) const;
    const Value& operator[](std::string_view key) const;
    const Value* find(std::string_view key) const;
    void set(std::string_view key, Value v);  // replaces or appends, keeping order
    std::size_t size() const;

    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

    static const Value& Nil();

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, engine::Bytes, Vector2,
                 Vector3, Vector4, Quaternion, Color, Ref<engine::Object>,
                 std::shared_ptr<engine::Asset>, std::shared_ptr<Callable>, engine::Array,
                 engine::Map>
        v_;
};

}  // namespace engine
