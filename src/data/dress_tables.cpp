/*
 * Keeps two sorts of table in step with maps in memory: the id lists an owner has, and the one id
 * in use for each dress type or decal position. Load fills a map from the rows; after that,
 * lookups are answered from the map alone. A change runs its statement first and touches the map
 * only when that succeeded, then hands the connection an undo, so a rolled-back transaction also
 * puts the map back. Owned lists need Load first, because Unlock refuses an owner that Load did
 * not set up, while the table of ids in use makes an entry for a new owner on demand.
 */
#include "src/data/dress_tables.h"

#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish::data {

// ---- OwnedDressTable -----------------------------------------------------------------------

bool OwnedDressTable::IsType(int32_t t) const { return std::find(types_.begin(), types_.end(), t) != types_.end(); }
bool OwnedDressTable::IsPosition(int32_t p) const {
    return std::find(positions_.begin(), positions_.end(), p) != positions_.end();
}

// Null for an owner that was not in the list given to Load. The pointer leads into the map, so it
// must not be kept across another Load, which clears the map.
const OwnedDresses* OwnedDressTable::Find(int32_t owner) const {
    auto it = owners_.find(owner);
    return it == owners_.end() ? nullptr : &it->second;
}

// Table and column names are joined into the text because SQL cannot bind them; the values are
// bound. The map is left alone here: Load follows up with Unlock, which adds the id to it.
bool OwnedDressTable::Insert(int32_t owner, int32_t type, int32_t type2, const std::string& ids) {
    auto* db = Con();
    const std::string sql = std::string("INSERT INTO ") + spec_.table + " (" + spec_.ownerColumn +
                            ", type, type_2, ids) VALUES (?, ?, ?, ?)";
    return db && Statement(*db, sql, std::string(spec_.store) + ".initData")
                     .BindAll(static_cast<int64_t>(owner), static_cast<int64_t>(type), static_cast<int64_t>(type2), ids)
                     .Run();
}

// Works in three steps: an empty list for each configured type and position, then the stored rows
// on top, then the defaults that are still lacking. Without a connection the empty lists remain,
// so Find still answers for the configured owners.
void OwnedDressTable::Load(const std::vector<int32_t>& owners, int32_t defaultId, int32_t defaultDecal) {
    owners_.clear();
    for (int32_t o : owners) {
        OwnedDresses& d = owners_[o];
        d.ownerId = o;
        // The bare index creates the empty list. Unlock looks keys up without creating them, so a
        // type or position skipped here could not be unlocked.
        for (int32_t t : types_) d.dresses[t];
        for (int32_t p : positions_) d.decals[p];
    }
    auto* db = Con();
    if (!db) return;
    // Rows seen are recorded apart from the ids, because a row whose id list is empty still
    // exists: it needs an update, not a second insert.
    std::set<std::pair<int32_t, int32_t>> dressRows, decalRows;
    {
        // The inner block ends the SELECT, and with it the open read, before the transaction below
        // begins.
        const std::string sql =
            std::string("SELECT ") + spec_.ownerColumn + ", type, type_2, ids FROM " + spec_.table + " ORDER BY rowid";
        Statement st(*db, sql, std::string(spec_.store) + ".initData");
        while (st.Next()) {
            const int32_t owner = st.row().Int(spec_.ownerColumn);
            auto it = owners_.find(owner);
            if (it == owners_.end()) continue;  // no longer configured: the rows stay
            const int32_t type = st.row().Int("type");
            const int32_t type2 = st.row().Int("type_2");
            std::vector<int32_t> ids = ParseIdList(st.row().Text("ids"));
            if (type == spec_.decalType) {
                if (!IsPosition(type2)) continue;
                decalRows.insert({owner, type2});
                auto& list = it->second.decals[type2];
                // Appending instead of assigning joins the ids when several rows share the same
                // owner and position.
                list.insert(list.end(), ids.begin(), ids.end());
            } else {
                if (!IsType(type)) continue;
                dressRows.insert({owner, type});
                auto& list = it->second.dresses[type];
                list.insert(list.end(), ids.begin(), ids.end());
            }
        }
    }
    // A first start writes dozens of rows per owner: one commit for all of them.
    Transaction t(db, std::string(spec_.store) + ".initData");
    for (int32_t o : owners) {
        for (int32_t type : types_) {
            // The type list may contain the decal type, but decals are stored per position and get
            // their rows in the loop below.
            if (type == spec_.decalType) continue;
            // An early return leaves the transaction uncommitted, so its destructor undoes the
            // rows written so far and the map changes made by Unlock.
            if (!dressRows.count({o, type}) && !Insert(o, type, 0, std::to_string(defaultId))) return;
            if (!Contains(owners_[o].dresses[type], defaultId) && !Unlock(o, type, defaultId, 0)) return;
        }
        for (int32_t pos : positions_) {
            // With defaultId 1 and defaultDecal 0, a missing row is inserted holding 1; the list
            // in memory is still empty, so Unlock then rewrites the row to hold just 0.
            if (!decalRows.count({o, pos}) && !Insert(o, spec_.decalType, pos, std::to_string(defaultId))) return;
            if (!Contains(owners_[o].decals[pos], defaultDecal) && !Unlock(o, spec_.decalType, defaultDecal, pos))
                return;
        }
    }
    t.Commit();
}

