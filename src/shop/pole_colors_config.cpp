/*
 * Looks up paint colours and applies paint at two levels: SetColorMaterial swaps the material on
 * the renderers, while Start changes the colour inside the model's own material. sharedMat_ links
 * the two, so they can run in either order.
 */
#include "src/shop/pole_colors_config.h"

#include "src/data/data_pole_dress.h"
#include "src/shop/pole_config.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

// With ids 1 and 2 listed in that order, id 7 yields the colour of id 1; an empty list yields
// white.
engine::Color PoleColorsConfig::getColor(int32_t id) const {
    for (const auto& e : colors)
        if (e.id == id) return e.color;
    return colors.empty() ? engine::Color::white() : colors.front().color;
}

// Only the first call saves the old colorMat. A later call finds sharedMat_ set and leaves it, so
// an earlier private copy is not taken for the model's material.
void PoleColorsConfig::SetColorMaterial(std::shared_ptr<engine::Material> mat) {
    if (!sharedMat_) sharedMat_ = colorMat;  // the model's own, which the start still paints
    colorMat = std::move(mat);
    for (auto& r : renderers)
        if (r) r->SetSharedMaterial(colorMat);
}

void PoleColorsConfig::Start() {
    const PoleConfig* cfg = GetComponent<PoleConfig>();
    if (!cfg) {
        engine::Log::Error("PoleColorsConfig.Start: '{0}' has no PoleConfig; the paint stays", gameObject()->name());
        return;
    }
    poleId = cfg->poleId;
    const int32_t paint = DataPoleDressUse::getInstance().getColor(poleId);
    engine::Log::Info("PoleColorsConfig.Start pole {0} paint {1}", poleId, paint);
    if (auto& shared = sharedMat_ ? sharedMat_ : colorMat) shared->color = getColor(paint);
}

void PoleColorsConfig::Reflect(engine::ClassBuilder<PoleColorsConfig>& c) {
    using P = PoleColorsConfig;
    c.base<engine::Component>()
        .field("poleId", &P::poleId)
        .field("renderers", &P::renderers)
        .field("colorMat", &P::colorMat)
        .field("colors", &P::colors)
        .method("getColor", &P::getColor)
        .method("SetColorMaterial", &P::SetColorMaterial);
}

}  // namespace swish
