#include "src/levels/register.h"

#include "src/levels/level_controller.h"
#include "src/levels/level_revive_panel.h"
#include "src/levels/time_cd_block.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterLevelsTypes() {
    engine::RegisterComponent<LevelController>("LevelController");
    engine::RegisterComponent<LevelRevivePanel>("LevelRevivePanel");
    engine::RegisterComponent<TimeCdBlock>("TimeCdBlock");
}

}  // namespace swish