bool OwnedDressTable::Unlock(int32_t owner, int32_t type, int32_t id, int32_t position) {
    auto it = owners_.find(owner);
    if (it == owners_.end()) return false;
    const bool decal = type == spec_.decalType;
    auto& lists = decal ? it->second.decals : it->second.dresses;
    // Decal lists are keyed by position and dress lists by type; for a dress the position argument
    // is ignored and type_2 is matched as 0.
    const int32_t key = decal ? position : type;
    auto list = lists.find(key);
    if (list == lists.end()) return false;
    if (Contains(list->second, id)) return true;
    // The new list is built on a copy, so a failed statement leaves the owned ids as they were.
    // The UPDATE makes no row of its own and counts on the one Load found or inserted.
    std::vector<int32_t> next = list->second;
    next.push_back(id);
    auto* db = Con();
    const std::string sql = std::string("UPDATE ") + spec_.table + " SET ids = ? WHERE " + spec_.ownerColumn +
                            " = ? AND type = ? AND type_2 = ?";
    if (!db || !Statement(*db, sql, std::string(spec_.store) + ".Unlock")
                    .BindAll(JoinIdList(next), static_cast<int64_t>(owner), static_cast<int64_t>(type),
                             static_cast<int64_t>(decal ? position : 0))
                    .Run())
        return false;
    std::vector<int32_t> before = std::move(list->second);
    list->second = std::move(next);
    // The undo holds the whole former list and finds it again by key. It also holds this table's
    // address, so the table must outlive any transaction open at this point.
    db->OnRollback([this, owner, decal, key, before] {
        auto& o = owners_[owner];
        (decal ? o.decals : o.dresses)[key] = before;
    });
    return true;
}

// ---- DressUseTable -------------------------------------------------------------------------

void DressUseTable::Load() {
    owners_.clear();
    auto* db = Con();
    if (!db) return;
    // Row order decides: a later row for the same entry replaces an earlier one.
    const std::string sql = std::string("SELECT ") + spec_.ownerColumn + ", type, type_2, dress_id FROM " +
                            spec_.table + " ORDER BY rowid";
    Statement st(*db, sql, std::string(spec_.store) + ".initData");
    while (st.Next()) {
        const int32_t owner = st.row().Int(spec_.ownerColumn);
        const int32_t type = st.row().Int("type");
        const int32_t id = st.row().Int("dress_id");
        if (type == spec_.decalType) owners_[owner].decals[st.row().Int("type_2")] = id;
        else owners_[owner].dresses[type] = id;
    }
}

