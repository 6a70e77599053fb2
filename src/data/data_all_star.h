#pragma once
// DataAllStar: the all-star journal (t_allstar). One row per league game; seq_local counts its
// content versions and seq_server the highest version the server confirmed, so a row waits for
// upload while seq_local > seq_server. No cache.
#include "src/common/time_manager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swish {

struct DataAllStarItem {
    int64_t id = 0, serverId = 0, groupItemId = 0, uid = 0, deviceId = 0;
    int32_t level = 0, score = 0, scoreBonus = 0, stage = 0;
    std::string boosters;
    int32_t interAd = 0, reviveNum = 0, reviveAd = 0, reviveGem = 0, reviveCant = 0;
    int32_t shoot = 0, goal = 0, remain = 0;
    std::string replay;
    DateTime startTimeLocal = DateTime::Zero(), endTimeLocal = DateTime::Zero(), startTime = DateTime::Zero(),
             endTime = DateTime::Zero(), rewardTime = DateTime::Zero();
    std::string note, version, checksum;
    int32_t seqLocal = 0;
    // The league reward of this entry was claimed (a claim time after the year 2000).
    bool isRewarded() const { return rewardTime.Year() > 2000; }
};

class DataAllStar {
public:
    static constexpr const char* TABLE_NAME = "t_allstar";
    static constexpr const char* COL_ID = "id";
    static constexpr const char* COL_SERVER_ID = "server_id";
    static constexpr const char* COL_GROUP_ITEM_ID = "group_item_id";
    static constexpr const char* COL_UID = "uid";
    static constexpr const char* COL_DEVICE = "device";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_SCORE = "score";
    static constexpr const char* COL_SCORE_BONUS = "score_bonus";
    static constexpr const char* COL_STAGE = "stage";
    static constexpr const char* COL_BOOSTERS = "boosters";
    static constexpr const char* COL_INTER_AD = "inter_ad";
    static constexpr const char* COL_REVIVE_NUM = "revive_num";
    static constexpr const char* COL_REVIVE_AD = "revive_ad";
    static constexpr const char* COL_REVIVE_GEM = "revive_gem";
    static constexpr const char* COL_REVIVE_CANT = "revive_cant";
    static constexpr const char* COL_SHOOT = "shoot";
    static constexpr const char* COL_GOAL = "goal";
    static constexpr const char* COL_REMAIN = "remain";
    static constexpr const char* COL_START_TIME_LOCAL = "start_time_local";
    static constexpr const char* COL_END_TIME_LOCAL = "end_time_local";
    static constexpr const char* COL_START_TIME = "start_time";
    static constexpr const char* COL_END_TIME = "end_time";
    static constexpr const char* COL_REWARD_TIME = "reward_time";
    static constexpr const char* COL_REPLAY = "replay";
    static constexpr const char* COL_NOTE = "note";
    static constexpr const char* COL_VERSION = "version";
    static constexpr const char* COL_CHECKSUM = "checksum";
    static constexpr const char* COL_SEQ_LOCAL = "seq_local";
    static constexpr const char* COL_SEQ_SERVER = "seq_server";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_allstar (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, "
        "group_item_id INT, uid INT DEFAULT 0, device INT DEFAULT 0, level INT NOT NULL, score INT DEFAULT 0, "
        "score_bonus INT DEFAULT 0, stage INT DEFAULT 0, boosters VARCHAR(32) DEFAULT '', inter_ad INT DEFAULT "
        "0,revive_num INT DEFAULT 0,revive_ad INT DEFAULT 0,revive_gem INT DEFAULT 0,revive_cant INT DEFAULT "
        "0,shoot INT DEFAULT 0,goal INT DEFAULT 0,remain INT DEFAULT 0,note VARCHAR(128) DEFAULT '', replay TEXT "
        "DEFAULT '',start_time_local DATETIME NOT NULL,end_time_local DATETIME DEFAULT '1970-01-01',start_time "
        "DATETIME DEFAULT '1970-01-01',end_time DATETIME DEFAULT '1970-01-01',reward_time DATETIME DEFAULT "
        "'1970-01-01',version VARCHAR(16) NOT NULL, checksum VARCHAR(32),seq_local INT DEFAULT 1,seq_server INT "
        "DEFAULT 0)";

    static inline std::unique_ptr<DataAllStar> instance;
    static DataAllStar& getInstance();

    std::vector<std::string> Keys;  // the 29 columns in upload order

    bool initTables();
    void initData() {}

    // A new row (seq_local 1, waiting at once); its id, or 0 when it failed.
    int64_t Add(int32_t level, int64_t groupItemId, int32_t stage);
    // The game's result (counters from PlayStats::current) and seq_local + 1.
    bool Update(int64_t id, int32_t stage, int32_t score, int32_t scoreBonus, const std::optional<std::string>& note,
                const std::optional<std::string>& replay);
    std::vector<DataAllStarItem> queryLatestItems(int32_t level, int32_t count);
    std::optional<DataAllStarItem> queryByGroupItemId(int64_t groupItemId);
    // The newest row with a uid whose newest version the server has not confirmed.
    std::optional<DataAllStarItem> QueryOneForUpload();
    // Stamps the league reward's claim. Refused (false) while the server time is unknown or the
    // time is not after 2000: a 1970 stamp would leave the reward claimable again.
    bool UpdateClaim(int64_t id, DateTime time);
    // Records a confirmed version; an older one than already recorded changes nothing.
    bool UpdateSeqServer(int64_t id, int32_t seq, int64_t serverId);
    // Deletes acknowledged rows whose newest version is confirmed and whose start is more than
    // seven days old on both clocks.
    bool DeleteUploaded();

private:
    DataAllStar();
};

}  // namespace swish
