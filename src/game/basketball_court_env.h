#pragma once
// BasketballCourtEnv: the court environment template a scene places (tag "env"). It carries three
// sets of decoration objects, one per play mode, and shows exactly the set of its mode (Common
// does not add to the others).
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class BasketballCourtEnv : public engine::Component {
public:
    enum class EnvPlayMode : int32_t { Common = 0, Game = 1, Allstar = 2 };

    EnvPlayMode playMode = EnvPlayMode::Common;  // stored in the template
    std::vector<engine::Ref<engine::GameObject>> commonObjs, gameObjs, allstarObjs;

    // Applies a different mode; the mode already set changes nothing.
    void SetPlayMode(EnvPlayMode mode);
    void UpdatePlayMode();

    void Awake() override { UpdatePlayMode(); }
    static void Reflect(engine::ClassBuilder<BasketballCourtEnv>& c);
};

}  // namespace swish
