#pragma once
// ControllerVsArcadePlayer: one participant of an arcade match, the local player (uid 0, in the
// scene) or an opponent (made from the participant template by the mode). It takes its ball of
// each round where the mode says, books the ball's goal or miss (ball count, score, combo, the
// bonus ring and the long aim line), keeps its board up to date, plays items against another
// participant and tells the mode when its ball of the round is decided.
//
// Combo: every goal adds trunc(distance / 2) to the running combo value and the combo value to
// the score (so goals from 10 m add 5, 10, 15); a miss clears it and costs a ball; a clean goal
// earns a ball. Bonus ring: 3 clean goals in a row (counted while it is off) grow the ring 0.5 s
// later for one throw. Long aim line: 5 goals counted from the participant's 10th ball on give
// 60 aim dots for one throw; otherwise the dots are clamp(25 - balls / 4, 8, 30).
//
// Items: a played item becomes the target's pending item; when the next round starts it takes
// effect on the target for that round (obstacle, hidden pole, moving board) and ends at the
// round change after.
#include "src/gamevs/controller_vs_player.h"

#include "engine/core/routine.h"

#include <cstdint>
#include <map>
#include <string>

namespace engine {
class GameObject;
}

namespace swish {

class ControllerVsArcade;
class VsPlayerInfoArcade;

class ControllerVsArcadePlayer : public ControllerVsPlayer {
public:
    static constexpr int32_t LONG_AIM_DOTS = 60;
    static constexpr float BONUS_RING_SCALE = 2.0f;
    static constexpr float BONUS_RING_SHIFT_X = 0.65f;  // metres
    static constexpr float BONUS_BALL_SHIFT_X = 2.0f;   // metres further while the ring is big
    static constexpr double BONUS_RING_DELAY = 0.5;     // game seconds

    engine::Ref<ControllerVsArcade> arcadeCtrlr;
    int32_t ballSeqIdx = 0;          // balls given so far
    int32_t currentBallsCount = 0;   // balls left
    int32_t comboGoals_bonusRing = 0;
    bool bonusRingActive = false;
    int32_t bonusRingThrows = 0;
    int32_t comboGoals_bonusAim = 0;
    bool bonusAimActive = false;
    int32_t bonusAimThrows = 0;
    std::map<int64_t, int32_t> usedItemThisRound;  // target uid -> item id
    int32_t beUsedItemNextRound = 0;  // pending item played on this participant
    int32_t beUsedItemThisRound = 0;  // item in effect this round
    engine::Ref<engine::GameObject> ballIcon;    // the board's ball icon (a Transformer)
    engine::Ref<engine::GameObject> itemsNode;   // the participant's item bar (VsItemsNode)
    engine::Ref<engine::GameObject> poleHideEff, itemObstacle;

    int32_t BallsCount() const { return currentBallsCount; }
    int32_t ComboGoals() const { return comboGoals; }
    int32_t BeUsedItemNextRound() const { return beUsedItemNextRound; }
    int32_t BeUsedItemThisRound() const { return beUsedItemThisRound; }
    VsPlayerInfoArcade* board() const;

    void InitWith(const VsPlayerData& playerData);
    void InitMe();
    void ResetData() override;
    void NewRound() { SpawnBall(); }
    void SpawnBall();
    void RoundOutOfTime();
    void AddScore(int32_t dScore) override;
    void UpdateAimDotsNum();
    int32_t NumItemUsed() const;
    bool UseItem(int32_t itemId, int64_t targetUid);
    void BeUsedItem(int32_t itemId) { beUsedItemNextRound = itemId; }
    void NewRoundResetItem();
    float NewRoundUseItem(int32_t roundIdx, float delay);
    engine::GameObject* NewRoundBeUsedItemPre(int32_t roundIdx);
    void NewRoundBeUsedItem(int32_t itemId);
    float SimulateSpawnBall();
    bool SimulateShoot(float dist, engine::GameObject* ball);
    void SimulateOutOfTime() { RoundOutOfTime(); }
    void GameEnd() {}
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    // "uid_<uid>" for an opponent, "" for the local player.
    std::string UidLabel() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<ControllerVsArcadePlayer>& c);

private:
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnBallThrowEvent(int64_t) {}
    void BallDecided(const BallResultData& rData);
    void UpdateBallsCount();
    void CountLongAimThrow();
    void CountBonusRingThrow();
    void SetRing(bool grown);
    engine::Routine StartRoutine2();
    engine::Routine GrowRing();
    engine::Routine ResetRing();
    engine::Routine WaitItem(double seconds);
    engine::Ref<Shooter> subscribed_;
};

}  // namespace swish
