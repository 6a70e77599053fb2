#pragma once
// ControllerVsTimeAttackPlayer: one participant of a time-attack match (the local player in the
// scene, or an opponent from the participant template). It walks the mode's sites, three balls
// each: on a new site it sets up a rack of two balls of its own look and the money ball (999)
// beside the site and places its figure there; the rack goes when the money ball is thrown.
//
// Points: every goal adds trunc(distance / 2) to the streak value and the streak value to the
// score, a clean goal one point more; a miss clears the streak (goals from 6 m: 3, 6, 9 ...).
// With the mode's bonusRingClearCombo above 0, that many clean goals in a row grow the ring
// (x1.28, +0.18 m) 0.5 s after the last of them, until bonusRingThrowsLimit balls have been
// resolved with it.
#include "src/gamevs/controller_vs_rack_player.h"

#include "engine/core/routine.h"

#include <cstdint>

namespace swish {

class BallHolder;
class ControllerVsTimeAttack;

class ControllerVsTimeAttackPlayer : public ControllerVsRackPlayer {
public:
    static constexpr float BONUS_RING_SCALE = 1.28f;
    static constexpr float BONUS_RING_SHIFT_X = 0.18f;  // metres
    static constexpr double BONUS_RING_DELAY = 0.5;     // game seconds
    static constexpr float BOARD_SPACING = 100;         // UI units between opponents' boards

    engine::Ref<BallHolder> currentBallRack;
    bool bonusRingActive = false;
    int32_t comboGoals_bonusRing = 0;
    int32_t bonusRingThrows = 0;

    ControllerVsTimeAttackPlayer() { spawnCdAfterThrow = AFTER_BALL_SECONDS; }

    ControllerVsTimeAttack* timeAttackCtrlr() const;
    void InitOtherPlayerWith(const VsPlayerData& playerData) override;
    bool NextBall() override;
    void NewSite();
    bool isLastBallInRack() const { return _idxInSite > 1; }
    static bool isLastBallInRack(int32_t idxInSite) { return idxInSite > 1; }

    static void Reflect(engine::ClassBuilder<ControllerVsTimeAttackPlayer>& c);

    // The ball's goal and fail (its events).
    void Goal(BallResultData rData) override;
    void Fail(BallResultData rData) override;

protected:
    const char* LogName() const override { return "ControllerVsTimeAttackPlayer"; }
    engine::GameObject* TakeRackBall() override;
    void OnBallTaken() override;
    bool IsLastOfRack() const override { return isLastBallInRack(); }
    void OnThrown() override;
    bool IsMoneyBall(const BallResultData& rData) const override;
    void BeforeBallCompleted(const BallResultData& rData) override;

private:
    void CountRingBall();
    engine::Routine GrowRing();
    engine::Routine ResetRing();
};

}  // namespace swish
