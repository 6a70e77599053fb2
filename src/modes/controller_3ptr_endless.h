#pragma once
// Controller3PtrEndless: the mode controller of the endless three-point (9906,
// "game3PtrEndless"). Five spots around the three-point line make a round, five balls a spot,
// the fifth the money ball; rounds follow without end, the first three a little further out
// each time (the spot table), the later ones on the third row while a miss costs more balls
// (from the fourth round, announced 2 s after the round's first ball). A miss costs balls from a
// stock of 10, a clean goal wins one back, and a goal scores the running sum of the streak's
// whole distances (plus the money ball's whole height). The next ball comes at once after each
// judgement; a new round waits for its banner (1 s). At most 3 revives of 4 balls.
//
// Site numbers: the spot's number within the round, kept modulo 5, plus 5 times the round, so
// every spot of a game has its own; the site panel shows the spot and the balls carry it.
// Main thread only.
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <array>
#include <cstdint>

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace swish {

class DifficultyIncrease;
class GameController;
class Shooter;
class SiteInfo;
class SubBallsCount;
class Transformer;
struct BallResultData;

class Controller3PtrEndless : public engine::Component {
public:
    static constexpr const char* HELP_TAG = "3ptsEndless";  // "3ptsEndlessHideHelp"
    static constexpr int32_t MAX_REVIVE = 3;
    static constexpr int32_t REVIVE_BALLS = 4;
    static constexpr int32_t SHOOT_ID = 2;
    static constexpr int32_t MONEY_BALL_ID = 999;
    static constexpr int32_t PLAIN_BALL_ID = 1;  // the site panel's picture of the other balls
    static constexpr float BALL_Y = 1;           // m
    static constexpr float SPAWN_AFTER_BANNER_SECONDS = 1, BANNER_SECONDS = 2;  // game time
    // Spots per built-in round as (x, z) pairs, metres; later rounds use the last row.
    static constexpr std::array<std::array<float, 10>, 3> positions{{
        {1.0f, 6.4f, 6.0f, 5.0f, 8.0f, 0.0f, 6.0f, -5.0f, 1.0f, -6.4f},
        {1.0f, 6.8f, 6.8f, 5.0f, 9.5f, 0.0f, 6.8f, -5.0f, 1.0f, -6.8f},
        {1.0f, 7.2f, 7.6f, 5.0f, 11.0f, 0.0f, 7.6f, -5.0f, 1.0f, -7.2f},
    }};

    // ---- scene references ----
    engine::Ref<engine::GameObject> startPanel, revivePanel, opNode;
    engine::Ref<engine::GameObject> roundPanel;  // the round banner (animator bool "show")
    engine::Ref<engine::Text> roundPanelTxt, roundTxt;
    engine::Ref<engine::GameObject> infoNode;         // carries SiteInfo
    engine::Ref<engine::GameObject> doubleScoreNode;  // optional money-ball marker
    engine::Ref<engine::Text> ballsCountTxt, scoreTxt, bestScoreTxt, plusScoreTxt, plusBallTxt, plusDotsTxt;
    engine::Ref<engine::Image> superBallIcon;
    engine::Ref<Transformer> ballIcon;
    engine::Ref<SubBallsCount> subBallCount;  // optional
    engine::Ref<DifficultyIncrease> difficultyIncHint;

    // ---- tuning ----
    int32_t startBallsCount = 10;
    int32_t bonusRingClearCombo = 100;
    int32_t bonusAimCombo = 100;
    int32_t bonusRingThrowsLimit = 3, bonusAimThrowsLimit = 3;
    int32_t NumBallsPerPos = 5;         // B
    int32_t _numPositionsPerRound = 5;  // P
    int32_t rateMinScore = 500;

    // ---- run state ----
    engine::Ref<Shooter> shooter;
    engine::Vector3 originRingPos;
    int32_t currentBallsCount = 0;
    int32_t score = 0, comboScore = 0, comboGoals = 0;
    BonusRing bonusRing;
    AimBonus bonusAim;
    float superBallProgress = 0;
    ScoreRecord record;
    int32_t _round = 0;    // from 0
    int32_t _site = 0;     // the spot's number, modulo P
    int32_t _ballIdx = 0;  // within the round, 0 to B x P - 1
    int32_t numRoundsBuiltIn = static_cast<int32_t>(positions.size());
    int32_t numSubBallCount = 1;  // balls lost per miss
    ReviveOffer revive{{"Controller3PtrEndless", "3pts", MAX_REVIVE}};

    // ---- scene messages and buttons ----
    void ShowStartPanel();
    void HideStartPanel();
    void toggleNoShowAgain(bool on);
    void ChooseStart();
    void GameEndEarly() { GameEnd(0); }
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();

    // ---- play ----
    void NextRound();
    void NextSite();
    bool NextBall();
    void SpawnBall();
    engine::Vector3 CurrentBallPosStandard() const;
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnThrowBall(int64_t uid);
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void BallCompleted(const BallResultData& rData, bool goal);
    void AddScore(int32_t dScore);
    void UpdateBallsCount();
    void HitNewRecord();
    void GameOver();
    void DoRevive();
    void GameEnd(int32_t star);
    void ResetData();
    // The site number of the spot in play.
    int32_t SiteNumber() const { return _site + _numPositionsPerRound * _round; }
    bool IsMoneyBall() const { return _ballIdx % NumBallsPerPos == NumBallsPerPos - 1; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<Controller3PtrEndless>& c);

private:
    engine::Routine NewRound(int32_t round);
    void Subscribe(bool on);
    bool Ended() const;
    SiteInfo* Site() const;
    engine::Ref<GameController> gc_;
    engine::RoutineHandle roundRoutine_{};
};

}  // namespace swish
