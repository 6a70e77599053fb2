#pragma once
// The player's profile widgets:
// - PlayerInfoNode: shows the stored nickname when it starts.
// - PlayerLevelNode: shows the stored level when it starts and on "Broadcast_LevelUp" (the
//   final stored level, not an animated one).
// - ExpBar: an experience bar that animates from the stored experience towards a target set by
//   AddExp, one hundredth of the shown level's span per frame (about 100 frames a level, whatever
//   its size), levelling up on the way and broadcasting "Broadcast_LevelUp" into `levelNode` at
//   each level. It never moves backwards. Level L spans level2Exp(L - 1) up to level2Exp(L).
// Main thread only.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class PlayerInfoNode : public engine::Component {
public:
    engine::Ref<engine::Text> playerName, playerNumber, teamName;  // only playerName is written

    void Start() override;
    static void Reflect(engine::ClassBuilder<PlayerInfoNode>& c);
};

class PlayerLevelNode : public engine::Component {
public:
    static constexpr const char* LEVEL_UP = "Broadcast_LevelUp";

    engine::Ref<engine::Text> levelText;

    void Start() override;
    void Broadcast_LevelUp();
    static void Reflect(engine::ClassBuilder<PlayerLevelNode>& c);

private:
    void Refresh();
};

class ExpBar : public engine::Component {
public:
    engine::Ref<engine::Image> fillImage;      // its fill amount is the bar
    engine::Ref<engine::GameObject> levelNode;  // receives "Broadcast_LevelUp" (may be absent)
    float curExp = 0;     // shown experience
    float targetExp = 0;  // experience to reach
    float expStep = 0;    // experience added per frame
    int32_t curLevel = 0;     // shown level
    int32_t targetLevel = 0;  // level to reach
    engine::Ref<engine::Text> progText;  // "shown within the level/level span" (may be absent)
    int64_t expFloor = 0;  // experience at the start of the shown level
    int64_t expCeil = 0;   // experience at the start of the next level

    // Takes the stored experience and level as the new target.
    void AddExp();
    // Adds experience to the profile, then AddExp (a developer aid the scene may bind).
    void TestAddExp(int32_t addExp);

    void Start() override;
    void Update() override;
    static void Reflect(engine::ClassBuilder<ExpBar>& c);

private:
    // expFloor, expCeil and expStep for curLevel.
    void SpanLevel();
    void Advance();
    void LevelUp();
    void ShowFill(float fill);
    void RefreshText();
};

}  // namespace swish
