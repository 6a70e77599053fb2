#pragma once
// TextVerticalGradient3: a mesh effect for texts. On every rebuild of the text's mesh it splits
// each glyph quad at its vertical middle into an upper and a lower quad and gives the glyph's
// top edge, middle line and bottom edge three colours, so every glyph runs top-to-middle-to-
// bottom over its own height. With MultiplyTextColor the colours multiply the text's own vertex
// colours instead of replacing them.
//
// The text's vertex stream holds six vertices per glyph: top-left, top-right, bottom-right,
// bottom-right, bottom-left, top-left. Each glyph becomes twelve unshared vertices (T0, T1, CR,
// CR, CL, T0, CL, CR, B1, B1, B0, CL) and four triangles with the glyph's winding. Colours are
// converted to 8 bits by rounding to the nearest byte (halves to even); multiplying two 8-bit
// colours is the product shifted right by 8 (255 x 255 gives 254). A stream that ends in a
// partial glyph (fewer than six vertices) loses that remainder, logged once per effect.
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/ui/mesh_effect.h"

namespace swish::UI::Extension {

class TextVerticalGradient3 : public engine::BaseMeshEffect {
public:
    engine::Color colorTop{1, 0, 0, 1};     // each glyph's top edge
    engine::Color colorCenter{0, 0, 1, 1};  // each glyph's middle line
    engine::Color colorBottom{0, 1, 0, 1};  // each glyph's bottom edge
    bool MultiplyTextColor = false;          // multiply the text's vertex colours

    void ModifyMesh(engine::VertexHelper& vh) override;
    void ModifyVertices(engine::VertexHelper& vh);
    // The same vertex with its colour set from (or, multiplying, multiplied by) `c`.
    engine::UIVertex multiplyColor(engine::UIVertex v, const engine::Color& c) const;
    // The midpoint vertex of a and b with the middle colour; uv2 and uv3 zero.
    engine::UIVertex calcCenterVertex(const engine::UIVertex& a, const engine::UIVertex& b) const;
    // Channel by channel: (a x b) >> 8.
    static engine::Color32 Multiply(engine::Color32 a, engine::Color32 b);
    // Clamped to 0..1, times 255 in single precision, to the nearest byte (halves to even).
    static engine::Color32 ToColor32(const engine::Color& c);

    static void Reflect(engine::ClassBuilder<TextVerticalGradient3>& c);

private:
    bool warnedPartialGlyph_ = false;
};

}  // namespace swish::UI::Extension
