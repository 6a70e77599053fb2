#include "src/levels/register.h"

#include "src/levels/level_controller.h"
#include "src/levels/level_hud.h"
#include "src/levels/level_revive_panel.h"
#include "src/levels/panel_level_complete.h"
#include "src/levels/panel_level_start.h"
#include "src/levels/time_cd_block.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterLevelsTypes() {
    using LS = LevelController::LevelState;
    using MM = LevelController::MobileMode;
    engine::RegisterEnum<LS>("LevelController.LevelState", {{"PRE", LS::PRE}, {"INIT", LS::INIT}, {"PASS", LS::PASS},
                                                            {"BONUS", LS::BONUS}, {"END", LS::END}});
    engine::RegisterEnum<MM>("LevelController.MobileMode", {{"NONE", MM::NONE}, {"AUTO", MM::AUTO}, {"UP_DOWN", MM::UP_DOWN}});
    engine::RegisterComponent<LevelController>("LevelController");
    engine::RegisterComponent<LevelRevivePanel>("LevelRevivePanel");
    engine::RegisterComponent<TimeCdBlock>("TimeCdBlock");
    engine::RegisterComponent<TargetProgressItem>("TargetProgressItem");
    engine::RegisterComponent<LevelTargetsProgress>("LevelTargetsProgress");
    engine::RegisterComponent<BallsCountBlock>("BallsCountBlock");
    engine::RegisterComponent<LevelWinHint>("LevelWinHint");
    engine::RegisterComponent<LevelBonusHint>("LevelBonusHint");
    engine::RegisterComponent<PanelLevelComplete>("PanelLevelComplete");
    engine::RegisterComponent<LevelBooster>("LevelBooster");
    engine::RegisterComponent<PanelLevelStart>("PanelLevelStart");
}

}  // namespace swish
