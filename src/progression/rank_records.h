#pragma once
// Rows of the rank boards and the local best a just-finished game leaves for them.
#include "src/common/time_manager.h"

#include "engine/core/meta.h"

#include <cstdint>
#include <string>

namespace swish {

// One row of a practice or level board.
struct RankDataPracticeItem {
    int32_t rank = 0;  // place on the board, 1 = first
    int64_t uid = 0;
    std::string uname;     // may be empty: the row shows the name made from the uid
    int32_t avatarId = 1;  // 1 or more in rows read from a reply
    int32_t score = 0;
    DateTime time = DateTime::Zero();  // when the score was made (server clock, as written)

    static void Reflect(engine::ClassBuilder<RankDataPracticeItem>& c);
};

// One row of the stage board (campaign progress).
struct RankDataStageItem {
    int32_t rank = 0;
    int64_t uid = 0;
    std::string uname;
    int32_t avatarId = 1;
    int32_t stage = 0;  // campaign stage reached
    int32_t star = 0;   // stars earned
    DateTime time = DateTime::Zero();

    static void Reflect(engine::ClassBuilder<RankDataStageItem>& c);
};

// The last score the player made in a mode, merged into that mode's practice boards until
// expireLocal (device clock).
struct RankLocalBest {
    int32_t score = 0;
    DateTime expireLocal = DateTime::Zero();
};

}  // namespace swish
