#pragma once
// GenericDictionary: the parameter bag of a bus event. A string-keyed bag of boxed values
// (32-bit and 64-bit integers, enum values kept as 32-bit integers, texts, integer arrays)
// with typed getters. Misuse (a repeated key, a missing key, a value of another type) throws.
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace swish {

// Add<T> on a key that is already there.
class DuplicateKeyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// A getter that needs the key found none.
class KeyNotFoundError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// The stored value has another type than the one asked for.
class InvalidCastError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An engine object so that scripts can hold a bag as a handle for the length of a call.
class GenericDictionary final : public engine::Object {
public:
    // A stored null (a text or array key added with no value).
    struct Null {
        bool operator==(const Null&) const = default;
    };
    using Boxed = std::variant<Null, int32_t, int64_t, std::string, std::vector<int32_t>>;

    GenericDictionary() = default;

    // Stores value under key; a key already present throws DuplicateKeyError (nothing replaced).
    template <class T>
    void Add(std::string_view key, T value) {
        Put(key, Box(std::move(value)));
    }

    // The value under key as T (enums read back from their 32-bit integer).
    template <class T>
    T GetValue(std::string_view key) const {
        const Boxed& b = Need(key);
        if constexpr (std::is_enum_v<T>) {
            return static_cast<T>(As<int32_t>(key, b));
        } else {
            return As<T>(key, b);
        }
    }

    int32_t GetValueInt(std::string_view key) const { return As<int32_t>(key, Need(key)); }
    // defaultVal for an absent key; a value of another type still throws.
    int32_t GetValueInt(std::string_view key, int32_t defaultVal) const;
    // "" for an absent key; nullopt for a stored null.
    std::optional<std::string> GetValueStr(std::string_view key) const;
    // The bag's own empty array for an absent key; null for a stored null.
    const std::vector<int32_t>* GetValueIntArr(std::string_view key) const;

    bool ContainKeys(std::string_view key) const { return Find(key) != nullptr; }
    int32_t Count() const { return static_cast<int32_t>(dict_.size()); }

    // The entries in insertion order (for logs and the script side).
    const std::vector<std::pair<std::string, Boxed>>& Entries() const { return dict_; }

    static void Reflect(engine::ClassBuilder<GenericDictionary>& c);

private:
    template <class T>
    static Boxed Box(T value) {
        if constexpr (std::is_enum_v<T>) return Boxed(static_cast<int32_t>(value));
        else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
                           std::is_same_v<T, std::string> || std::is_same_v<T, std::vector<int32_t>> ||
                           std::is_same_v<T, Null>)
            return Boxed(std::move(value));
        else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, std::string_view>)
            return Boxed(std::string(value));
        else if constexpr (std::is_same_v<T, std::nullptr_t>)
            return Boxed(Null{});
        else
            static_assert(sizeof(T) == 0, "GenericDictionary holds int32, int64, enums, texts and int arrays");
    }

    template <class T>
    static T As(std::string_view key, const Boxed& b) {
        if (const T* v = std::get_if<T>(&b)) return *v;
        throw InvalidCastError("GenericDictionary: value of '" + std::string(key) + "' is a " + KindName(b) +
                               ", not a " + KindName(Boxed(T{})));
    }
    static std::string KindName(const Boxed& b);

    void Put(std::string_view key, Boxed value);
    const Boxed* Find(std::string_view key) const;
    const Boxed& Need(std::string_view key) const;

    std::vector<std::pair<std::string, Boxed>> dict_;  // small bags: a linear search is cheapest
    std::vector<int32_t> emptyArr_;
};

}  // namespace swish
