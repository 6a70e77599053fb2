/*
 * Decides whether a daily mini-game can be played now and how long a played one stays shut. The
 * short forms gather their inputs from DataPlayer, ControllerDunk and the newest DataMiniGame row
 * and hand them to the general forms, which add the clock, the passed levels and the account
 * state. Server record and local journal are both consulted, so a play found only in the journal
 * still counts.
 */
#include "src/main/button_mini_game.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/modes/controller_dunk.h"
#include "src/network/profile_controller.h"

#include <algorithm>

namespace swish {
namespace {
bool AccountReady() {
    ProfileController* p = ProfileController::instance.get();
    return TimeManager::IsServerTimeKnown() && p && p->userInited;
}

// The newest local journal row of a mini-game: its start and its plays (stage).
struct LocalRecord {
    bool has = false;
    DateTime time = DateTime::Zero();
    int32_t plays = 0;
};
// An empty journal gives has = false; both general forms then ignore the zero time and plays
// beside it.
LocalRecord LatestLocal(int32_t mode) {
    auto rows = DataMiniGame::getInstance().queryLatestItems(mode, 1);
    if (rows.empty()) return {};
    return {true, rows[0].startTime, rows[0].stage};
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
    // The same-day tests cannot catch this: a time that far ahead is not today, so they would take
    // it for no play today.
    if (playTimeServer > now.AddDays(FAR_FUTURE_DAYS)) return MiniGameCouldStatus::NET;
    if (playNumServer >= maxNum && CommonUtil::isSameDay(playTimeServer, now)) return MiniGameCouldStatus::TIME;
    // With maxNum 3 and 2 local plays remainNum is 1 and the check goes on; with 3 local plays it
    // is 0 and the answer is TIME.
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
    // At 21:30 a play of today gives 2.5 hours, 9,000,000 ms; after midnight the play is no longer
    // today's and the result is 0.
    return playedToday ? now.Date().AddDays(1).ms - now.ms : 0;
}

MiniGameCouldStatus ButtonMiniGame::checkCouldStatus(int32_t mode, int32_t& remainNum) {
    remainNum = 0;
    DataPlayer& player = DataPlayer::getInstance();
    const bool dunk = mode == static_cast<int32_t>(MiniGameMode::DUNK);
    if (dunk && !player.isOpenDunk) return MiniGameCouldStatus::NET;
    const int32_t maxNum = dunk ? ControllerDunk::NumUnlockedDunk() : 1;
    const DateTime serverTime = player.getMiniGameTime(static_cast<MiniGameMode>(mode));
    // Plays of an earlier day count as 0. Otherwise yesterday's single play with maxNum 1 would
    // give remainNum 0 together with OK.
    const int32_t serverPlays = CommonUtil::isSameDay(serverTime, TimeManager::getDateTime())
                                    ? player.getMiniGameNum(static_cast<MiniGameMode>(mode))
                                    : 0;
    const LocalRecord local = LatestLocal(mode);
    return checkCouldStatus(mode, remainNum, maxNum, serverTime, serverPlays, local.has, local.time, local.plays);
}

int64_t ButtonMiniGame::getCdTime(int32_t mode) {
    ProfileController* p = ProfileController::instance.get();
    if (!p || !p->userInited) return 0;
    const LocalRecord local = LatestLocal(mode);
    return getCdTime(mode, DataPlayer::getInstance().getMiniGameTime(static_cast<MiniGameMode>(mode)), local.has,
                     local.time);
}

}  // namespace swish
