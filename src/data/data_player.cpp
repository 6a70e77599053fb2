/*
 * Holds the player profile in memory and mirrors it in t_player, where a row is a key with a
 * number (val) and a text (str). After initTables, initData loads the rows, adds missing keys and
 * sets loaded_, without which AddGem and AddExp refuse to work. The plain setters change memory
 * first and then write, while AddExp and Modify write first and change memory only on success. Gem
 * changes go through AddGem, which books the change and stores the balance in one transaction.
 * Reflect exposes the class to the engine.
 */
#include "src/data/data_player.h"

#include "src/common/random_util.h"

#include "src/common/notification_center.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <charconv>
#include <random>
#include <vector>

namespace swish {
namespace {

// The number is fixed in the table, but a random name or the current time is known only at run
// time, so str just says how initData should make the text.
struct KeyDefault {
    const char* key;
    int64_t val;
    enum { Plain, RandomName, Now, Epoch } str;
};
// initData checks and inserts the keys in this order.
constexpr KeyDefault kKeys[] = {
    {DataPlayer::COL_GEM, 0, KeyDefault::Plain},          {DataPlayer::COL_RM_AD, 0, KeyDefault::Plain},
    {DataPlayer::COL_FB, 0, KeyDefault::Plain},           {DataPlayer::COL_UID, 0, KeyDefault::Plain},
    {DataPlayer::COL_UNAME, 0, KeyDefault::RandomName},   {DataPlayer::COL_AVATAR, 1, KeyDefault::Plain},
    {DataPlayer::COL_EXP, 0, KeyDefault::Plain},          {DataPlayer::COL_DEVICE_ID, 0, KeyDefault::Plain},
    {DataPlayer::COL_CREATE_TIME, 0, KeyDefault::Now},    {DataPlayer::COL_CHALLENGE_DATE, 0, KeyDefault::Epoch},
    {DataPlayer::COL_CHALLENGE_GIFT_TIME, 0, KeyDefault::Epoch},
};

// initData gives these modes a starting time and fail count. The getters answer with the same
// values for a mode that has no entry.
constexpr MiniGameMode kMiniGames[] = {MiniGameMode::LUCKY, MiniGameMode::LONG, MiniGameMode::PYRAMID,
                                      MiniGameMode::STAIR, MiniGameMode::DUNK};

void Post(const char* name) { NotificationCenter::getInstance().Notify(name); }

}  // namespace

DataPlayer& DataPlayer::getInstance() {
    if (!instance) instance.reset(new DataPlayer());
    return *instance;
}

DataPlayer::DataPlayer() = default;

bool DataPlayer::initTables() {
    engine::Log::Info("DataPlayer.initTables");
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataPlayer.initTables");
}

// Works in three steps: read what is stored, insert the keys that are absent, then copy everything
// into the fields. Needs the table from initTables. Either early return skips the last step, so on
// a first load loaded_ stays false.
void DataPlayer::initData() {
    engine::Log::Info("DataPlayer.initData ..");
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("DataPlayer.initData failed: the database is not open");
        return;
    }
    std::map<std::string, std::pair<int64_t, std::string>> values;
    {
        // The inner scope ends this SELECT before the transaction below begins.
        Statement st(*db, "SELECT name, val, str FROM t_player", "DataPlayer.initData");
        while (st.Next()) {
            std::string name = st.row().Text("name");
            int64_t val = st.row().Int64("val");
            std::string str = st.row().Text("str");
            engine::Log::Info("DataPlayer.initData read {0}={1},{2}", name, val, str);
            values[name] = {val, str};
        }
        if (st.failed()) return;  // nothing known of the saved profile: it stays unloaded
    }
    const std::string now = data::LocalNowText();
    const std::string randName = RandName();
    // A first start writes every key: one commit instead of eleven.
    Transaction t(db, "DataPlayer.initData");
    bool inserted = true;
    for (const auto& k : kKeys) {
        // Stored rows are not overwritten. A key newly added to kKeys therefore appears in an
        // existing profile with its default at the next start.
        if (values.count(k.key)) continue;
        std::string str;
        switch (k.str) {
            case KeyDefault::Plain: break;
            case KeyDefault::RandomName: str = randName; break;
            case KeyDefault::Now: str = now; break;
            case KeyDefault::Epoch: str = "1970-01-01"; break;
        }
        engine::Log::Info("DataPlayer.initData insert {0}, {1}, {2}", k.key, k.val, str);
        Statement st(*db, "INSERT INTO t_player (name, val, str) VALUES (?, ?, ?)", "DataPlayer.initData");
        if (!st.BindAll(k.key, k.val, str).Run()) {
            inserted = false;
            break;
        }
        // Kept in step with the table so the field assignments below treat new and stored keys
        // alike.
        values[k.key] = {k.val, str};
    }
    // The commit is tried only when every insert went through, so a partial set of defaults is not
    // committed.
    if (!inserted || !t.Commit()) {
        // Nothing of the defaults was stored: the fields keep what the file holds.
        for (const auto& k : kKeys) values.erase(k.key);
        Statement st(*db, "SELECT name, val, str FROM t_player", "DataPlayer.initData");
        while (st.Next()) values[st.row().Text("name")] = {st.row().Int64("val"), st.row().Text("str")};
    }
    // A key without a row reads as 0 here and as an empty text in the lambda below, so the
    // assignments need no checks of their own.
    auto val = [&](const char* k) { auto it = values.find(k); return it == values.end() ? 0 : it->second.first; };
    auto str = [&](const char* k) {
        auto it = values.find(k);
        return it == values.end() ? std::string() : it->second.second;
    };
    numGem = val(COL_GEM);
    isRmAd = val(COL_RM_AD) > 0;
    uid.store(val(COL_UID));
    // Logged but not fatal: a first start has uid 0 and still loads completely.
    if (uid.load() == 0) engine::Log::Error("DataPlayer.initData uid=0");
    uname = str(COL_UNAME);
    fb = str(COL_FB);
    avatar = static_cast<int32_t>(val(COL_AVATAR));
    exp = val(COL_EXP);
    // The level has no row of its own. It is derived from exp, so code that changes exp has to
    // recompute it, as AddExp and Modify do.
    level = OrvoGameConfig::exp2Level(exp);
    deviceId = val(COL_DEVICE_ID);
    createTime = data::ParseOr(str(COL_CREATE_TIME), DateTime::NowLocal());
    // The date alone is kept; the row is rewritten only when its text is not that form yet.
    challengeDate = data::ParseOr(str(COL_CHALLENGE_DATE), DateTime::Epoch()).Date();
    // The count test matters because WriteStr only updates existing rows and would log an error
    // for a missing one.
    if (values.count(COL_CHALLENGE_DATE) && str(COL_CHALLENGE_DATE) != challengeDate.ToString())
        WriteStr(COL_CHALLENGE_DATE, challengeDate.ToString(), "DataPlayer.initData");
    challengeGiftTime = data::ParseOr(str(COL_CHALLENGE_GIFT_TIME), DateTime::Epoch());
    for (MiniGameMode m : kMiniGames) {
        // Not read from t_player: each load starts these again at Max and 0.
        miniGameTime[m] = DateTime::Max();
        miniGameFailDays[m] = 0;
    }
    // Set last, so that the gate in Loaded opens only once the fields are filled.
    loaded_ = true;
}

