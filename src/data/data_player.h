#pragma once
// DataPlayer: the profile and gem wallet over the key-value table t_player (one row per key,
// a number in `val` or a text in `str`), plus values kept only for the run (coins, displayed
// copies, login flags, mini-game maps). Gems change only through AddGem / SubGem, which books
// the ledger row and the balance in one transaction.
#include "src/common/time_manager.h"
#include "src/config/enums.h"

#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace swish {

class DataPlayer final : public engine::Object {
public:
    static constexpr const char* TABLE_NAME = "t_player";
    static constexpr const char* COL_GEM = "gem";
    static constexpr const char* COL_RM_AD = "rm_ad";
    static constexpr const char* COL_FB = "fb";
    static constexpr const char* COL_UID = "uid";
    static constexpr const char* COL_UNAME = "uname";
    static constexpr const char* COL_AVATAR = "avatar";
    static constexpr const char* COL_EXP = "exp";
    static constexpr const char* COL_DEVICE_ID = "device_id";
    static constexpr const char* COL_CREATE_TIME = "create_time";
    static constexpr const char* COL_CHALLENGE_DATE = "challenge_date";
    static constexpr const char* COL_CHALLENGE_GIFT_TIME = "challenge_gift_time";
    static constexpr const char* COL_COIN = "coin";    // named only: no row has it
    static constexpr const char* COL_BEST_ = "best_";  // named only: no row has it
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_player (name VARCHAR(128) NOT NULL UNIQUE, val INT DEFAULT 0, str "
        "VARCHAR(128) DEFAULT '')";

    static inline std::unique_ptr<DataPlayer> instance;
    static DataPlayer& getInstance();

    // ---- stored (equal to their rows from initData on) ----
    int64_t numGem = 0;
    bool isRmAd = false;
    std::string fb;
    // Read by the TCP connect thread for the sign-in while the main thread may set it.
    std::atomic<int64_t> uid{0};
    std::string uname;
    int32_t avatar = 0;
    int64_t exp = 0;
    int64_t deviceId = 0;
    DateTime createTime;
    DateTime challengeDate;
    DateTime challengeGiftTime;

    // ---- kept for the run only ----
    int64_t numGemDisplay = 0;  // the gem count the gem widget counts from
    int64_t numCoin = -1;       // set by the scripts; -1: not yet
    int64_t numCoinDisplay = 0;
    int32_t level = 0;          // exp2Level(exp)
    std::string lastestVersion;  // newest app version named by the login reply
    bool isForceUpdate = false, isShowRank = false, isPushLuckyShot = false, isOpenDunk = false,
         isPromRate = false;
    std::map<MiniGameMode, DateTime> miniGameTime;
    std::map<MiniGameMode, int32_t> miniGameFailDays;
    std::map<MiniGameMode, int32_t> miniGameNum;

    bool initTables();
    // Loads every key, inserts the missing ones with their defaults (one transaction).
    void initData();
    // True once initData has read the table: gem and experience changes wait for it.
    bool loaded() const { return loaded_; }

    // ---- properties ----
    int64_t NumGem() const { return numGem; }
    int64_t Exp() const { return exp; }
    int32_t ExpInt() const { return static_cast<int32_t>(exp); }
    int32_t Level() const { return level; }
    bool IsRmAd() const { return isRmAd; }
    int64_t Uid() const { return uid.load(); }
    void setUid(int64_t v);
    int64_t DeviceId() const { return deviceId; }
    void setDeviceId(int64_t v);
    int32_t Avatar() const { return avatar; }
    void setAvatar(int32_t v);
    const std::string& Uname() const { return uname; }
    void setUname(const std::string& v);
    const std::string& Fb() const { return fb; }
    void setFb(const std::string& v);
    DateTime CreateTime() const { return createTime; }
    void setCreateTime(DateTime v);
    DateTime ChallengeDate() const { return challengeDate; }
    void setChallengeDate(DateTime v);  // keeps the date alone
    DateTime ChallengeGiftTime() const { return challengeGiftTime; }
    void setChallengeGiftTime(DateTime v);
    int64_t NumCoin() const { return numCoin; }
    void setNumCoin(int64_t v);
    int64_t NumGemDisplay() const { return numGemDisplay; }
    void setNumGemDisplay(int64_t v);  // posts "gem_display_change"
    int64_t NumCoinDisplay() const { return numCoinDisplay; }
    void setNumCoinDisplay(int64_t v);  // posts "coin_display_change"

    // Books a gem change: refused (false, logged) before initData has read the saved balance, and
    // when the balance would go below 0; otherwise the
    // ledger row and the new balance are written in one transaction, and only after its commit
    // do numGem (and with updateDisplay numGemDisplay) show it and the events go out. A failed
    // statement rolls back, logs and returns false; nothing is posted. Inside a caller's
    // Transaction the commit is the caller's: the events wait for it and a rollback restores
    // numGem.
    bool AddGem(int32_t delta, int32_t reason, const std::string& note = "", bool updateDisplay = true);
    bool SubGem(int32_t delta, int32_t reason, const std::string& note = "", bool updateDisplay = true);
    // Refused (false, logged) before initData, and when the experience would go below 0.
    bool AddExp(int32_t delta, const std::string& note = "");
    // Writes `val` / `str` of a key's row and the field it backs. "gem" is refused: gems move
    // only through AddGem. False when the key has no row or the statement failed.
    bool Modify(const std::string& key, int64_t val);
    bool Modify(const std::string& key, const std::string& str);

    static std::string RandName();
    // -1, 0 or 1; never throws: a part that is not a 32-bit decimal number logs an error and
    // counts as 0.
    static int32_t compareVersion(const std::string& ver1, const std::string& ver2);
    bool isLatestVersion() const;

    void setMiniGameTime(MiniGameMode mode, DateTime t) { miniGameTime[mode] = t; }
    DateTime getMiniGameTime(MiniGameMode mode) const;
    void incMiniGameFailDays(MiniGameMode mode) { ++miniGameFailDays[mode]; }
    int32_t getMiniGameFailDays(MiniGameMode mode) const;
    void setMiniGameFailDays(MiniGameMode mode, int32_t n) { miniGameFailDays[mode] = n; }
    void setMiniGameNum(MiniGameMode mode, int32_t n) { miniGameNum[mode] = n; }
    int32_t getMiniGameNum(MiniGameMode mode) const;

    static void Reflect(engine::ClassBuilder<DataPlayer>& c);

private:
    DataPlayer();
    // False (logged) while the saved values are not read: a change from the constructor's 0
    // would overwrite them.
    bool Loaded(const char* caller) const;
    bool loaded_ = false;
    bool WriteVal(const char* key, int64_t v, const char* caller);
    bool WriteStr(const char* key, const std::string& v, const char* caller);
};

}  // namespace swish
