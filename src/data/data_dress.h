#pragma once
// Ownership stores of the shop: DataDress (owned ids per DressType, t_dress), DataDressLevel
// (ids unlocked per type and level code, t_dress_level) and DataEnv (courts unlocked per level
// code, t_env). Id lists are stored as "1,4,7" texts in unlock order.
#include "src/config/enums.h"
#include "src/config/ordered_map.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish {

struct DataDressItem {
    DressType type = DressType::BALL;
    std::vector<int32_t> ids;
};

class DataDress {
public:
    static constexpr const char* TABLE_NAME = "t_dress";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_IDS = "ids";
    static constexpr int32_t DEFAULT_ID = 1;
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_dress (type INTEGER PRIMARY KEY, ids VARCHAR(1024) NOT NULL)";

    static inline std::unique_ptr<DataDress> instance;
    static DataDress& getInstance();

    bool initTables();
    // Loads the lists, adds id 1 where missing and a row for each DressType without one.
    void initData();
    bool HasBall(int32_t id) const;
    // A default pole of any configured level code, or an owned one.
    bool HasPole(int32_t id) const;
    // Adds an owned id: the row is rewritten first, the cache follows only when that worked.
    // True when owned afterwards.
    bool Unlock(DressType type, int32_t id);
    // {"1":[1,5],"2":[1],...}: the six DressTypes that have a record, in type order.
    std::string ToJsonStr() const;
    const std::map<DressType, DataDressItem>& getDresses() const { return dresses; }

private:
    DataDress() = default;
    std::map<DressType, DataDressItem> dresses;
};

struct DataDressLevelItem {
    int32_t level = 0;  // left 0: the map key carries the level code
    std::vector<int32_t> ids;
};

class DataDressLevel {
public:
    static constexpr const char* TABLE_NAME = "t_dress_level";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_CFG_ID = "cfg_id";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_dress_level (type INTEGER NOT NULL,level INTEGER DEFAULT 0,cfg_id INTEGER NOT "
        "NULL)";

    static inline std::unique_ptr<DataDressLevel> instance;
    static DataDressLevel& getInstance();

    bool initTables();
    void initData();
    bool IsUnlocked(DressType type, int32_t level, int32_t id) const;
    bool HasPole(int32_t poleId, int32_t level) const { return IsUnlocked(DressType::POLE, level, poleId); }
    bool Unlock(DressType type, int32_t level, int32_t id);
    OrderedMap<int32_t, DataDressLevelItem>& getDressesByType(DressType type) { return dresses[type]; }
    DataDressLevelItem& getDressLevelItem(DressType type, int32_t level);
    std::string ToJsonStr(DressType type) const;

private:
    DataDressLevel() = default;
    std::map<DressType, OrderedMap<int32_t, DataDressLevelItem>> dresses;
};

struct DataEnvItem {
    int32_t level = 0;
    std::vector<int32_t> envIds;
};

class DataEnv {
public:
    static constexpr const char* TABLE_NAME = "t_env";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_ENV_ID = "env_id";
    static constexpr const char* CREATE_SQL = "CREATE TABLE IF NOT EXISTS t_env (level INTEGER, env_id INTEGER NOT NULL)";

    static inline std::unique_ptr<DataEnv> instance;
    static DataEnv& getInstance();

    bool initTables();
    // Loads the rows and counts each configured level code's default court as unlocked (in
    // memory only).
    void initData();
    bool IsEnvUnlocked(int32_t level, int32_t envId) const;
    // Records an unlock (insert first, cache after); true when unlocked afterwards.
    bool Unlock(int32_t level, int32_t envId);
    DataEnvItem& getEnvItem(int32_t level);
    const OrderedMap<int32_t, DataEnvItem>& getEnvs() const { return envs; }
    std::string ToJsonStr() const;

private:
    DataEnv() = default;
    OrderedMap<int32_t, DataEnvItem> envs;
};

}  // namespace swish
