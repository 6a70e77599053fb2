/*
 * Journals league games in SQLite and tracks which content version of each row the server has
 * confirmed. Add inserts a row and returns its id, Update stores the result under that id and
 * raises seq_local, and QueryOneForUpload offers a row while seq_local is ahead of seq_server.
 * UpdateSeqServer records the confirmation, after which DeleteUploaded may remove the row once it
 * is old enough. Nothing is cached, so each query reads the table again and returns copies.
 */
#include "src/data/data_all_star.h"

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

// The fields the league button and the claim read.
DataAllStarItem ReadBrief(const DbRow& r) {
    // Fills only the columns listed in kBriefColumns; the other members keep their defaults.
    // QueryOneForUpload starts from this too and adds the rest, so a column read here must be
    // present in both selects.
    DataAllStarItem it;
    it.id = r.Int64(DataAllStar::COL_ID);
    it.groupItemId = r.Int64(DataAllStar::COL_GROUP_ITEM_ID);
    it.stage = r.Int(DataAllStar::COL_STAGE);
    it.score = r.Int(DataAllStar::COL_SCORE);
    it.scoreBonus = r.Int(DataAllStar::COL_SCORE_BONUS);
    it.remain = r.Int(DataAllStar::COL_REMAIN);
    it.reviveNum = r.Int(DataAllStar::COL_REVIVE_NUM);
    it.note = r.Text(DataAllStar::COL_NOTE);
    it.startTime = data::ParseOr(r.Text(DataAllStar::COL_START_TIME), DateTime::Zero());
    // A row never claimed holds the column default 1970-01-01, which isRewarded counts as not
    // claimed because its year is not after 2000.
    it.rewardTime = data::ParseOr(r.Text(DataAllStar::COL_REWARD_TIME), DateTime::Zero());
    return it;
}

// Ends in a space because the callers append their WHERE clause straight to it.
constexpr const char* kBriefColumns =
    "SELECT id, group_item_id, stage, score, score_bonus, remain, revive_num, note, start_time, reward_time FROM "
    "t_allstar ";

}  // namespace

DataAllStar& DataAllStar::getInstance() {
    if (!instance) instance.reset(new DataAllStar());
    return *instance;
}

DataAllStar::DataAllStar()
    : Keys{COL_ID,         COL_SERVER_ID,      COL_GROUP_ITEM_ID, COL_UID,        COL_DEVICE,     COL_LEVEL,
           COL_SCORE,      COL_SCORE_BONUS,    COL_STAGE,         COL_BOOSTERS,   COL_INTER_AD,   COL_REVIVE_NUM,
           COL_REVIVE_AD,  COL_REVIVE_GEM,     COL_REVIVE_CANT,   COL_SHOOT,      COL_GOAL,       COL_REMAIN,
           COL_START_TIME_LOCAL, COL_END_TIME_LOCAL, COL_START_TIME, COL_END_TIME, COL_REWARD_TIME, COL_REPLAY,
           COL_NOTE,       COL_VERSION,        COL_CHECKSUM,      COL_SEQ_LOCAL,  COL_SEQ_SERVER} {}

bool DataAllStar::initTables() {
    engine::Log::Info("DataAllStar.initTables");
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataAllStar.initTables");
}

int64_t DataAllStar::Add(int32_t level, int64_t groupItemId, int32_t stage) {
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("DataAllStar.Add failed: the database is not open");
        return 0;
    }
    const std::string local = data::LocalNowText();
    const std::string server = data::ServerNowText();
    const std::string checksum = data::Sha1Upper(std::to_string(level) + "_" + local + "_" + server);
    const auto& player = DataPlayer::getInstance();
    Statement st(*db,
                 "INSERT INTO t_allstar (group_item_id, uid, device, level, stage, version, checksum, start_time, "
                 "start_time_local) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 "DataAllStar.Add");
    if (!st.BindAll(groupItemId, player.uid.load(), player.deviceId, static_cast<int64_t>(level),
                    static_cast<int64_t>(stage), data::AppVersion(), checksum, data::ServerNowText(),
                    data::LocalNowText())
             .Run())
        return 0;
    // This id is the handle for the later Update and UpdateClaim calls. AUTOINCREMENT ids start at
    // 1, so 0 is free to mean failure.
    return db->LastInsertRowId();
}

