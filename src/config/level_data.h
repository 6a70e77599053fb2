#pragma once
// A level layout (text asset "Config/levels/<n>"): the shooting positions and their balls,
// reusable ball sets, court collectables and a few level-wide switches. The reader owns the
// LevelData and everything in it for the life of its scene.
#include "src/config/enums.h"
#include "src/config/json_read.h"

#include "engine/core/math/math.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace swish {

struct LevelDataBallCollect {
    int32_t id = 0;   // collectable id
    float y = 0;      // height
    float dist = 0;   // 0 at the shooting position, 1 at the ring
    void LoadFromJson(const Json& node);
};

struct LevelDataObstacle {
    std::string name;  // obstacle template name
    int32_t offsetType = 0;
    engine::Vector3 offset{0, 0, 0};  // x, y from "offset", z 0
    float speed = 0;                  // "spd"
    void LoadFromJson(const Json& node);
};

struct LevelDataBall {
    int32_t ballId = 0;
    int32_t motionId = 0;  // dunk motion on dunk levels
    int32_t score = 1;
    int32_t numDots = 5;
    bool hasHint = true;
    std::vector<LevelDataBallCollect> collects;
    std::vector<LevelDataObstacle> obstacles;
    void loadFromJson(const Json& node);
};

struct LevelData;

struct LevelDataPos {
    std::vector<LevelDataBall> balls;  // each position holds its own copy of a named set
    engine::Vector3 pos{0, 3, 0};      // (x, 3, z)
    // A "balls" number (absent: 0) names a set of levelData; a missing set throws ConfigError.
    void loadFromJson(const Json& node, const LevelData& levelData);
};

struct LevelDataCollect {
    int32_t prefabId = 0;  // template "level_collect_" + id
    engine::Vector3 pos{0, 0, 0};
    int32_t score = 1;
    void loadFromJson(const Json& node);
};

struct LevelData {
    int32_t level = 0;  // not filled from the layout
    LevelPlayMode playMode = LevelPlayMode::SHOOT;
    std::vector<LevelDataPos> positions;
    std::vector<LevelDataCollect> collects;
    bool hasHint = true;
    bool isSwing = false;
    ShootCamPosType shootCamType = ShootCamPosType::MIDDLE;
    std::map<int32_t, std::vector<LevelDataBall>> ballsSets;
    // Campaign switches beside the shared ones: the moving-pole set ("mobile", 0 when absent)
    // and the two proceed rules, absent when the layout leaves them to the level's row.
    int32_t mobile = 0;
    std::optional<bool> goalToProceed, collectToProceed;

    // Fills the layout from the parsed root; throws ConfigError for a set name that is not a
    // decimal number, a position naming a missing set, or a value that cannot be an array.
    void LoadFrom(const Json& root);
    // The set's balls, or null.
    const std::vector<LevelDataBall>* getBallsSet(int32_t id) const;

    // Loads and parses "Config/levels/<number>"; false (and an error log) when it is missing
    // or malformed.
    static bool LoadLevel(int32_t number, LevelData& out);
    static std::string ResourcePath(int32_t number) { return "Config/levels/" + std::to_string(number); }
};

}  // namespace swish
