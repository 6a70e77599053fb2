#pragma once
// BplayerConfig: the shop data on every player-figure template: the player's id, the gems that
// unlock it and the campaign day level it is tied to. The configuration registers every one
// (OrvoGameConfig::playersCfg, bplayersConfig) and sets playerId from the number after the last
// "_" of the template's name. The figure's look (skins, clothes, hair, decal positions) is on
// its BplayerDecorConfig. Header-only data: the configuration library includes it.
#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class BplayerConfig : public engine::Component {
public:
    int32_t playerId = 0;    // set by the loading pass from the number after the template name's last "_"
    int32_t price = 0;       // gems to unlock; 0 or less: free
    int32_t levelLimit = 0;  // the campaign day level the player is tied to

    static void Reflect(engine::ClassBuilder<BplayerConfig>& c) {
        c.base<engine::Component>()
            .field("playerId", &BplayerConfig::playerId)
            .field("price", &BplayerConfig::price)
            .field("levelLimit", &BplayerConfig::levelLimit);
    }
};

}  // namespace swish
