/*
 * Keeps achievement progress in step between an in-memory map and its SQLite table. initTables has
 * to come first, then initData loads the stored rows, adds a zero row for each configured type
 * that lacks one, and replays the posts queued until then. After that, Post and Claim write the
 * database row before they touch the map, so a failed write leaves the map as it was. Changes to
 * the map also register an undo, which puts the old value back if the surrounding transaction is
 * rolled back.
 */
#include "src/data/data_achieve.h"

#include "src/config/orvo_game_config.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

namespace swish {

// ---- DataAchieve ---------------------------------------------------------------------------

DataAchieve& DataAchieve::getInstance() {
    // The constructor is private, so std::make_unique could not reach it.
    if (!instance) instance.reset(new DataAchieve());
    return *instance;
}

bool DataAchieve::initTables() {
    engine::Log::Info("DataAchieve.initTables");
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataAchieve.initTables");
}

void DataAchieve::initData() {
    items.clear();
    auto* db = data::Con();
    if (!db) return;
    {
        Statement st(*db, "SELECT id, progress, claim_idx FROM t_achieve", "DataAchieve.initData");
        while (st.Next()) {
            auto type = static_cast<AchieveType>(st.row().Int(KEY_NAME_ID));
            items[type] = {type, st.row().Int(KEY_NAME_PROGRESS), st.row().Int(KEY_NAME_CLAIM_IDX)};
        }
    }
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // Without a configuration loaded_ stays false, so Post goes on queueing instead of dropping
    // values.
    if (!cfg) return;
    Transaction t(db, "DataAchieve.initData");
    for (const auto& row : cfg->AchievesConfig) {
        if (items.count(row.type)) continue;
        if (!Statement(*db, "INSERT INTO t_achieve (id, progress, claim_idx) VALUES (?, 0, 0)", "DataAchieve.initData")
                 .BindAll(static_cast<int64_t>(row.type))
                 .Run())
            return;  // rolls back; the entries added so far are undone with it
        const AchieveType type = row.type;
        items[type] = {type, 0, 0};
        // Captures the type by value because row and type are gone by the time a rollback may run.
        db->OnRollback([this, type] { items.erase(type); });
    }
    t.Commit();
    loaded_ = true;
    // loaded_ must already be true here, or Post would put each value back in the queue. The
    // exchange empties early_ before the loop starts, so no post is replayed twice.
    for (const auto& [type, value] : std::exchange(early_, {})) Post(type, value);
}

const DataAchieveItem* DataAchieve::getItem(AchieveType type) const {
    auto it = items.find(type);
    return it == items.end() ? nullptr : &it->second;
}

bool DataAchieve::Post(AchieveType type, int32_t valOrDelta) {
    if (!loaded_) {
        early_.emplace_back(type, valOrDelta);
        return true;
    }
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    if (!cfg) return true;
    for (const auto& row : cfg->AchievesConfig) {
        if (row.type != type || row.hide) continue;
        auto it = items.find(type);
        if (it == items.end()) {
            engine::Log::Warn("DataAchieve.Post {0} dropped: the achievement has no entry yet",
                              static_cast<int32_t>(type));
            return true;
        }
        const int32_t stored = it->second.progress;
        int32_t next = stored;
        bool change = false;
        switch (row.countType) {
            // With 40 stored, posting 55 under BIG stores 55 and posting 30 writes nothing; under
            // SUM, posting 30 stores 70.
            case AchieveCountType::BIG: change = valOrDelta > stored; next = valOrDelta; break;
            case AchieveCountType::SUM: change = true; next = stored + valOrDelta; break;
            case AchieveCountType::SMALL: change = valOrDelta < stored; next = valOrDelta; break;
        }
        if (!change) continue;
        auto* db = data::Con();
        if (!db || !Statement(*db, "UPDATE t_achieve SET progress = ? WHERE id = ?", "DataAchieve.Post")
                        .BindAll(static_cast<int64_t>(next), static_cast<int64_t>(type))
                        .Run())
            return false;
        it->second.progress = next;
        db->OnRollback([this, type, stored] { items[type].progress = stored; });
    }
    return true;
}

bool DataAchieve::Claim(AchieveType type, int32_t idx) {
    auto it = items.find(type);
    // Tiers go strictly in order: with claimIdx 2 only idx 2 passes, which stores 3, so repeating
    // the same claim is refused.
    if (it == items.end() || it->second.claimIdx != idx) return false;
    auto* db = data::Con();
    if (!db || !Statement(*db, "UPDATE t_achieve SET claim_idx = ? WHERE id = ?", "DataAchieve.Claim")
                    .BindAll(static_cast<int64_t>(idx + 1), static_cast<int64_t>(type))
                    .Run())
        return false;
    it->second.claimIdx = idx + 1;
    db->OnRollback([this, type, idx] { items[type].claimIdx = idx; });
    return true;
}

}  // namespace swish
