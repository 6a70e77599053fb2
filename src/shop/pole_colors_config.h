#pragma once
// PoleColorsConfig: the paints of a basket-pole model and their applier. It sits beside the
// template's PoleConfig and names the paints offered (`colors`, id 1 first: the paint every
// pole owns from the start), the renderers that show the paint and the paint material.
//
// When the pole object starts it paints the model's shared paint material in the paint the
// player has in use for that pole (DataPoleDressUse), so every pole of the model shows it. A
// pole that must differ (each participant's pole in a match) gets a private copy through
// SetColorMaterial (BasketballPole::ChangeColor) and colours the copy itself: the start paints
// the shared material only, never that copy, so the participant's colour wins whenever the
// start comes.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/view/material.h"
#include "engine/view/renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace swish {

class PoleColorsConfig : public engine::Component {
public:
    struct PoleColorConfigItem {
        int32_t id = 0;  // the paint id; 1 is owned from the start
        engine::Color color = engine::Color::white();
        static void Reflect(engine::ClassBuilder<PoleColorConfigItem>& c) {
            c.field("id", &PoleColorConfigItem::id).field("color", &PoleColorConfigItem::color);
        }
    };

    int32_t poleId = 0;  // copied from the object's PoleConfig when it starts
    std::vector<engine::Ref<engine::Renderer>> renderers;  // the parts that show the paint
    // The paint material: the template's shared one until SetColorMaterial gives a private copy.
    std::shared_ptr<engine::Material> colorMat;
    std::vector<PoleColorConfigItem> colors;  // in display order; must not be empty

    // The colour of the first entry with that id; the first entry's when none has it.
    engine::Color getColor(int32_t id) const;
    // Makes `mat` the paint material and the shared material of every renderer in `renderers`.
    void SetColorMaterial(std::shared_ptr<engine::Material> mat);

    void Start() override;
    static void Reflect(engine::ClassBuilder<PoleColorsConfig>& c);

private:
    // The model's paint material once SetColorMaterial has replaced it by a private copy.
    std::shared_ptr<engine::Material> sharedMat_;
};

}  // namespace swish
