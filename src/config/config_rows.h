#pragma once
// Row classes of the configuration tables (Config/<Table>.json). Plain records owned by
// OrvoGameConfig; callers hold pointers to them and never change them.
#include "src/common/random_util.h"
#include "src/config/enums.h"
#include "src/config/json_read.h"

#include "engine/core/math/math.h"
#include "engine/core/meta.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace swish {

struct AvatarConfig {
    int32_t id = 0;
    int32_t price = 0;
};

struct DunkConfig {
    int32_t id = 0;
    int32_t missionLimit = 0;  // day campaign level that must be passed to unlock the dunk
    int32_t difficulty = 0;    // 1 - 5
    std::vector<std::pair<int32_t, int32_t>> angleRanges;  // (low, high) degrees, file order

    // An angle drawn from one range picked in proportion to its width |high - low|; the bounds
    // may be written in either order. Ranges of width 0 are picked only when every range has
    // width 0 (then evenly). 0 when the dunk has no range.
    float randomAngle() const;
};

struct BallConfig {
    int32_t id = 0;
    std::string image;  // sprite name
    int32_t price = 0;  // gems
};

struct DotConfig {
    int32_t id = 0;
    std::optional<std::string> name;  // none: the aim guide is drawn as a line
    int32_t price = 20;
    int32_t level = 0;
    engine::Color startColor{1, 1, 1, 1};
    engine::Color endColor{1, 1, 1, 1};
    float startScale = 1;
    float endScale = 1;
    bool isFlow = false;  // never set by the table
    bool isLine() const { return !name.has_value(); }
};

struct EnvConfig {
    int32_t id = 0;
    std::string prefab;  // court template name
    std::string name;
    std::string openMusic;
    std::vector<std::string> musics;  // clip names
    bool isOrtho = false;
};

struct LevelEnvConfig {
    int32_t id = 0;  // court id
    std::string name;
    int32_t levelLimit = 0;
    int32_t price = 0;
    int32_t leagueLevel = 1;
};

struct LevelPoleConfig {
    int32_t id = 0;  // pole id
    int32_t levelLimit = 0;
};

struct AchieveSubConfig {
    int32_t idx = 0;  // tier index from 0
    std::string title;
    std::string desc;  // "%g" stands for the goal
    int32_t goal = 0;
    int32_t reward = 0;  // gems
};

struct AchieveConfig {
    AchieveType type = AchieveType::ARCADE;
    std::string icon;  // sprite name under "Sprites/ui/"
    AchieveCountType countType = AchieveCountType::BIG;
    bool hide = false;
    std::vector<AchieveSubConfig> subList;
    // The tier at idx, or null outside the list.
    const AchieveSubConfig* getSub(int32_t idx) const {
        return idx < 0 || idx >= static_cast<int32_t>(subList.size()) ? nullptr : &subList[static_cast<std::size_t>(idx)];
    }
};

struct ItemPrice {
    int32_t num = 0;  // items in the offer
    int32_t gem = 0;  // gems for the offer
};

struct ItemConfig {
    int32_t id = 0;
    std::string name;
    std::string desc;
    int32_t price = 0;  // gems per item of the first offer
    std::vector<ItemPrice> priceList;
    int32_t getPrice() const { return price; }
};

struct VsLevelConfig {
    int32_t levelLimit = 0;  // day campaign level the stake level asks for
    int32_t price = 0;       // stake in coins
    std::string name;
    int32_t env = 0;  // court id
    // Reads one VsLevelsData row.
    void load(const nlohmann::ordered_json& node);
};

struct RewardItemConfig {
    RewardItemConfig() = default;
    RewardItemConfig(MoneyType t, int32_t item, int32_t n) : type(t), itemId(item), num(n) {}
    MoneyType type = MoneyType::NONE;
    int32_t itemId = 0;
    int32_t num = 1;
    static RewardItemConfig createGem(int32_t num) { return {MoneyType::GEM, 0, num}; }
    static RewardItemConfig createItem(int32_t itemId, int32_t num) { return {MoneyType::ITEM, itemId, num}; }
    static void Reflect(engine::ClassBuilder<RewardItemConfig>& c) {
        c.field("type", &RewardItemConfig::type).field("itemId", &RewardItemConfig::itemId).field("num", &RewardItemConfig::num);
    }
};

struct RewardConfig {
    std::vector<RewardItemConfig> rewardItems;
    static void Reflect(engine::ClassBuilder<RewardConfig>& c) { c.field("rewardItems", &RewardConfig::rewardItems); }
};

// A single mode's star thresholds (assigned in the scene).
struct SingleScoreConfig {
    int32_t levelCode = 0;
    std::vector<int32_t> scores;  // thresholds of 1, 2, 3 ... stars, ascending
    static void Reflect(engine::ClassBuilder<SingleScoreConfig>& c) {
        c.field("levelCode", &SingleScoreConfig::levelCode).field("scores", &SingleScoreConfig::scores);
    }
};

}  // namespace swish
