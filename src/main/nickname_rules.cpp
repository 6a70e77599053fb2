/*
 * Trims and measures nicknames held as UTF-8. Both jobs step through the text with one decoder
 * that always advances by at least one byte, so malformed input cannot stall a loop. Valid does
 * not trim; callers pass it text that Trim has already cut.
 */
#include "src/main/nickname_rules.h"

namespace swish {

namespace {

// One code point of UTF-8 at `i`: its value and its byte length (a bad byte: U+FFFD, 1 byte).
struct Decoded {
    char32_t cp;
    std::size_t len;
};

Decoded DecodeAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) return {0xFFFD, 1};
    // The shift leaves the lead byte's payload bits. For E3 80 80 the mask is 0x0F, which keeps 3,
    // and two steps of six bits give 0x3000, a white space.
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, len};
}

bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace

std::string NicknameRules::Trim(std::string_view s) {
    std::size_t begin = 0;
    while (begin < s.size()) {
        Decoded d = DecodeAt(s, begin);
        if (!IsWhiteSpace(d.cp)) break;
        begin += d.len;
    }
    // The end of the last character that is not white space.
    std::size_t end = begin;
    // Scans forward, because characters vary in length; white space inside the name stays, since a
    // later character moves the end past it.
    for (std::size_t i = begin; i < s.size();) {
        Decoded d = DecodeAt(s, i);
        i += d.len;
        if (!IsWhiteSpace(d.cp)) end = i;
    }
    return std::string(s.substr(begin, end - begin));
}

int32_t NicknameRules::Utf16Units(std::string_view s) {
    int32_t units = 0;
    for (std::size_t i = 0; i < s.size();) {
        Decoded d = DecodeAt(s, i);
        i += d.len;
        units += d.cp > 0xFFFF ? 2 : 1;
    }
    return units;
}

bool NicknameRules::Valid(std::string_view trimmed) {
    const int32_t units = Utf16Units(trimmed);
    return units >= MIN_UNITS && units <= MAX_UNITS;
}

}  // namespace swish
