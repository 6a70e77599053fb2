/*
 * Fills the campaign's chapter and level objects from parsed JSON rows. A level row reads its own
 * fields, then hands its pass target and its bonus entries to LevelTargetConfig::Load, with a
 * `where` text that lets an error name its place. LevelConfig::Load adds to limits and
 * bonusTargets without emptying them, so it expects a newly made object.
 */
#include "src/config/level_config.h"

#include "engine/scene/resources.h"

namespace swish {

using namespace json_read;

void LevelTargetConfig::Load(const Json& array, const std::string& where) {
    const Json& arr = AsArray(array, where);
    targetId = 0;
    targetNum = 0;
    collects.reset();
    // The sign of the first element picks the form: [1, 5] sets targetId 1 and targetNum 5, while
    // [-1, [51, 3]] leaves both at 0 and collects {51: 3}. An absent or empty array reads as 0
    // here and becomes the plain target 0, 0.
    if (ToInt(At(arr, 0)) >= 0) {
        targetId = ToInt(At(arr, 0));
        targetNum = ToInt(At(arr, 1));
        return;
    }
    collects.emplace();
    for (std::size_t i = 1; i < arr.size(); ++i) {
        const Json& pair = arr[i];
        if (!pair.is_array() || pair.size() != 2)
            throw ConfigError(where + "[" + std::to_string(i) + "]: a collect entry is [collectId, count], got " +
                              pair.dump());
        (*collects)[ToInt(pair[0])] = ToInt(pair[1]);
    }
}

void LevelConfig::Load(const Json& node, const std::string& where) {
    level = Int(node, "id");
    chapter = Int(node, "chapter");
    weatherId = Int(node, "weather");
    poleId = Int(node, "pole") / 10;  // integer division truncates toward zero
    const Json& limit = Array(node, "limit", where);
    // Kinds and values alternate in one flat list; the i + 1 bound leaves out a last kind that has
    // no value.
    for (std::size_t i = 0; i + 1 < limit.size(); i += 2)
        limits[static_cast<LevelLimitType>(ToInt(limit[i]))] = ToInt(limit[i + 1]);
    target.Load(Get(node, "target"), where + " \"target\"");
    const Json& bonus = Array(node, "bonus", where);
    for (std::size_t i = 0; i < bonus.size(); ++i) {
        LevelTargetConfig t;
        t.Load(bonus[i], where + " \"bonus\"[" + std::to_string(i) + "]");
        bonusTargets.push_back(std::move(t));
    }
    playMode = static_cast<LevelPlayMode>(IntOr(node, "type", static_cast<int32_t>(LevelPlayMode::SHOOT)));
    hard = IntOr(node, "hard", 0);
    isGoalToProceed = false;
    isCollectToProceed = true;
}

std::string LevelConfig::getTargetIconPath(int32_t code) {
    return isTargetCodeBalls(code) ? "ball/" + std::to_string(code) : "Sprites/collects/" + std::to_string(code);
}

std::shared_ptr<engine::Asset> LevelConfig::getTargetIcon(int32_t code) {
    return engine::Resources::LoadKind("sprite", getTargetIconPath(code));
}

void ChapterConfig::Load(const Json& node) {
    chapter = Int(node, "id");
    name = TextOrEmpty(node, "name");
    continent = TextOrEmpty(node, "continent");
    envId = Int(node, "env");
}

void ChapterConfig::AddLevel(std::shared_ptr<LevelConfig> level) {
    // The number has to be read before the pointer is moved into the list.
    if (level->level > maxLevel) maxLevel = level->level;
    levels.push_back(std::move(level));
}

}  // namespace swish
