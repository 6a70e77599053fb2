/*
 * Implements the shared colour and hit test of graphics, and the measuring and meshing of text.
 * Text::mesh compares the current inputs with those of the last build and rebuilds only on a
 * difference. A rebuild asks the installed glyph layout, or the fixed-metrics one, for glyph
 * rectangles, turns each into a quad and lets the mesh effects on the same object change the
 * result. The installed layout is shared by all texts, and its generation number tells them when
 * it was replaced.
 */
#include "engine/ui/graphic.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/mesh_effect.h"

#include <algorithm>

namespace engine {

Color Graphic::drawnColor() const {
    Color c = color * tint;
    // The group's alpha scales only the alpha channel; the colour channels carry just color times
    // tint.
    c.a *= ui::GroupAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    // The cheap flags come first, then the rectangle, and the mask test last. A graphic without a
    // RectTransform is never hit.
    if (!isActiveAndEnabled() || !raycastTarget) return false;
    RectTransform* r = rectTransform();
    if (!r || !r->ContainsWorldPoint(screenPoint)) return false;
    return ui::PassesMasks(gameObject(), screenPoint);
}

void Graphic::Reflect(ClassBuilder<Graphic>& c) {
    c.base<Component>()
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .method("CrossFadeAlpha", &Graphic::CrossFadeAlpha)
        .method("SetNativeSize", &Graphic::SetNativeSize);
}

void Image::Reflect(ClassBuilder<Image>& c) {
    c.base<Graphic>()
        .field("sprite", &Image::sprite)
        .field("overrideSprite", &Image::overrideSprite)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .field("preserveAspect", &Image::preserveAspect)
        .property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
}

std::string StripRichText(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    static const char* kTags[] = {"color", "b", "i", "size", "material", "quad"};
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '<') {
            std::size_t close = s.find('>', i);
            if (close != std::string::npos) {
                std::string tag = s.substr(i + 1, close - i - 1);
                if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
                // The name ends at '=' or a space, so "color=red" gives "color". Names must match
                // exactly, including case; an unknown tag such as "<x>" stays in the text.
                std::string name = tag.substr(0, tag.find_first_of("= "));
                if (std::any_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return name == t; })) {
                    // The loop's own increment then steps past the '>'. When nothing matches, only
                    // the '<' is copied, so in "1 < 2 <b>x</b>" the later tags are still found and
                    // the result is "1 < 2 x".
                    i = close;
                    continue;
                }
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

namespace {
// Headless estimate: half an em per character (UTF-8 continuation bytes do not count).
float LineWidth(const std::string& line, int fontSize) {
    int chars = 0;
    for (unsigned char ch : line)
        if ((ch & 0xC0) != 0x80) ++chars;
    return chars * fontSize * 0.5f;
}
}  // namespace

float Text::preferredWidth() const {
    std::string plain = supportRichText ? StripRichText(text) : text;
    float widest = 0;
    std::size_t start = 0;
    // With <= an empty text or a trailing newline still yields one empty line of width 0. At font
    // size 20, "ab\nabcd" measures 20 and 40, so the result is 40; nothing wraps.
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        widest = Mathf::Max(widest, LineWidth(plain.substr(start, end - start), fontSize));
        start = end + 1;
    }
    return widest;
}

float Text::preferredHeight() const {
    // An empty text counts as one line, and a trailing newline adds one.
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return lines * fontSize * lineSpacing;
}

// ---- the text's mesh ----

namespace {

struct GlyphLayoutSlot {
    Text::GlyphLayout layout;
    // Goes up with each SetGlyphLayout; part of MeshInputs, so a new layout makes the meshes of
    // existing texts out of date.
    int generation = 0;
};
GlyphLayoutSlot& LayoutSlot() {
    static GlyphLayoutSlot slot;
    return slot;
}

// Code points of a UTF-8 line (continuation bytes belong to the character before them).
std::vector<std::string> Characters(const std::string& line) {
    std::vector<std::string> out;
    for (unsigned char ch : line) {
        // A continuation byte at the very start has no character to join and becomes an entry of
        // its own.
        if ((ch & 0xC0) == 0x80 && !out.empty()) out.back().push_back(static_cast<char>(ch));
        else out.emplace_back(1, static_cast<char>(ch));
    }
    return out;
}

// Where the first line's top and each line's left start for an alignment (rows then columns,
// as in TextAnchor).
float LineLeft(const Rect& r, float width, int column) {
    if (column == 1) return r.x + (r.width - width) * 0.5f;
    if (column == 2) return r.xMax() - width;
    return r.xMin();
}
float BlockTop(const Rect& r, float height, int row) {
    // The y axis points up and lines run down from the returned value. In a rectangle from 0 to
    // 100, a block 40 high starts at 70 when centred and fills 70 down to 30; at the bottom it
    // starts at 40.
    if (row == 1) return r.y + (r.height + height) * 0.5f;
    if (row == 2) return r.yMin() + height;
    return r.yMax();
}

}  // namespace

void Text::SetGlyphLayout(GlyphLayout layout) {
    GlyphLayoutSlot& slot = LayoutSlot();
    slot.layout = std::move(layout);
    ++slot.generation;
}

