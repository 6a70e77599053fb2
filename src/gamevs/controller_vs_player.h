#pragma once
// ControllerVsPlayer: the base of every participant of a versus match, the local player (uid 0)
// and each opponent, whose throws its AI shooting agent makes on the device. A participant owns
// its thrower at its own pole, its figure, its player board, its score and statistics. The
// thrower finds its figure through the match controller (getVsPlayer(uid)->player) and the AI
// agent drives `shooter` and `player`, so every mode's participant must keep both pointing at
// its own thrower and figure.
#include "src/gamevs/vs_player_data.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/scene/resources.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace engine {
class GameObject;
}

namespace swish {

class BallHolder;
class BasketballPlayer;
class Shooter;
class VsAgentShooter;
class VsScoreBlock;
struct BallResultData;

class ControllerVsPlayer : public engine::Component {
public:
    static constexpr float RingPosX = 2.0f;

    int64_t uid = 0;               // 0 for the local player
    int32_t playerIdx = 0;         // 0 the local player, then 1, 2 ... in opponent-list order
    engine::Ref<Shooter> shooter;
    engine::Vector3 originRingPos; // the ring's local position at the start
    int32_t _siteIdx = 0;
    int32_t _ballIdx = -1;
    int32_t _idxInSite = -1;
    bool quited = false;
    bool ballThrown = false;
    bool isBallCompleted = false;
    int32_t score = 0;
    int32_t comboScore = 0, comboGoals = 0, comboClearGoals = 0;
    std::map<int32_t, int32_t> boosters;
    int32_t numShoot = 0, numGoal = 0, numClear = 0, streak = 0, maxStreak = 0;
    int32_t numMoneyBall = 0, numAirBall = 0, numRemain = 0, numComplete = 0;
    engine::Ref<BasketballPlayer> player;
    engine::Ref<engine::GameObject> infoUi;       // the player board
    engine::Ref<VsScoreBlock> scoreBlock;
    std::shared_ptr<engine::Template> infoUiPrefab;  // board template
    std::shared_ptr<engine::Template> agentPrefab;   // AI agent template
    bool debugAim = false;
    engine::Ref<VsAgentShooter> agent;
    std::vector<int32_t> ballIds;

    int32_t BallSeqIdx() const { return _ballIdx; }
    bool Quited() const { return quited; }
    int32_t Score() const { return score; }
    const VsPlayerData* PlayerData() const { return playerData_ ? &*playerData_ : nullptr; }

    // ---- operations a mode's participant may replace ----
    virtual void InitOtherPlayerWith(const VsPlayerData& playerData);
    virtual void ResetData();
    virtual void OnBallThrow(int64_t uid);
    virtual void BallCompleted(BallResultData rData, bool goal);
    virtual void AddScore(int32_t dScore);
    virtual void UseBooster(int32_t bId);

    bool isMe() const { return uid == 0; }
    bool isAllBallCompleted() const { return numComplete >= numShoot; }
    int32_t getBallId() const;
    int32_t getBallIdxById(int32_t ballId) const;
    void CreateBasketballPlayer(const VsPlayerData* playerData);
    BallHolder* CreateRack(float x, float y, float z, const std::vector<int32_t>& rackBallIds);

    void Awake() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<ControllerVsPlayer>& c);

protected:
    // Makes the AI shooting agent for this participant from agentPrefab (none when the template
    // is missing or the power is negative).
    VsAgentShooter* MakeAgent(int32_t winingPower);
    void KeepPlayerData(const VsPlayerData& data) { playerData_ = data; }
    // The bonus ring's look: grown (scaled on every axis and moved shiftX metres along local x
    // from originRingPos) or back at the start; hidden and shown again around the change.
    void SetRingLook(bool grown, float scale, float shiftX);
    // A ball result for the thrower's current ball (or one without a ball); otherwise logs
    // "<cls>.<what> not right ball <id> current <id>" and is false.
    bool IsCurrentBall(const BallResultData& rData, const char* cls, const char* what) const;

private:
    std::optional<VsPlayerData> playerData_;
};

}  // namespace swish
