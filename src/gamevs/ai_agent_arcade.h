#pragma once
// AIAgentArcarde: an arcade opponent's emojis and items (its throws are VsAgentShooter's). It
// hears the arcade mode's events: at the start and after every decided ball it may show an
// emoji in the opponent's bubble, and at each of its own throws it may play an item against
// the local player, less eagerly the more even the match (see winChance). How eager it is
// comes from the record's powers: p = power^0.7 x 0.01 (100 -> 0.25, 500 -> 0.78).
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <map>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class ControllerVsArcade;
class ControllerVsArcadePlayer;
struct BallResultData;
struct RandConfInt;
struct VsPlayerData;

class AIAgentArcarde : public engine::Component {
public:
    static constexpr float GOOD_GOAL_DISTANCE = 15;  // metres

    engine::Ref<ControllerVsArcadePlayer> me;
    int64_t _uid = 0;
    float emojiPower = 0;
    float itemPower = 0;
    bool emojiSwitch = true;
    bool itemSwitch = true;
    engine::Ref<engine::GameObject> emojiDialog;
    std::map<int32_t, int32_t> usedItems;  // item id -> times played by this agent
    float noEmojiPoint = 0;

    static float Power(int32_t recordPower);
    void InitWithData(const VsPlayerData& playerData);
    void SetEmojiSwitch(bool on) { emojiSwitch = on; }
    void SetItemSwitch(bool on) { itemSwitch = on; }

    void aiAgentEventGameBegin();
    void aiAgentEventShootThrown(int64_t uid);
    void aiAgentEventShootResult(int64_t uid, BallResultData data);
    void aiAgentEventOpponentShootResult(int64_t uid, BallResultData data);
    void aiAgentEventWin();
    void aiAgentEventFail();
    bool hasWon() const;
    bool hasLost() const;
    // The chance, 0 to 100, that this opponent wins against the local player.
    float winChance() const;
    void showEmoji(int32_t emojiId, float delay);
    bool UseItem(int32_t itemId, int64_t targetUid, bool force, bool power);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::ClassBuilder<AIAgentArcarde>& c);

private:
    void React(const std::vector<RandConfInt>& table, float delay);
    engine::Routine ShowLater(int32_t emojiId, float seconds);
    ControllerVsArcade* Mode() const;
    ControllerVsArcadePlayer* Local() const;
    void TakeParticipant();
    engine::Ref<ControllerVsArcade> listened_;
};

}  // namespace swish