// Guards the methods that compute a new total from a field. Before loading, that field does not
// hold the stored amount, and writing the sum would overwrite the real one.
bool DataPlayer::Loaded(const char* caller) const {
    if (!loaded_) engine::Log::Error("{0} refused: the profile has not loaded yet", caller);
    return loaded_;
}

// Changes only the number of an existing row; its text stays as it is, and a missing key is not
// created.
bool DataPlayer::WriteVal(const char* key, int64_t v, const char* caller) {
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("{0} failed: the database is not open", caller);
        return false;
    }
    Statement st(*db, "UPDATE t_player SET val = ? WHERE name = ?", caller);
    if (!st.BindAll(v, key).Run()) return false;
    // SQLite counts matched rows even when the value stays the same, so 0 means that the key has
    // no row and not that nothing needed changing.
    if (st.changes() == 0) {
        engine::Log::Error("{0} failed: no row for key {1}", caller, key);
        return false;
    }
    return true;
}

// Counterpart of WriteVal for the text column, with the same rule that a missing key is a failure.
bool DataPlayer::WriteStr(const char* key, const std::string& v, const char* caller) {
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("{0} failed: the database is not open", caller);
        return false;
    }
    Statement st(*db, "UPDATE t_player SET str = ? WHERE name = ?", caller);
    if (!st.BindAll(v, key).Run()) return false;
    if (st.changes() == 0) {
        engine::Log::Error("{0} failed: no row for key {1}", caller, key);
        return false;
    }
    return true;
}

