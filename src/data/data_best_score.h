#pragma once
// DataBestScore: the best score ever reached per levelCode (t_best_score).
#include <cstdint>
#include <map>
#include <memory>

namespace swish {

class DataBestScore {
public:
    static constexpr const char* TABLE_NAME = "t_best_score";
    static constexpr const char* COL_LEVEL = "level";
    static constexpr const char* COL_SCORE = "score";
    static constexpr const char* COL_OLD = "old";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_best_score (level INTEGER PRIMARY KEY, score INT DEFAULT 0, old INT DEFAULT 0)";

    static inline std::unique_ptr<DataBestScore> instance;
    static DataBestScore& getInstance();

    std::map<int32_t, int32_t> bestScores;  // levelCode -> best score

    bool initTables();
    void initData();
    int32_t getBestScore(int32_t level) const;
    // Records a score that beats the best. True when nothing needed writing or the write
    // succeeded; false when the statement failed (the cache keeps the old best).
    bool Update(int32_t level, int32_t score);

private:
    DataBestScore() = default;
};

}  // namespace swish
