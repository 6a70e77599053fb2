/*
 * Records what the player has reached per level code, in two stores that each pair a table with a
 * map in memory: DataBestScore keeps one score per level, DataLevels the score and stars of each
 * passed level. Both load in initData and write the table before the map, with an undo registered
 * for a rollback. The progress questions, such as the next open level or chapter, are computed
 * from the number of DataLevels entries in a half and the limits in OrvoGameConfig. Pass is the
 * entry point for a won level and may also advance the LEVEL_PASS achievement.
 */
#include "src/data/data_levels.h"

#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_achieve.h"
#include "src/data/data_best_score.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"

#include "engine/log/log.h"

#include <algorithm>

namespace swish {
namespace {

const OrvoGameConfig* Config() { return OrvoGameConfig::instance.get(); }

// NONE matches both halves; otherwise codes up to 1000 count as day and those above as night.
bool InHalf(int32_t code, StageDayMode mode) {
    if (mode == StageDayMode::NONE) return true;
    return DataLevels::stageDayMode(code) == mode;
}

}  // namespace

// ---- DataBestScore -------------------------------------------------------------------------

DataBestScore& DataBestScore::getInstance() {
    if (!instance) instance.reset(new DataBestScore());
    return *instance;
}

bool DataBestScore::initTables() {
    engine::Log::Info("DataBestScore.initTables");
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataBestScore.initTables");
}

void DataBestScore::initData() {
    engine::Log::Info("DataBestScore.initData");
    bestScores.clear();
    auto* db = data::Con();
    if (!db) return;
    Statement st(*db, "SELECT level, score, old FROM t_best_score", "DataBestScore.initData");
    while (st.Next()) bestScores[st.row().Int(COL_LEVEL)] = st.row().Int(COL_SCORE);
}

int32_t DataBestScore::getBestScore(int32_t level) const {
    auto it = bestScores.find(level);
    return it == bestScores.end() ? 0 : it->second;
}

bool DataBestScore::Update(int32_t level, int32_t score) {
    auto it = bestScores.find(level);
    // An equal or lower score is a success without a write. A level without an entry goes on to
    // the INSERT even with score 0, although getBestScore already answers 0 for it.
    if (it != bestScores.end() && it->second >= score) return true;
    auto* db = data::Con();
    if (!db) {
        engine::Log::Error("DataBestScore.Update failed: the database is not open");
        return false;
    }
    bool ok = it != bestScores.end()
                  ? Statement(*db, "UPDATE t_best_score SET score = ? WHERE level = ?", "DataBestScore.Update")
                        .BindAll(static_cast<int64_t>(score), static_cast<int64_t>(level))
                        .Run()
                  : Statement(*db, "INSERT INTO t_best_score (level, score) VALUES (?, ?)", "DataBestScore.Update")
                        .BindAll(static_cast<int64_t>(level), static_cast<int64_t>(score))
                        .Run();
    if (!ok) return false;
    // Both values are taken before the map changes, because the undo needs the state from before
    // this update.
    const bool had = it != bestScores.end();
    const int32_t before = had ? it->second : 0;
    bestScores[level] = score;
    db->OnRollback([this, level, had, before] {
        if (had) bestScores[level] = before;
        else bestScores.erase(level);
    });
    return true;
}

// ---- DataLevels ----------------------------------------------------------------------------

void DataLevel::Reflect(engine::ClassBuilder<DataLevel>& c) {
    c.field("level", &DataLevel::level).field("score", &DataLevel::score).field("num", &DataLevel::num);
}

bool DataLevels::initTables() {
    auto* db = data::Con();
    return db && db->Exec(CREATE_SQL, "DataLevels.initTables");
}

void DataLevels::initData() {
    items.clear();
    auto* db = data::Con();
    if (!db) return;
    Statement st(*db, "SELECT level, score, num FROM t_level", "DataLevels.initData");
    while (st.Next()) {
        DataLevel d{st.row().Int(KEY_NAME_LEVEL), st.row().Int(KEY_NAME_SCORE), st.row().Int(KEY_NAME_NUM)};
        items[d.level] = d;
    }
}

const DataLevel* DataLevels::getItem(int32_t level) const {
    auto it = items.find(level);
    return it == items.end() ? nullptr : &it->second;
}

// Counts entries instead of looking for the highest code: results for 1, 2 and 5 give 3. Callers
// that treat the count as the last passed level rely on levels being passed in order.
int32_t DataLevels::getMaxLevel(StageDayMode mode) const {
    if (mode == StageDayMode::NONE) return 0;
    int32_t n = 0;
    for (const auto& [code, item] : items) n += InHalf(code, mode) ? 1 : 0;
    return n;
}

int32_t DataLevels::getMaxOpenLevel(StageDayMode mode) const {
    const int32_t k = getMaxLevel(mode);
    // With 10 configured levels, 4 passed give 5, and all 10 passed stay at 10. Without a
    // configuration n is 0 and the lower bound below gives 1, or 1001 for the night half.
    const int32_t n = Config() ? Config()->NumLevels(mode) : 0;
    // At least level 1 is open, even before the configuration has rows.
    int32_t result = std::max(1, std::min(k + 1, n));
    return mode == StageDayMode::NIGHT ? result + 1000 : result;
}

// Finds the chapter of the k-th level, k being the number of passed levels, and opens the
// following chapter once k has reached that chapter's last level.
int32_t DataLevels::getMaxOpenChapter(StageDayMode mode) const {
    const int32_t k = getMaxLevel(mode);
    if (k < 1) return 1;
    const OrvoGameConfig* cfg = Config();
    const int32_t chapters = std::max(1, cfg ? cfg->NumChapters(mode) : 1);
    LevelConfig* level = cfg ? cfg->GetLevelConfig(k) : nullptr;
    ChapterConfig* chapter = level ? cfg->GetChapterConfig(level->chapter) : nullptr;
    // More results than configured levels: every chapter is open.
    if (!chapter) return chapters;
    // If chapter 2 ends at level 20, 19 passed levels keep chapter 2 as the highest and 20 open
    // chapter 3. The next line caps this at the chapter count, so finishing the last chapter opens
    // nothing beyond it.
    const int32_t c = k >= chapter->maxLevel ? level->chapter + 1 : level->chapter;
    return std::max(1, std::min(c, chapters));
}

bool DataLevels::hasPassedLevel(int32_t level, StageDayMode dayMode) const {
    // For NIGHT both 5 and 1005 become 1005, so callers may pass the plain number or the full
    // code. For DAY the code is used unchanged.
    int32_t code = dayMode == StageDayMode::NIGHT ? 1000 + level % 1000 : level;
    return code <= 0 || items.count(code) != 0;
}

bool DataLevels::hasPassedAll(StageDayMode mode) const {
    // Every level of the half has a result (the last open level is then itself passed).
    const int32_t n = Config() ? Config()->NumLevels(mode) : 0;
    // The test for n > 0 keeps a missing configuration from counting as finished, since 0 >= 0
    // would hold for a player without results.
    return n > 0 && getMaxLevel(mode) >= n;
}

// With NONE both halves are added up, unlike getMaxLevel, which answers 0 for NONE.
int32_t DataLevels::getTotalStarNum(StageDayMode mode) const {
    int32_t sum = 0;
    for (const auto& [code, item] : items)
        if (InHalf(code, mode)) sum += item.num;
    return sum;
}

// Writes the table only, comparing against the values in item. Pass therefore calls it while item
// still holds the old bests and updates the cache afterwards.
bool DataLevels::UpdateDb(const DataLevel& item, int32_t level, int32_t score, int32_t star) {
    auto* db = data::Con();
    if (!db) return false;
    // Each best keeps its own maximum: a column is written only when the new value is higher.
    std::string sql = "UPDATE t_level SET update_time = ?";
    if (score > item.score) sql += ", score = ?";
    if (star > item.num) sql += ", num = ?";
    sql += " WHERE level = ?";
    Statement st(*db, sql, "DataLevels.UpdateDb");
    // The binds repeat the conditions and the order used to build the text, and the running index
    // closes the gap of a skipped column. When only the stars improve, 1 is the time, 2 the stars
    // and 3 the level. A change to one half must be made in the other too.
    int i = 1;
    st.Bind(i++, data::LocalNowText());
    if (score > item.score) st.Bind(i++, static_cast<int64_t>(score));
    if (star > item.num) st.Bind(i++, static_cast<int64_t>(star));
    st.Bind(i++, static_cast<int64_t>(level));
    return st.Run();
}

bool DataLevels::Pass(int32_t level, int32_t score, int32_t num) {
    auto* db = data::Con();
    auto it = items.find(level);
    if (it != items.end()) {
        DataLevel& item = it->second;
        // Returns early only when neither value improves. A stored 500 points with 2 stars and a
        // new run of 400 with 3 stars goes on and ends as 500 with 3 stars.
        if (item.score >= score && item.num >= num) return true;
        if (!UpdateDb(item, level, score, num)) return false;
        // A full copy, because item is a reference into the map and changes on the next lines. The
        // undo restores score and stars together from it.
        const DataLevel before = item;
        item.score = std::max(item.score, score);
        item.num = std::max(item.num, num);
        // db is not null here: UpdateDb returns false without a connection, and that has already
        // left the method.
        db->OnRollback([this, before] { items[before.level] = before; });
        return true;
    }
    if (!db) {
        engine::Log::Error("DataLevels.Pass failed: the database is not open");
        return false;
    }
    if (!Statement(*db, "INSERT INTO t_level (level, score, num, update_time) VALUES (?, ?, ?, ?)", "DataLevels.Pass")
             .BindAll(static_cast<int64_t>(level), static_cast<int64_t>(score), static_cast<int64_t>(num),
                      data::LocalNowText())
             .Run())
        return false;
    // Cached only after the INSERT succeeded, since an entry here counts as a passed level in
    // getMaxLevel and sends later passes to the UPDATE branch.
    items[level] = DataLevel{level, score, num};
    db->OnRollback([this, level] { items.erase(level); });
    if (level <= 1000) {
        // Reached on the first pass only, as a level with an entry has returned above. The
        // progress is compared with the level number, so passing level 3 when 7 is stored posts
        // nothing; night codes are kept out because 1001 would exceed any day level.
        const DataAchieveItem* a = DataAchieve::getInstance().getItem(AchieveType::LEVEL_PASS);
        if (a && a->progress < level) DataAchieve::getInstance().Post(AchieveType::LEVEL_PASS, level);
    }
    return true;
}

void DataLevels::Reflect(engine::ClassBuilder<DataLevels>& c) {
    using L = DataLevels;
    c.staticMethod("getInstance", +[]() { return &DataLevels::getInstance(); })
        .method("initTables", &L::initTables)
        .method("initData", &L::initData)
        .method("getItem", +[](L* l, int32_t level) {
            const DataLevel* d = l->getItem(level);
            return d ? engine::ToValue(*d) : engine::Value();
        })
        .method("getMaxLevel", &L::getMaxLevel)
        .method("getMaxOpenLevel", &L::getMaxOpenLevel)
        .method("getMaxOpenChapter", &L::getMaxOpenChapter)
        .method("hasPassedLevel", +[](L* l, int32_t level, engine::Value mode) {
            // A nil mode stands for the C++ default argument, here DAY; getTotalStarNum below maps
            // nil to NONE, which is its own default.
            return l->hasPassedLevel(level, mode.isNil() ? StageDayMode::DAY : static_cast<StageDayMode>(mode.asInt()));
        })
        .method("hasPassedAll", &L::hasPassedAll)
        .staticMethod("stageDayMode", &L::stageDayMode)
        .method("getTotalStarNum", +[](L* l, engine::Value mode) {
            return l->getTotalStarNum(mode.isNil() ? StageDayMode::NONE : static_cast<StageDayMode>(mode.asInt()));
        })
        .method("Pass", &L::Pass)
        // Keyed by the level code as text (script tables keep text keys).
        .property("items", +[](L& l) {
            engine::Value m{engine::Map{}};
            for (const auto& [code, d] : l.items) m.set(std::to_string(code), engine::ToValue(d));
            return m;
        });
}

}  // namespace swish