// The profile setters keep the run's value even when the write fails (logged): the login's
// uid, a new nickname are right for this run; the next write stores them.
void DataPlayer::setUid(int64_t v) {
    uid.store(v);
    WriteVal(COL_UID, v, "DataPlayer.Uid");
}
void DataPlayer::setDeviceId(int64_t v) {
    deviceId = v;
    WriteVal(COL_DEVICE_ID, v, "DataPlayer.DeviceId");
}
void DataPlayer::setAvatar(int32_t v) {
    avatar = v;
    WriteVal(COL_AVATAR, v, "DataPlayer.Avatar");
}
void DataPlayer::setUname(const std::string& v) {
    uname = v;
    WriteStr(COL_UNAME, v, "DataPlayer.Uname");
}
void DataPlayer::setFb(const std::string& v) {
    fb = v;
    WriteStr(COL_FB, v, "DataPlayer.Fb");
}
void DataPlayer::setCreateTime(DateTime v) {
    createTime = v;
    WriteStr(COL_CREATE_TIME, v.ToString(), "DataPlayer.CreateTime");
}
void DataPlayer::setChallengeDate(DateTime v) {
    // The time of day is dropped before both the field and the row are set, which is the form
    // initData expects to find.
    challengeDate = v.Date();
    WriteStr(COL_CHALLENGE_DATE, challengeDate.ToString(), "DataPlayer.ChallengeDate");
}
void DataPlayer::setChallengeGiftTime(DateTime v) {
    challengeGiftTime = v;
    WriteStr(COL_CHALLENGE_GIFT_TIME, v.ToString(), "DataPlayer.ChallengeGiftTime");
}
// A negative numCoin marks the amount as not yet known, so the first real value also sets the
// displayed one. From -1, setting 50 makes both 50; setting 80 afterwards leaves the display at 50
// until setNumCoinDisplay moves it. Nothing is written to the database.
void DataPlayer::setNumCoin(int64_t v) {
    if (numCoin < 0) numCoinDisplay = v;
    numCoin = v;
}
// The field is set before the notification, so an observer that reads it back gets the new number.
void DataPlayer::setNumGemDisplay(int64_t v) {
    numGemDisplay = v;
    Post(NotificationCenter::GEM_DISPLAY_CHANGE);
}
void DataPlayer::setNumCoinDisplay(int64_t v) {
    numCoinDisplay = v;
    Post(NotificationCenter::COIN_DISPLAY_CHANGE);
}

