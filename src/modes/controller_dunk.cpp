#include "src/modes/controller_dunk.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {

int32_t ControllerDunk::NumUnlockedDunk() {
    const int32_t open = DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY);
    int32_t count = 0;
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get()) {
        for (int32_t stage : cfg->dunkStages) {
            if (stage >= open) break;
            ++count;
        }
    }
    engine::Log::Info("ControllerDunk.NumUnlockedDunk {0}", count);
    return std::min(count, MAX_DUNKS);
}

}  // namespace swish
