/*
 * Declares the store for daily challenges and the item it hands out. After initTables and
 * initData, lookups read the public map, while changes go through the methods so that table and
 * map stay equal.
 */
#pragma once
// DataChallenge: the daily challenges (t_daily_challenge), keyed by row id.
#include <cstdint>
#include <map>
#include <memory>

namespace swish {

// Saved as numbers in the type column, so existing values have to stay as they are.
enum class ChallengeType : int32_t { SINGLE = 1, MINI = 2, LEVEL = 3, VS = 4, COMBO = 11 };

// Built by brace lists in field order, so a field inserted in the middle would shift the values
// after it.
struct DataChallengeItem {
    int64_t id = 0;
    ChallengeType type = ChallengeType::SINGLE;
    int32_t cfgId = 0;  // levelCode or level concerned; 0: any
    int32_t target = 0, progress = 0, claimIdx = 0, rewardGem = 0;
};

class DataChallenge {
public:
    static constexpr const char* TABLE_NAME = "t_daily_challenge";
    static constexpr const char* COL_ID = "id";
    static constexpr const char* COL_TYPE = "type";
    static constexpr const char* COL_CFG_ID = "cfg_id";
    static constexpr const char* COL_TARGET = "target";
    static constexpr const char* COL_PROGRESS = "progress";
    static constexpr const char* COL_CLAIM_IDX = "claim_idx";
    static constexpr const char* COL_REWARD_GEM = "reward_gem";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_daily_challenge (id INTEGER PRIMARY KEY, type INT, cfg_id INT, target INT, "
        "progress INT DEFAULT 0, claim_idx INT DEFAULT 0, reward_gem INT)";

    static inline std::unique_ptr<DataChallenge> instance;
    static DataChallenge& getInstance();

    std::map<int64_t, DataChallengeItem> items;

    bool initTables();
    void initData();
    // Null for an unknown id. The pointer leads into the map and dies with initData or DeleteAll.
    const DataChallengeItem* getItem(int64_t id) const;
    // Adds a row; the rows inserted (1), or 0 when the insert failed.
    int32_t Insert(ChallengeType type, int32_t cfgId, int32_t target, int32_t rewardGem);
    bool Post(ChallengeType type, int32_t cfgId, int32_t val);
    bool Claim(int64_t id, int32_t idx);
    int32_t getFinishedItemsNum() const;
    bool DeleteAll();

private:
    DataChallenge() = default;
};

}  // namespace swish
