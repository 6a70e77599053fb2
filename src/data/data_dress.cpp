/*
 * Stores which dresses, per-level dresses and environments are unlocked and which dress is in use,
 * each in its own table with a copy in memory. initTables comes first, then initData, which also
 * merges in defaults from the configuration, so that has to be loaded earlier. Checks read only
 * the copy. An unlock or use that changes nothing returns true at once; otherwise it writes the
 * row, updates the copy and registers an undo. The ToJsonStr methods turn the copies into JSON
 * objects keyed by type or level.
 */
#include "src/data/data_dress.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_dress_use.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {
namespace {

// Decides which types get a row at first start and the order in both type-keyed JSON outputs. A
// type left out here gets no default row, and DataDress::Unlock refuses a type without an entry.
constexpr DressType kTypes[] = {DressType::BALL, DressType::POLE, DressType::DECOR,
                                DressType::ENV,  DressType::NET,  DressType::BOARD_PAINT};

// May be null while no configuration is loaded, so callers test it before use.
const OrvoGameConfig* Config() { return OrvoGameConfig::instance.get(); }

// Reuses the text form of the ids column as the array body, so a change to JoinIdList's separator
// would also change this JSON.
std::string JsonArray(const std::vector<int32_t>& ids) { return "[" + data::JoinIdList(ids) + "]"; }

}  // namespace

// ---- DataDress -----------------------------------------------------------------------------

DataDress& DataDress::getInstance() {
    if (!instance) instance.reset(new DataDress());
    return *instance;
}

bool DataDress::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataDress.initTables");
}

void DataDress::initData() {
    dresses.clear();
    auto* db = data::Con();
    if (!db) return;
    {
        Statement st(*db, "SELECT type, ids FROM t_dress", "DataDress.initData");
        while (st.Next()) {
            auto type = static_cast<DressType>(st.row().Int(COL_TYPE));
            // Should the table hold two rows for a type, the one read last replaces the other.
            dresses[type] = DataDressItem{type, data::ParseIdList(st.row().Text(COL_IDS))};
        }
    }
    // A first start writes six rows: one commit.
    Transaction t(db, "DataDress.initData");
    // Repairs stored lists that lack the default id. Unlock changes only the ids of an existing
    // entry and adds no key, so calling it inside this loop over dresses is fine.
    for (auto& [type, item] : dresses)
        if (!data::Contains(item.ids, DEFAULT_ID) && !Unlock(type, DEFAULT_ID)) return;
    // Only types without a stored row are inserted. A return on failure skips the commit below,
    // and the undo registered for each added type takes it out of memory again on a rollback.
    for (DressType type : kTypes) {
        if (dresses.count(type)) continue;
        if (!Statement(*db, "INSERT INTO t_dress (type, ids) VALUES (?, ?)", "DataDress.initData")
                 .BindAll(static_cast<int64_t>(type), std::to_string(DEFAULT_ID))
                 .Run())
            return;
        dresses[type] = DataDressItem{type, {DEFAULT_ID}};
        db->OnRollback([this, type] { dresses.erase(type); });
    }
    t.Commit();
}

bool DataDress::HasBall(int32_t id) const {
    auto it = dresses.find(DressType::BALL);
    return it != dresses.end() && data::Contains(it->second.ids, id);
}

bool DataDress::HasPole(int32_t id) const {
    // The configured default poles count as owned without being stored, so they are tested before
    // the saved list. Balls have no such rule.
    if (Config() && data::Contains(Config()->DefaultPoles(), id)) return true;
    auto it = dresses.find(DressType::POLE);
    return it != dresses.end() && data::Contains(it->second.ids, id);
}

bool DataDress::Unlock(DressType type, int32_t id) {
    auto it = dresses.find(type);
    // Fails for a type without an entry, so initData has to have run; the UPDATE below would find
    // no row for it either.
    if (it == dresses.end()) return false;
    if (data::Contains(it->second.ids, id)) return true;
    auto* db = data::Con();
    // The longer list is built as a copy, so a failed write leaves the one in memory untouched.
    std::vector<int32_t> next = it->second.ids;
    next.push_back(id);
    if (!db || !Statement(*db, "UPDATE t_dress SET ids = ? WHERE type = ?", "DataDress.Unlock")
                    .BindAll(data::JoinIdList(next), static_cast<int64_t>(type))
                    .Run())
        return false;
    auto before = std::move(it->second.ids);
    it->second.ids = std::move(next);
    // Puts the whole former list back. With two unlocks of one type in a transaction, the older
    // list has to be restored last for the result to be right.
    db->OnRollback([this, type, before] { dresses[type].ids = before; });
    return true;
}

