#pragma once
// ControllerPerimeter: the mode controller of the perimeter (9904, "gamePerimeter"). A round is
// 11 spots laid around the basket, walked from one side across the centre spot to the other;
// the player throws from a spot until a goal moves the ball to the next, and a goal from the
// 11th (the money ball) ends the round. Four rows of spots are built in, each further out; from
// the fifth round the last row repeats while a miss costs more balls and, from the sixth, the
// aim error grows. Balls are lives: a miss costs balls, a clean goal wins one back; at most 3
// revives of 4 balls. The mini court shows the round's spots and the progress through them.
// Goals score the running sum of the streak's whole distances (plus the money ball's height).
// Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class DifficultyIncrease;
class GameController;
class MiniCourt;
class Shooter;
class SubBallsCount;
class Transformer;
struct BallResultData;

class ControllerPerimeter : public engine::Component {
public:
    static constexpr const char* HELP_TAG = "perimeter";  // "perimeterHideHelp"
    static constexpr int32_t MAX_REVIVE = 3;
    static constexpr int32_t REVIVE_BALLS = 4;
    static constexpr int32_t SHOOT_ID = 2;
    static constexpr float BALL_Y = 1.2f;  // m
    static constexpr float SPAWN_AFTER_BANNER_SECONDS = 1, BANNER_SECONDS = 2, NEXT_SPOT_SECONDS = 1;  // game time
    static constexpr float AIM_STEP = 0.2f;  // aim error factor added per round from the sixth
    // Spots 1 to 6 of each built-in row as (x, z) pairs, metres; spots 7 to 11 mirror 5 to 1.
    static constexpr std::array<std::array<float, 12>, 4> positions{{
        {1, 2, 2, 2, 3, 2, 4, 2, 5, 2, 5, 0},
        {1, 3.5f, 2.2f, 3.3f, 3.3f, 2.9f, 4.4f, 2.4f, 5.4f, 1.8f, 5.7f, 0},
        {1, 5, 2.4f, 4.6f, 3.9f, 4.1f, 5.2f, 3.4f, 6, 2.4f, 6.4f, 0},
        {1, 6.5f, 2.6f, 5.5f, 4.2f, 5.1f, 5.6f, 4.3f, 6.6f, 3.2f, 7.1f, 0},
    }};

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<engine::GameObject> roundPanel;  // the round banner (animator triggers "enter", "exit")
    engine::Ref<engine::Text> roundPanelTxt, roundTxt;
    engine::Ref<MiniCourt> miniCourt;
    engine::Ref<engine::Text> ballsCountTxt, scoreTxt, bestScoreTxt, plusScoreTxt, plusBallTxt, plusDotsTxt;
    engine::Ref<engine::Image> superBallIcon;
    engine::Ref<engine::GameObject> superBallEffect;
    engine::Ref<Transformer> ballIcon;          // optional
    engine::Ref<SubBallsCount> subBallCount;    // optional
    engine::Ref<DifficultyIncrease> difficultyIncHint;

    // ---- tuning ----
    int32_t startBallsCount = 10;
    int32_t bonusRingClearCombo = 3;
    int32_t bonusRingThrowsLimit = 3;
    int32_t bonusAimCombo = 5;
    int32_t bonusAimThrowsLimit = 3;
    int32_t _numPositionsPerRound = 11;
    int32_t numSubBallCount = 1;  // balls lost per miss
    int32_t rateMinScore = 500;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    engine::Vector3 originRingPos;
    int32_t numRoundsBuiltIn = static_cast<int32_t>(positions.size());
    int32_t _round = 0;    // from 0
    int32_t _ballIdx = 0;  // the spot within the round, from 0
    int32_t currentBallsCount = 0;
    int32_t score = 0, comboScore = 0, comboGoals = 0;
    BonusRing bonusRing;
    AimBonus bonusAim;
    bool bonusSuperBallActive = false;  // never activated in this mode
    float superBallProgress = 0;
    ScoreRecord record;
    ReviveOffer revive{{"ControllerPerimeter", "perimeter", MAX_REVIVE}};

    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain(bool on);
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();

    // The (x, z) of a spot of a round (both from 0); rounds past the table use its last row.
    engine::Vector2 ballPos(int32_t round, int32_t ballIdx) const;
    void NextRound();
    void SpawnBall();
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnThrowBall(int64_t uid);
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void BallCompleted(bool goal) { StartRoutine(_BallCompleted(goal)); }
    void AddScore(int32_t dScore);
    void UpdateBallsCount();
    void HitNewRecord();
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);
    void ResetData();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerPerimeter>& c);

private:
    engine::Routine NewRound(int32_t round);
    engine::Routine _BallCompleted(bool goal);
    void PlaceBall();
    void Subscribe(bool on);
    bool Ended() const;
    engine::Ref<GameController> gc_;
    engine::RoutineHandle roundRoutine_{};
};

}  // namespace swish
