#pragma once
// DunkDay: the dunk contest's day of at most five dunks, as ControllerDunk keeps it and the
// dunk chooser reads it: the type, score and revives of each dunk, the index of the current
// one, the journal note that carries them across visits, the score of a finished dunk and the
// checks on the type chosen for the next dunk. No scene state; main thread only.
#include "src/config/config_rows.h"
#include "src/common/time_manager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace swish {

class OrvoGameConfig;

struct DunkDay {
    static constexpr int32_t MAX_DUNK = 5;
    static constexpr int32_t MAX_REVIVE = 2;  // revives a dunk

    int32_t dunkIdx = -1;  // current dunk, 0..4; -1 before the first
    std::array<int32_t, MAX_DUNK> dunkIds{};
    std::array<int32_t, MAX_DUNK> scores{};
    std::array<int32_t, MAX_DUNK> reviveNum{};

    // A finished dunk's score, in single precision: 100 (goal) or 60, times
    // min(1, 1 - 0.05 x (5 - difficulty)), a goal also times max(1 - e, 0.7) with e the largest
    // aim error (0 for none); truncated.
    static int32_t Score(bool goal, int32_t difficulty, const std::vector<float>& aimErrors);

    // dId is a type of the dunks 0..dunkIdx (false before the first).
    bool usedDunk(int32_t dId) const;
    // The score of the first of those dunks of type dId; 0 when none.
    int32_t getDunkScore(int32_t dId) const;

    // {"dunks":[...],"scores":[...],"revives":[...]} in that order.
    std::string Note() const;
    // A resumed run: dunkIdx = stage - 1, clamped to -1..4 (a stage of 5 or more: the day is
    // done); the note's arrays copied, at most five entries each, an entry that is not an
    // integer read as 0. A note that does not parse leaves the arrays at 0 (false).
    bool Resume(int32_t stage, const std::string& note);
    // The journal row started at rowStart (server time) belongs to the day of now: at most one
    // whole day apart either way and the same day of the month.
    static bool SameDay(DateTime now, DateTime rowStart);

    // A type may start the coming dunk: configured, unlocked and not used today.
    bool CanStart(const OrvoGameConfig& cfg, int32_t dId) const;
    // The automatic choice: the first configured type in table order not used today and not
    // locked; 0 when none qualifies.
    int32_t FirstChoice(const OrvoGameConfig& cfg) const;
    // The unlock panel's text: every "$1$" replaced by the day level that opens the dunk after
    // dunkIdx (dunkStages at dunkIdx + 1); without such an entry the text stays as it is.
    static std::string UnlockText(std::string text, int32_t dunkIdx, const std::vector<int32_t>& dunkStages);
    // The type's campaign day level is not passed (a type missing from the configuration is not locked).
    static bool isLocked(const OrvoGameConfig& cfg, int32_t dId);
};

}  // namespace swish
