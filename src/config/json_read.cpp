/*
 * Reads JSON values leniently, so that a missing key, a wrong type or a malformed number becomes
 * null, 0 or empty text instead of an exception. Get and At do the lookup and return a shared null
 * when nothing is there, which lets lookups be chained; the To* converters then turn the value
 * into a C++ type. Containers and decimal member names are stricter: AsArray, Array, Object and
 * ParseDecimal throw ConfigError, with the caller's where text leading the message. Returned
 * references point into the caller's document or at shared constants, so the document must outlive
 * them.
 */
#include "src/config/json_read.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace swish::json_read {

namespace {
// Get and At return references, so their "nothing" needs an object that outlives the call. A
// function-local static is also ready when another static initializer asks for it.
const Json& NullJson() {
    static const Json n;
    return n;
}
const Json& EmptyArray() {
    static const Json a = Json::array();
    return a;
}
const Json& EmptyObject() {
    static const Json o = Json::object();
    return o;
}

// Rounds toward zero: 2.9 gives 2 and -2.9 gives -2. NaN is handled first because it would pass
// both range tests and reach the cast; 3e9 gives 2147483647.
int32_t Truncate(double d) {
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    // Out-of-range values saturate rather than being undefined.
    if (d >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (d <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

std::string KindOf(const Json& v) {
    if (v.is_string()) return "text '" + v.get<std::string>() + "'";
    if (v.is_number()) return "number " + v.dump();
    if (v.is_boolean()) return "boolean";
    if (v.is_object()) return "object";
    return v.type_name();
}
}  // namespace

const Json& Get(const Json& node, std::string_view key) {
    if (!node.is_object()) return NullJson();
    auto it = node.find(key);
    return it == node.end() ? NullJson() : *it;
}

const Json& At(const Json& node, std::size_t index) {
    if (!node.is_array() || index >= node.size()) return NullJson();
    return node[index];
}

// A key holding null counts as present, though Get gives null for it just as for a missing key.
bool Has(const Json& node, std::string_view key) { return node.is_object() && node.find(key) != node.end(); }

int32_t ToInt(const Json& v) {
    if (v.is_number_integer()) {
        // Whole numbers beyond 32 bits saturate as well.
        return Truncate(static_cast<double>(v.get<int64_t>()));
    }
    if (v.is_number()) return Truncate(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        // The whole text must be a number: "12.7" gives 12, while "12abc" and "" give 0.
        return end && end != s.c_str() && *end == '\0' ? Truncate(d) : 0;
    }
    return 0;
}

// Unlike ToInt, a value that does not fit gives 0 rather than the nearest limit. The unsigned test
// comes first because is_number_integer is also true for unsigned values.
int64_t ToInt64(const Json& v) {
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        return u <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? static_cast<int64_t>(u) : 0;
    }
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_float()) {
        // NaN fails both comparisons and so gives 0.
        const double d = std::trunc(v.get<double>());
        // 2^63 is exact in a double: anything at or past it does not fit.
        return d > -9223372036854775808.0 && d < 9223372036854775808.0 ? static_cast<int64_t>(d) : 0;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int64_t out = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // Text must be a plain whole number here: "12.7" gives 0, where ToInt gives 12.
        return ec == std::errc() && p == s.data() + s.size() ? out : 0;
    }
    return 0;
}

float ToFloat(const Json& v) {
    if (v.is_number()) return v.get<float>();
    if (v.is_boolean()) return v.get<bool>() ? 1.f : 0.f;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        float f = std::strtof(s.c_str(), &end);
        return end && end != s.c_str() && *end == '\0' ? f : 0.f;
    }
    return 0.f;
}

// Text is returned without quotes; other values come back as JSON text, so the number 5 gives "5".
std::optional<std::string> ToText(const Json& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

int32_t Int(const Json& node, std::string_view key) { return ToInt(Get(node, key)); }
int64_t Int64(const Json& node, std::string_view key) { return ToInt64(Get(node, key)); }
// def stands in only for a missing key: with {"n": null} the result is 0, not def.
int32_t IntOr(const Json& node, std::string_view key, int32_t def) { return Has(node, key) ? Int(node, key) : def; }
float Float(const Json& node, std::string_view key) { return ToFloat(Get(node, key)); }
// Goes through Int, so 0.5 truncates to false, and the text "true" is false as well because it is
// no number.
bool Flag(const Json& node, std::string_view key) { return Int(node, key) > 0; }
std::optional<std::string> Text(const Json& node, std::string_view key) { return ToText(Get(node, key)); }
std::string TextOrEmpty(const Json& node, std::string_view key) { return Text(node, key).value_or(std::string()); }

// Null, which is also what Get returns for a missing key, counts as an empty list, so callers can
// loop without a check.
const Json& AsArray(const Json& v, const std::string& where) {
    if (v.is_null()) return EmptyArray();
    if (v.is_array()) return v;
    throw ConfigError(where + ": expected an array, got " + KindOf(v));
}

const Json& Array(const Json& node, std::string_view key, const std::string& where) {
    return AsArray(Get(node, key), where + " \"" + std::string(key) + "\"");
}

const Json& Object(const Json& node, std::string_view key, const std::string& where) {
    const Json& v = Get(node, key);
    if (v.is_null()) return EmptyObject();
    if (v.is_object()) return v;
    throw ConfigError(where + " \"" + std::string(key) + "\": expected an object, got " + KindOf(v));
}

// Overflow and trailing characters fail: "3000000000" and "5x" both return false. Use out only on
// true, since "5x" has already stored 5 in it.
bool TryParseDecimal(std::string_view text, int32_t& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;  // "+5" is a decimal number too
    auto [ptr, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && ptr == last;
}

int32_t ParseDecimal(std::string_view text, const std::string& where) {
    int32_t v = 0;
    if (!TryParseDecimal(text, v))
        throw ConfigError(where + ": member name '" + std::string(text) + "' is not a decimal number");
    return v;
}

// Missing components read as 0, alpha included: [1, 0.5, 0] has alpha 0, and a value that is no
// array gives four zeros.
engine::Color ColorOf(const Json& v) {
    return engine::Color(ToFloat(At(v, 0)), ToFloat(At(v, 1)), ToFloat(At(v, 2)), ToFloat(At(v, 3)));
}

}  // namespace swish::json_read
