/*
 * Converts colours between RGB floats, hue-saturation-value and hex text. Both hue conversions
 * split the colour circle into six equal sectors and keep hue in 0..1. Hex text passes through
 * Color32 in both directions, which limits it to 256 levels per channel.
 */
#include "engine/core/math/color.h"

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Color Color::HSVToRGB(float h, float s, float v) {
    h = Mathf::Repeat(h, 1.f) * 6.f;
    s = Mathf::Clamp01(s);
    // The integer part picks the sector and f is the position inside it: h = 0.5 becomes 3.0, so
    // sector 3 with f = 0 gives q = v, which at full saturation is cyan.
    int sector = Mathf::Min(static_cast<int>(h), 5);
    float f = h - static_cast<float>(sector);
    float p = v * (1.f - s);
    float q = v * (1.f - s * f);
    float t = v * (1.f - s * (1.f - f));
    switch (sector) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
    float max = Mathf::Max(c.r, Mathf::Max(c.g, c.b));
    float min = Mathf::Min(c.r, Mathf::Min(c.g, c.b));
    float delta = max - min;
    v = max;
    s = max > 0.f ? delta / max : 0.f;
    if (delta <= 0.f) {
        h = 0.f;
        return;
    }
    float sixths;
    if (max == c.r)
        sixths = (c.g - c.b) / delta;
    else if (max == c.g)
        sixths = 2.f + (c.b - c.r) / delta;
    else
        sixths = 4.f + (c.r - c.g) / delta;
    // Reds with more blue than green come out negative: magenta gives -1, and Repeat turns -1/6
    // into 5/6.
    h = Mathf::Repeat(sixths / 6.f, 1.f);
}

Color Color::FromHex(std::string_view text, bool& ok) {
    ok = false;
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return black();
    // Alpha starts opaque because six-digit text never writes the fourth byte.
    uint8_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0) return black();
        bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
    }
    ok = true;
    return Color(Color32(bytes[0], bytes[1], bytes[2], bytes[3]));
}

std::string Color::ToHex(bool withAlpha) const {
    Color32 c(*this);
    return withAlpha ? fmt::format("#{:02X}{:02X}{:02X}{:02X}", int(c.r), int(c.g), int(c.b), int(c.a))
                     : fmt::format("#{:02X}{:02X}{:02X}", int(c.r), int(c.g), int(c.b));
}

}  // namespace engine