// Adds or, with a negative delta, spends gems. With 100 gems, a delta of 30 gives 130, while -120
// would give -20 and is refused before anything is written. False also covers a profile not yet
// loaded and a failed booking, write or commit.
bool DataPlayer::AddGem(int32_t delta, int32_t reason, const std::string& note, bool updateDisplay) {
    engine::Log::Info("DataPlayer.AddGem delta {0} {1} {2}", delta, reason, note);
    if (!Loaded("DataPlayer.AddGem")) return false;
    // Summed in 64 bits, so adding a large delta does not wrap at the int32 limit.
    const int64_t balance = numGem + static_cast<int64_t>(delta);
    if (balance < 0) return false;
    Database* db = data::Con();
    Transaction t(db, "DataPlayer.AddGem");
    if (!t.ok()) return false;
    // The booking carries the resulting balance and shares the transaction with the gem row. If
    // either write fails, the method returns without committing, so the two are not stored apart.
    if (!DataBooking::getInstance().Add(reason, MoneyType::GEM, delta, balance, note)) return false;
    if (!WriteVal(COL_GEM, balance, "DataPlayer.AddGem")) return false;
    const int64_t before = numGem;
    // Memory moves before the commit, so code reading numGem meanwhile sees the new balance. The
    // rollback hook puts the old value back if the transaction is undone.
    numGem = balance;
    db->OnRollback([this, before] { numGem = before; });
    // Observers are told only after the commit, so they do not react to a balance that may still
    // be withdrawn. With updateDisplay false the shown number stays behind for the caller to move
    // through setNumGemDisplay, but GEM_CHANGE is posted either way.
    db->AfterCommit([this, updateDisplay] {
        if (updateDisplay) {
            numGemDisplay = numGem;
            Post(NotificationCenter::GEM_DISPLAY_CHANGE);
        }
        Post(NotificationCenter::GEM_CHANGE);
    });
    return t.Commit();
}

// Takes the spend as a positive number: 30 becomes AddGem(-30), whose balance test refuses a spend
// larger than what the player has.
bool DataPlayer::SubGem(int32_t delta, int32_t reason, const std::string& note, bool updateDisplay) {
    // -INT32_MIN does not fit: such a spend is refused like any other too large.
    if (delta == INT32_MIN) return false;
    return AddGem(-delta, reason, note, updateDisplay);
}

// The unnamed text parameter is not used. A negative delta is accepted as long as the total stays
// at 0 or above.
bool DataPlayer::AddExp(int32_t delta, const std::string&) {
    if (!Loaded("DataPlayer.AddExp")) return false;
    const int64_t next = exp + static_cast<int64_t>(delta);
    if (next < 0) return false;
    if (!WriteVal(COL_EXP, next, "DataPlayer.AddExp")) return false;
    // Changed only after the row was written, so a failed write leaves both exp and level as they
    // were.
    exp = next;
    level = OrvoGameConfig::exp2Level(exp);
    return true;
}

// Sets a number by key. Gems are refused because a direct write would bypass the booking made in
// AddGem. Unlike the setters, it leaves the field alone when the write fails.
bool DataPlayer::Modify(const std::string& key, int64_t val) {
    if (key == COL_GEM) {
        engine::Log::Error("DataPlayer.Modify refused: gems change only through AddGem");
        return false;
    }
    if (!WriteVal(key.c_str(), val, "DataPlayer.Modify")) return false;
    // Only these keys have a numeric field to refresh. Another key that has a row is stored
    // without any change in memory.
    if (key == COL_RM_AD) isRmAd = val > 0;
    else if (key == COL_UID) uid.store(val);
    else if (key == COL_AVATAR) avatar = static_cast<int32_t>(val);
    else if (key == COL_EXP) {
        exp = val;
        level = OrvoGameConfig::exp2Level(exp);
    } else if (key == COL_DEVICE_ID) deviceId = val;
    return true;
}

// Sets the text of a key under the same rules as the numeric overload: no gems, row first, then
// the matching field.
bool DataPlayer::Modify(const std::string& key, const std::string& str) {
    if (key == COL_GEM) {
        engine::Log::Error("DataPlayer.Modify refused: gems change only through AddGem");
        return false;
    }
    if (!WriteStr(key.c_str(), str, "DataPlayer.Modify")) return false;
    if (key == COL_UNAME) uname = str;
    else if (key == COL_FB) fb = str;
    else if (key == COL_CREATE_TIME) createTime = data::ParseOr(str, createTime);
    else if (key == COL_CHALLENGE_DATE) challengeDate = data::ParseOr(str, challengeDate).Date();
    else if (key == COL_CHALLENGE_GIFT_TIME) challengeGiftTime = data::ParseOr(str, challengeGiftTime);
    return true;
}

