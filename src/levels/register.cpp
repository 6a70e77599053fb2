/*
 * Ties the string names of the campaign's enums and components to their C++ types in one function.
 * The enums go in first, then the components, from the round controller through the panels and
 * target lists to the level select and the globe. The panels list their fields in their own static
 * Reflect, so a new field is added there, while a new component class needs a line here.
 */
#include "src/levels/register.h"

#include "src/levels/city_info.h"
#include "src/levels/earth.h"
#include "src/levels/level_booster.h"
#include "src/levels/level_controller.h"
#include "src/levels/level_grid_item.h"
#include "src/levels/level_hud.h"
#include "src/levels/level_revive_panel.h"
#include "src/levels/level_start_targets.h"
#include "src/levels/levels_layer_manager.h"
#include "src/levels/levels_page_manager.h"
#include "src/levels/panel_get_booster.h"
#include "src/levels/panel_level_complete.h"
#include "src/levels/panel_level_start.h"
#include "src/levels/time_cd_block.h"
#include "src/levels/total_star_num.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterLevelsTypes() {
    using LS = LevelController::LevelState;
    using MM = LevelController::MobileMode;
    // Names and values are paired by hand: a state added to the C++ enum is not registered until
    // it gets a pair here.
    engine::RegisterEnum<LS>("LevelController.LevelState", {{"PRE", LS::PRE}, {"INIT", LS::INIT}, {"PASS", LS::PASS},
                                                            {"BONUS", LS::BONUS}, {"END", LS::END}});
    engine::RegisterEnum<MM>("LevelController.MobileMode", {{"NONE", MM::NONE}, {"AUTO", MM::AUTO}, {"UP_DOWN", MM::UP_DOWN}});
    // The name is a plain string apart from the template argument, so renaming a class leaves its
    // registered name as it was unless the string is edited too.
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
    // Its Reflect names PanelLevelStart as the base and adds no fields, so the base's field list
    // serves both panels.
    engine::RegisterComponent<PanelLevelTarget>("PanelLevelTarget");
    engine::RegisterComponent<LevelStartTargetItemNum>("LevelStartTargetItemNum");
    engine::RegisterComponent<LevelStartTargetItem>("LevelStartTargetItem");
    engine::RegisterComponent<LevelTargetList>("LevelTargetList");
    engine::RegisterComponent<LevelStartTargets>("LevelStartTargets");
    engine::RegisterComponent<LevelStartBonusTargets>("LevelStartBonusTargets");
    engine::RegisterComponent<GetBoosterItem>("GetBoosterItem");
    engine::RegisterComponent<GetBoosterAdItem>("GetBoosterAdItem");
    engine::RegisterComponent<PanelGetBooster>("PanelGetBooster");
    engine::RegisterComponent<LevelsLayerManager>("LevelsLayerManager");
    engine::RegisterComponent<LevelGridItem>("LevelGridItem");
    engine::RegisterComponent<LevelsPageManager>("LevelsPageManager");
    engine::RegisterComponent<TotalStarNum>("TotalStarNum");
    engine::RegisterComponent<Earth>("Earth");
    engine::RegisterComponent<EarthCity>("EarthCity");
    engine::RegisterComponent<CityInfo>("CityInfo");
}

}  // namespace swish
