#pragma once
// Campaign rows of Config/LevelsData: chapters (cities on the globe) holding numbered levels.
// Level n is played by day as levelCode n and by night as 1000 + n, from one row and one layout.
#include "src/config/enums.h"
#include "src/config/json_read.h"

#include "engine/core/value.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace swish {

// A pass condition or bonus target: plain [id, num] or collect form [marker<0, [id, n], ...].
struct LevelTargetConfig {
    int32_t targetId = 0;
    int32_t targetNum = 0;
    std::optional<std::map<int32_t, int32_t>> collects;  // collect id -> count; collect form only

    // Throws ConfigError for a collect element that is not a two-element array.
    void Load(const Json& array, const std::string& where = "target");
    bool isCollect() const { return collects.has_value(); }
    // Judged against the running game of the single-player scene controller: a collect target
    // gives true, SCORE / COMBO / CLEAR compare the game's score, longest combo, clean goals;
    // other ids (and no running game) give false.
    bool isAchieved() const;  // reads the running game: defined with the levels (src/levels)
};

class LevelConfig {
public:
    static constexpr int32_t LEVEL_TARGET_SCORE = 0;
    static constexpr int32_t LEVEL_TARGET_GOAL = 1;
    static constexpr int32_t LEVEL_TARGET_GEM = 51;
    static constexpr int32_t LEVEL_TARGET_COMBO = 101;
    static constexpr int32_t LEVEL_TARGET_CLEAR = 102;
    static constexpr int32_t LEVEL_TARGET_AIR = 106;
    static constexpr int32_t LEVEL_TARGET_BRICK = 107;
    static constexpr int32_t REMAIDER = 1000;  // night offset of level codes

    int32_t level = 0;
    int32_t chapter = 0;  // 1-based
    std::map<LevelLimitType, int32_t> limits;  // seconds for TIME, counts for the others
    LevelTargetConfig target;
    std::vector<LevelTargetConfig> bonusTargets;  // each achieved one adds a star
    bool isGoalToProceed = false;    // the campaign may overwrite both from the layout
    bool isCollectToProceed = true;
    int32_t weatherId = 0;
    int32_t poleId = 0;
    LevelPlayMode playMode = LevelPlayMode::SHOOT;
    int32_t hard = 0;  // > 0: shown as hard

    void Load(const Json& node, const std::string& where = "level");

    bool isLimitSite() const { return limits.count(LevelLimitType::SITE) != 0; }
    bool isLimitTime() const { return limits.count(LevelLimitType::TIME) != 0; }
    bool isLimitMiss() const { return limits.count(LevelLimitType::MISS) != 0; }
    bool isLimitShoot() const { return limits.count(LevelLimitType::SHOOT) != 0; }
    int32_t getLimitSite() const { return LimitOr(LevelLimitType::SITE); }
    int32_t getLimitTime() const { return LimitOr(LevelLimitType::TIME); }
    int32_t getLimitMiss() const { return LimitOr(LevelLimitType::MISS); }

    static bool isTargetCodeBalls(int32_t code) { return code <= 50; }
    static bool isTargetCodeCollects(int32_t code) { return code > 50; }
    // "ball/" + code for ball kinds, else "Sprites/collects/" + code.
    static std::string getTargetIconPath(int32_t code);
    // The sprite at getTargetIconPath (null when the resource is missing).
    static std::shared_ptr<engine::Asset> getTargetIcon(int32_t code);
    static StageDayMode dayMode(int32_t code) { return code <= 1000 ? StageDayMode::DAY : StageDayMode::NIGHT; }

private:
    int32_t LimitOr(LevelLimitType t) const {
        auto it = limits.find(t);
        return it == limits.end() ? -1 : it->second;
    }
};

class ChapterConfig {
public:
    int32_t chapter = 0;
    std::string name;  // city name
    std::string continent;
    int32_t envId = 0;  // court of every level of the chapter
    std::vector<std::shared_ptr<LevelConfig>> levels;
    int32_t maxLevel = 0;  // highest level number added

    void Load(const Json& node);
    void AddLevel(std::shared_ptr<LevelConfig> level);
    const std::vector<std::shared_ptr<LevelConfig>>& Levels() const { return levels; }
    int32_t MaxLevel() const { return maxLevel; }
};

}  // namespace swish