std::string DataDress::ToJsonStr() const {
    std::string s = "{";
    for (DressType type : kTypes) {
        auto it = dresses.find(type);
        if (it == dresses.end()) continue;
        // A size above 1 means something already follows the opening brace, so the comma goes
        // between entries and not before the first.
        if (s.size() > 1) s += ',';
        s += "\"" + std::to_string(static_cast<int32_t>(type)) + "\":" + JsonArray(it->second.ids);
    }
    return s + "}";
}

// ---- DataDressLevel ------------------------------------------------------------------------

DataDressLevel& DataDressLevel::getInstance() {
    if (!instance) instance.reset(new DataDressLevel());
    return *instance;
}

bool DataDressLevel::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataDressLevel.initTables");
}

void DataDressLevel::initData() {
    dresses.clear();
    auto* db = data::Con();
    if (!db) return;
    // Rowid order keeps the ids in the order they were inserted.
    Statement st(*db, "SELECT type, level, cfg_id FROM t_dress_level ORDER BY rowid", "DataDressLevel.initData");
    while (st.Next())
        getDressLevelItem(static_cast<DressType>(st.row().Int(COL_TYPE)), st.row().Int(COL_LEVEL))
            .ids.push_back(st.row().Int(COL_CFG_ID));
    // The default pole of each level joins the list in memory only. No row is written, so another
    // default in the configuration takes effect at the next load.
    if (const OrvoGameConfig* cfg = Config()) {
        for (const auto& [code, poles] : cfg->GetLevelPolesCfg())
            if (auto p = cfg->GetDefaultLevelPoleCfg(code)) getDressLevelItem(DressType::POLE, code).ids.push_back(p->id);
    }
}

// Adds an empty item when the level has none, so Find cannot come back null. The read-only checks
// use Find directly and leave no empty items behind.
DataDressLevelItem& DataDressLevel::getDressLevelItem(DressType type, int32_t level) {
    auto& byLevel = dresses[type];
    if (!byLevel.Contains(level)) byLevel.Set(level, DataDressLevelItem{});
    return *byLevel.Find(level);
}

bool DataDressLevel::IsUnlocked(DressType type, int32_t level, int32_t id) const {
    auto it = dresses.find(type);
    if (it == dresses.end()) return false;
    const DataDressLevelItem* item = it->second.Find(level);
    return item && data::Contains(item->ids, id);
}

// One row per unlocked id, unlike DataDress, which rewrites a list. The check first keeps a
// configured default or an earlier unlock from being inserted again.
bool DataDressLevel::Unlock(DressType type, int32_t level, int32_t id) {
    if (IsUnlocked(type, level, id)) return true;
    auto* db = data::Con();
    if (!db || !Statement(*db, "INSERT INTO t_dress_level (type, level, cfg_id) VALUES (?, ?, ?)",
                          "DataDressLevel.Unlock")
                    .BindAll(static_cast<int64_t>(type), static_cast<int64_t>(level), static_cast<int64_t>(id))
                    .Run())
        return false;
    getDressLevelItem(type, level).ids.push_back(id);
    db->OnRollback([this, type, level] {
        // Looks the item up again rather than keeping a reference, which might not outlive later
        // changes to the container.
        auto& ids = getDressLevelItem(type, level).ids;
        if (!ids.empty()) ids.pop_back();
    });
    return true;
}

std::string DataDressLevel::ToJsonStr(DressType type) const {
    std::string s = "{";
    auto it = dresses.find(type);
    // A type with nothing stored gives an empty object, not an error.
    if (it != dresses.end()) {
        for (const auto& [level, item] : it->second) {
            if (s.size() > 1) s += ',';
            s += "\"" + std::to_string(level) + "\":" + JsonArray(item.ids);
        }
    }
    return s + "}";
}

// ---- DataEnv -------------------------------------------------------------------------------

DataEnv& DataEnv::getInstance() {
    if (!instance) instance.reset(new DataEnv());
    return *instance;
}

bool DataEnv::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataEnv.initTables");
}

void DataEnv::initData() {
    envs.clear();
    auto* db = data::Con();
    if (!db) return;
    Statement st(*db, "SELECT level, env_id FROM t_env ORDER BY rowid", "DataEnv.initData");
    while (st.Next()) getEnvItem(st.row().Int(COL_LEVEL)).envIds.push_back(st.row().Int(COL_ENV_ID));
    // As with the poles, the default environment of a level is added after the stored ones and
    // never saved. This part is skipped when there is no database.
    if (const OrvoGameConfig* cfg = Config()) {
        for (const auto& [code, list] : cfg->GetLevelEnvsCfg())
            if (const LevelEnvConfig* env = cfg->GetDefaultLevelEnvCfg(code)) getEnvItem(code).envIds.push_back(env->id);
    }
}

// Creates the level's item on first use, for loading and unlocking; IsEnvUnlocked avoids it so
// that a question adds nothing.
DataEnvItem& DataEnv::getEnvItem(int32_t level) {
    if (!envs.Contains(level)) envs.Set(level, DataEnvItem{level, {}});
    return *envs.Find(level);
}

