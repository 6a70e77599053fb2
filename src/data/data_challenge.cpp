/*
 * Keeps the daily challenges in a map that mirrors their table. initData fills the map, Insert
 * adds items, Post moves their progress, Claim marks them and DeleteAll ends the set. Each change
 * is written to the database first and then to the map, with an undo registered so that a rollback
 * restores both.
 */
#include "src/data/data_challenge.h"

#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <optional>

namespace swish {

DataChallenge& DataChallenge::getInstance() {
    if (!instance) instance.reset(new DataChallenge());
    return *instance;
}

bool DataChallenge::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataChallenge.initTables");
}

void DataChallenge::initData() {
    items.clear();
    auto* db = data::Con();
    if (!db) return;
    Statement st(*db, "SELECT id, type, cfg_id, target, progress, claim_idx, reward_gem FROM t_daily_challenge",
                 "DataChallenge.initData");
    while (st.Next()) {
        const DbRow& r = st.row();
        // The values are matched by position, so their order has to follow the fields of
        // DataChallengeItem.
        DataChallengeItem it{r.Int64(COL_ID), static_cast<ChallengeType>(r.Int(COL_TYPE)), r.Int(COL_CFG_ID),
                             r.Int(COL_TARGET), r.Int(COL_PROGRESS), r.Int(COL_CLAIM_IDX), r.Int(COL_REWARD_GEM)};
        items[it.id] = it;
    }
}

const DataChallengeItem* DataChallenge::getItem(int64_t id) const {
    auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

int32_t DataChallenge::Insert(ChallengeType type, int32_t cfgId, int32_t target, int32_t rewardGem) {
    auto* db = data::Con();
    if (!db) return 0;
    Statement st(*db, "INSERT INTO t_daily_challenge (type, cfg_id, target, reward_gem) VALUES (?, ?, ?, ?)",
                 "DataChallenge.Insert");
    if (!st.BindAll(static_cast<int64_t>(type), static_cast<int64_t>(cfgId), static_cast<int64_t>(target),
                    static_cast<int64_t>(rewardGem))
             .Run())
        return 0;
    // The id column is an INTEGER PRIMARY KEY, which SQLite treats as the rowid, so this is the
    // new row's id. It has to be read before another insert.
    const int64_t id = db->LastInsertRowId();
    // The two zeros repeat the column defaults for progress and claim_idx, which the INSERT leaves
    // out.
    items[id] = {id, type, cfgId, target, 0, 0, rewardGem};
    db->OnRollback([this, id] { items.erase(id); });
    return st.changes();
}

// val is the new progress, not an increment: an item at 3 moves to 5 for val 5 and stays at 3 for
// val 2. An item with cfgId 0 accepts any cfgId.
bool DataChallenge::Post(ChallengeType type, int32_t cfgId, int32_t val) {
    auto* db = data::Con();
    // Every matching row or none: a failure at a later row undoes the earlier ones.
    std::optional<Transaction> t;
    for (auto& [id, item] : items) {
        if (item.type != type || (item.cfgId != 0 && item.cfgId != cfgId) || item.progress > val) continue;
        // Opened at the first match only, so a post that concerns no item returns true without
        // using the database.
        if (!t) t.emplace(db, "DataChallenge.Post");
        if (!t->ok() || !Statement(*db, "UPDATE t_daily_challenge SET progress = ? WHERE id = ?", "DataChallenge.Post")
                             .BindAll(static_cast<int64_t>(val), id)
                             .Run())
            return false;
        const int32_t before = item.progress;
        // A lambda cannot capture a structured binding before C++20, hence the copy of id.
        const int64_t key = id;
        item.progress = val;
        db->OnRollback([this, key, before] { items[key].progress = before; });
    }
    return !t || t->Commit();
}

// Marks an item once, from 0 to 1; a second call or an unknown id gives false. It pays nothing out
// itself.
bool DataChallenge::Claim(int64_t id, int32_t) {
    auto it = items.find(id);
    if (it == items.end() || it->second.claimIdx != 0) return false;
    auto* db = data::Con();
    if (!db || !Statement(*db, "UPDATE t_daily_challenge SET claim_idx = 1 WHERE id = ?", "DataChallenge.Claim")
                    .BindAll(id)
                    .Run())
        return false;
    it->second.claimIdx = 1;
    db->OnRollback([this, id] { items[id].claimIdx = 0; });
    return true;
}

int32_t DataChallenge::getFinishedItemsNum() const {
    int32_t n = 0;
    // Progress may pass the target, so 7 of 5 counts as finished too, and claimed items still
    // count.
    for (const auto& [id, item] : items) n += item.progress >= item.target ? 1 : 0;
    return n;
}

bool DataChallenge::DeleteAll() {
    auto* db = data::Con();
    if (!db || !Statement(*db, "DELETE FROM t_daily_challenge", "DataChallenge.DeleteAll").Run()) return false;
    // The undo needs the whole map, so it is copied before the clear.
    auto before = items;
    items.clear();
    db->OnRollback([this, before] { items = before; });
    return true;
}

}  // namespace swish