// Places each character in a cell half an em wide and one em high, without wrapping or shrinking
// to the rectangle.
std::vector<TextGlyph> Text::FixedMetricsLayout(const Text& t, const Rect& rect) {
    const std::string plain = t.supportRichText ? StripRichText(t.text) : t.text;
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        std::size_t end = plain.find('\n', start);
        lines.push_back(plain.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // At least 1, so a zero or negative font size cannot give empty or flipped cells.
    const float em = static_cast<float>(std::max(1, t.fontSize));
    const float lineHeight = em * t.lineSpacing;
    // Depends on the anchors being numbered row by row, three to a row: 5 gives row 1, column 2.
    const int row = static_cast<int>(t.alignment) / 3, column = static_cast<int>(t.alignment) % 3;
    const float top = BlockTop(rect, lineHeight * static_cast<float>(lines.size()), row);
    std::vector<TextGlyph> out;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const std::vector<std::string> chars = Characters(lines[li]);
        float x = LineLeft(rect, em * 0.5f * static_cast<float>(chars.size()), column);
        const float lineTop = top - lineHeight * static_cast<float>(li);
        for (const std::string& ch : chars) {
            // Blanks get no quad but still move x on, which keeps the spacing.
            if (ch != " " && ch != "\t" && ch != "\r") {
                TextGlyph g;
                g.rect = Rect(x, lineTop - em, em * 0.5f, em);
                g.uvTopLeft = {0, 1};
                g.uvBottomRight = {1, 0};
                g.color = t.color;
                out.push_back(g);
            }
            x += em * 0.5f;
        }
    }
    return out;
}

// Each input that affects the mesh must be both filled in by CurrentInputs and compared here, or a
// change to it leaves the old mesh in use.
bool Text::MeshInputs::operator==(const MeshInputs& o) const {
    return text == o.text && font == o.font && fontSize == o.fontSize && lineSpacing == o.lineSpacing &&
           alignment == o.alignment && richText == o.richText && bestFit == o.bestFit && color == o.color &&
           rect == o.rect && layoutGeneration == o.layoutGeneration;
}

Text::MeshInputs Text::CurrentInputs() const {
    MeshInputs in;
    in.text = text;
    in.font = font;
    in.fontSize = fontSize;
    in.lineSpacing = lineSpacing;
    in.alignment = alignment;
    in.richText = supportRichText;
    in.bestFit = resizeTextForBestFit;
    in.color = color;
    if (RectTransform* r = rectTransform()) in.rect = r->rect();
    in.layoutGeneration = LayoutSlot().generation;
    return in;
}

const VertexHelper& Text::mesh() const {
    MeshInputs now = CurrentInputs();
    // The returned reference is to the cached mesh, which the next rebuild overwrites.
    if (dirty_ || !(now == built_)) Rebuild(now);
    return mesh_;
}

void Text::Rebuild(const MeshInputs& inputs) const {
    // Recorded before layout and effects run, so setting dirty_ again during them is not lost, and
    // an effect that asks for this mesh with unchanged inputs does not start another rebuild.
    built_ = inputs;
    dirty_ = false;
    ++rebuilds_;
    mesh_.Clear();
    const GlyphLayoutSlot& slot = LayoutSlot();
    const std::vector<TextGlyph> glyphs = slot.layout ? slot.layout(*this, inputs.rect) : FixedMetricsLayout(*this, inputs.rect);
    for (const TextGlyph& g : glyphs) {
        const Color32 c(g.color);
        // Indices are relative to the vertices already present: the second glyph starts at 4 and
        // gets triangles (4, 5, 6) and (6, 7, 4).
        const int base = mesh_.currentVertCount();
        const Rect& q = g.rect;
        mesh_.AddVert({q.xMin(), q.yMax(), 0}, c, {g.uvTopLeft.x, g.uvTopLeft.y, 0, 0});
        mesh_.AddVert({q.xMax(), q.yMax(), 0}, c, {g.uvBottomRight.x, g.uvTopLeft.y, 0, 0});
        mesh_.AddVert({q.xMax(), q.yMin(), 0}, c, {g.uvBottomRight.x, g.uvBottomRight.y, 0, 0});
        mesh_.AddVert({q.xMin(), q.yMin(), 0}, c, {g.uvTopLeft.x, g.uvBottomRight.y, 0, 0});
        mesh_.AddTriangle(base, base + 1, base + 2);
        mesh_.AddTriangle(base + 2, base + 3, base);
    }
    GameObject* go = gameObject();
    if (!go) return;
    // Effects run in component order, each on the result of the one before, so reordering
    // components can change the look.
    for (const auto& comp : go->components()) {
        auto* effect = dynamic_cast<BaseMeshEffect*>(comp.get());
        if (!effect || !effect->IsActive()) continue;
        Guard(effect->TypeName(), "ModifyMesh", [&] { effect->ModifyMesh(mesh_); });
    }
}

void Text::Reflect(ClassBuilder<Text>& c) {
    c.base<Graphic>()
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("lineSpacing", &Text::lineSpacing)
        .field("alignment", &Text::alignment)
        .field("supportRichText", &Text::supportRichText)
        .field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .property("preferredWidth", &Text::preferredWidth)
        .property("preferredHeight", &Text::preferredHeight);
}

}  // namespace engine
