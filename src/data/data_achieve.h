#pragma once
// DataAchieve: achievement progress per AchieveType (t_achieve): a progress value and the index
// of the next tier to claim. Every configured type gets a row at start.
#include "src/config/enums.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace swish {

struct DataAchieveItem {
    AchieveType type = AchieveType::ARCADE;
    int32_t progress = 0;
    int32_t claimIdx = 0;  // next tier to claim, also the number of tiers claimed
};

class DataAchieve {
public:
    static constexpr const char* TABLE_NAME = "t_achieve";
    static constexpr const char* KEY_NAME_ID = "id";
    static constexpr const char* KEY_NAME_PROGRESS = "progress";
    static constexpr const char* KEY_NAME_CLAIM_IDX = "claim_idx";
    static constexpr const char* CREATE_SQL =
        "CREATE TABLE IF NOT EXISTS t_achieve (id INTEGER PRIMARY KEY, progress INT DEFAULT 0, claim_idx INT "
        "DEFAULT 0)";

    static inline std::unique_ptr<DataAchieve> instance;
    static DataAchieve& getInstance();

    std::map<AchieveType, DataAchieveItem> items;  // empty until initData

    bool initTables();
    void initData();
    const DataAchieveItem* getItem(AchieveType type) const;
    // Applies a value by the configured count type (BIG: larger, SUM: added, SMALL: smaller).
    // A post before initData is kept and applied when the store loads (the start order loads
    // the player figures first, and a fresh database posts BUY_PLAYER from there); a type
    // without an entry after that (not configured) is a logged no-op. False only when the
    // write failed.
    bool Post(AchieveType type, int32_t valOrDelta);
    // Claims tier idx when it is the next one; the progress test is the caller's.
    bool Claim(AchieveType type, int32_t idx);

private:
    DataAchieve() = default;
    bool loaded_ = false;
    std::vector<std::pair<AchieveType, int32_t>> early_;  // posts made before initData
};

}  // namespace swish
