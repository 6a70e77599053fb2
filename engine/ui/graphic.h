#pragma once
// Graphics: the visible parts of a UI (images and texts). A graphic with raycastTarget set is
// what the pointer hits.
#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

#include <memory>
#include <string>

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

    static void Reflect(ClassBuilder<Text>& c);
};

// Text without rich-text tags: "<color=#ff0000>5</color>" gives "5".
std::string StripRichText(const std::string& s);

}  // namespace engine
