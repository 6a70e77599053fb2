#pragma once
// Font: a TrueType face baked by stb_truetype into one coverage atlas (Latin-1), and the text
// layout the UI draws with: lines, word wrap inside a rect, the nine alignments, line spacing
// and rich-text colour tags. Layout is plain CPU work, so it is testable without GL.
#include "engine/core/math/math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine::render {

// One glyph to draw: where (UI pixels, origin bottom left) and which part of the atlas.
struct GlyphQuad {
    Rect rect;
    Vector2 uvTopLeft;
    Vector2 uvBottomRight;
    Color color;
};

struct TextStyle {
    float fontSize = 14;    // pixels from the top of the tallest letters to the lowest
    float lineSpacing = 1;  // multiple of the font's line height
    int alignment = 0;      // 0..8: upper/middle/lower x left/center/right, row by row
    bool richText = true;   // <color=#rrggbb>, <b>, <i>, <size=n> tags; only colour changes the look
    bool wrap = true;       // break lines at spaces when they would leave the rect
    Color color = Color::white();
};

class Font {
public:
    // Loads and bakes a .ttf; null and a warning when the file is missing or not a font.
    static std::shared_ptr<Font> Load(const std::filesystem::path& file);
    // DejaVu Sans from fonts-dejavu-core; null (text then draws nothing) when not installed.
    static std::shared_ptr<Font> Default();
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    std::vector<GlyphQuad> Layout(const std::string& utf8, const Rect& rect, const TextStyle& style) const;
    // Width of the widest line and the height of all lines, unwrapped.
    Vector2 Measure(const std::string& utf8, const TextStyle& style) const;

    int atlasSize() const { return atlasSize_; }
    const std::vector<uint8_t>& atlas() const { return atlas_; }  // atlasSize^2 coverage bytes

    struct Glyph {
        float x0, y0, x1, y1;  // quad relative to the pen at the baseline, y down, bake pixels
        float s0, t0, s1, t1;  // atlas uvs
        float advance;         // bake pixels
    };

private:
    Font() = default;
    const Glyph& GlyphFor(uint32_t codepoint) const;

    static constexpr float kBakeSize = 48;
    static constexpr uint32_t kFirst = 32, kCount = 224;  // U+0020..U+00FF
    int atlasSize_ = 1024;
    std::vector<uint8_t> atlas_;
    std::vector<Glyph> glyphs_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  // bake pixels; descent negative
};

}  // namespace engine::render
