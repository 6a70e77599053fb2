/*
 * Switches the court's decoration by play mode: SetPlayMode stores a changed mode and
 * UpdatePlayMode hides all three object sets, then shows the chosen one.
 */
#include "src/game/basketball_court_env.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace swish {

void BasketballCourtEnv::SetPlayMode(EnvPlayMode mode) {
    if (mode == playMode) return;
    playMode = mode;
    UpdatePlayMode();
}

void BasketballCourtEnv::UpdatePlayMode() {
    engine::Log::Info("BasketballCourtEnv.UpdatePlayMode {0}", static_cast<int>(playMode));
    // Hiding comes first, so an object listed in two sets ends up visible when either one is
    // chosen.
    for (auto* set : {&commonObjs, &gameObjs, &allstarObjs})
        for (auto& o : *set)
            if (o) o->SetActive(false);
    // Any value other than Game or Allstar shows commonObjs.
    const auto& shown = playMode == EnvPlayMode::Game ? gameObjs : playMode == EnvPlayMode::Allstar ? allstarObjs : commonObjs;
    for (auto& o : shown)
        if (o) o->SetActive(true);
}

void BasketballCourtEnv::Reflect(engine::ClassBuilder<BasketballCourtEnv>& c) {
    c.base<engine::Component>()
        .field("playMode", &BasketballCourtEnv::playMode)
        .field("commonObjs", &BasketballCourtEnv::commonObjs)
        .field("gameObjs", &BasketballCourtEnv::gameObjs)
        .field("allstarObjs", &BasketballCourtEnv::allstarObjs)
        .method("SetPlayMode", &BasketballCourtEnv::SetPlayMode)
        .method("UpdatePlayMode", &BasketballCourtEnv::UpdatePlayMode);
}

}  // namespace swish
