#include "engine/ui/graphic.h"

#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"

#include <algorithm>

namespace engine {

Color Graphic::drawnColor() const {
    Color c = color * tint;
    c.a *= ui::GroupAlpha(gameObject());
    return c;
}

bool Graphic::Raycast(Vector2 screenPoint) const {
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
                std::string name = tag.substr(0, tag.find_first_of("= "));
                if (std::any_of(std::begin(kTags), std::end(kTags), [&](const char* t) { return name == t; })) {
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
    while (start <= plain.size()) {
        std::size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        widest = Mathf::Max(widest, LineWidth(plain.substr(start, end - start), fontSize));
        start = end + 1;
    }
    return widest;
}

float Text::preferredHeight() const {
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    return lines * fontSize * lineSpacing;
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
