#pragma once
// DataMiniGame: the mini-game journal (t_mini_game). One row per run of a daily mini-game,
// updated as the run goes on and uploaded newest first; state 2 asks for the row to be sent
// again. No cache, except a per-row revision (memory only) so an acknowledgement of content
// that has since changed does not mark the newer content as sent.
#include "src/common/time_manager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace swish {

struct DataMiniGameItem {
    int64_t id = 0, serverId = 0, uid = 0, deviceId = 0;
    int32_t level = 0, score = 0, stage = 0;
    std::string boosters;
    int32_t interAd = 0, reviveNum = 0, reviveAd = 0, reviveGem = 0, reviveCant = 0;
    int32_t shoot = 0, goal = 0, remain = 0, ballState = 0;
    std::string replay;
    DateTime startTimeLocal = DateTime::Zero(), endTimeLocal = DateTime::Zero(), startTime = DateTime::Zero(),
             endTime = DateTime::Zero();
    std::string note, version, checksum;
    int32_t upload = 0;
    uint64_t revision = 0;  // the row's revision when it was read (pass it back with the acknowledgement)
};

class DataMiniGame {
public:
    static constexpr const char* TABLE_NAME = "t_mini_game";
    static constexpr const char* COL_ID = "id";
    static constexpr const char* COL_SERVER_ID = "server_id";
    static constexpr const char* COL_UID = "uid";
    static constexpr const char* COL_DEVICE = "device";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_SCORE = "score";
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
    static constexpr const char* COL_BALL_STATE = "ball_state";
    static constexpr const char* COL_START_TIME_LOCAL = "start_time_local";
    static constexpr const char* COL_END_TIME_LOCAL = "end_time_local";
    static constexpr const char* COL_START_TIME = "start_time";
    static constexpr const char* COL_END_TIME = "end_time";
    static constexpr const char* COL_REPLAY = "replay";
    static constexpr const char* COL_NOTE = "note";
    static constexpr const char* COL_VERSION = "version";
    static constexpr const char* COL_CHECKSUM = "checksum";
    static constexpr const char* COL_UPLOAD = "upload";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_mini_game (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, "
        "uid INT DEFAULT 0, device INT DEFAULT 0, level INT NOT NULL, score INT DEFAULT 0, stage INT DEFAULT 0, "
        "boosters VARCHAR(32) DEFAULT '', inter_ad INT DEFAULT 0,revive_num INT DEFAULT 0,revive_ad INT DEFAULT "
        "0,revive_gem INT DEFAULT 0,revive_cant INT DEFAULT 0,shoot INT DEFAULT 0,goal INT DEFAULT 0,remain INT "
        "DEFAULT 0,ball_state INT DEFAULT 0,note VARCHAR(128) DEFAULT '', replay TEXT DEFAULT '',start_time_local "
        "DATETIME NOT NULL,end_time_local DATETIME DEFAULT '1970-01-01',start_time DATETIME DEFAULT "
        "'1970-01-01',end_time DATETIME DEFAULT '1970-01-01',version VARCHAR(16) NOT NULL, checksum "
        "VARCHAR(32),upload INT DEFAULT 0)";

    static inline std::unique_ptr<DataMiniGame> instance;
    static DataMiniGame& getInstance();

    std::vector<std::string> Keys;  // the 26 columns in upload order

    bool initTables();
    void initData() {}

    // Closes the mini-game's open rows and starts a new one; its id, or 0 when it failed.
    int64_t Add(int32_t levelCode, int32_t remain);
    // Writes the run's progress (counters from PlayStats::current); a note or replay of
    // nullopt leaves the column as it was.
    bool Update(int64_t id, int32_t stage, int32_t score, const std::optional<std::string>& note,
                const std::optional<std::string>& replay, int32_t upload);
    // Newest rows of a mini-game (newest first) with id, stage, score, remain, reviveNum, note
    // and startTime.
    std::vector<DataMiniGameItem> queryLatestItems(int32_t levelCode, int32_t count);
    // The newest row that is finished, unsent and has a uid, or is in state 2.
    std::optional<DataMiniGameItem> QueryOneForUpload();
    // The acknowledgement of a row as read with `revision` (nullopt: no check). Refused (false)
    // when the row was updated since it was read: its newer content still has to go out.
    bool UpdateServerId(int64_t id, int64_t serverId, std::optional<uint64_t> revision = std::nullopt);
    bool UpdateUpload(int64_t id, int32_t upload, std::optional<uint64_t> revision = std::nullopt);
    // Deletes sent (upload 1) acknowledged rows whose start is more than two days old on both clocks.
    bool DeleteUploaded();
    bool UpdateUidAndDeviceId(int64_t uid, int64_t deviceId);
    bool DeleteNonUid();

    uint64_t revisionOf(int64_t id) const;

private:
    DataMiniGame();
    void Touch(int64_t id) { ++revisions_[id]; }
    std::unordered_map<int64_t, uint64_t> revisions_;
};

}  // namespace swish
