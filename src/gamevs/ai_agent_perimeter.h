#pragma once
// AIAgentPerimeter: a perimeter opponent's emojis (its throws are VsAgentShooter's). It hears the
// perimeter mode's events: at the start of play, and after every decided ball (OnShootResult),
// it may show an emoji in the opponent's bubble as a human opponent might: after its own miss or
// a good goal, when it is winning or losing, and after another player's goal that matters (a
// clean one, or a lead with fewer than 3 sites left, or a lead above 5 sites).
//
// Each occasion is a weighted draw over emoji ids (0 = none) whose silent weight falls by the
// whole part of noEmojiPoint; the emoji then shows with the record's emoji power (AgentEmoji).
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class ControllerVsPerimeter;
class ControllerVsPerimeterPlayer;
struct BallResultData;
struct RandConfInt;
struct VsPlayerData;

class AIAgentPerimeter : public engine::Component {
public:
    static constexpr float GOOD_GOAL_DISTANCE = 15;  // metres
    static constexpr int32_t FEW_SITES_LEFT = 3;
    static constexpr int32_t BIG_LEAD = 5;           // sites
    static constexpr float BEGIN_DELAY = 1.0f, REACT_DELAY = 1.5f;  // seconds of game time

    engine::Ref<ControllerVsPerimeter> ctrl;
    engine::Ref<ControllerVsPerimeterPlayer> me;
    int64_t _uid = 0;
    float emojiPower = 0;
    engine::Ref<engine::GameObject> emojiDialog;
    float noEmojiPoint = 0;

    void InitWithData(const VsPlayerData& playerData);
    void showEmoji(int32_t emojiId, float delay);

    void aiAgentEventGameBegin();
    void aiAgentEventShootResult(int64_t uid, BallResultData result);
    void aiAgentEventOpponentShootResult(int64_t uid, BallResultData result);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<AIAgentPerimeter>& c);

private:
    void Draw(const std::vector<RandConfInt>& table, float delay);
    int32_t N() const { return static_cast<int32_t>(noEmojiPoint); }
    ControllerVsPerimeterPlayer* Local() const;
    engine::Routine ShowLater(int32_t emojiId, float seconds);
};

}  // namespace swish
