#pragma once
// BplayerSelect: the player showcase of the home scene. So far only its class-wide applier, for
// every scene that shows a figure as the local profile dresses it (the showcase and the match
// scenes).
#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class BplayerSelect : public engine::Component {
public:
    // Dresses `figure` at once with what the profile has in use for the player
    // (DataBplayerDressUse): skin, hair, clothes and shoes through the figure's
    // BplayerDecorConfig, then every decal position: each projector's renderer is on exactly
    // when the position's decal id is above 0 and then shows that decal's material. A figure
    // without a BplayerDecorConfig is left as it is (logged).
    static void ApplyDress(engine::GameObject* figure, int32_t playerId);
    static void Reflect(engine::ClassBuilder<BplayerSelect>& c);
};

}  // namespace swish
