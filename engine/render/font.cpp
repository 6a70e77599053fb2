/*
 * Bakes a TrueType file into one coverage atlas, then turns UTF-8 text into positioned glyph
 * quads. Decode resolves the rich-text tags and pairs each character with a colour; Layout breaks
 * that list into lines, aligns them in the rect and places quads along a pen, and Measure reuses
 * Layout without wrapping. Boxes and metrics stay in bake pixels and are scaled by fontSize /
 * kBakeSize at layout time, so one atlas serves different font sizes.
 */
#include "engine/render/font.h"

#include "engine/log/log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

namespace engine::render {

namespace {

struct Char {
    uint32_t cp;
    Color color;
};

// Decodes UTF-8 (bad bytes become '?') and, when asked, applies rich-text tags: colour tags
// push and pop a colour, other known tags are dropped, unknown '<' text stays as written.
std::vector<Char> Decode(const std::string& s, const TextStyle& style) {
    std::vector<Char> out;
    std::vector<Color> colours{style.color};
    for (size_t i = 0; i < s.size();) {
        if (style.richText && s[i] == '<') {
            size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    bool ok = false;
                    std::string hex = tag.substr(6);
                    if (!hex.empty() && hex.front() == '"') hex = hex.substr(1, hex.size() > 1 ? hex.size() - 2 : 0);
                    Color c = Color::FromHex(hex, ok);
                    // The tag's alpha is multiplied by the style's, so fading the text fades
                    // coloured runs too: 1 x 0.5 gives 0.5.
                    if (ok) colours.push_back(Color(c.r, c.g, c.b, c.a * style.color.a));
                    else known = false;
                } else if (tag == "/color") {
                    // The base colour stays on the stack, so colours.back() below is valid even
                    // after a surplus closing tag.
                    if (colours.size() > 1) colours.pop_back();
                } else if (!(tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" ||
                             tag.rfind("size=", 0) == 0)) {
                    known = false;
                }
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = '?';
        size_t len = 1;
        // The lead byte's top bits give the length: C3 A9 yields (3 << 6) | 0x29 = 0xE9. A
        // four-byte character lies outside the baked range and becomes one '?'; a sequence cut off
        // by the end of the string gives a '?' per remaining byte.
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6 && i + 1 < s.size()) { cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F); len = 2; }
        else if ((c >> 4) == 14 && i + 2 < s.size()) { cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F); len = 3; }
        else if ((c >> 3) == 30 && i + 3 < s.size()) { cp = '?'; len = 4; }
        out.push_back({cp, colours.back()});
        i += len;
    }
    return out;
}

}  // namespace

std::shared_ptr<Font> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warn("Font.Load: cannot open '{0}'", file.string());
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // stbtt_fontinfo keeps a pointer into these bytes, so the string has to outlive the metric
    // calls below.
    std::string ttf = ss.str();
    const auto* data = reinterpret_cast<const unsigned char*>(ttf.data());
    stbtt_fontinfo info;
    if (ttf.size() < 12 || !stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
        Log::Warn("Font.Load: '{0}' is not a TrueType font", file.string());
        return nullptr;
    }
    std::shared_ptr<Font> f(new Font());
    f->atlas_.assign(static_cast<size_t>(f->atlasSize_) * f->atlasSize_, 0);
    std::vector<stbtt_packedchar> packed(kCount);
    stbtt_pack_context pc;
    // Stride 0 means tightly packed rows; the one-pixel padding keeps neighbouring glyphs from
    // bleeding in under linear filtering.
    stbtt_PackBegin(&pc, f->atlas_.data(), f->atlasSize_, f->atlasSize_, 0, 1, nullptr);
    stbtt_PackSetOversampling(&pc, 1, 1);
    stbtt_PackFontRange(&pc, data, 0, kBakeSize, kFirst, kCount, packed.data());
    stbtt_PackEnd(&pc);
    for (uint32_t i = 0; i < kCount; ++i) {
        const auto& p = packed[i];
        float inv = 1.f / f->atlasSize_;
        f->glyphs_.push_back({p.xoff, p.yoff, p.xoff2, p.yoff2, p.x0 * inv, p.y0 * inv, p.x1 * inv, p.y1 * inv,
                              p.xadvance});
    }
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // Needs the same size as the packing above, or line metrics and glyph boxes would differ in
    // scale.
    float scale = stbtt_ScaleForPixelHeight(&info, kBakeSize);
    f->ascent_ = ascent * scale;
    f->descent_ = descent * scale;
    f->lineGap_ = gap * scale;
    return f;
}

