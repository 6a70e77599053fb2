/*
 * Journals mini-game runs in t_mini_game and offers their rows for upload one at a time. Add opens
 * a row in upload state 0, Update writes progress into it and moves its state, and
 * QueryOneForUpload hands out a row together with its current revision. The caller returns that
 * revision with UpdateServerId or UpdateUpload, which refuse it if Update has run on the row
 * since. Rows started before a uid was known are given an owner by UpdateUidAndDeviceId or dropped
 * by DeleteNonUid.
 */
#include "src/data/data_mini_game.h"

#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/play_stats.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

namespace swish {
namespace {

using A = DBController::Assignment;
using C = DBController::Condition;

// Reads columns by name, so the row must come from a SELECT * query. A time text that does not
// parse becomes DateTime::Zero() instead of failing the whole row. The revision is not a column;
// QueryOneForUpload fills it in afterwards.
DataMiniGameItem ReadFull(const DbRow& r) {
    DataMiniGameItem it;
    it.id = r.Int64(DataMiniGame::COL_ID);
    it.serverId = r.Int64(DataMiniGame::COL_SERVER_ID);
    it.uid = r.Int64(DataMiniGame::COL_UID);
    it.deviceId = r.Int64(DataMiniGame::COL_DEVICE);
    it.level = r.Int(DataMiniGame::COL_LEVEL);
    it.score = r.Int(DataMiniGame::COL_SCORE);
    it.stage = r.Int(DataMiniGame::COL_STAGE);
    it.boosters = r.Text(DataMiniGame::COL_BOOSTERS);
    it.interAd = r.Int(DataMiniGame::COL_INTER_AD);
    it.reviveNum = r.Int(DataMiniGame::COL_REVIVE_NUM);
    it.reviveAd = r.Int(DataMiniGame::COL_REVIVE_AD);
    it.reviveGem = r.Int(DataMiniGame::COL_REVIVE_GEM);
    it.reviveCant = r.Int(DataMiniGame::COL_REVIVE_CANT);
    it.shoot = r.Int(DataMiniGame::COL_SHOOT);
    it.goal = r.Int(DataMiniGame::COL_GOAL);
    it.remain = r.Int(DataMiniGame::COL_REMAIN);
    it.replay = r.Text(DataMiniGame::COL_REPLAY);
    it.startTimeLocal = data::ParseOr(r.Text(DataMiniGame::COL_START_TIME_LOCAL), DateTime::Zero());
    it.endTimeLocal = data::ParseOr(r.Text(DataMiniGame::COL_END_TIME_LOCAL), DateTime::Zero());
    it.startTime = data::ParseOr(r.Text(DataMiniGame::COL_START_TIME), DateTime::Zero());
    it.endTime = data::ParseOr(r.Text(DataMiniGame::COL_END_TIME), DateTime::Zero());
    it.note = r.Text(DataMiniGame::COL_NOTE);
    it.version = r.Text(DataMiniGame::COL_VERSION);
    it.checksum = r.Text(DataMiniGame::COL_CHECKSUM);
    it.upload = r.Int(DataMiniGame::COL_UPLOAD);
    return it;
}

}  // namespace

// Built on first use through reset(new ...), because make_unique could not reach the private
// constructor.
DataMiniGame& DataMiniGame::getInstance() {
    if (!instance) instance.reset(new DataMiniGame());
    return *instance;
}

DataMiniGame::DataMiniGame()
    : Keys{COL_ID,          COL_SERVER_ID,  COL_UID,          COL_DEVICE,         COL_LEVEL,      COL_SCORE,
           COL_STAGE,       COL_BOOSTERS,   COL_INTER_AD,     COL_REVIVE_NUM,     COL_REVIVE_AD,  COL_REVIVE_GEM,
           COL_REVIVE_CANT, COL_SHOOT,      COL_GOAL,         COL_REMAIN,         COL_BALL_STATE, COL_START_TIME_LOCAL,
           COL_END_TIME_LOCAL, COL_START_TIME, COL_END_TIME,  COL_REPLAY,         COL_NOTE,       COL_VERSION,
           COL_CHECKSUM,    COL_UPLOAD} {}

bool DataMiniGame::initTables() {
    engine::Log::Info("DataMiniGame.initTables");
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataMiniGame.initTables");
}

// Closing the old rows and inserting the new one share a transaction, so the closing is committed
// only together with its successor. Moving rows from state 0 to 1 is what makes them candidates
// for QueryOneForUpload; rows in state 2 are left alone.
int64_t DataMiniGame::Add(int32_t levelCode, int32_t remain) {
    auto* db = data::Con();
    Transaction t(db, "DataMiniGame.Add");
    if (!t.ok()) return 0;
    if (!Statement(*db, "UPDATE t_mini_game SET upload = 1 WHERE level = ? AND upload = 0", "DataMiniGame.Add")
             .BindAll(static_cast<int64_t>(levelCode))
             .Run())
        return 0;
    const std::string local = data::LocalNowText();
    const std::string server = data::ServerNowText();
    // The hashed text is level, local time and server time joined by underscores: level 7 gives
    // "7_<local>_<server>". Changing the order or the separator changes the checksum of new rows.
    const std::string checksum = data::Sha1Upper(std::to_string(levelCode) + "_" + local + "_" + server);
    const auto& player = DataPlayer::getInstance();
    // The uid and device may still be 0 here; UpdateUidAndDeviceId finds such rows later. Columns
    // not named take the table defaults, which puts the row in upload state 0.
    Statement st(*db,
                 "INSERT INTO t_mini_game (uid, device, level, remain, version, checksum, start_time, "
                 "start_time_local) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                 "DataMiniGame.Add");
    // The times are read again for the insert (normally the same second as the checksum's).
    if (!st.BindAll(player.uid.load(), player.deviceId, static_cast<int64_t>(levelCode), static_cast<int64_t>(remain),
                    data::AppVersion(), checksum, data::ServerNowText(), data::LocalNowText())
             .Run())
        return 0;
    // Must be read before anything else is inserted on this connection. SQLite numbers these rows
    // from 1, so 0 is free to mean failure, also when the commit fails.
    const int64_t id = db->LastInsertRowId();
    return t.Commit() ? id : 0;
}

// The counters come from the current PlayStats, not from the row, so call this while the run with
// this id is still the current one.
bool DataMiniGame::Update(int64_t id, int32_t stage, int32_t score, const std::optional<std::string>& note,
                          const std::optional<std::string>& replay, int32_t upload) {
    const PlayStats s = PlayStats::Current();
    std::vector<A> a = {
        {COL_STAGE, int64_t{stage}},
        {COL_SCORE, int64_t{score}},
        {COL_BOOSTERS, DataLevelsTry::boosterToStr(s.boosters)},
        {COL_INTER_AD, int64_t{s.interAd}},
        {COL_REVIVE_NUM, int64_t{s.reviveNum}},
        {COL_REVIVE_AD, int64_t{s.reviveAd}},
        {COL_REVIVE_GEM, int64_t{s.reviveGem}},
        {COL_REVIVE_CANT, int64_t{s.reviveCant}},
        {COL_SHOOT, int64_t{s.numShoot}},
        {COL_GOAL, int64_t{s.numGoal}},
        {COL_REMAIN, int64_t{s.numRemain}},
    };
    // A missing note or replay is left out of the assignment list altogether, so the stored text
    // survives. An empty string is a value and does overwrite it.
    if (note) a.push_back({COL_NOTE, *note});
    if (replay) a.push_back({COL_REPLAY, *replay});
    a.push_back({COL_UPLOAD, int64_t{upload}});
    if (!DBController::updateValues(TABLE_NAME, {{COL_ID, C::Op::Equal, id}}, a)) return false;
    // Bumped only after the write succeeded. A row read at revision 3 is now at 4, so an
    // acknowledgement still carrying 3 is refused.
    Touch(id);
    return true;
}

// Only the selected columns are filled; the other fields of an item keep their defaults. SQLite
// takes a negative count as no limit, and 0 returns nothing.
std::vector<DataMiniGameItem> DataMiniGame::queryLatestItems(int32_t levelCode, int32_t count) {
    std::vector<DataMiniGameItem> items;
    auto* db = data::Con();
    if (!db) return items;
    Statement st(*db,
                 "SELECT id, stage, score, remain, revive_num, note, start_time FROM t_mini_game WHERE level = ? "
                 "ORDER BY id DESC LIMIT ?",
                 "DataMiniGame.queryLatestItems");
    st.BindAll(static_cast<int64_t>(levelCode), static_cast<int64_t>(count));
    while (st.Next()) {
        const DbRow& r = st.row();
        DataMiniGameItem it;
        it.id = r.Int64(COL_ID);
        it.stage = r.Int(COL_STAGE);
        it.score = r.Int(COL_SCORE);
        it.remain = r.Int(COL_REMAIN);
        it.reviveNum = r.Int(COL_REVIVE_NUM);
        it.note = r.Text(COL_NOTE);
        it.startTime = data::ParseOr(r.Text(COL_START_TIME), DateTime::Zero());
        items.push_back(std::move(it));
    }
    return items;
}

// State 2 qualifies whatever the uid and server id are, since such a row may already have been
// acknowledged once. State 1 needs a uid and a server id of 0.
std::optional<DataMiniGameItem> DataMiniGame::QueryOneForUpload() {
    auto* db = data::Con();
    if (!db) return std::nullopt;
    Statement st(*db,
                 "SELECT * FROM t_mini_game WHERE (uid > 0 AND server_id = 0 AND upload = 1) OR upload = 2 ORDER BY "
                 "id DESC LIMIT 1",
                 "DataMiniGame.QueryOneForUpload");
    if (!st.Next()) return std::nullopt;
    DataMiniGameItem it = ReadFull(st.row());
    it.revision = revisionOf(it.id);
    return it;
}

// A row not updated since the program started reads as 0 and gets no map entry. That 0 is a real
// revision to compare with, unlike nullopt, which skips the check.
uint64_t DataMiniGame::revisionOf(int64_t id) const {
    auto it = revisions_.find(id);
    return it == revisions_.end() ? 0 : it->second;
}

// On a mismatch the row is not touched, so the server id belonging to the older content is not
// recorded.
bool DataMiniGame::UpdateServerId(int64_t id, int64_t serverId, std::optional<uint64_t> revision) {
    if (revision && *revision != revisionOf(id)) {
        engine::Log::Warn("DataMiniGame.UpdateServerId row {0} changed while it was sent; it goes out again", id);
        return false;
    }
    auto* db = data::Con();
    if (!db) return false;
    return Statement(*db, "UPDATE t_mini_game SET server_id = ? WHERE id = ?", "DataMiniGame.UpdateServerId")
        .BindAll(serverId, id)
        .Run();
}

// Neither acknowledgement bumps the revision, so UpdateServerId and UpdateUpload can both be
// called with the one that came with the row.
bool DataMiniGame::UpdateUpload(int64_t id, int32_t upload, std::optional<uint64_t> revision) {
    if (revision && *revision != revisionOf(id)) {
        engine::Log::Warn("DataMiniGame.UpdateUpload row {0} changed while it was sent; it goes out again", id);
        return false;
    }
    return DBController::updateValues(TABLE_NAME, {{COL_ID, C::Op::Equal, id}}, {{COL_UPLOAD, int64_t{upload}}});
}

bool DataMiniGame::DeleteUploaded() {
    auto* db = data::Con();
    if (!db) return false;
    // Run on 10 May at 12:00, this gives 8 May at 12:00. Both start columns are compared with it
    // as text, so they and the cutoff need the same date format.
    const std::string cutoff = DateTime::NowLocal().AddDays(-2).ToString();
    // upload = 1: a row waiting to be sent again (state 2) keeps its newest content.
    return Statement(*db,
                     "DELETE FROM t_mini_game WHERE server_id > 0 AND upload = 1 AND start_time < ? AND "
                     "start_time_local < ?",
                     "DataMiniGame.DeleteUploaded")
        .BindAll(cutoff, cutoff)
        .Run();
}

// Only rows with both ids at 0 are claimed; a row that already has either one keeps its owner.
bool DataMiniGame::UpdateUidAndDeviceId(int64_t uid, int64_t deviceId) {
    auto* db = data::Con();
    if (!db) return false;
    return Statement(*db, "UPDATE t_mini_game SET uid = ?, device = ? WHERE uid = 0 AND device = 0",
                     "DataMiniGame.UpdateUidAndDeviceId")
        .BindAll(uid, deviceId)
        .Run();
}

// Removes exactly the rows that UpdateUidAndDeviceId would claim, so to keep them that method has
// to run first.
bool DataMiniGame::DeleteNonUid() {
    auto* db = data::Con();
    if (!db) return false;
    return Statement(*db, "DELETE FROM t_mini_game WHERE uid = 0 AND device = 0", "DataMiniGame.DeleteNonUid").Run();
}

}  // namespace swish
