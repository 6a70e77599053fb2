#pragma once
// Seam: the colour component on every basket-pole template, with only what the pole uses.
// The shop issue owns it; move it to src/shop and delete this file when it lands there.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/view/material.h"
#include "engine/view/renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swish {

struct PoleColorEntry {
    int32_t id = 0;
    engine::Color color = engine::Color::white();
    static void Reflect(engine::ClassBuilder<PoleColorEntry>& c) {
        c.field("id", &PoleColorEntry::id).field("color", &PoleColorEntry::color);
    }
};

class PoleColorsConfig : public engine::Component {
public:
    std::shared_ptr<engine::Material> colorMat;         // the source of the pole's own copy
    std::vector<engine::Ref<engine::Renderer>> renderers;  // renderers that wear it
    std::vector<PoleColorEntry> colors;                 // must not be empty

    // The colour of the entry with that id; the first entry's when none matches.
    engine::Color getColor(int32_t id) const {
        for (const auto& e : colors)
            if (e.id == id) return e.color;
        return colors.empty() ? engine::Color::white() : colors.front().color;
    }
    void SetColorMaterial(std::shared_ptr<engine::Material> mat) {
        colorMat = std::move(mat);
        for (auto& r : renderers)
            if (r) r->SetSharedMaterial(colorMat);
    }
    static void Reflect(engine::ClassBuilder<PoleColorsConfig>& c) {
        c.base<engine::Component>()
            .field("colorMat", &PoleColorsConfig::colorMat)
            .field("renderers", &PoleColorsConfig::renderers)
            .field("colors", &PoleColorsConfig::colors)
            .method("getColor", &PoleColorsConfig::getColor);
    }
};

}  // namespace swish