bool DataAllStar::Update(int64_t id, int32_t stage, int32_t score, int32_t scoreBonus,
                         const std::optional<std::string>& note, const std::optional<std::string>& replay) {
    // The counters come from the current play statistics and not from the arguments, so Update has
    // to run while those still belong to the game being recorded.
    const PlayStats s = PlayStats::Current();
    std::vector<A> a = {
        {COL_STAGE, int64_t{stage}},
        {COL_SCORE, int64_t{score}},
        {COL_SCORE_BONUS, int64_t{scoreBonus}},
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
    // An absent note or replay leaves the stored column as it was, while an empty string
    // overwrites it.
    if (note) a.push_back({COL_NOTE, *note});
    if (replay) a.push_back({COL_REPLAY, *replay});
    // Raises seq_local by one in the same statement as the new content, so the two cannot get out
    // of step. A row confirmed at version 1 goes to seq_local 2 with seq_server 1 and waits for
    // upload again.
    a.push_back({COL_SEQ_LOCAL, nullptr, true});
    return DBController::updateValues(TABLE_NAME, {{COL_ID, C::Op::Equal, id}}, a);
}

std::vector<DataAllStarItem> DataAllStar::queryLatestItems(int32_t level, int32_t count) {
    std::vector<DataAllStarItem> items;
    auto* db = data::Con();
    if (!db) return items;
    Statement st(*db, std::string(kBriefColumns) + "WHERE level = ? ORDER BY id DESC LIMIT ?",
                 "DataAllStar.queryLatestItems");
    st.BindAll(static_cast<int64_t>(level), static_cast<int64_t>(count));
    while (st.Next()) items.push_back(ReadBrief(st.row()));
    return items;
}

std::optional<DataAllStarItem> DataAllStar::queryByGroupItemId(int64_t groupItemId) {
    engine::Log::Info("DataAllStar.queryByGroupItemId {0}", groupItemId);
    auto* db = data::Con();
    if (!db) return std::nullopt;
    // Several rows may share a group item, since the table has no unique constraint on it; the
    // highest id, the latest insert, wins.
    Statement st(*db, std::string(kBriefColumns) + "WHERE group_item_id = ? ORDER BY id DESC LIMIT 1",
                 "DataAllStar.queryByGroupItemId");
    st.BindAll(groupItemId);
    if (!st.Next()) return std::nullopt;
    return ReadBrief(st.row());
}

std::optional<DataAllStarItem> DataAllStar::QueryOneForUpload() {
    auto* db = data::Con();
    if (!db) return std::nullopt;
    // A row added while the uid was 0 is not offered, as it could not be tied to a player. The
    // newest row comes first, and the same row is returned again until its version is confirmed or
    // a newer one starts waiting.
    Statement st(*db, "SELECT * FROM t_allstar WHERE uid > 0 AND seq_local > seq_server ORDER BY id DESC LIMIT 1",
                 "DataAllStar.QueryOneForUpload");
    if (!st.Next()) return std::nullopt;
    const DbRow& r = st.row();
    DataAllStarItem it = ReadBrief(r);
    it.serverId = r.Int64(COL_SERVER_ID);
    it.uid = r.Int64(COL_UID);
    it.deviceId = r.Int64(COL_DEVICE);
    it.level = r.Int(COL_LEVEL);
    it.boosters = r.Text(COL_BOOSTERS);
    it.interAd = r.Int(COL_INTER_AD);
    it.reviveAd = r.Int(COL_REVIVE_AD);
    it.reviveGem = r.Int(COL_REVIVE_GEM);
    it.reviveCant = r.Int(COL_REVIVE_CANT);
    it.shoot = r.Int(COL_SHOOT);
    it.goal = r.Int(COL_GOAL);
    it.replay = r.Text(COL_REPLAY);
    it.startTimeLocal = data::ParseOr(r.Text(COL_START_TIME_LOCAL), DateTime::Zero());
    it.endTimeLocal = data::ParseOr(r.Text(COL_END_TIME_LOCAL), DateTime::Zero());
    it.endTime = data::ParseOr(r.Text(COL_END_TIME), DateTime::Zero());
    it.version = r.Text(COL_VERSION);
    it.checksum = r.Text(COL_CHECKSUM);
    // The version number of exactly the content read here. Passing this value to UpdateSeqServer,
    // and not a later one, keeps an Update made during the upload waiting for its own turn.
    it.seqLocal = r.Int(COL_SEQ_LOCAL);
    return it;
}

bool DataAllStar::UpdateClaim(int64_t id, DateTime time) {
    if (!TimeManager::IsServerTimeKnown() || time.Year() <= 2000) {
        engine::Log::Error("DataAllStar.UpdateClaim refused for row {0}: the server time is not known yet", id);
        return false;
    }
    auto* db = data::Con();
    if (!db) return false;
    Statement st(*db, "UPDATE t_allstar SET reward_time = ? WHERE id = ?", "DataAllStar.UpdateClaim");
    if (!st.BindAll(time.ToString(), id).Run()) return false;
    // The statement also succeeds when no row has this id, so the change count is what tells a
    // stamped claim from a missing row.
    return st.changes() > 0;
}

bool DataAllStar::UpdateSeqServer(int64_t id, int32_t seq, int64_t serverId) {
    // The Less condition keeps seq_server from going backwards when answers arrive out of order:
    // with 3 recorded, a late answer for 2 matches no row. An answer for 3 while seq_local is
    // already 4 is recorded, and the row still waits because 4 > 3.
    return DBController::updateValues(TABLE_NAME,
                                      {{COL_ID, C::Op::Equal, id}, {COL_SEQ_SERVER, C::Op::Less, int64_t{seq}}},
                                      {{COL_SEQ_SERVER, int64_t{seq}}, {COL_SERVER_ID, serverId}});
}

bool DataAllStar::DeleteUploaded() {
    auto* db = data::Con();
    if (!db) return false;
    // One cutoff from the device clock is compared with both start columns, and both must lie
    // before it, so a single wrong start time is not enough to delete a recent game. A row at
    // seq_local 4 and seq_server 3 is kept whatever its age, since its last change exists only
    // here.
    const std::string cutoff = DateTime::NowLocal().AddDays(-7).ToString();
    return Statement(*db,
                     "DELETE FROM t_allstar WHERE server_id > 0 AND seq_server >= seq_local AND start_time < ? AND "
                     "start_time_local < ?",
                     "DataAllStar.DeleteUploaded")
        .BindAll(cutoff, cutoff)
        .Run();
}

}  // namespace swish
