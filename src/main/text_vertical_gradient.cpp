/*
 * Recolours text quads with a gradient of three colours from top to bottom. ModifyMesh passes an
 * active effect's mesh to ModifyVertices, which reads it as a triangle stream, adds a middle edge
 * to each glyph and rebuilds the mesh from the result. The corners get their colour in
 * multiplyColor and the middle edge in calcCenterVertex; MultiplyTextColor decides whether both
 * tint the text's own colour or replace it.
 */
#include "src/main/text_vertical_gradient.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace swish::UI::Extension {

using engine::Color;
using engine::Color32;
using engine::UIVertex;

namespace {

uint8_t ToByte(float f) {
    const float clamped = f >= 0.f ? (f <= 1.f ? f : 1.f) : 0.f;  // NaN reads as 0
    const float scaled = clamped * 255.f;
    return static_cast<uint8_t>(std::nearbyint(scaled));  // the default rounding: halves to even
}

Color ToFloat(Color32 c) { return Color(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f); }

template <class V>
V Half(const V& a, const V& b) {
    return (a + b) * 0.5f;
}

}  // namespace

Color32 TextVerticalGradient3::ToColor32(const Color& c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

Color32 TextVerticalGradient3::Multiply(Color32 a, Color32 b) {
    // The shift divides by 256, not 255, so 255 x 255 gives 254: white times white is slightly
    // darker than white.
    auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((static_cast<unsigned>(x) * y) >> 8); };
    return {mul(a.r, b.r), mul(a.g, b.g), mul(a.b, b.b), mul(a.a, b.a)};
}

UIVertex TextVerticalGradient3::multiplyColor(UIVertex v, const Color& c) const {
    const Color32 c8 = ToColor32(c);
    v.color = MultiplyTextColor ? Multiply(v.color, c8) : c8;
    return v;
}

UIVertex TextVerticalGradient3::calcCenterVertex(const UIVertex& a, const UIVertex& b) const {
    UIVertex m;
    m.position = Half(a.position, b.position);
    m.normal = Half(a.normal, b.normal);
    m.tangent = Half(a.tangent, b.tangent);
    m.uv0 = Half(a.uv0, b.uv0);
    m.uv1 = Half(a.uv1, b.uv1);
    m.uv2 = engine::Vector4();
    m.uv3 = engine::Vector4();
    if (!MultiplyTextColor) {
        m.color = ToColor32(colorCenter);
    } else {
        const Color fa = ToFloat(a.color), fb = ToFloat(b.color);
        // The blend runs on floats and is rounded afterwards: 0 and 255 give 128 before the centre
        // colour is applied.
        const Color mid(fa.r + (fb.r - fa.r) * 0.5f, fa.g + (fb.g - fa.g) * 0.5f, fa.b + (fb.b - fa.b) * 0.5f,
                        fa.a + (fb.a - fa.a) * 0.5f);
        m.color = Multiply(ToColor32(mid), ToColor32(colorCenter));
    }
    return m;
}

void TextVerticalGradient3::ModifyMesh(engine::VertexHelper& vh) {
    if (IsActive()) ModifyVertices(vh);
}

void TextVerticalGradient3::ModifyVertices(engine::VertexHelper& vh) {
    std::vector<UIVertex> s;
    s.reserve(static_cast<std::size_t>(vh.currentVertCount()));
    vh.GetUIVertexStream(s);
    // The stream has to be copied out first, since this empties the helper for the rebuilt mesh.
    vh.Clear();
    // Six stream vertices make one glyph: of 20, the first 18 are used and 2 are left out.
    const std::size_t whole = s.size() - s.size() % 6;
    if (whole != s.size() && !warnedPartialGlyph_) {
        engine::Log::Warn("TextVerticalGradient3.ModifyVertices {0}: the stream ends in {1} vertices of a partial glyph; "
                          "they are left out",
                          gameObject()->name(), s.size() - whole);
        warnedPartialGlyph_ = true;
    }
    // Within a glyph i and i + 1 are the top corners, i + 4 and i + 3 the bottom ones below them;
    // i + 2 stands for the same corner as i + 3, and i + 5 is not read.
    for (std::size_t i = 0; i < whole; i += 6) {
        // Midpoints from the stream as read, before any corner takes its colour.
        const UIVertex cl = calcCenterVertex(s[i], s[i + 4]);
        const UIVertex cr = calcCenterVertex(s[i + 1], s[i + 2]);
        const UIVertex t0 = multiplyColor(s[i], colorTop), t1 = multiplyColor(s[i + 1], colorTop);
        const UIVertex b0 = multiplyColor(s[i + 4], colorBottom), b1 = multiplyColor(s[i + 3], colorBottom);
        // Two triangles fill the half above the middle edge and two the half below.
        for (const UIVertex* v : {&t0, &t1, &cr, &cr, &cl, &t0, &cl, &cr, &b1, &b1, &b0, &cl}) vh.AddVert(*v);
    }
    // Triangles share no vertices, so the indices simply count up: the second glyph uses 12 to 23.
    for (int j = 0; j < vh.currentVertCount(); j += 12)
        for (int k = 0; k < 12; k += 3) vh.AddTriangle(j + k, j + k + 1, j + k + 2);
}

void TextVerticalGradient3::Reflect(engine::ClassBuilder<TextVerticalGradient3>& c) {
    using T = TextVerticalGradient3;
    c.base<engine::BaseMeshEffect>()
        .field("colorTop", &T::colorTop)
        .field("colorCenter", &T::colorCenter)
        .field("colorBottom", &T::colorBottom)
        .field("MultiplyTextColor", &T::MultiplyTextColor)
        .staticMethod("Multiply", +[](Color c1, Color c2) { return Color(Multiply(ToColor32(c1), ToColor32(c2))); });
}

}  // namespace swish::UI::Extension
