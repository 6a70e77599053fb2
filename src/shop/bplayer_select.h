#pragma once
// BplayerSelect: the player showcase of the home scene. So far its class-wide applier, for
// every scene that shows a figure as the local profile dresses it (the showcase and the match
// scenes), and what the home controller reads: the live showcase, the figure it shows and
// whether it is focused on one player.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
}

namespace swish {

class BasketballPlayer;

class BplayerSelect : public engine::Component {
public:
    // Dresses `figure` at once with what the profile has in use for the player
    // (DataBplayerDressUse): skin, hair, clothes and shoes through the figure's
    // BplayerDecorConfig, then every decal position: each projector's renderer is on exactly
    // when the position's decal id is above 0 and then shows that decal's material. A figure
    // without a BplayerDecorConfig is left as it is (logged).
    static void ApplyDress(engine::GameObject* figure, int32_t playerId);

    // The showcase of the home scene; none elsewhere.
    static inline engine::Ref<BplayerSelect> instance;
    engine::Ref<BasketballPlayer> currentPlayer;  // the figure shown (scene value)
    bool isFocus = false;                         // zoomed in on one player

    bool IsFocus() const { return isFocus; }
    // Leaves or enters the focus on the current player.
    void SwitchFocus() { isFocus = !isFocus; }

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }
    static void Reflect(engine::ClassBuilder<BplayerSelect>& c);
};

}  // namespace swish
