#pragma once
// DataBooking: the economy ledger (t_booking). One row per gem change and for a few events that
// change no gems; rows wait on the device until the server has acknowledged them. No cache.
#include "src/common/time_manager.h"
#include "src/config/enums.h"

#include "engine/core/meta.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swish {

// Why a ledger row was written (the `event` column). Any other 32-bit code is allowed too:
// single-mode rewards book their levelCode.
enum class BookingEventType : int32_t {
    UNKNOWN = 0,
    SINGLE_ARCADE = 9901, SINGLE_TIME = 9902, SINGLE_DISTANCE = 9903, SINGLE_PERI = 9904, SINGLE_DUNK = 9905,
    SINGLE_3PTR = 9906,
    VS_ARCADE = 11, VS_TIME = 12, VS_PERIMETER = 13, VS_PTR3 = 14, VS_BATTLE = 15,
    LEVEL_TRY = 21, QUIZ_TRY = 22,
    BALL_UNLOCK = 41, PLAYER_UNLOCK = 42, POLE_UNLOCK = 43, NET_UNLOCK = 44, ENV_UNLOCK = 45, DOT_UNLOCK = 46,
    SHOP_REWARDED_AD = 50, ACHIEVE_CLAIM = 51, CHALLENGE_CLAIM = 52, GAME_TASK = 53,
    MINI_LUCKY_SHOT = 61, MINI_LONG = 62, MINI_PYRAMID = 63, MINI_STAIR = 64, MINI_DUNK = 65,
    VS_SEASON_CLAIM = 69,
    REVIVE_SINGLE = 71, REVIVE_LEVEL = 72, BOOSTER_BUY = 76,
    VS_CHALLENGE_CLAIM = 81, VS_REWARDED_AD = 91,
    BPLAYER_UNLOCK = 111, BPLAYER_UPGRADE = 112, CLOTHES_UNLOCK = 113, SHOES_UNLOCK = 114, DECAL_UNLOCK = 115,
    ALLSTAR_RANK_REWARD = 151,
    LOGIN_REWARD = 160,  // the daily login reward, credited by the scripts
};

enum class BplayerDressType : int32_t;

// One ledger row as read for upload.
struct DataBookingItem {
    int64_t id = 0, serverId = 0, uid = 0, deviceId = 0;
    int32_t eventType = 0;  // a BookingEventType or a levelCode
    MoneyType moneyType = MoneyType::NONE;
    int64_t delta = 0, result = 0;
    DateTime time = DateTime::Zero(), timeLocal = DateTime::Zero();
    std::string note, version, checksum;
};

class DataBooking {
public:
    static constexpr const char* TABLE_NAME = "t_booking";
    static constexpr const char* COL_ID = "id";
    static constexpr const char* COL_SERVER_ID = "server_id";
    static constexpr const char* COL_UID = "uid";
    static constexpr const char* COL_DEVICE = "device";
    static constexpr const char* COL_EVENT = "event";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_DELTA = "delta";
    static constexpr const char* COL_RESULT = "result";
    static constexpr const char* COL_TIME = "time";
    static constexpr const char* COL_TIME_LOCAL = "time_local";
    static constexpr const char* COL_NOTE = "note";
    static constexpr const char* COL_VERSION = "version";
    static constexpr const char* COL_CHECKSUM = "checksum";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_booking (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, uid "
        "INT DEFAULT 0, device INT DEFAULT 0, event INT, type INT, delta INT, result INT, note VARCHAR(128) DEFAULT "
        "'', time DATETIME DEFAULT '1970-01-01', time_local DATETIME DEFAULT '1970-01-01', version VARCHAR(16) NOT "
        "NULL, checksum VARCHAR(32))";

    static inline std::unique_ptr<DataBooking> instance;
    static DataBooking& getInstance();

    std::vector<std::string> Keys;  // every column, in upload order

    bool initTables();
    void initData() {}

    // Writes one row; false when the insert failed (logged).
    bool Add(BookingEventType reason, MoneyType moneyType, int64_t delta, int64_t result, const std::string& note = "");
    bool Add(int32_t reason, MoneyType moneyType, int64_t delta, int64_t result, const std::string& note = "");
    // The oldest waiting row (server_id 0) that has a uid.
    std::optional<DataBookingItem> QueryOneForUpload();
    bool UpdateUidAndDeviceId(int64_t uid, int64_t deviceId);
    bool UpdateServerId(int64_t id, int64_t serverId);
    // Deletes acknowledged rows older than two days on both clocks.
    bool DeleteUploaded();
    bool DeleteNonUid();
    // Newest rows of a reason (newest first), with moneyType, delta, result and time.
    std::vector<DataBookingItem> queryLatestItems(int32_t reason, int32_t count);

    // "71_GEM_-20_35": the checksum text (the note is not part of it).
    static std::string ChecksumText(int32_t reason, MoneyType moneyType, int64_t delta, int64_t result);
    static BookingEventType ToEventType(BplayerDressType type);
    static BookingEventType vsMode(VsMode mode);

    // The scripts reach vsMode (the ledger reason of a versus mode's rewards).
    static void Reflect(engine::ClassBuilder<DataBooking>& c);

private:
    DataBooking();
};

}  // namespace swish