// The sum runs from 10123456 to 100123454, so a name is "u" followed by eight or nine digits.
// Nothing here checks whether the name is already taken.
std::string DataPlayer::RandName() {
    std::uniform_int_distribution<int64_t> dist(10000000, 99999998);
    return "u" + std::to_string(dist(RandomUtil::Generator()) + 123456);
}

// Returns 1 when ver1 is newer, -1 when it is older and 0 when they are equal. Parts compare as
// numbers, so "1.10" is newer than "1.9", which a text comparison would get wrong.
int32_t DataPlayer::compareVersion(const std::string& ver1, const std::string& ver2) {
    engine::Log::Info("DataPlayer.compareVersion {0} {1}", ver1, ver2);
    if (ver1 == ver2) return 0;
    auto split = [](const std::string& v) {
        std::vector<int32_t> parts;
        std::size_t start = 0;
        while (true) {
            std::size_t end = v.find('.', start);
            // The last part has no dot after it and runs to the end of the text. For "1.2" the
            // pieces are "1" and "2"; an empty text yields one empty piece, counted as 0.
            if (end == std::string::npos) end = v.size();
            std::string_view piece(v.data() + start, end - start);
            int32_t n = 0;
            auto [p, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), n);
            // from_chars stops at the first character that is no digit, so the end pointer is
            // checked too: "3b" counts as 0, not 3. A number too large for int32 also becomes 0.
            if (piece.empty() || ec != std::errc() || p != piece.data() + piece.size()) {
                engine::Log::Error("DataPlayer.compareVersion '{0}' has a part that is not a number: '{1}'", v, piece);
                n = 0;
            }
            parts.push_back(n);
            if (end == v.size()) break;
            start = end + 1;
        }
        return parts;
    };
    auto a = split(ver1), b = split(ver2);
    // The shorter version is padded with zeros, so "1.2" equals "1.2.0" and is older than "1.2.1".
    const std::size_t n = std::max(a.size(), b.size());
    a.resize(n, 0);
    b.resize(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return -1;
    }
    return 0;
}

bool DataPlayer::isLatestVersion() const {
    return lastestVersion.empty() || compareVersion(data::AppVersion(), lastestVersion) >= 0;
}

// Uses find because operator[] would add an entry and cannot be called on a const map. An unknown
// mode gives Max.
DateTime DataPlayer::getMiniGameTime(MiniGameMode mode) const {
    auto it = miniGameTime.find(mode);
    return it == miniGameTime.end() ? DateTime::Max() : it->second;
}
int32_t DataPlayer::getMiniGameFailDays(MiniGameMode mode) const {
    auto it = miniGameFailDays.find(mode);
    return it == miniGameFailDays.end() ? 0 : it->second;
}
int32_t DataPlayer::getMiniGameNum(MiniGameMode mode) const {
    auto it = miniGameNum.find(mode);
    return it == miniGameNum.end() ? 0 : it->second;
}

