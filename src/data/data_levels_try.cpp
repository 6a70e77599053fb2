/*
 * Logs each played game as a row of t_level_try and hands finished rows out for upload. Insert
 * opens a row and returns its id, which UpdateBoosters, UpdateInt and UpdateResult use to fill it;
 * UpdateResult also sets upload to 1. QueryOneForUpload then gives the oldest released row that
 * has no server id, UpdateServerId stores the id for it, and DeleteUploaded removes rows that
 * carry one. No rows are cached, so each call works directly on the table.
 */
#include "src/data/data_levels_try.h"

#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <charconv>

namespace swish {
namespace {

// Reads a number from the text map, with 0 for a missing key. from_chars leaves v at 0 when the
// text does not start with a number or does not fit 32 bits, and stops at the first other
// character, so "12x" gives 12.
int32_t StatOf(const std::map<std::string, std::string>& stats, const char* key) {
    auto it = stats.find(key);
    if (it == stats.end()) return 0;
    int32_t v = 0;
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), v);
    return v;
}

}  // namespace

DataLevelsTry& DataLevelsTry::getInstance() {
    if (!instance) instance.reset(new DataLevelsTry());
    return *instance;
}

// UpdateInt checks column names against this list, so a column left out here is refused there.
DataLevelsTry::DataLevelsTry()
    : Keys{COL_ID,         COL_SERVER_ID, COL_LEVEL,      COL_PASS,     COL_SCORE,          COL_BOOSTERS,
           COL_INTER_AD,   COL_REVIVE_NUM, COL_REVIVE_AD, COL_REVIVE_GEM, COL_REVIVE_CANT,  COL_SHOOT,
           COL_GOAL,       COL_REMAIN,    COL_GEM,        COL_COIN,     COL_START_TIME_LOCAL, COL_END_TIME_LOCAL,
           COL_START_TIME, COL_END_TIME,  COL_REPLAY,     COL_SUM,      COL_VER,            COL_UPLOAD} {}

bool DataLevelsTry::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataLevelsTry.initTables");
}

// Closes leftover games and opens the new one in a single transaction, so neither change is kept
// without the other. 0 means failure on each path.
int64_t DataLevelsTry::Insert(int32_t levelCode) {
    auto* db = data::Con();
    Transaction t(db, "DataLevelsTry.Insert");
    // Has to come before the statements below, which dereference db.
    if (!t.ok()) return 0;
    // A game left without a result (the app was closed or killed) is closed with what it has.
    if (!Statement(*db, "UPDATE t_level_try SET upload = 1 WHERE upload = 0", "DataLevelsTry.Insert").Run()) return 0;
    Statement st(*db, "INSERT INTO t_level_try (level, start_time_local, start_time, ver) VALUES (?, ?, ?, ?)",
                 "DataLevelsTry.Insert");
    if (!st.BindAll(static_cast<int64_t>(levelCode), data::LocalNowText(), data::ServerNowText(), data::AppVersion())
             .Run())
        return 0;
    // Read before the commit: the id is this insert's, not that of a later or failed one.
    const int64_t id = db->LastInsertRowId();
    return t.Commit() ? id : 0;
}

bool DataLevelsTry::UpdateBoosters(int64_t id, const OrderedMap<int32_t, int32_t>& boosters) {
    auto* db = data::Con();
    if (!db) return false;
    return Statement(*db, "UPDATE t_level_try SET boosters = ? WHERE id = ?", "DataLevelsTry.UpdateBoosters")
        .BindAll(boosterToStr(boosters), id)
        .Run();
}

bool DataLevelsTry::UpdateResult(int64_t id, int32_t pass, int32_t score, int32_t gem, int32_t coin,
                                 const std::map<std::string, std::string>& s, const std::string&) {
    auto* db = data::Con();
    if (!db) return false;
    Statement st(*db,
                 "UPDATE t_level_try SET pass = ?, score = ?, inter_ad = ?, revive_num = ?, revive_ad = ?, "
                 "revive_gem = ?, revive_cant = ?, shoot = ?, goal = ?, remain = ?, gem = ?, coin = ?, "
                 "end_time_local = ?, end_time = ?, upload = 1 WHERE id = ?",
                 "DataLevelsTry.UpdateResult");
    // The values follow the order of the question marks in the text, with the row id last. Gem and
    // coin come from the parameters, the counters from the map under their column names.
    st.BindAll(static_cast<int64_t>(pass), static_cast<int64_t>(score), StatOf(s, COL_INTER_AD),
               StatOf(s, COL_REVIVE_NUM), StatOf(s, COL_REVIVE_AD), StatOf(s, COL_REVIVE_GEM),
               StatOf(s, COL_REVIVE_CANT), StatOf(s, COL_SHOOT), StatOf(s, COL_GOAL), StatOf(s, COL_REMAIN),
               static_cast<int64_t>(gem), static_cast<int64_t>(coin), data::LocalNowText(), data::ServerNowText(), id);
    return st.Run();
}

