#pragma once
// ControllerReverse: the mode controller of the reverse mode (9912, "gameReverse"). The roles are
// swapped: the reverse thrower aims every ball and the player moves the basket to catch it. This
// mode chooses where each ball appears (a spawn box that widens with the experience level), counts
// the balls (7 at the start, one lost per miss, one won per clean goal, 4 per revive, at most 3
// revives), scores the catches as streaks, runs the bonus ring and the silent aim bonus (more
// trajectory dots), and is the only mode whose super ball is ever activated: its gauge fills by
// 0.01 per goal (more for clean, money and floored goals) and, once full, the next goal pays
// maxHeight x distance x 10 while a miss loses it.
//
// The scene controller's per-ball counters are attached to the normal thrower only, so in this
// mode its throw, goal and combo counts stay 0 (the result panel reads "None"). The next ball is
// asked for at once after every judgement. Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace engine {
class BoxCollider;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class GameController;
class ReverseShooter;
class SubBallsCount;
class Transformer;
struct BallResultData;

class ControllerReverse : public engine::Component {
public:
    static inline std::string eventName = "reverse";  // analytics tag of the rewarded revive
    static constexpr const char* HELP_TAG = "reverse";  // "reverseHideHelp"
    static constexpr int32_t MAX_REVIVE = 3;
    static constexpr int32_t REVIVE_BALLS = 4;
    static constexpr int32_t BONUS_AIM_DOTS = 60;
    static constexpr float BOX_NEAR_X = 4, BOX_Y = 3;  // m: the box's near edge and centre height
    static constexpr int32_t BOX_MIN_WIDTH = 10, BOX_MAX_WIDTH = 24;  // m

    // ---- tuning ----
    int32_t startBallsCount = 7;
    int32_t bonusRingClearCombo = 5;
    int32_t bonusRingThrowsLimit = 3;
    int32_t bonusAimCombo = 8;
    int32_t bonusAimMinXpLevel = 5;
    int32_t bonusAimThrowsLimit = 3;
    int32_t xpScoreStep = 100;
    int32_t rateMinScore = 500;

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<engine::Text> ballsCountTxt, scoreTxt, bestScoreTxt, plusScoreTxt, plusBallTxt;
    engine::Ref<engine::Image> superBallIcon;       // its fill shows the gauge
    engine::Ref<engine::GameObject> superBallEffect;
    engine::Ref<Transformer> ballIcon;              // optional
    engine::Ref<SubBallsCount> subBallCount;        // optional
    engine::Ref<engine::BoxCollider> spawnCollider;

    // ---- run state ----
    engine::Ref<ReverseShooter> shooter;
    engine::Vector3 originRingPos;
    int32_t currentBallsCount = 0;
    int32_t score = 0, comboScore = 0, comboGoals = 0;
    int32_t xpLevel = 1;
    BonusRing bonusRing;
    AimBonus bonusAim;
    bool bonusSuperBallActive = false;
    float superBallProgress = 0;  // 32-bit on purpose: 100 additions of 0.01 stay below 1
    ScoreRecord record;
    ReviveOffer revive{{"ControllerReverse", eventName, MAX_REVIVE}};

    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain(bool on);
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();

    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void BallCompleted();
    void AddScore(int32_t dScore);
    void UpdateBallsCount();
    void HitNewRecord();
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);
    void ResetData();
    // 1 up to one step of score, else the whole part of sqrt(score / step) + 1.
    static int32_t XpLevelOf(int32_t score, int32_t xpScoreStep);
    // Dots of the predicted path: 60 in the aim bonus, else 31 - level / 2 within 8 to 30.
    static int32_t AimDotsOf(int32_t xpLevel, bool aimBonus);
    // The box's width: 2 level + 8 within 10 to 24 metres.
    static int32_t BoxWidthOf(int32_t xpLevel);
    engine::Vector3 GetRandomPosInCollider() const;
    void UpdateSpawnCollider();
    void UpdateAimDotsNum();
    void OnPoleReplace();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<ControllerReverse>& c);

private:
    void Subscribe(bool on);
    void StepAimBonus();
    void CountBonusRingThrow();
    void StepSuperBall(const BallResultData& rData, std::string& popup);
    void LoseSuperBall();
    void FollowSuperBall();
    bool Ended() const;
    engine::Ref<GameController> gc_;
};

}  // namespace swish