// Times cross this boundary as text. NumGem, Exp, Level and IsRmAd get only a getter, so the
// engine side has to change gems and exp through the methods.
void DataPlayer::Reflect(engine::ClassBuilder<DataPlayer>& c) {
    using P = DataPlayer;
    c.staticMethod("getInstance", +[]() { return &DataPlayer::getInstance(); })
        .method("initTables", &P::initTables)
        .method("initData", &P::initData)
        .staticMethod("RandName", &P::RandName)
        .method("AddGem", +[](P* p, int32_t d, int32_t r, std::string note, engine::Value upd) {
            // A nil flag means true, so callers that leave it out also move the displayed amount.
            return p->AddGem(d, r, note, upd.isNil() ? true : upd.asBool());
        })
        .method("SubGem", +[](P* p, int32_t d, int32_t r, std::string note, engine::Value upd) {
            return p->SubGem(d, r, note, upd.isNil() ? true : upd.asBool());
        })
        .method("AddExp", +[](P* p, int32_t d, std::string note) { return p->AddExp(d, note); })
        .method("Modify", +[](P* p, std::string key, engine::Value v) {
            // The type of the value picks the overload: a string goes to the text column, anything
            // else to the number column.
            return v.isString() ? p->Modify(key, v.asString()) : p->Modify(key, v.asInt());
        })
        .method("isLatestVersion", &P::isLatestVersion)
        .staticMethod("compareVersion", &P::compareVersion)
        .method("setMiniGameTime", +[](P* p, MiniGameMode m, std::string t) {
            // A text that does not parse sets Max, the same value as a mode without a time.
            p->setMiniGameTime(m, data::ParseOr(t, DateTime::Max()));
        })
        .method("getMiniGameTime", +[](P* p, MiniGameMode m) { return p->getMiniGameTime(m).ToString(); })
        .method("incMiniGameFailDays", &P::incMiniGameFailDays)
        .method("getMiniGameFailDays", &P::getMiniGameFailDays)
        .method("setMiniGameFailDays", &P::setMiniGameFailDays)
        .method("setMiniGameNum", &P::setMiniGameNum)
        .method("getMiniGameNum", &P::getMiniGameNum)
        .field("lastestVersion", &P::lastestVersion)
        .field("isForceUpdate", &P::isForceUpdate)
        .field("isShowRank", &P::isShowRank)
        .field("isPushLuckyShot", &P::isPushLuckyShot)
        .field("isOpenDunk", &P::isOpenDunk)
        .field("isPromRate", &P::isPromRate)
        .property("CreateTime", +[](P& p) { return p.createTime.ToString(); },
                  +[](P& p, std::string t) { p.setCreateTime(data::ParseOr(t, p.createTime)); })
        .property("Uid", &P::Uid, &P::setUid)
        .property("Uname", +[](P& p) { return p.uname; }, &P::setUname)
        .property("Fb", +[](P& p) { return p.fb; }, &P::setFb)
        .property("Avatar", &P::Avatar, &P::setAvatar)
        .property("DeviceId", &P::DeviceId, &P::setDeviceId)
        .property("ChallengeDate", +[](P& p) { return p.challengeDate.ToString(); },
                  +[](P& p, std::string t) { p.setChallengeDate(data::ParseOr(t, p.challengeDate)); })
        .property("ChallengeGiftTime", +[](P& p) { return p.challengeGiftTime.ToString(); },
                  +[](P& p, std::string t) { p.setChallengeGiftTime(data::ParseOr(t, p.challengeGiftTime)); })
        .property("NumCoin", &P::NumCoin, &P::setNumCoin)
        .property("NumGemDisplay", &P::NumGemDisplay, &P::setNumGemDisplay)
        .property("NumCoinDisplay", &P::NumCoinDisplay, &P::setNumCoinDisplay)
        .property("IsRmAd", &P::IsRmAd)
        .property("Exp", &P::Exp)
        .property("ExpInt", &P::ExpInt)
        .property("Level", &P::Level)
        .property("NumGem", &P::NumGem)
        .constant("TABLE_NAME", engine::Value(TABLE_NAME))
        .constant("COL_GEM", engine::Value(COL_GEM))
        .constant("COL_RM_AD", engine::Value(COL_RM_AD))
        .constant("COL_FB", engine::Value(COL_FB))
        .constant("COL_UID", engine::Value(COL_UID))
        .constant("COL_UNAME", engine::Value(COL_UNAME))
        .constant("COL_AVATAR", engine::Value(COL_AVATAR))
        .constant("COL_EXP", engine::Value(COL_EXP))
        .constant("COL_DEVICE_ID", engine::Value(COL_DEVICE_ID))
        .constant("COL_CREATE_TIME", engine::Value(COL_CREATE_TIME))
        .constant("COL_CHALLENGE_DATE", engine::Value(COL_CHALLENGE_DATE))
        .constant("COL_CHALLENGE_GIFT_TIME", engine::Value(COL_CHALLENGE_GIFT_TIME))
        .constant("COL_COIN", engine::Value(COL_COIN))
        .constant("COL_BEST_", engine::Value(COL_BEST_));
}

}  // namespace swish
