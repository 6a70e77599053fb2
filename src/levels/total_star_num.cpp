/*
 * Builds the star label on demand and writes it once at start; later changes to the records do not
 * reach the text by themselves.
 */
#include "src/levels/total_star_num.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace swish {

std::string TotalStarNum::Label() {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // Without a config the label ends in "/0"; 20 day levels would give 3 * 20 = 60.
    const int32_t dayLevels = cfg ? cfg->NumLevels(StageDayMode::DAY) : 0;
    return std::to_string(DataLevels::getInstance().getTotalStarNum(StageDayMode::NONE)) + "/" +
           std::to_string(3 * dayLevels);
}

void TotalStarNum::Start() {
    if (auto* text = GetComponent<engine::Text>()) text->text = Label();
}

void TotalStarNum::Reflect(engine::ClassBuilder<TotalStarNum>& c) { c.base<engine::Component>(); }

}  // namespace swish
