#pragma once
// Lenient reading of configuration JSON: an absent key reads as 0, as no text or as an empty
// array; numbers read as integers truncate toward zero to 32 bits; flags are integers, above 0
// meaning true. What cannot be read leniently (a number or text where an array is read, a
// member name that is not a decimal number) throws ConfigError with the place in the file.
#include "engine/core/math/math.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace swish {

using Json = nlohmann::ordered_json;

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json_read {

// The member, or null when absent (or when node is not an object).
const Json& Get(const Json& node, std::string_view key);
// The element, or null past the end (or when node is not an array).
const Json& At(const Json& node, std::size_t index);
bool Has(const Json& node, std::string_view key);

int32_t ToInt(const Json& v);        // 0 for null and for what is not a number
// 64-bit ids and counters: integers as they are, numeric text read whole, fractions truncated;
// 0 for null, for what is not a number and for what lies outside 64 bits.
int64_t ToInt64(const Json& v);
float ToFloat(const Json& v);
std::optional<std::string> ToText(const Json& v);  // nullopt for null; numbers give their text

int32_t Int(const Json& node, std::string_view key);
int64_t Int64(const Json& node, std::string_view key);
// The value when the key is present, else def.
int32_t IntOr(const Json& node, std::string_view key, int32_t def);
float Float(const Json& node, std::string_view key);
bool Flag(const Json& node, std::string_view key);  // > 0
std::optional<std::string> Text(const Json& node, std::string_view key);
std::string TextOrEmpty(const Json& node, std::string_view key);

// The array under key (an empty one when absent); throws for any other value. `where` names
// the table and row for the message.
const Json& Array(const Json& node, std::string_view key, const std::string& where);
// The value itself as an array (null reads as empty).
const Json& AsArray(const Json& v, const std::string& where);
// The object under key (an empty one when absent); throws for any other value.
const Json& Object(const Json& node, std::string_view key, const std::string& where);

// A member name that must be a decimal integer.
int32_t ParseDecimal(std::string_view text, const std::string& where);
// Like ParseDecimal but reports failure instead of throwing.
bool TryParseDecimal(std::string_view text, int32_t& out);

// [r, g, b, a] (missing components read as 0).
engine::Color ColorOf(const Json& v);

}  // namespace json_read
}  // namespace swish
