#pragma once
// BplayerSelect: the player showcase of the home scene. So far only its class-wide applier:
// ApplyDress dresses a figure as the local profile dresses that player.
#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class BplayerSelect : public engine::Component {
public:
    // Clothes, shoes, hair and skin in use for the player (DataBplayerDressUse) on the figure's
    // BplayerDecorConfig; nothing for a figure without one.
    static void ApplyDress(engine::GameObject* figure, int32_t playerId);
    static void Reflect(engine::ClassBuilder<BplayerSelect>& c);
};

}  // namespace swish
