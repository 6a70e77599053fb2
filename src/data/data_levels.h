#pragma once
// DataLevels: the campaign results (t_level), one row per level code passed at least once (day
// level n as n, night level n as 1000 + n) with its best total score and best star count. The
// number of rows is the passed-level count that the unlock tests compare with level limits.
// Reachable from Lua.
#include "src/config/enums.h"

#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <map>
#include <memory>

namespace swish {

// One passed level.
struct DataLevel {
    int32_t level = 0;  // levelCode, day or night
    int32_t score = 0;  // best total score
    int32_t num = 0;    // best star count

    static void Reflect(engine::ClassBuilder<DataLevel>& c);
};
using DataLevelItem = DataLevel;

class DataLevels final : public engine::Object {
public:
    static constexpr const char* TABLE_NAME = "t_level";
    static constexpr const char* KEY_NAME_LEVEL = "level";
    static constexpr const char* KEY_NAME_SCORE = "score";
    static constexpr const char* KEY_NAME_NUM = "num";
    static constexpr const char* KEY_NAME_UPDATE_TIME = "update_time";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_level (level INTEGER PRIMARY KEY, score INT DEFAULT 0, num INT DEFAULT "
        "0,update_time DATETIME NOT NULL)";

    static inline std::unique_ptr<DataLevels> instance;
    static DataLevels& getInstance() {
        if (!instance) instance.reset(new DataLevels());
        return *instance;
    }

    // One record per levelCode with a stored result; empty until initData. Read-only for callers.
    std::map<int32_t, DataLevel> items;

    bool initTables();
    void initData();

    const DataLevel* getItem(int32_t level) const;
    // Passed levels of the half (0 for NONE).
    int32_t getMaxLevel(StageDayMode mode) const;
    // The next level to play of the half: min(passed + 1, configured levels), + 1000 for NIGHT.
    int32_t getMaxOpenLevel(StageDayMode mode) const;
    // The highest open chapter (1-based), never above the chapter count; with no configuration
    // row for the last passed level, the chapter count (at least 1).
    int32_t getMaxOpenChapter(StageDayMode mode) const;
    // For NIGHT the code is read as night level (1000 + level % 1000); 0 or less counts as passed.
    bool hasPassedLevel(int32_t level, StageDayMode dayMode = StageDayMode::DAY) const;
    bool hasPassedAll(StageDayMode mode) const;
    static StageDayMode stageDayMode(int32_t level) { return level <= 1000 ? StageDayMode::DAY : StageDayMode::NIGHT; }
    int32_t getTotalStarNum(StageDayMode mode = StageDayMode::NONE) const;
    // Records a won level: keeps the best score and the most stars each; the first pass of a
    // day level posts LEVEL_PASS when above the stored progress. False when a write failed.
    bool Pass(int32_t level, int32_t score, int32_t num);
    // The table write of Pass for a level that has a row.
    bool UpdateDb(const DataLevel& item, int32_t level, int32_t score, int32_t star);

    static void Reflect(engine::ClassBuilder<DataLevels>& c);

private:
    DataLevels() = default;
};

}  // namespace swish