// A failed load is remembered too: later calls return the same null without trying the file again.
std::shared_ptr<Font> Font::Default() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    std::call_once(once, [] { font = Load(kDefaultPath); });
    return font;
}

// Maps a code point to its baked entry: 233 gives index 201, while 8364 is past 255 and falls back
// to '?' at index 31.
const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
    if (cp < kFirst || cp >= kFirst + kCount) cp = '?';
    return glyphs_[cp - kFirst];
}

std::vector<GlyphQuad> Font::Layout(const std::string& utf8, const Rect& rect, const TextStyle& style) const {
    const float s = style.fontSize / kBakeSize;
    const float lineHeight = (ascent_ - descent_ + lineGap_) * s * style.lineSpacing;
    std::vector<Char> chars = Decode(utf8, style);

    // Break into lines: at '\n', and (wrapping) at the last space before the rect's edge.
    std::vector<std::pair<size_t, size_t>> lines;  // [begin, end) into chars
    std::vector<float> widths;
    size_t begin = 0;
    // The <= lets an empty text, or the end after a final newline, still give one empty line.
    while (begin <= chars.size()) {
        float w = 0;
        size_t end = begin, lastSpace = std::string::npos;
        float widthAtSpace = 0;
        bool brokeOnNewline = false;
        for (; end < chars.size(); ++end) {
            if (chars[end].cp == '\n') {
                brokeOnNewline = true;
                break;
            }
            float adv = GlyphFor(chars[end].cp).advance * s;
            // Overflow goes back to the last space on this line; a word without one before it runs
            // past the edge. With width 50 and advances of 10, "aaa bbb" overflows at its sixth
            // character, ends the line at index 3 with width 30 and continues with "bbb". The 0.01
            // keeps rounding from wrapping text that just fits.
            if (style.wrap && end > begin && w + adv > rect.width + 0.01f && lastSpace != std::string::npos) {
                end = lastSpace;
                w = widthAtSpace;
                break;
            }
            if (chars[end].cp == ' ') {
                lastSpace = end;
                widthAtSpace = w;
            }
            w += adv;
        }
        lines.push_back({begin, end});
        widths.push_back(w);
        if (end >= chars.size() && !brokeOnNewline) break;
        begin = end + 1;  // skip the newline or the space we broke at
    }

    // Alignment 5 gives row 1, column 2: middle right.
    const int row = style.alignment / 3, col = style.alignment % 3;
    const float total = lineHeight * lines.size();
    float top = rect.yMax();  // upper
    if (row == 1) top = rect.y + rect.height * 0.5f + total * 0.5f;
    else if (row == 2) top = rect.yMin() + total;

    std::vector<GlyphQuad> out;
    for (size_t li = 0; li < lines.size(); ++li) {
        float x = rect.xMin();
        if (col == 1) x = rect.x + (rect.width - widths[li]) * 0.5f;
        else if (col == 2) x = rect.xMax() - widths[li];
        const float baseline = top - lineHeight * li - ascent_ * s * style.lineSpacing;
        for (size_t i = lines[li].first; i < lines[li].second; ++i) {
            const Glyph& g = GlyphFor(chars[i].cp);
            if (g.x1 > g.x0 && chars[i].cp != ' ') {
                GlyphQuad q;
                // Glyph y runs down and UI y runs up, so y1 gives the rect's lower edge. With s
                // 0.5, baseline 100, y0 -30 and y1 2, the rect spans 99 to 115.
                q.rect = Rect::MinMaxRect(x + g.x0 * s, baseline - g.y1 * s, x + g.x1 * s, baseline - g.y0 * s);
                q.uvTopLeft = {g.s0, g.t0};
                q.uvBottomRight = {g.s1, g.t1};
                q.color = chars[i].color;
                out.push_back(q);
            }
            x += g.advance * s;
        }
    }
    return out;
}

Vector2 Font::Measure(const std::string& utf8, const TextStyle& style) const {
    TextStyle unwrapped = style;
    unwrapped.wrap = false;
    auto quads = Layout(utf8, Rect(0, 0, 1e9f, 0), unwrapped);
    const float s = style.fontSize / kBakeSize;
    const float lineHeight = (ascent_ - descent_ + lineGap_) * s * style.lineSpacing;
    float w = 0;
    int lines = 1;
    // A newline byte cannot occur inside a multi-byte UTF-8 character, so counting bytes is
    // enough; empty text still measures one line high.
    for (char c : utf8) lines += c == '\n';
    for (const auto& q : quads) w = std::max(w, q.rect.xMax());
    return {w, lineHeight * lines};
}

}  // namespace engine::render
