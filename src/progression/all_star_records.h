#pragma once
// Records of the all-star league: the server's view of one mode and one row of a group's rank
// list. A season is a server day written as the integer yyyymmdd; it ends at 23:15 of that day
// and the next starts at 00:00 of the following one.
#include "src/common/time_manager.h"
#include "src/config/enums.h"

#include "engine/core/meta.h"

#include <cstdint>
#include <string>

namespace swish {

// "PTR3", "DUNK", "SKILL" (the number of any other value).
std::string AllStarModeName(AllStarMode mode);

struct AllStarModeInfo {
    int32_t leagueLevel = 1;  // 1 (lowest) to 14
    int32_t season = 0;       // yyyymmdd
    int32_t playNum = 0;      // plays the server counted (reply key "stage")
    // When the server-counted plays were made (optional reply key "play_time"; the smallest
    // date-time when absent, so only the local journal limits the plays).
    DateTime playTime = DateTime::Zero();
    DateTime rewardTime = DateTime::Zero();  // reply key "rewardTime"; read by nothing else

    static void Reflect(engine::ClassBuilder<AllStarModeInfo>& c);
};

struct AllStarRankDataItem {
    int64_t uid = 0;
    int32_t rank = 0;  // 1 = best
    std::string uname;
    int32_t avatar = 0;
    int32_t score = 0;
    int32_t playNum = 0;                // reply key "num"
    DateTime time = DateTime::Zero();   // reply key "create_time"

    AllStarRankDataItem() = default;
    AllStarRankDataItem(int64_t uid, int32_t rank, std::string uname, int32_t avatar, int32_t score, int32_t playNum,
                        DateTime time)
        : uid(uid), rank(rank), uname(std::move(uname)), avatar(avatar), score(score), playNum(playNum), time(time) {}

    static void Reflect(engine::ClassBuilder<AllStarRankDataItem>& c);
};

}  // namespace swish
