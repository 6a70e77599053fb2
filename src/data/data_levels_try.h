#pragma once
// DataLevelsTry: the level attempt journal (t_level_try). One row per game of a single mode or
// day campaign level, opened at the start and closed with its result, then uploaded oldest
// first and deleted once acknowledged. No cache. Owns the booster text.
#include "src/common/time_manager.h"
#include "src/config/ordered_map.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swish {

// One row as read for upload.
struct DataLevelTry {
    int64_t id = 0, serverId = 0;
    int32_t level = 0, pass = 0, score = 0;
    std::string boosters;
    int32_t interAd = 0, reviveNum = 0, reviveAd = 0, reviveGem = 0, reviveCant = 0;
    int32_t shoot = 0, goal = 0, remain = 0, gem = 0, coin = 0;
    DateTime startTimeLocal = DateTime::Zero(), endTimeLocal = DateTime::Zero(), startTime = DateTime::Zero(),
             endTime = DateTime::Zero();
    std::string replay, checksum, ver;
    bool shouldUpload = false;
};

class DataLevelsTry {
public:
    static constexpr const char* TABLE_NAME = "t_level_try";
    static constexpr const char* COL_ID = "id";
    static constexpr const char* COL_SERVER_ID = "server_id";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_PASS = "pass";
    static constexpr const char* COL_SCORE = "score";
    static constexpr const char* COL_BOOSTERS = "boosters";
    static constexpr const char* COL_INTER_AD = "inter_ad";
    static constexpr const char* COL_REVIVE_NUM = "revive_num";
    static constexpr const char* COL_REVIVE_AD = "revive_ad";
    static constexpr const char* COL_REVIVE_GEM = "revive_gem";
    static constexpr const char* COL_REVIVE_CANT = "revive_cant";
    static constexpr const char* COL_SHOOT = "shoot";
    static constexpr const char* COL_GOAL = "goal";
    static constexpr const char* COL_REMAIN = "remain";
    static constexpr const char* COL_GEM = "gem";
    static constexpr const char* COL_COIN = "coin";
    static constexpr const char* COL_START_TIME_LOCAL = "start_time_local";
    static constexpr const char* COL_END_TIME_LOCAL = "end_time_local";
    static constexpr const char* COL_START_TIME = "start_time";
    static constexpr const char* COL_END_TIME = "end_time";
    static constexpr const char* COL_REPLAY = "replay";
    static constexpr const char* COL_SUM = "sum";
    static constexpr const char* COL_VER = "ver";
    static constexpr const char* COL_UPLOAD = "upload";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_level_try (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, "
        "level INT NOT NULL, pass INT DEFAULT 0, score INT DEFAULT 0, boosters VARCHAR(32) DEFAULT '', inter_ad INT "
        "DEFAULT 0,revive_num INT DEFAULT 0,revive_ad INT DEFAULT 0,revive_gem INT DEFAULT 0,revive_cant INT "
        "DEFAULT 0,shoot INT DEFAULT 0,goal INT DEFAULT 0,remain INT DEFAULT 0,gem INT DEFAULT 0,coin INT DEFAULT "
        "0,start_time_local DATETIME NOT NULL,end_time_local DATETIME DEFAULT '1970-01-01',start_time DATETIME "
        "DEFAULT '1970-01-01',end_time DATETIME DEFAULT '1970-01-01',replay TEXT DEFAULT '',sum VARCHAR(32) DEFAULT "
        "'',ver VARCHAR(16) NOT NULL,upload INT DEFAULT 0)";

    static inline std::unique_ptr<DataLevelsTry> instance;
    static DataLevelsTry& getInstance();

    std::vector<std::string> Keys;  // the 24 columns in table order

    bool initTables();
    void initData() {}

    // Closes rows left open, opens a row for the game; its id, or 0 (no record) when it failed.
    int64_t Insert(int32_t levelCode);
    bool UpdateBoosters(int64_t id, const OrderedMap<int32_t, int32_t>& boosters);
    // Closes the row with its result; `statistics` holds the eight counters as decimal texts.
    bool UpdateResult(int64_t id, int32_t pass, int32_t score, int32_t gem, int32_t coin,
                      const std::map<std::string, std::string>& statistics, const std::string& replay);
    // `column` must be one of the name constants.
    bool UpdateInt(int64_t id, const std::string& column, int32_t value);
    std::optional<DataLevelTry> QueryOneForUpload();
    bool UpdateServerId(int64_t id, int64_t serverId);
    bool DeleteUploaded();

    // "1,3~2": ids with a positive count in first-added order, "~count" when above 1.
    static std::string boosterToStr(const OrderedMap<int32_t, int32_t>& boosters);

private:
    DataLevelsTry();
};

}  // namespace swish
