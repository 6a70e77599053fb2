/*
 * Declares the singletons behind player ownership, upgrades and clothing, with the enums whose
 * numbers are the keys in their tables. Each object comes from getInstance and needs initTables
 * and then initData before its lookups mean anything. The helpers for colours, wheels and single
 * items only choose a dress type or id and end in HasDress, Unlock, getDress or Use, so a change
 * to one of those four reaches the helpers built on it.
 */
#pragma once
// Player figures: DataBplayer (owned players and upgrade levels, t_bplayer and
// t_bplayer_upgrade), DataBplayerDress (owned dresses and decals per configured player,
// t_bplayer_dress) and DataBplayerDressUse (what each player wears, t_bplayer_dress_use).
#include "src/data/dress_tables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish {

// Dress types; DECAL marks decal rows (their second key is the position).
enum class BplayerDressType : int32_t {
    // These numbers are handed to the dress tables as keys, so an existing one must keep its value
    // or stored rows would change their meaning. The gaps are harmless, since nothing iterates
    // over the range.
    NONE = 0, CLOTHES = 1, PANTS = 2, SHOES = 3, HAT = 5, SOCK = 6, SCARF = 7, BAG = 8, HAIR = 11, BEARD = 12,
    GLASS = 41, HEADSET = 42, NECKLACE = 43, BRACELET = 44, RING = 45, EARRING = 46, NOSERING = 47, DECAL = 99,
    SKIN = 100,
};
// Decal positions ("NULL" to the scripts: the C++ name would clash with the macro).
enum class BplayerDecalPosType : int32_t {
    // The number becomes the second key of a decal row, so it has to stay fixed like the dress
    // types.
    Null = 0, HEAD = 1, FACE = 2, EYE = 3, NOSE = 4, MOUSE = 5, EAR = 6, CHEST = 11, HIP = 21, LEG = 22, TAIL = 23,
};
// Stored in the type column of t_bplayer_upgrade; renumbering would attach saved levels to other
// upgrades.
enum class BplayerUpgradeType : int32_t { ACCELERATOIN = 1, MAX_SPEED = 2, HANDLING = 3, BRAKE = 4, NITRO = 5 };

const char* BplayerDressTypeName(BplayerDressType t);
// The position's name as the scripts and the ledger notes write it ("HEAD").
const char* BplayerDecalPosTypeName(BplayerDecalPosType t);

// Upgrade levels of one player, in memory only. A type missing from the map reads as 1, and
// setLevel writes no row: DataBplayer::Upgrade updates the table before calling it.
struct DataBplayerUpgradeItem {
    int32_t playerId = 0;
    std::map<BplayerUpgradeType, int32_t> levels;  // every type, starting at 1
    int32_t getLevel(BplayerUpgradeType t) const {
        auto it = levels.find(t);
        return it == levels.end() ? 1 : it->second;
    }
    void setLevel(BplayerUpgradeType t, int32_t level) { levels[t] = level; }
};

// Keeps owned players apart from upgrade levels: a configured player has levels before being
// owned. The containers are public, but a change made to them directly reaches neither the tables
// nor the achievements.
class DataBplayer {
public:
    static constexpr const char* TABLE_BPLAYER = "t_bplayer";
    // initData uses this and the other KEY_NAME constants to read result columns, while the SQL
    // texts spell the names out, so a rename has to cover both.
    static constexpr const char* KEY_NAME_BPLAYER_ID = "player_id";
    static constexpr const char* TABLE_UPGRADE = "t_bplayer_upgrade";
    static constexpr const char* KEY_NAME_TYPE = "type";
    static constexpr const char* KEY_NAME_LEVEL = "level";
    static constexpr int32_t DEFAULT_BPLAYER_ID = 1;
    // The primary key makes a second insert of the same player fail, which is why unlockPlayer
    // looks in playerIds first.
    static constexpr const char* CREATE_SQL = "CREATE TABLE IF NOT EXISTS t_bplayer (player_id INT PRIMARY KEY)";
    // No key covers player_id and type, so the table would accept a pair twice; initData checks
    // for existing rows before it inserts.
    static constexpr const char* CREATE_UPGRADE_SQL =
        "CREATE TABLE IF NOT EXISTS t_bplayer_upgrade (player_id INT, type INT, level INT)";

    static inline std::unique_ptr<DataBplayer> instance;
    static DataBplayer& getInstance();

    std::vector<int32_t> playerIds;  // owned, in the order they became owned
    // Keyed by player id; after a load it holds the configured players and others that have stored
    // rows, owned or not.
    std::map<int32_t, DataBplayerUpgradeItem> dataUpgrades;

    bool initTables();
    void initData();
    bool hasPlayer(int32_t id) const;
    // Adds an owned player (insert first) and posts BUY_PLAYER with the owned count. True when
    // owned afterwards.
    bool unlockPlayer(int32_t id);
    int32_t getUpgradeLevel(int32_t id, BplayerUpgradeType type) const;
    // Raises the level by one step and posts BUY_UPGRADE with the total number of steps. False
    // when the player has no row for the type or a write fails.
    bool Upgrade(int32_t id, BplayerUpgradeType type);

private:
    DataBplayer() = default;
};

