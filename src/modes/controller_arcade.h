#pragma once
// ControllerArcade: the mode controller of the arcade (9901, "gameArcade") and the moving basket
// (9911, "gameMobile", isMobile), and the reference of every mode controller.
//
// A game starts with 10 balls; three balls are thrown from each position, drawn at random from a
// spawn box that widens with the experience level; the third ball of a position is the money
// ball (its goal adds its height). A goal scores the whole streak so far (the sum of the whole
// distances of the streak's goals); a miss costs `difficultyLevel` balls (one more for each of the
// scene's `difficultyScores` reached) and starts the streak again; a clean goal gives a ball back.
// When the balls run out the revive offer opens (at most 3 revives of 4 balls, 20 gems or a
// rewarded advertisement); the fourth time, or on giving up, the game ends. In the moving basket
// the pole moves forward and back on odd positions and up and down on even ones.
//
// It hears the class-wide goal and miss of every ball (before the scene controller's own per-ball
// work), the thrower's add-ball and throw events and the pole replacement. Timed steps: the next
// ball on real time (1500 ms after a position's last ball), the bonus ring on game time.
// "ChooseStart" may come before this component's Start (a hidden help starts play inside the
// scene controller's Start): the first-frame set-up runs on whichever comes first.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class BoxCollider;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class DifficultyIncrease;
class GameController;
class Shooter;
class SubBallsCount;
class Transformer;
struct BallResultData;

class ControllerArcade : public engine::Component {
public:
    static constexpr int32_t MAX_REVIVE = 3;
    static constexpr int32_t REVIVE_BALLS = 4;
    static constexpr int32_t SHOOT_ID = 2;  // the figure's shooting animation
    static constexpr int32_t LAST_BALL_DELAY_MS = 1500;  // real time after a position's last ball
    static constexpr int32_t MONEY_BALL_ID = 999;
    static constexpr int32_t GUIDE_BELOW_BEST = 50;  // the tutorial hand shows below this best
    static constexpr float NEAR_EDGE = 1.70f, NEAR_EDGE_BONUS_RING = 1.93f, MOBILE_SHIFT = 0.33f;  // m
    static constexpr float SPAWN_Y = 1.33f;  // m

    // ---- tuning (scene values; these defaults are the arcade's) ----
    int32_t startBallsCount = 10;
    int32_t NumBallEachPos = 3;
    int32_t xpScoreStep = 100;             // points per experience level
    std::vector<int32_t> difficultyScores;  // ascending thresholds raising the balls lost per miss
    int32_t bonusRingClearCombo = 0;       // clean goals in a row that enlarge the ring; 0: never
    int32_t bonusRingThrowsLimit = 3;
    int32_t bonusAimCombo = 5;             // counted goals in a row that start the aim bonus; 0: never
    int32_t bonusAimMinXpLevel = 5;        // goals count for it only above this level
    int32_t bonusAimThrowsLimit = 3;
    int32_t rateMinScore = 2500;
    int32_t roundNum = 1;                  // the current position, from 1
    int32_t difficultyLevel = 1;           // balls lost per miss
    bool isMobile = false;                 // the moving basket

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<engine::Text> ballsCountTxt, scoreTxt, bestScoreTxt, plusScoreTxt, plusBallTxt, plusDotsTxt;
    engine::Ref<engine::Image> superBallIcon;          // its fill shows the super-ball gauge
    engine::Ref<engine::GameObject> superBallEffect;
    engine::Ref<Transformer> ballIcon;                 // optional balls-left icon
    engine::Ref<SubBallsCount> subBallCount;           // optional lost-balls label
    engine::Ref<engine::BoxCollider> spawnCollider;    // the spawn box
    engine::Ref<DifficultyIncrease> difficultyIncHint;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    engine::Vector3 originRingPos;  // the ring's local position at the start: the bonus ring's base
    int32_t currentBallsCount = 0;
    int32_t posBallIdx = 0;         // ball at the position, 0 .. NumBallEachPos - 1
    int32_t score = 0;
    int32_t comboScore = 0;         // points of the current streak
    BonusRing bonusRing;            // comboGoals_bonusRing, bonusRingActive, bonusRingThrows
    AimBonus bonusAim;              // comboGoals_bonusAim, bonusAimActive, bonusAimThrows
    bool bonusSuperBallActive = false;
    float superBallProgress = 0;
    int32_t xpLevel = 1;
    bool basketMove = false;        // the pole's motion has started for the ball in hand
    ScoreRecord record;             // lastRecord and the record label
    ReviveOffer revive{{"ControllerArcade", "arcade", MAX_REVIVE}};

    // The mode's tag: "free" for 9905, "mobile" for 9911, else "arcade".
    std::string modeName() const;

    // ---- scene messages and bindings ----
    void ShowStartPanel();
    void toggleNoShowAgain(bool);
    void HideStartPanel();
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();

    // ---- the ball cycle ----
    void SpawnBall();
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnThrowBall(int64_t uid);
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void AddScore(int32_t dScore);
    void HitNewRecord();
    void UpdateBallsCount();
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);
    void OnPoleReplace();
    void UpdateSpawnCollider();
    engine::Vector3 GetRandomPosInCollider() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerArcade>& c);

private:
    void Prepare();
    void ResetData();
    void StepAimBonus();
    void CountBonusRingThrow();
    void OnCleanGoal();
    engine::Routine _BallCompleted(int32_t spawnDelayMs);
    int32_t SpawnDelayMs() const;
    void StartPoleMotion();
    void FollowSuperBall();
    void Subscribe(bool on);

    engine::Ref<GameController> gc_;  // the controller of this scene (instance may already be the next scene's)
    bool prepared_ = false;
};

}  // namespace swish
