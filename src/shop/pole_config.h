#pragma once
// Seam: the configuration component on every basket-pole template, with only the members the
// configuration's registries use. The shop issue fills in the rest (decal positions...).
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class PoleConfig : public engine::Component {
public:
    int32_t poleId = 0;  // set in the template
    int32_t price = 0;
    float scale = 1;
    engine::Vector3 pos{0, 0, 0};

    static void Reflect(engine::ClassBuilder<PoleConfig>& c) {
        c.base<engine::Component>()
            .field("poleId", &PoleConfig::poleId)
            .field("price", &PoleConfig::price)
            .field("scale", &PoleConfig::scale)
            .field("pos", &PoleConfig::pos);
    }
};

}  // namespace swish