bool DataEnv::IsEnvUnlocked(int32_t level, int32_t envId) const {
    const DataEnvItem* item = envs.Find(level);
    return item && data::Contains(item->envIds, envId);
}

bool DataEnv::Unlock(int32_t level, int32_t envId) {
    if (IsEnvUnlocked(level, envId)) return true;
    auto* db = data::Con();
    if (!db || !Statement(*db, "INSERT INTO t_env (level, env_id) VALUES (?, ?)", "DataEnv.Unlock")
                    .BindAll(static_cast<int64_t>(level), static_cast<int64_t>(envId))
                    .Run())
        return false;
    // Happens only after the insert succeeded, so memory does not claim an environment the table
    // lacks. The undo removes the last id again.
    getEnvItem(level).envIds.push_back(envId);
    db->OnRollback([this, level] {
        auto& ids = getEnvItem(level).envIds;
        if (!ids.empty()) ids.pop_back();
    });
    return true;
}

std::string DataEnv::ToJsonStr() const {
    std::string s = "{";
    for (const auto& [level, item] : envs) {
        if (s.size() > 1) s += ',';
        s += "\"" + std::to_string(level) + "\":" + JsonArray(item.envIds);
    }
    return s + "}";
}

// ---- DataDressUse --------------------------------------------------------------------------

std::string DataDressUseItem::ToJsonNode() const {
    std::string s = "{";
    for (const auto& [level, id] : dresses) {
        if (s.size() > 1) s += ',';
        s += "\"" + std::to_string(level) + "\":" + std::to_string(id);
    }
    return s + "}";
}

bool DataDressUse::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataDressUse.initTables");
}

void DataDressUse::initData() {
    dresses.clear();
    auto* db = data::Con();
    if (!db) return;
    // Row order decides: a later row for the same type and code replaces an earlier one.
    Statement st(*db, "SELECT type, level, dress_id FROM t_dress_use ORDER BY rowid", "DataDressUse.initData");
    // operator[] creates the type's item at its first row, so a type without rows has no entry.
    while (st.Next())
        dresses[static_cast<DressType>(st.row().Int(COL_TYPE))].dresses[st.row().Int(COL_LEVEL)] =
            st.row().Int(COL_DRESS_ID);
}

bool DataDressUse::Use(DressType type, int32_t level, int32_t id) {
    // Looked up without adding: a failed write must leave no empty entry behind.
    auto rec = dresses.find(type);
    // Picking the id already in use is a success without a write.
    if (rec != dresses.end() && rec->second.getDress(level) == id) return true;
    if (rec == dresses.end() && id == 0) return true;  // none stored reads as 0 already
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("DataDressUse.Use failed: the database is not open");
        return false;
    }
    const std::map<int32_t, int32_t>* stored = rec != dresses.end() ? &rec->second.dresses : nullptr;
    // The empty iterator only gives own a value when the type has no entry; had tests stored
    // first, so it is never compared.
    auto own = stored ? stored->find(level) : std::map<int32_t, int32_t>::const_iterator{};
    const bool had = stored && own != stored->end();
    // An existing pair of type and level is updated and a new one inserted, so repeated use does
    // not pile up rows.
    bool ok = had ? Statement(*db, "UPDATE t_dress_use SET dress_id = ? WHERE type = ? AND level = ?",
                              "DataDressUse.Use")
                        .BindAll(static_cast<int64_t>(id), static_cast<int64_t>(type), static_cast<int64_t>(level))
                        .Run()
                  : Statement(*db, "INSERT INTO t_dress_use (type, level, dress_id) VALUES (?, ?, ?)",
                              "DataDressUse.Use")
                        .BindAll(static_cast<int64_t>(type), static_cast<int64_t>(level), static_cast<int64_t>(id))
                        .Run();
    if (!ok) return false;
    // Has to be read before the assignment below: own points at the same map element, so
    // afterwards it would give the new id.
    const int32_t before = had ? own->second : 0;
    dresses[type].dresses[level] = id;
    db->OnRollback([this, type, level, had, before] {
        auto& d = dresses[type].dresses;
        // A level that had no entry is erased, not set to 0, so that a later Use inserts a row
        // again instead of updating one that was rolled back.
        if (had) d[level] = before;
        else d.erase(level);
    });
    return true;
}

std::string DataDressUse::ToJsonStr() const {
    std::string s = "{";
    for (DressType type : kTypes) {
        auto it = dresses.find(type);
        if (it == dresses.end()) continue;
        if (s.size() > 1) s += ',';
        // Nests one object per type, each mapping levels to ids; types without an entry are left
        // out.
        s += "\"" + std::to_string(static_cast<int32_t>(type)) + "\":" + it->second.ToJsonNode();
    }
    return s + "}";
}

}  // namespace swish