bool DataLevelsTry::UpdateInt(int64_t id, const std::string& column, int32_t value) {
    // The column name goes into the text, so only the table's own names are accepted.
    bool known = false;
    for (const auto& k : Keys) known = known || k == column;
    // The id is in the list but refused here, because it identifies the row and overwriting it
    // would detach the row from the id its caller holds.
    if (!known || column == COL_ID) {
        engine::Log::Error("DataLevelsTry.UpdateInt unknown column '{0}'", column);
        return false;
    }
    auto* db = data::Con();
    if (!db) return false;
    return Statement(*db, "UPDATE t_level_try SET " + column + " = ? WHERE id = ?", "DataLevelsTry.UpdateInt")
        .BindAll(static_cast<int64_t>(value), id)
        .Run();
}

std::optional<DataLevelTry> DataLevelsTry::QueryOneForUpload() {
    auto* db = data::Con();
    if (!db) return std::nullopt;
    // Nothing is marked as taken, so repeated calls return the same row until its server_id is no
    // longer 0 or the row is gone.
    Statement st(*db, "SELECT * FROM t_level_try WHERE server_id = 0 AND upload = 1 ORDER BY id ASC LIMIT 1",
                 "DataLevelsTry.QueryOneForUpload");
    if (!st.Next()) return std::nullopt;
    const DbRow& r = st.row();
    DataLevelTry t;
    t.id = r.Int64(COL_ID);
    t.serverId = r.Int64(COL_SERVER_ID);
    t.level = r.Int(COL_LEVEL);
    t.pass = r.Int(COL_PASS);
    t.score = r.Int(COL_SCORE);
    t.boosters = r.Text(COL_BOOSTERS);
    t.interAd = r.Int(COL_INTER_AD);
    t.reviveNum = r.Int(COL_REVIVE_NUM);
    t.reviveAd = r.Int(COL_REVIVE_AD);
    t.reviveGem = r.Int(COL_REVIVE_GEM);
    t.reviveCant = r.Int(COL_REVIVE_CANT);
    t.shoot = r.Int(COL_SHOOT);
    t.goal = r.Int(COL_GOAL);
    t.remain = r.Int(COL_REMAIN);
    t.gem = r.Int(COL_GEM);
    t.coin = r.Int(COL_COIN);
    // Text that cannot be parsed becomes DateTime::Zero() instead of failing the whole row. This
    // matters for a game closed by Insert, which did not get its end times from UpdateResult.
    t.startTimeLocal = data::ParseOr(r.Text(COL_START_TIME_LOCAL), DateTime::Zero());
    t.endTimeLocal = data::ParseOr(r.Text(COL_END_TIME_LOCAL), DateTime::Zero());
    t.startTime = data::ParseOr(r.Text(COL_START_TIME), DateTime::Zero());
    t.endTime = data::ParseOr(r.Text(COL_END_TIME), DateTime::Zero());
    t.replay = r.Text(COL_REPLAY);
    t.checksum = r.Text(COL_SUM);
    t.ver = r.Text(COL_VER);
    t.shouldUpload = r.Int(COL_UPLOAD) > 0;
    return t;
}

// A positive id takes the row out of QueryOneForUpload and makes it eligible for DeleteUploaded.
// Storing 0 would leave it in the queue.
bool DataLevelsTry::UpdateServerId(int64_t id, int64_t serverId) {
    auto* db = data::Con();
    if (!db) return false;
    return Statement(*db, "UPDATE t_level_try SET server_id = ? WHERE id = ?", "DataLevelsTry.UpdateServerId")
        .BindAll(serverId, id)
        .Run();
}

bool DataLevelsTry::DeleteUploaded() {
    auto* db = data::Con();
    if (!db) return false;
    // Both conditions are needed: upload = 1 alone would also delete finished games still waiting
    // for their server id.
    return Statement(*db, "DELETE FROM t_level_try WHERE upload = 1 AND server_id > 0", "DataLevelsTry.DeleteUploaded")
        .Run();
}

// Writes entries in the map's iteration order, leaving out counts of 0 or less and the number for
// a count of 1: 3 once, 5 twice and 7 zero times give "3,5~2".
std::string DataLevelsTry::boosterToStr(const OrderedMap<int32_t, int32_t>& boosters) {
    std::string s;
    for (const auto& [id, count] : boosters) {
        if (count <= 0) continue;
        // Tests the text built so far rather than the loop position, so skipped entries at the
        // start leave no leading comma.
        if (!s.empty()) s += ',';
        s += std::to_string(id);
        if (count != 1) s += "~" + std::to_string(count);
    }
    return s;
}

}  // namespace swish
