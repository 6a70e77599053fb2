#pragma once
// SettingController: the home scene's settings service. Partly built: only the selected player
// figure, which the single-player scene controller puts on the court; the home menu issue
// builds the settings panel and its other choices.
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

class SettingController {
public:
    static constexpr int32_t DEFAULT_PLAYER = 1;
    // The player preference "selected_player" (default 1); 1 when that player is not owned.
    static int32_t getSelectedPlayer();
    static void Reflect(engine::ClassBuilder<SettingController>& c) {
        c.staticMethod("getSelectedPlayer", &SettingController::getSelectedPlayer);
    }
};

}  // namespace swish
