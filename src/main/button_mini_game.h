#pragma once
// ButtonMiniGame: the home button of a daily mini-game. For now only its class-wide daily
// limit check and cooldown in their general forms, which the all-star entry button reuses;
// the home menu issue builds the button itself and the mini-game forms.
#include "src/common/time_manager.h"

#include <cstdint>

namespace swish {

// The answer of the daily limit check.
enum class MiniGameCouldStatus : int32_t { OK = 0, NET = 1, TIME = 2, LEVEL = 3 };

class ButtonMiniGame {
public:
    // In this order: the mode's stage limit (a day level) not passed: LEVEL; no server date or
    // account not initialised: NET; a server play time more than 100 days ahead: NET; the
    // server's plays of today at the limit: TIME; a local record of today: remainNum := maxNum -
    // local plays, TIME when that is 0 or less; else remainNum := min(maxNum - server plays, 1)
    // and OK (the count marks a playable mode, it is not the plays left).
    static MiniGameCouldStatus checkCouldStatus(int32_t modeCode, int32_t& remainNum, int32_t maxNum,
                                                DateTime playTimeServer, int32_t playNumServer, bool haveLocalRecord,
                                                DateTime playTimeLocal, int32_t playNumLocal);
    // Milliseconds until the next midnight of the server clock when either play time is today
    // (the local one only with a local record) and the server date is known; otherwise 0.
    static int64_t getCdTime(int32_t modeCode, DateTime playTimeServer, bool haveLocalRecord, DateTime playTimeLocal);

    // The mini-game form: the dunk mini-game while the server has not opened dunks is NET at
    // once; otherwise the general form over the plays a day (the open dunks for 9805, else 1),
    // the server record of today (DataPlayer) and the newest local journal row.
    static MiniGameCouldStatus checkCouldStatus(int32_t mode, int32_t& remainNum);
    static MiniGameCouldStatus checkCouldStatus(int32_t mode) {
        int32_t remain = 0;
        return checkCouldStatus(mode, remain);
    }
    // The mini-game form of the cooldown: 0 until the account has been queried.
    static int64_t getCdTime(int32_t mode);

    static constexpr int32_t FAR_FUTURE_DAYS = 100;
};

}  // namespace swish
