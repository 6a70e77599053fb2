#pragma once
// ControllerTimeAttack: the mode controller of the time attack (9902, "gameTimeAttack"). The game
// runs against a draining time bar (timerSpeed units a second) instead of a stock of balls: a new
// ball comes spawnPeriod seconds after every throw wherever the previous one is, so several
// balls can be in the air and each scores as it lands; a goal refills the bar (5 s, 10 s for a
// clean goal); streaks score as in the arcade. The game ends on a ball's result with the bar
// empty, after at most 3 revives of 18 s each; with the bar empty and no ball left in the air it
// ends as well (otherwise a ball that landed before the bar ran out would leave the game waiting
// for a result that never comes).
//
// It hears the thrower's add-ball event and the class-wide throw, goal and miss of every ball.
// The bar, the ball requests and the tick run only while the scene controller is InGame; the
// game over sets Paused until a revive. Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>

namespace engine {
class AudioSource;
class BoxCollider;
class GameObject;
class Slider;
class Text;
}  // namespace engine

namespace swish {

class GameController;
class Shooter;
class Transformer;
struct BallResultData;

class ControllerTimeAttack : public engine::Component {
public:
    static constexpr int32_t MAX_REVIVE = 3;
    static constexpr float REVIVE_SECONDS = 18;
    static constexpr int32_t SHOOT_ID = 1;
    static constexpr float NEAR_EDGE = 1.5f, SPAWN_Y = 1.3f;  // m

    // ---- tuning ----
    engine::Ref<engine::Slider> timeSlider;  // the bar; its maximum is a scene value, its minimum 0
    float timerSpeed = 5;       // bar units per second
    float goalTimeScore = 5;    // seconds a goal adds (twice for a clean goal)
    float spawnPeriod = 1;      // seconds from a throw to the next ball
    int32_t bonmusRingClearCombo = 3;
    int32_t bonusRingThrowsLimit = 3;
    int32_t bonusAimCombo = 5;
    int32_t bonusAimThrowsLimit = 3;
    int32_t rateMinScore = 500;
    engine::Ref<Transformer> TimeIcon;
    engine::Ref<engine::BoxCollider> spawnCollider;

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<engine::Text> scoreTxt, bestScoreTxt, plusScoreTxt, plusDotsTxt;
    engine::Ref<engine::AudioSource> tickSource;  // the controller's own source; its clip ticks

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    engine::Vector3 originRingPos;
    bool ballThrown = false;  // a ball was thrown and its successor not yet requested
    float ballTimer = 0;      // seconds since the last throw
    float timer = 0;          // seconds since the last tick
    int32_t score = 0, comboScore = 0;
    BonusRing bonusRing;  // comboGoals2BonusRing, bonusRingActive (once placed), bonusRingThrows
    AimBonus bonusAim;    // comboGoals2bonusAim, bonusAimActive, bonusAimThrows
    int32_t ballsInAir = 0;  // thrown and not yet judged
    ScoreRecord record;
    ReviveOffer revive{{"ControllerTimeAttack", "time", MAX_REVIVE}};

    void ShowStartPanel();
    void HideStartPanel();
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();

    void SpawnBall();
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void Thrown();
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void BallCompleted();
    void AddScore(int32_t dScore);
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);
    void UpdateSpawnCollider();
    float TimeLeft() const;  // bar units

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerTimeAttack>& c);

private:
    void Prepare();
    void ResetData();
    void SetTimeLeft(float units);
    void StepBar(float dt);
    void CountBonusRingThrow();
    bool Ended() const;
    void Subscribe(bool on);

    engine::Ref<GameController> gc_;
    bool prepared_ = false;
};

}  // namespace swish
