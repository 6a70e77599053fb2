#pragma once
// BasketballCourtEnv: the court environment a scene plays on. Partly built: only its play mode,
// which the single-player scene controller sets when it replaces the court; the court issue adds
// the object sets each mode shows.
#include "engine/core/component.h"
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class BasketballCourtEnv : public engine::Component {
public:
    enum class EnvPlayMode : int32_t { Common = 0, Game = 1, Allstar = 2 };

    EnvPlayMode playMode = EnvPlayMode::Common;

    void SetPlayMode(EnvPlayMode mode) { playMode = mode; }

    static void Reflect(engine::ClassBuilder<BasketballCourtEnv>& c) {
        c.base<engine::Component>().field("playMode", &BasketballCourtEnv::playMode).method("SetPlayMode", &BasketballCourtEnv::SetPlayMode);
    }
};

}  // namespace swish
