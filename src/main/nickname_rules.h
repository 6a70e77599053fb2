#pragma once
// The nickname rule of the profile panel: after white space is cut from both ends, a name holds
// 3 to 16 UTF-16 code units (a character beyond the Basic Multilingual Plane counts 2, as the
// server and the other clients count). Anything else, quotes and commas included, is kept as
// typed: the name only ever travels as a bound value or a form field.
#include <cstdint>
#include <string>
#include <string_view>

namespace swish {

struct NicknameRules {
    static constexpr int32_t MIN_UNITS = 3;
    static constexpr int32_t MAX_UNITS = 16;

    // The text without leading and trailing Unicode white space.
    static std::string Trim(std::string_view utf8);
    // UTF-16 code units of UTF-8 text; a byte that starts no valid sequence counts 1.
    static int32_t Utf16Units(std::string_view utf8);
    static bool Valid(std::string_view trimmed);
};

}  // namespace swish
