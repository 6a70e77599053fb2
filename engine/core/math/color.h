#pragma once
// Colours: Color holds linear 0..1 floats (values above 1 are allowed for HDR), Color32 holds
// 0..255 bytes for textures and vertex data.
#include "engine/core/math/mathf.h"

#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct Color32;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(const Color32& c);

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    // The warm yellow gameplay code expects, not pure (1, 1, 0).
    static constexpr Color yellow() { return {1, 0.92156863f, 0.015686275f, 1}; }
    static constexpr Color cyan() { return {0, 1, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color grey() { return gray(); }
    static constexpr Color clear() { return {0, 0, 0, 0}; }

    // Perceived brightness (Rec. 601 weights).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

    static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    // Hue, saturation and value all in 0..1 (hue wraps). Alpha is 1.
    static Color HSVToRGB(float h, float s, float v);
    static void RGBToHSV(const Color& c, float& h, float& s, float& v);

    // Parses "#RRGGBB", "#RRGGBBAA" or the same without '#'. On failure ok is false and the
    // result is black.
    static Color FromHex(std::string_view text, bool& ok);
    // "#RRGGBBAA" (or "#RRGGBB" without alpha), upper-case, each channel clamped and rounded.
    std::string ToHex(bool withAlpha = true) const;
};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Component-wise (tinting).
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
constexpr Color operator*(float s, const Color& x) { return x * s; }
constexpr Color operator/(const Color& x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
constexpr bool operator==(const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel is clamped to 0..1 and rounded to the nearest byte.
    constexpr explicit Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

    static constexpr uint8_t ToByte(float f) {
        float c = f >= 0.f ? Mathf::Min(f, 1.f) : 0.f;  // NaN reads as 0
        return static_cast<uint8_t>(c * 255.f + 0.5f);
    }
};

constexpr bool operator==(const Color32& x, const Color32& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }

constexpr Color::Color(const Color32& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

}  // namespace engine

// fmt: "RGBA(1.000, 0.500, 0.000, 1.000)".
template <>
struct fmt::formatter<engine::Color> {
    constexpr auto parse(format_parse_context& ctx) { return ctx.begin(); }
    template <class Ctx>
    auto format(const engine::Color& c, Ctx& ctx) const {
        return fmt::format_to(ctx.out(), "RGBA({:.3f}, {:.3f}, {:.3f}, {:.3f})", c.r, c.g, c.b, c.a);
    }
};
