#pragma once
// Graphics: the visible parts of a UI (images and texts). A graphic with raycastTarget set is
// what the pointer hits.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/vertex_helper.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    // Tint from selectable transitions and toggles, multiplied into the drawn colour.
    Color tint = Color::white();

    RectTransform* rectTransform() const { return RectOf(this); }
    // colour x tint x the alpha of the CanvasGroups above.
    Color drawnColor() const;
    // Hit test of a screen point against this graphic alone (rect, raycastTarget, active,
    // enabled, masks above); CanvasGroups are checked by the event system.
    virtual bool Raycast(Vector2 screenPoint) const;
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) { tint = target; }
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) { tint.a = alpha; }
    virtual void SetNativeSize() {}
    // Marks the mesh stale, so the next read rebuilds it (graphics with a mesh of their own).
    virtual void SetVerticesDirty() {}

    static void Reflect(ClassBuilder<Graphic>& c);
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    std::shared_ptr<Asset> sprite;          // a sprite resource
    std::shared_ptr<Asset> overrideSprite;  // shown instead of sprite while set
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
    const std::shared_ptr<Asset>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }

    static void Reflect(ClassBuilder<Image>& c);

private:
    float fillAmount_ = 1;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
};

// One glyph of a laid-out text: its quad in the rect's local units (relative to the pivot),
// the texture coordinates of the quad's top-left and bottom-right corners, and its colour
// (the text's colour, or a rich-text colour tag's).
struct TextGlyph {
    Rect rect;
    Vector2 uvTopLeft;
    Vector2 uvBottomRight;
    Color color = Color::white();
};

class Text : public Graphic {
public:
    std::string text;
    std::string font;  // font resource name; layout uses an estimate headless
    int fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;  // colour tags stay in `text`; only drawing interprets them
    bool resizeTextForBestFit = false;

    // Width and height the text wants, estimated from the font size (tags not counted).
    float preferredWidth() const;
    float preferredHeight() const;

    // The text's mesh: four vertices and two triangles per glyph (top-left, top-right,
    // bottom-right; bottom-right, bottom-left, top-left), so its vertex stream holds six
    // vertices per glyph; vertex colours are the glyphs' colours, uv0 the font atlas
    // coordinates. Rebuilt on read when the text, its look, its rect or its effects changed;
    // each rebuild runs the active mesh effects of the object (BaseMeshEffect) in order.
    const VertexHelper& mesh() const;
    void SetVerticesDirty() override { dirty_ = true; }
    // Rebuilds so far (a cached mesh read does not count).
    int rebuildCount() const { return rebuilds_; }

    // How glyphs are placed. Headless (no layout installed) a fixed metric is used: every
    // character half the font size wide and one font size tall, one font size per line times
    // lineSpacing, no wrapping, whitespace advancing without a glyph, tags dropped and the text's
    // colour for every glyph. The window build installs its font's layout.
    using GlyphLayout = std::function<std::vector<TextGlyph>(const Text& text, const Rect& rect)>;
    static void SetGlyphLayout(GlyphLayout layout);
    static std::vector<TextGlyph> FixedMetricsLayout(const Text& text, const Rect& rect);

    static void Reflect(ClassBuilder<Text>& c);

private:
    // What a rebuild reads; a difference from the last one makes the mesh stale.
    struct MeshInputs {
        std::string text, font;
        int fontSize = 0;
        float lineSpacing = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool richText = false, bestFit = false;
        Color color;
        Rect rect;
        int layoutGeneration = 0;
        bool operator==(const MeshInputs&) const;
    };
    MeshInputs CurrentInputs() const;
    void Rebuild(const MeshInputs& inputs) const;

    mutable VertexHelper mesh_;
    mutable MeshInputs built_;
    mutable bool dirty_ = true;
    mutable int rebuilds_ = 0;
};

// Text without rich-text tags: "<color=#ff0000>5</color>" gives "5".
std::string StripRichText(const std::string& s);

}  // namespace engine
