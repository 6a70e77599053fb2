#pragma once
// ControllerVsPerimeterPlayer: one participant of a perimeter match, the local player (uid 0, in
// the scene) or an opponent (made from the participant template, figure included). Its site index
// is its score: a goal clears the site and moves it on. On turn it holds balls (one at the start
// of each turn, one more per clean goal, one less per miss); it places its thrower's ball at the
// mode's site, hears the ball's goal or fail, tells the mode, and keeps its board current: the
// balls text, a bonus-ball icon per ball in hand, the mini court of the sites, the combo.
//
// Bonuses: clean goals in a row (bonusRingClearCombo) grow the ring to 1.28 and move it 0.18 m
// for bonusRingThrowsLimit throws, the ball placed 2 m further out meanwhile; goals in a row from
// site bonusAimMinShootNum on (bonusAimCombo) give the 60-dot aim line for bonusAimThrowsLimit
// throws. Aim dots otherwise: clamp(site's scaled dots - stake level, 8, 30), truncated.
//
// The local player's clean goals are counted by the match controller's own goal handler
// (clearBallNum); this participant does not count them again.
#include "src/gamevs/controller_vs_player.h"

#include "engine/core/math/math.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace swish {

class ControllerVsPerimeter;
class VsPlayerInfoPerimeter;

class ControllerVsPerimeterPlayer : public ControllerVsPlayer {
public:
    static constexpr int32_t LONG_AIM_DOTS = 60;
    static constexpr int32_t AIM_DOTS_MIN = 8, AIM_DOTS_MAX = 30;
    static constexpr float BONUS_RING_SCALE = 1.28f;
    static constexpr float BONUS_RING_SHIFT_X = 0.18f;  // metres
    static constexpr float BONUS_BALL_SHIFT_X = 2.0f;   // metres further while the ring is big
    static constexpr double BONUS_RING_DELAY = 0.5;     // game seconds
    static constexpr double BONUS_BALL_SHOW_DELAY = 1.2;  // real seconds, the picture's flight
    static constexpr float COURT_TURN_SCALE = 2, COURT_TWEEN_SECONDS = 0.5f;

    engine::Ref<ControllerVsPerimeter> perimeterCtrlr;
    int32_t currentBallsCount = 0;
    int32_t comboGoals_bonusRing = 0;
    bool bonusRingActive = false;
    int32_t bonusRingThrows = 0;
    int32_t comboGoals_bonusAim = 0;
    bool bonusAimActive = false;
    int32_t bonusAimThrows = 0;

    int32_t BallsCount() const { return currentBallsCount; }
    // Cleared every site / at the last site.
    bool hasFinished() const;
    bool isTheLastBall() const;
    VsPlayerInfoPerimeter* board() const;

    void InitMe();
    void InitWith(const VsPlayerData& playerData);
    void ResetData() override;
    void InitTurn();
    void EndTurn();
    void SpawnBall();
    void RoundOutOfTime();
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void AddScore(int32_t dScore) override;
    void UpdateBallsCount();
    void UpdateAimDotsNum();
    // "uid_<uid>" for an opponent, "" for the local player.
    std::string UidLabel() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    static void Reflect(engine::ClassBuilder<ControllerVsPerimeterPlayer>& c);

private:
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void CountLongAimThrow();
    void CountBonusRingThrow();
    void CountLongAimGoal();
    void CountCleanGoal();
    void BallDecided(const BallResultData& rData, bool goal);
    void MarkCourt(int32_t siteIdx);
    void TweenCourt(float scale);
    engine::Routine GrowRing();
    engine::Routine ResetRing();
    engine::Routine FlyBonusBall();
    engine::Ref<Shooter> subscribed_;
    std::optional<engine::Color> ballsTextColor_;  // the template's colour, back above 0 balls
};

}  // namespace swish
