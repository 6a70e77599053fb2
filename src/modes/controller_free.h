#pragma once
// ControllerFree: the mode controller of the free throw (9905, "gameFree") and of the home
// scene's free-throw practice. Endless free throws from one spot: a goal is worth 1 point, a
// miss uses up the single ball and opens the revive offer, and revives are unlimited by default
// (MAX_REVIVE), so a game lasts until the player gives up or quits. Bonus ring and aim bonus as
// in the arcade; the lost-balls hint level rises every 200 points but a miss always costs one.
//
// In the home scene (MenuController present) the home controller frames the camera, walks the
// figure to its spot and asks for the first ball; this controller then asks for every later ball,
// 0.5 s of real time after each result, at the thrower's unchanged next-ball position.
// "ChooseStart" may come before this component's Start; the first-frame set-up runs on whichever
// comes first. Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class DifficultyIncrease;
class GameController;
class Shooter;
class SubBallsCount;
struct BallResultData;

class ControllerFree : public engine::Component {
public:
    static constexpr float NEXT_BALL_SECONDS = 0.5f;  // real time from a result to the next ball
    static constexpr int32_t LEVEL_SCORE_STEP = 200;
    static constexpr int32_t MAX_HINT_LEVEL = 99999;
    static inline const engine::Vector3 SPOT{6, 0, 0};  // the free-throw spot

    // ---- tuning ----
    int32_t startBallsCount = 1;
    int32_t MAX_REVIVE = -1;  // revives allowed; 0 or less: no limit
    int32_t rateMinScore = 10;
    int32_t xpScoreStep = 100;
    int32_t difficultyLevel = 1;  // the hint level (a miss still costs one ball)
    int32_t bonusRingClearCombo = 0;
    int32_t bonusRingThrowsLimit = 3;
    int32_t bonusAimCombo = 5;
    int32_t bonusAimMinXpLevel = 5;
    int32_t bonusAimThrowsLimit = 3;

    // ---- scene references (each optional) ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<engine::Text> scoreTxt, bestScoreTxt, plusScoreTxt, plusDotsTxt;
    engine::Ref<SubBallsCount> subBallCount;
    engine::Ref<DifficultyIncrease> difficultyIncHint;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    engine::Vector3 originRingPos;
    int32_t currentBallsCount = 0;
    int32_t score = 0;
    BonusRing bonusRing;  // comboGoals_bonusRing, bonusRingActive, bonusRingThrows
    AimBonus bonusAim;    // comboGoals_bonusAim, bonusAimActive, bonusAimThrows
    int32_t xpLevel = 1;
    ScoreRecord record;
    ReviveOffer revive{{"ControllerFree", "arcade", 0}};

    // The score at which the hint level rises past `level`.
    static int32_t levelScore(int32_t level) { return level * LEVEL_SCORE_STEP; }
    std::string modeName() const;

    void ShowStartPanel();
    void toggleNoShowAgain(bool);
    void HideStartPanel();
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();
    void Restart();

    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void AddScore(int32_t dScore);
    void BallCompleted();
    void UpdateBallsCount();
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerFree>& c);

private:
    void Prepare();
    void ResetData();
    void StepAimBonus();
    void CountBonusRingThrow();
    engine::Routine _BallCompleted();
    bool AtHome() const;
    void Subscribe(bool on);

    engine::Ref<GameController> gc_;
    bool prepared_ = false;
};

}  // namespace swish
