/*
 * Loads owned players, their upgrade levels and their dresses from SQLite, answers lookups from
 * memory and writes changes back. initTables has to run before initData, and the configuration has
 * to be loaded before the owned data, because the list of players comes from it. Owning a player
 * and raising a level follow one order: write the row, change the memory, register an undo with
 * the database, post the achievement, commit. The dress classes pass their work to table objects
 * and add the enum conversions and the fallback ids.
 */
#include "src/data/data_bplayer.h"

#include "src/config/orvo_game_config.h"
#include "src/data/data_achieve.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"
#include "src/shop/bplayer_config.h"

#include "engine/log/log.h"

#include <set>

namespace swish {
namespace {

// initData gives each type listed here a level and a row, and Upgrade can only update a row that
// exists, so a new enumerator has to be added here too.
constexpr BplayerUpgradeType kUpgrades[] = {BplayerUpgradeType::ACCELERATOIN, BplayerUpgradeType::MAX_SPEED,
                                            BplayerUpgradeType::HANDLING, BplayerUpgradeType::BRAKE,
                                            BplayerUpgradeType::NITRO};

// Without a loaded configuration the list is empty, so DataBplayer::initData adds no missing
// upgrade rows and DataBplayerDress loads with no players named. Null entries are skipped.
std::vector<int32_t> ConfiguredPlayers() {
    std::vector<int32_t> ids;
    if (const OrvoGameConfig* cfg = OrvoGameConfig::instance.get())
        for (const auto& p : cfg->BplayersConfig())
            if (p) ids.push_back(p->playerId);
    return ids;
}

// The 99 in both specs equals BplayerDressType::DECAL, the type whose rows use the position as
// their second key, so it has to change with the enum.
constexpr data::DressTableSpec kDress{"t_bplayer_dress", "bplayer", "DataBplayerDress", 99};
constexpr data::DressTableSpec kDressUse{"t_bplayer_dress_use", "bplayer", "DataBplayerDressUse", 99};

}  // namespace

const char* BplayerDressTypeName(BplayerDressType t) {
    switch (t) {
        case BplayerDressType::NONE: return "NONE";
        case BplayerDressType::CLOTHES: return "CLOTHES";
        case BplayerDressType::PANTS: return "PANTS";
        case BplayerDressType::SHOES: return "SHOES";
        case BplayerDressType::HAT: return "HAT";
        case BplayerDressType::SOCK: return "SOCK";
        case BplayerDressType::SCARF: return "SCARF";
        case BplayerDressType::BAG: return "BAG";
        case BplayerDressType::HAIR: return "HAIR";
        case BplayerDressType::BEARD: return "BEARD";
        case BplayerDressType::GLASS: return "GLASS";
        case BplayerDressType::HEADSET: return "HEADSET";
        case BplayerDressType::NECKLACE: return "NECKLACE";
        case BplayerDressType::BRACELET: return "BRACELET";
        case BplayerDressType::RING: return "RING";
        case BplayerDressType::EARRING: return "EARRING";
        case BplayerDressType::NOSERING: return "NOSERING";
        case BplayerDressType::DECAL: return "DECAL";
        case BplayerDressType::SKIN: return "SKIN";
    }
    // Reached by a number that has no enumerator, such as 4, which lies in the gap between SHOES
    // (3) and HAT (5).
    return "?";
}

const char* BplayerDecalPosTypeName(BplayerDecalPosType t) {
    switch (t) {
        case BplayerDecalPosType::Null: return "NULL";
        case BplayerDecalPosType::HEAD: return "HEAD";
        case BplayerDecalPosType::FACE: return "FACE";
        case BplayerDecalPosType::EYE: return "EYE";
        case BplayerDecalPosType::NOSE: return "NOSE";
        case BplayerDecalPosType::MOUSE: return "MOUSE";
        case BplayerDecalPosType::EAR: return "EAR";
        case BplayerDecalPosType::CHEST: return "CHEST";
        case BplayerDecalPosType::HIP: return "HIP";
        case BplayerDecalPosType::LEG: return "LEG";
        case BplayerDecalPosType::TAIL: return "TAIL";
    }
    // A number outside the enum, such as 7, ends here, so callers can print the result without a
    // null check.
    return "?";
}

// ---- DataBplayer ---------------------------------------------------------------------------

DataBplayer& DataBplayer::getInstance() {
    // The constructor is private, so std::make_unique could not call it and the object is made
    // with new.
    if (!instance) instance.reset(new DataBplayer());
    return *instance;
}

bool DataBplayer::initTables() {
    auto* db = data::Con();
    // The second table is tried only after the first succeeded, and IF NOT EXISTS lets this run at
    // every start.
    return db && db->Exec(CREATE_SQL, "DataBplayer.initTables") &&
           db->Exec(CREATE_UPGRADE_SQL, "DataBplayer.initTables");
}

void DataBplayer::initData() {
    // Both containers are emptied before the database check. Without a database getUpgradeLevel
    // then gives 1 and hasPlayer accepts the default player only.
    playerIds.clear();
    dataUpgrades.clear();
    auto* db = data::Con();
    if (!db) return;
    {
        Statement st(*db, "SELECT player_id FROM t_bplayer", "DataBplayer.initData");
        while (st.Next()) {
            int32_t id = st.row().Int(KEY_NAME_BPLAYER_ID);
            if (!data::Contains(playerIds, id)) playerIds.push_back(id);
        }
    }
    // A first start writes the player and a row per upgrade type: one commit.
    Transaction t(db, "DataBplayer.initData");
    // unlockPlayer tests the list itself and not hasPlayer. hasPlayer is true for the default
    // player even without a row, so testing it there would leave this row unwritten.
    unlockPlayer(DEFAULT_BPLAYER_ID);
    // Remembers which player and type pairs have a row, because the levels map cannot tell a
    // stored 1 from a filled-in 1. If player 2 has rows for types 1 and 2 only, the loop below
    // inserts 3, 4 and 5.
    std::set<std::pair<int32_t, int32_t>> rows;
    {
        Statement st(*db, "SELECT player_id, type, level FROM t_bplayer_upgrade", "DataBplayer.initData");
        while (st.Next()) {
            const int32_t player = st.row().Int(KEY_NAME_BPLAYER_ID);
            const int32_t type = st.row().Int(KEY_NAME_TYPE);
            auto& item = dataUpgrades[player];
            // The first row of a player fills all listed types with 1 before the stored level goes
            // in, so a type without a row still reads 1.
            if (item.levels.empty()) {
                item.playerId = player;
                for (auto t : kUpgrades) item.levels[t] = 1;
            }
            item.levels[static_cast<BplayerUpgradeType>(type)] = st.row().Int(KEY_NAME_LEVEL);
            rows.insert({player, type});
        }
    }
    for (int32_t player : ConfiguredPlayers()) {
        auto& item = dataUpgrades[player];
        if (item.levels.empty()) {
            item.playerId = player;
            for (auto type : kUpgrades) item.levels[type] = 1;
        }
        for (auto type : kUpgrades) {
            if (rows.count({player, static_cast<int32_t>(type)})) continue;
            // The level 1 written here matches the default already in memory, so the item needs no
            // further change.
            if (!Statement(*db, "INSERT INTO t_bplayer_upgrade (player_id, type, level) VALUES (?, ?, 1)",
                           "DataBplayer.initData")
                     .BindAll(static_cast<int64_t>(player), static_cast<int64_t>(type))
                     .Run())
                return;
        }
    }
    t.Commit();
}

bool DataBplayer::hasPlayer(int32_t id) const { return id == DEFAULT_BPLAYER_ID || data::Contains(playerIds, id); }

bool DataBplayer::unlockPlayer(int32_t id) {
    if (data::Contains(playerIds, id)) return true;
    auto* db = data::Con();
    // The player and the achievement it counts for: both or neither.
    Transaction t(db, "DataBplayer.unlockPlayer");
    // ok() is tested first, so *db is not touched when the transaction failed to start.
    if (!t.ok() || !Statement(*db, "INSERT INTO t_bplayer (player_id) VALUES (?)", "DataBplayer.unlockPlayer")
                        .BindAll(static_cast<int64_t>(id))
                        .Run())
        return false;
    // Added before the post so that the count includes the new player: the second owned player
    // posts 2.
    playerIds.push_back(id);
    db->OnRollback([this, id] {
        // Comparing the last element with id keeps the undo from removing some other player.
        if (!playerIds.empty() && playerIds.back() == id) playerIds.pop_back();
    });
    // Before the achievements have loaded this post is a logged no-op (see DataAchieve::Post).
    if (!DataAchieve::getInstance().Post(AchieveType::BUY_PLAYER, static_cast<int32_t>(playerIds.size()))) return false;
    return t.Commit();
}

int32_t DataBplayer::getUpgradeLevel(int32_t id, BplayerUpgradeType type) const {
    auto it = dataUpgrades.find(id);
    return it == dataUpgrades.end() ? 1 : it->second.getLevel(type);
}

bool DataBplayer::Upgrade(int32_t id, BplayerUpgradeType type) {
    const int32_t before = getUpgradeLevel(id, type);
    auto* db = data::Con();
    // The level and the achievement it counts for: both or neither.
    Transaction t(db, "DataBplayer.Upgrade");
    if (!t.ok()) return false;
    Statement st(*db, "UPDATE t_bplayer_upgrade SET level = ? WHERE player_id = ? AND type = ?", "DataBplayer.Upgrade");
    // Writes an absolute level, not an increment: a level of 3 in memory makes the row 4.
    if (!st.BindAll(static_cast<int64_t>(before + 1), static_cast<int64_t>(id), static_cast<int64_t>(type)).Run())
        return false;
    // An UPDATE that matches no row still succeeds in SQLite, so only the changed-row count
    // reveals a player without upgrade rows.
    if (st.changes() == 0) {
        engine::Log::Error("DataBplayer.Upgrade failed: player {0} has no upgrade rows", id);
        return false;
    }
    dataUpgrades[id].setLevel(type, before + 1);
    db->OnRollback([this, id, type, before] { dataUpgrades[id].setLevel(type, before); });
    int32_t sum = 0;
    // Adds up the steps above level 1 over all players, not just this one: levels 3 and 2 with the
    // rest at 1 give 2 + 1 = 3. It has to follow setLevel, or the new step would be missing from
    // the post.
    for (const auto& [player, item] : dataUpgrades)
        for (const auto& [upgrade, level] : item.levels) sum += level - 1;
    if (!DataAchieve::getInstance().Post(AchieveType::BUY_UPGRADE, sum)) return false;
    return t.Commit();
}

// ---- DataBplayerDress ----------------------------------------------------------------------

DataBplayerDress& DataBplayerDress::getInstance() {
    if (!instance) instance.reset(new DataBplayerDress());
    return *instance;
}

// The two lists hold the numbers of the BplayerDressType and BplayerDecalPosType enumerators, so a
// new enumerator has to be added here to stay in step.
DataBplayerDress::DataBplayerDress()
    : table_(kDress, {0, 1, 2, 3, 5, 6, 7, 8, 11, 12, 41, 42, 43, 44, 45, 46, 47, 99, 100},
             {0, 1, 2, 3, 4, 5, 6, 11, 21, 22, 23}) {}

bool DataBplayerDress::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataBplayerDress.initTables");
}

