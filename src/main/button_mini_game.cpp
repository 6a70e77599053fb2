#include "src/main/button_mini_game.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/network/profile_controller.h"

#include <algorithm>

namespace swish {
namespace {
bool AccountReady() {
    ProfileController* p = ProfileController::instance.get();
    return TimeManager::IsServerTimeKnown() && p && p->userInited;
}
}  // namespace

MiniGameCouldStatus ButtonMiniGame::checkCouldStatus(int32_t modeCode, int32_t& remainNum, int32_t maxNum,
                                                     DateTime playTimeServer, int32_t playNumServer,
                                                     bool haveLocalRecord, DateTime playTimeLocal,
                                                     int32_t playNumLocal) {
    remainNum = 0;
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const int32_t limit = cfg ? cfg->getStageLimit(modeCode) : 0;
    if (!DataLevels::getInstance().hasPassedLevel(limit, StageDayMode::DAY)) return MiniGameCouldStatus::LEVEL;
    if (!AccountReady()) return MiniGameCouldStatus::NET;
    const DateTime now = TimeManager::getDateTime();
    if (playTimeServer > now.AddDays(FAR_FUTURE_DAYS)) return MiniGameCouldStatus::NET;
    if (playNumServer >= maxNum && CommonUtil::isSameDay(playTimeServer, now)) return MiniGameCouldStatus::TIME;
    if (haveLocalRecord && CommonUtil::isSameDay(playTimeLocal, now)) {
        remainNum = maxNum - playNumLocal;
        if (remainNum <= 0) return MiniGameCouldStatus::TIME;
    }
    remainNum = std::min(maxNum - playNumServer, 1);
    return MiniGameCouldStatus::OK;
}

int64_t ButtonMiniGame::getCdTime(int32_t, DateTime playTimeServer, bool haveLocalRecord, DateTime playTimeLocal) {
    if (!TimeManager::IsServerTimeKnown()) return 0;
    const DateTime now = TimeManager::getDateTime();
    const bool playedToday =
        CommonUtil::isSameDay(playTimeServer, now) || (haveLocalRecord && CommonUtil::isSameDay(playTimeLocal, now));
    return playedToday ? now.Date().AddDays(1).ms - now.ms : 0;
}

}  // namespace swish