// Owned dresses per player. Everything that unlocks goes through Unlock, where the position
// matters to decals and the other helpers pass 0.
class DataBplayerDress {
public:
    static constexpr const char* TABLE_NAME = "t_bplayer_dress";
    // The value is "bplayer", the key column in CREATE_SQL and in the table's spec.
    static constexpr const char* COL_BIKE = "bplayer";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_TYPE_2 = "type_2";
    static constexpr const char* COL_IDS = "ids";
    static constexpr int32_t DEFAULT_ID = 1;
    static constexpr int32_t DEFAULT_DECAL_ID = 0;
    // The id that UnlockSingle grants. DataBplayerDressUse writes and tests the same 2 as a
    // literal, so the two classes have to change together.
    static constexpr int32_t SINGLE_ID = 2;
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_bplayer_dress (bplayer INTEGER, type INTEGER, type_2 INTEGER DEFAULT 0, ids "
        "VARCHAR(1024) NOT NULL)";

    static inline std::unique_ptr<DataBplayerDress> instance;
    static DataBplayerDress& getInstance();

    bool initTables();
    void initData();
    bool HasDress(int32_t player, BplayerDressType type, int32_t id) const;
    bool HasDecal(int32_t player, BplayerDecalPosType position, int32_t id) const { return true; }
    bool Unlock(int32_t player, BplayerDressType type, int32_t id, int32_t position);
    // Note the swapped order: position comes before id here and after it in Unlock. Both are plain
    // int32_t once converted.
    bool UnlockDecal(int32_t player, BplayerDecalPosType position, int32_t id) {
        return Unlock(player, BplayerDressType::DECAL, id, static_cast<int32_t>(position));
    }
    // Colours have no type of their own: a player's colour is a CLOTHES id, and the wheel variants
    // below map to SHOES.
    bool HasColor(int32_t player, int32_t id) const { return HasDress(player, BplayerDressType::CLOTHES, id); }
    bool HasWheelColor(int32_t player, int32_t id) const { return HasDress(player, BplayerDressType::SHOES, id); }
    bool UnlockColor(int32_t player, int32_t id) { return Unlock(player, BplayerDressType::CLOTHES, id, 0); }
    bool UnlockWheel(int32_t player, int32_t id) { return Unlock(player, BplayerDressType::SHOES, id, 0); }
    bool UnlockSingle(int32_t player, BplayerDressType type) { return Unlock(player, type, SINGLE_ID, 0); }
    // Returns a reference into table_, so it is valid only as long as this instance lives.
    const std::map<int32_t, data::OwnedDresses>& getDresses() const { return table_.all(); }
    std::string ToJsonStr() const { return "{}"; }

private:
    DataBplayerDress();
    data::OwnedDressTable table_;
};

// What each player wears, one id per type and one decal per position. The getters never report a
// missing dress: the fallback id 1 stands in.
class DataBplayerDressUse {
public:
    static constexpr const char* TABLE_NAME = "t_bplayer_dress_use";
    static constexpr const char* COL_BIKE = "bplayer";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_TYPE_2 = "type_2";
    static constexpr const char* COL_DRESS_ID = "dress_id";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_bplayer_dress_use (bplayer INTEGER, type INTEGER, type_2 INTEGER DEFAULT 0, "
        "dress_id INTEGER NOT NULL)";

    static inline std::unique_ptr<DataBplayerDressUse> instance;
    static DataBplayerDressUse& getInstance();

    bool initTables();
    void initData();
    // The id worn; 1 when none is stored (or the stored id is 0 or less).
    int32_t getDress(int32_t player, BplayerDressType type) const;
    int32_t getSkin(int32_t player) const { return getDress(player, BplayerDressType::SKIN); }
    int32_t getClothes(int32_t player) const { return getDress(player, BplayerDressType::CLOTHES); }
    int32_t getShoes(int32_t player) const { return getDress(player, BplayerDressType::SHOES); }
    int32_t getHair(int32_t player) const { return getDress(player, BplayerDressType::HAIR); }
    // The decal shown at a position; 0 (none) when none is stored.
    int32_t getDecal(int32_t player, BplayerDecalPosType position) const;
    bool Use(int32_t player, BplayerDressType type, int32_t id);
    bool UseDecal(int32_t player, BplayerDecalPosType position, int32_t id);
    bool UseColor(int32_t player, int32_t id) { return Use(player, BplayerDressType::CLOTHES, id); }
    // Single items are switched by id: 2 is on and 1 is off. An item never stored reads as 1
    // through getDress and therefore counts as off.
    bool isUsingDressSingle(int32_t player, BplayerDressType type) const { return getDress(player, type) == 2; }
    bool UseDressSingle(int32_t player, BplayerDressType type, bool on) { return Use(player, type, on ? 2 : 1); }
    // Gives out a mutable entry, so a change made through it bypasses Use and its logging.
    data::DressesInUse& getDressUseItem(int32_t player) { return table_.Item(player); }
    std::string ToJsonStr() const { return "{}"; }

private:
    DataBplayerDressUse();
    data::DressUseTable table_;
};

}  // namespace swish
