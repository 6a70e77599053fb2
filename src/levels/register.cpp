#include "src/levels/register.h"

#include "src/levels/city_info.h"
#include "src/levels/earth.h"
#include "src/levels/level_controller.h"
#include "src/levels/level_grid_item.h"
#include "src/levels/level_revive_panel.h"
#include "src/levels/levels_layer_manager.h"
#include "src/levels/levels_page_manager.h"
#include "src/levels/total_star_num.h"

#include "engine/core/meta.h"

namespace swish {

void RegisterLevelsTypes() {
    engine::RegisterComponent<LevelController>("LevelController");
    engine::RegisterComponent<LevelRevivePanel>("LevelRevivePanel");
    engine::RegisterComponent<LevelsLayerManager>("LevelsLayerManager");
    engine::RegisterComponent<LevelGridItem>("LevelGridItem");
    engine::RegisterComponent<LevelsPageManager>("LevelsPageManager");
    engine::RegisterComponent<TotalStarNum>("TotalStarNum");
    engine::RegisterComponent<Earth>("Earth");
    engine::RegisterComponent<EarthCity>("EarthCity");
    engine::RegisterComponent<CityInfo>("CityInfo");
}

}  // namespace swish
