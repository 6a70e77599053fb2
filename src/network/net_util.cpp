/*
 * Small text and JSON helpers that answer bad input with an empty or zero value instead of an
 * error. The JSON readers share JsonHas as their gate, so a missing key, a null value and a
 * non-object all count as absent, and JsonInt leaves integers and booleans to JsonInt64.
 */
#include "src/network/net_util.h"

#include <charconv>
#include <vector>

namespace swish {

std::string Trim(std::string_view t) {
    const char* ws = " \t\r\n\f\v";
    auto b = t.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    auto e = t.find_last_not_of(ws);
    return std::string(t.substr(b, e - b + 1));
}

bool JsonHas(const nlohmann::json& obj, std::string_view key) {
    return obj.is_object() && obj.find(std::string(key)) != obj.end() && !obj.at(std::string(key)).is_null();
}

int32_t JsonInt(const nlohmann::json& obj, std::string_view key) {
    if (!JsonHas(obj, key)) return 0;
    const auto& v = obj.at(std::string(key));
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // The range is tested before the cast, since casting a double outside it is undefined; NaN
        // fails the test too. 2.9 becomes 2.
        if (d >= -2147483648.0 && d < 2147483648.0) return static_cast<int32_t>(d);
        return 0;
    }
    // Integers keep their low 32 bits; text must be a whole 32-bit number.
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int32_t out = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        // The whole text must be used up: "12" gives 12, but "12a", " 12" and "+12" give 0.
        return ec == std::errc() && p == s.data() + s.size() ? out : 0;
    }
    // 4294967297 becomes 1 and 4294967295 becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(JsonInt64(obj, key))));
}

int64_t JsonInt64(const nlohmann::json& obj, std::string_view key) {
    if (!JsonHas(obj, key)) return 0;
    const auto& v = obj.at(std::string(key));
    if (v.is_number_integer()) return v.get<int64_t>();
    if (v.is_number_unsigned()) return static_cast<int64_t>(v.get<uint64_t>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
        return 0;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int64_t out = 0;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (ec == std::errc() && p == s.data() + s.size()) return out;
    }
    return 0;
}

std::string JsonText(const nlohmann::json& obj, std::string_view key) {
    if (!JsonHas(obj, key)) return {};
    const auto& v = obj.at(std::string(key));
    if (v.is_string()) return v.get<std::string>();
    // dump gives the JSON spelling, such as 5 or true; arrays and objects yield empty text.
    if (v.is_number() || v.is_boolean()) return v.dump();
    return {};
}

// Parts of digits joined by single dots: "1.20.3" passes, while "1..2", ".1" and "1." fail.
bool IsVersionText(std::string_view text) {
    if (text.empty()) return false;
    bool digit = false;  // the current part has a digit
    for (char c : text) {
        if (c == '.') {
            if (!digit) return false;
            digit = false;
        } else if (c >= '0' && c <= '9') {
            digit = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string RedactUrl(std::string_view url) {
    std::string out(url);
    for (const char* key : {"uid=", "did=", "device="}) {
        std::size_t at = 0;
        while ((at = out.find(key, at)) != std::string::npos) {
            // The key must start a parameter: the "uid=" inside "guid=" is passed over, and the
            // search resumes one character on.
            if (at > 0 && out[at - 1] != '?' && out[at - 1] != '&') {
                at += 1;
                continue;
            }
            const std::size_t v = at + std::char_traits<char>::length(key);
            std::size_t end = out.find('&', v);
            if (end == std::string::npos) end = out.size();
            // "?uid=12&x=1" becomes "?uid=***&x=1".
            out.replace(v, end - v, "***");
            // Continues behind the three asterisks, so the same key is not found again.
            at = v + 3;
        }
    }
    return out;
}

}  // namespace swish