const DressesInUse* DressUseTable::Find(int32_t owner) const {
    auto it = owners_.find(owner);
    return it == owners_.end() ? nullptr : &it->second;
}

bool DressUseTable::Use(int32_t owner, int32_t type, int32_t id) {
    DressesInUse& item = owners_[owner];
    const int32_t stored = item.getDress(type);
    // A missing entry reads as 0, so asking for id 0 when nothing is stored succeeds without
    // writing a row.
    if (stored == id) return true;
    auto* db = Con();
    if (!db) {
        engine::Log::Error("{0}.Use failed: the database is not open", spec_.store);
        return false;
    }
    const std::string caller = std::string(spec_.store) + ".Use";
    // From no entry to 7 inserts a row and from 7 to 9 updates it. From 9 to 0 updates as well,
    // and a later 5 then inserts again; Load reads in row order, so the newer row wins.
    bool ok = stored <= 0
                  ? Statement(*db, std::string("INSERT INTO ") + spec_.table + " (" + spec_.ownerColumn +
                                       ", type, dress_id) VALUES (?, ?, ?)",
                              caller)
                        .BindAll(static_cast<int64_t>(owner), static_cast<int64_t>(type), static_cast<int64_t>(id))
                        .Run()
                  : Statement(*db, std::string("UPDATE ") + spec_.table + " SET dress_id = ? WHERE type = ? AND " +
                                       spec_.ownerColumn + " = ?",
                              caller)
                        .BindAll(static_cast<int64_t>(id), static_cast<int64_t>(type), static_cast<int64_t>(owner))
                        .Run();
    if (!ok) return false;
    // getDress gives 0 both for a missing entry and for a stored 0. The flag tells them apart, so
    // the undo can erase the one and restore the other.
    const bool had = item.dresses.count(type) != 0;
    item.dresses[type] = id;
    db->OnRollback([this, owner, type, had, stored] {
        auto& d = owners_[owner].dresses;
        if (had) d[type] = stored;
        else d.erase(type);
    });
    return true;
}

bool DressUseTable::UseDecal(int32_t owner, int32_t position, int32_t id) {
    DressesInUse& item = owners_[owner];
    const int32_t stored = item.getDecal(position);
    if (stored == id) return true;
    auto* db = Con();
    if (!db) {
        engine::Log::Error("{0}.UseDecal failed: the database is not open", spec_.store);
        return false;
    }
    const std::string caller = std::string(spec_.store) + ".UseDecal";
    // A stored 0 (no decal) counts like a missing row: the next decal inserts a further row.
    bool ok = stored <= 0
                  ? Statement(*db, std::string("INSERT INTO ") + spec_.table + " (" + spec_.ownerColumn +
                                       ", type, type_2, dress_id) VALUES (?, ?, ?, ?)",
                              caller)
                        .BindAll(static_cast<int64_t>(owner), static_cast<int64_t>(spec_.decalType),
                                 static_cast<int64_t>(position), static_cast<int64_t>(id))
                        .Run()
                  : Statement(*db, std::string("UPDATE ") + spec_.table + " SET dress_id = ? WHERE type = ? AND type_2 = ? AND " +
                                       spec_.ownerColumn + " = ?",
                              caller)
                        .BindAll(static_cast<int64_t>(id), static_cast<int64_t>(spec_.decalType),
                                 static_cast<int64_t>(position), static_cast<int64_t>(owner))
                        .Run();
    if (!ok) return false;
    const bool had = item.decals.count(position) != 0;
    item.decals[position] = id;
    // Position and former id are captured by value, since the undo may run long after this call
    // has returned.
    db->OnRollback([this, owner, position, had, stored] {
        auto& d = owners_[owner].decals;
        if (had) d[position] = stored;
        else d.erase(position);
    });
    return true;
}

}  // namespace swish::data
