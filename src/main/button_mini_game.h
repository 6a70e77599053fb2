#pragma once
// ButtonMiniGame: the home button of a daily mini-game, and the daily limit check and cooldown
// that the mini-game entry, the lucky-shot pop-up and the all-star button share.
//
// The button shows, refreshed once a second of real time (and when enabled): a lock until its
// stage-limit campaign level is passed; the open badge while the mini-game can be played; the
// time to the server's next midnight once it is played out; a network icon, white while the
// server clock or the account is not ready, green for a server play time far in the future.
#include "src/common/time_manager.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

// The answer of the daily limit check.
enum class MiniGameCouldStatus : int32_t { OK = 0, NET = 1, TIME = 2, LEVEL = 3 };

class ButtonMiniGame : public engine::Component {
public:
    static constexpr int32_t FAR_FUTURE_DAYS = 100;

    // ---- scene references and values ----
    engine::Ref<engine::GameObject> nodeLock, iconLock;  // nodeLock optional
    engine::Ref<engine::Text> textLock;                   // optional; "$1$" is the level
    engine::Ref<engine::GameObject> availableNode;
    engine::Ref<engine::Text> availableNum;
    engine::Ref<engine::GameObject> netIcon;
    engine::Ref<engine::Text> cdText;  // optional
    int32_t miniGameMode = 9801;
    int32_t _levelLimit = 0;  // read from the configuration when the button starts
    float refreshCd = 1;      // seconds of real time to the next refresh

    bool isLocked = false;    // set by each refresh: the stage limit is not passed

    // ---- the daily limit ----
    // In this order: the mode's stage limit (a day level) not passed: LEVEL; no server date or
    // account not initialised: NET; a server play time more than 100 days ahead: NET; the
    // server's plays of today at the limit: TIME; a local record of today: remainNum := maxNum -
    // local plays, TIME when that is 0 or less; else remainNum := min(maxNum - server plays, 1)
    // and OK (the count marks a playable mode, it is not the plays left). A server play time of
    // DateTime::Max() is no record at all: it is neither far ahead nor today.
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
    static bool ifCould(int32_t mode) { return checkCouldStatus(mode) == MiniGameCouldStatus::OK; }
    static bool ifCould(int32_t mode, int32_t& remainNum) {
        return checkCouldStatus(mode, remainNum) == MiniGameCouldStatus::OK;
    }
    // The mini-game form of the cooldown: 0 until the account has been queried.
    static int64_t getCdTime(int32_t mode);
    // The server clock has its date and the account has been queried.
    static bool Ready();
    // A server play time that marks no record.
    static bool NoRecord(DateTime playTimeServer) { return playTimeServer == DateTime::Max(); }

    // locked: the lock hint; TIME: a cooldown panel; OK: the mini-game; else nothing.
    void OnClick();
    void Refresh();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ButtonMiniGame>& c);

private:
    void ShowLockHint();
};

}  // namespace swish
