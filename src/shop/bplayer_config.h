#pragma once
// Seam: the configuration component on every player-figure template, with only the members the
// configuration's registries use. The shop issue fills in the rest (decal positions...).
#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class BplayerConfig : public engine::Component {
public:
    int32_t playerId = 0;  // set by the loading pass from the number after the template name's last "_"
    int32_t price = 0;
    int32_t levelLimit = 0;

    static void Reflect(engine::ClassBuilder<BplayerConfig>& c) {
        c.base<engine::Component>()
            .field("playerId", &BplayerConfig::playerId)
            .field("price", &BplayerConfig::price)
            .field("levelLimit", &BplayerConfig::levelLimit);
    }
};

}  // namespace swish