void DataBplayerDress::initData() {
    engine::Log::Info("DataBplayerDress.initData");
    table_.Load(ConfiguredPlayers(), DEFAULT_ID, DEFAULT_DECAL_ID);
}

bool DataBplayerDress::HasDress(int32_t player, BplayerDressType type, int32_t id) const {
    // Decals are kept by position, which this signature cannot carry, so the call is refused with
    // a log entry instead of searching under the wrong key.
    if (type == BplayerDressType::DECAL) {
        engine::Log::Error("HasDress can't use with DECAL");
        return false;
    }
    const data::OwnedDresses* d = table_.Find(player);
    if (!d) return false;
    // Reads with find, so asking about a type that has no entry adds none and simply gives false.
    auto it = d->dresses.find(static_cast<int32_t>(type));
    return it != d->dresses.end() && data::Contains(it->second, id);
}

bool DataBplayerDress::Unlock(int32_t player, BplayerDressType type, int32_t id, int32_t position) {
    return table_.Unlock(player, static_cast<int32_t>(type), id, position);
}

// ---- DataBplayerDressUse -------------------------------------------------------------------

DataBplayerDressUse& DataBplayerDressUse::getInstance() {
    if (!instance) instance.reset(new DataBplayerDressUse());
    return *instance;
}

DataBplayerDressUse::DataBplayerDressUse() : table_(kDressUse) {}

