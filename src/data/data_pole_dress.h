/*
 * Declares two lazily built singletons that wrap table objects and translate pole enums into the
 * integer type and position those tables take. The colour, decal and single helpers funnel into
 * Unlock, HasDress, getDress and Use, so a rule changed there applies to them too. Owning and
 * wearing are separate: Use and UseDecal do not consult DataPoleDress here, so a caller that cares
 * checks ownership first.
 */
#pragma once
// Pole decoration: DataPoleDress (owned paints and decals per configured pole, t_pole_dress)
// and DataPoleDressUse (the paint and decals in use per pole, t_pole_dress_use).
#include "src/data/dress_tables.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace swish {

// These numbers key the maps of owned ids and are passed to the tables as they are, so renumbering
// a value would detach it from entries saved under the old one.
enum class PoleDressType : int32_t { NONE = 0, COLOR = 1, DECAL = 3 };
// Decal positions ("NULL" to the scripts).
enum class PoleDecalPosType : int32_t { Null = 0, BOARD = 1, POLE = 2 };

class DataPoleDress {
public:
    static constexpr const char* TABLE_NAME = "t_pole_dress";
    static constexpr const char* COL_POLE = "pole";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_TYPE_2 = "type_2";
    static constexpr const char* COL_IDS = "ids";
    static constexpr int32_t DEFAULT_ID = 1;
    static constexpr int32_t DEFAULT_DECAL_ID = 0;
    // The id that UnlockSingle grants; UseDressSingle and isUsingDressSingle write the same 2 as a
    // literal, so all three must change together.
    static constexpr int32_t SINGLE_ID = 2;
    // IF NOT EXISTS leaves a present table untouched: a column added to this text reaches new
    // databases only, and older ones need an ALTER TABLE.
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_pole_dress (pole INTEGER, type INTEGER, type_2 INTEGER DEFAULT 0, ids "
        "VARCHAR(1024) NOT NULL)";

    // Owns the store; ResetDataStoresForTests destroys it, after which references taken from
    // getInstance are dangling.
    static inline std::unique_ptr<DataPoleDress> instance;
    static DataPoleDress& getInstance();

    bool initTables();
    void initData();
    // Paint 1 is owned by every pole, configured or not; DECAL is an error (use HasDecal).
    bool HasDress(int32_t pole, PoleDressType type, int32_t id) const;
    bool HasDecal(int32_t pole, PoleDecalPosType position, int32_t id) const;
    bool Unlock(int32_t pole, PoleDressType type, int32_t id, int32_t position);
    bool HasColor(int32_t pole, int32_t id) const { return HasDress(pole, PoleDressType::COLOR, id); }
    bool UnlockDecal(int32_t pole, PoleDecalPosType position, int32_t id) {
        return Unlock(pole, PoleDressType::DECAL, id, static_cast<int32_t>(position));
    }
    // Paints have no position, so 0 is passed, matching the type_2 default.
    bool UnlockColor(int32_t pole, int32_t id) { return Unlock(pole, PoleDressType::COLOR, id, 0); }
    bool UnlockSingle(int32_t pole, PoleDressType type) { return Unlock(pole, type, SINGLE_ID, 0); }
    const std::map<int32_t, data::OwnedDresses>& getDresses() const { return table_.all(); }
    std::string ToJsonStr() const { return "{}"; }

private:
    DataPoleDress();
    data::OwnedDressTable table_;
};

class DataPoleDressUse {
public:
    static constexpr const char* TABLE_NAME = "t_pole_dress_use";
    static constexpr const char* COL_POLE = "pole";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_TYPE_2 = "type_2";
    static constexpr const char* COL_DRESS_ID = "dress_id";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_pole_dress_use (pole INT, type INT, type_2 INT DEFAULT 0, dress_id INT NOT NULL)";

    static inline std::unique_ptr<DataPoleDressUse> instance;
    static DataPoleDressUse& getInstance();

    bool initTables();
    void initData();
    int32_t getDress(int32_t pole, PoleDressType type) const;  // 1 when none is stored
    int32_t getColor(int32_t pole) const { return getDress(pole, PoleDressType::COLOR); }
    int32_t getDecal(int32_t pole, PoleDecalPosType position) const;  // 0 when none is stored
    bool Use(int32_t pole, PoleDressType type, int32_t id);
    bool UseDecal(int32_t pole, PoleDecalPosType position, int32_t id);
    bool UseColor(int32_t pole, int32_t id) { return Use(pole, PoleDressType::COLOR, id); }
    // False when nothing is stored, because getDress then gives 1.
    bool isUsingDressSingle(int32_t pole, PoleDressType type) const { return getDress(pole, type) == 2; }
    // Switching off stores paint 1 rather than removing the choice.
    bool UseDressSingle(int32_t pole, PoleDressType type, bool on) { return Use(pole, type, on ? 2 : 1); }
    data::DressesInUse& getDressUseItem(int32_t pole) { return table_.Item(pole); }
    std::string ToJsonStr() const { return "{}"; }

private:
    DataPoleDressUse();
    data::DressUseTable table_;
};

}  // namespace swish
