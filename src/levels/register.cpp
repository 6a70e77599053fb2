#include "src/levels/register.h"

#include "src/levels/level_controller.h"
#include "src/levels/level_revive_panel.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterLevelsTypes() {
    engine::RegisterComponent<LevelController>("LevelController");
    engine::RegisterComponent<LevelRevivePanel>("LevelRevivePanel");
}

}  // namespace swish