bool DataBplayerDressUse::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataBplayerDressUse.initTables");
}

void DataBplayerDressUse::initData() { table_.Load(); }

// A player without an entry gives a null d and so id 0, which the last line turns into 1, the same
// number as DataBplayerDress::DEFAULT_ID.
int32_t DataBplayerDressUse::getDress(int32_t player, BplayerDressType type) const {
    const data::DressesInUse* d = table_.Find(player);
    const int32_t id = d ? d->getDress(static_cast<int32_t>(type)) : 0;
    return id <= 0 ? 1 : id;
}

int32_t DataBplayerDressUse::getDecal(int32_t player, BplayerDecalPosType position) const {
    const data::DressesInUse* d = table_.Find(player);
    const int32_t id = d ? d->getDecal(static_cast<int32_t>(position)) : 0;
    // Unlike a dress, a missing decal stays 0, so a negative stored id also reads as no decal.
    return id <= 0 ? 0 : id;
}

bool DataBplayerDressUse::Use(int32_t player, BplayerDressType type, int32_t id) {
    engine::Log::Info("DataBplayerDressUse.Use player={0} type={1} dressId={2}", player, BplayerDressTypeName(type), id);
    // Whether the player owns the dress is not looked up here; that knowledge lives in
    // DataBplayerDress.
    return table_.Use(player, static_cast<int32_t>(type), id);
}

bool DataBplayerDressUse::UseDecal(int32_t player, BplayerDecalPosType position, int32_t id) {
    return table_.UseDecal(player, static_cast<int32_t>(position), id);
}

}  // namespace swish
