#pragma once
// LevelController: the round controller of the campaign scene "gameLevel", on the same object as
// the scene controller GameController. It turns one campaign level (its configuration row and its
// layout) into a round: the sites and their balls, the thrower of the level's play mode, the
// pole, day or night lighting, the ball-by-ball flow, the time countdown and ball count, the
// rules of every judged ball (targets, limits, the bonus phase), the success or failure with its
// rewards, the revive path, restart and the next level.
//
// A level is day level n (code n) or night level n (code 1000 + n); both play row and layout n.
// The round is decided once: after Success or the last failure (FailLast) every ball handler and
// the end test do nothing, so a ball judged afterwards never pays or books a second time.
//
// The parts live in level_controller*.cpp: set-up and messages here, the ball flow, the rules
// and scoring, the revive and the scene's exits, the boosters, reverse play and dunk play (its
// cycle of timed steps and replays is told in level_controller_dunk.cpp). Main thread only.
#include "src/config/enums.h"
#include "src/config/level_config.h"
#include "src/config/level_data.h"
#include "src/game/adaptive_camera.h"
#include "src/modes/mode_parts.h"

#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace swish {

class Ball;
class BallsCountBlock;
class CollectItem;
class Dunker;
class GameController;
class GenericDictionary;
class LevelBonusHint;
class LevelTargetsProgress;
class LevelWinHint;
class PanelGetBooster;
class PanelLevelComplete;
class ReverseShooter;
class Shooter;
class SiteInfo;
class TimeCdBlock;
struct BallResultData;

class LevelController : public engine::Component {
public:
    enum class LevelState : int32_t { PRE = 0, INIT = 1, PASS = 2, BONUS = 3, END = 4 };
    enum class MobileMode : int32_t { NONE = 0, AUTO = 1, UP_DOWN = 2 };

    static constexpr int32_t MAX_REVIVE = 5;
    static constexpr float REVIVE_SECONDS = 16.4f;   // a revive's extra time
    static constexpr float BOOSTER_SECONDS = 12;     // the time booster's
    static constexpr int32_t BOOSTER_BALLS = 3;      // the ball booster's
    static constexpr float COMPLETE_DELAY = 2;       // real seconds from the win banner to the panel

    // The live campaign scene controller; null outside the campaign scene.
    static inline engine::Ref<LevelController> instance;

    // ---- scene settings and references ----
    float spawnPeriod = 1;  // scaled seconds from a throw to the next ball on timed levels
    std::vector<engine::Ref<engine::GameObject>> dayLights, nightLights;
    engine::Ref<engine::GameObject> timeCdBlock, ballCountBlock, scoreBlock, targetsBlock, siteInfoNode;
    engine::Ref<engine::Text> scoreTxt, ballsCountTxt, plusScoreTxt, levelTextStart, levelText;
    engine::Ref<engine::Image> scoreTargetProgress;
    engine::Ref<engine::GameObject> scoreTargetComplete;
    engine::Ref<engine::Slider> scoreProgress;
    engine::Ref<engine::GameObject> startPanel, targetPanel, pausePanel, revivePanel, completePanel, failPanel;
    engine::Ref<engine::GameObject> skipRecapPanel, panelGetBooster;
    engine::Ref<engine::GameObject> reviveTextBall, reviveTextTime;
    engine::Ref<LevelWinHint> winHint;
    engine::Ref<LevelBonusHint> bonusHint;
    engine::Ref<engine::GameObject> opNode, boosterHintNode, ballsNode, missionsNode, targetCamera, msgParent;
    engine::Ref<engine::GameObject> dunkRoundHint, hintAgain;
    engine::Ref<engine::Text> dunkRoundText;  // number of the current dunk
    std::vector<engine::Ref<engine::GameObject>> hideNodes;  // HUD nodes hidden while a panel is up

    // ---- the level ----
    int32_t _level = 0;  // n by day, 1000 + n by night
    StageDayMode _dayMode = StageDayMode::DAY;
    LevelConfig _levelCfg;  // a copy: the layout may overwrite its proceed rules
    const ChapterConfig* _chapterCfg = nullptr;
    LevelData _levelData;
    bool _ready = false;  // the row, chapter and layout were found

    // ---- ball flow ----
    int32_t _siteIdx = 0, _idxInSite = -1, _roundNum = 0, _ballIdx = -1;
    LevelDataPos _currentPosData;
    LevelDataBall _currentBallData;
    bool _hasBallData = false;  // _currentBallData holds a ball of the layout
    std::map<int32_t, LevelDataBall> _levelBallDatas;  // by Ball::ballId
    std::vector<engine::Ref<engine::GameObject>> _allBalls;  // display balls before play
    int32_t _numBallInAir = 0;
    bool _ballThrown = false;
    float _ballTimer = 0;  // scaled seconds since the last throw
    bool _lastBallGoal = false;
    bool usedHintForThisBall = false;
    float _currentTimeCd = 0;    // seconds left of a TIME level
    int32_t _currentBallsCount = 0;  // balls left of a MISS level
    LevelLimitType endLimitType = LevelLimitType::NONE;
    LevelState _levelState = LevelState::PRE;
    MobileMode mobileMode = MobileMode::NONE;
    bool basketMove = false;
    engine::Vector3 basketPos;
    engine::Quaternion basketRotation;
    engine::Ref<Shooter> shooter;
    engine::Ref<ReverseShooter> rShooter;
    engine::Ref<Dunker> dunker;

    // ---- score ----
    int32_t _baseScore = 0, comboScore = 0, _goalNum = 0, _clearNum = 0;
    std::map<int32_t, int32_t> _targetProgress;  // collect id -> count so far
    int32_t _star = 0, _gemReward = 0, _totalScore = 0, _comboBonus = 0, _clearBonus = 0, _timeBonus = 0;
    bool _firstPass = false;
    bool _decided = false;  // Success or FailLast ran: nothing is judged any more
    std::vector<int32_t> giftItems;  // the items a fifth level's first pass gave, in draw order

    // ---- dunk play (level_controller_dunk.cpp) ----
    // The replay cameras in the order a dunk is replayed, and those used for the current dunk.
    std::vector<AdaptiveCamera::CamType> recapCamTypes{AdaptiveCamera::CamType::DUNK_SIDE,
                                                       AdaptiveCamera::CamType::DUNK_BEHIND,
                                                       AdaptiveCamera::CamType::DUNK_UNDER_BOARD};
    std::vector<AdaptiveCamera::CamType> recapTypes;
    // Sequence number of the dunk the cycle serves: raised by every new dunk and by the end of
    // its replays, so a timed step of an earlier dunk finds itself stale and does nothing.
    int32_t _dunkSeq = 0;

    ReviveOffer revive{{"LevelController", "level", MAX_REVIVE, BookingEventType::REVIVE_LEVEL}};

    LevelController();

    // ---- static helpers, shared with the three-point contest ----
    // One rack per site at (site x + 2, 0, site z), filled with the site's ball ids.
    static void CreateRacks(const std::vector<LevelDataPos>& positions);
    // The ball is the last of its site (its idxInSite + 1 reaches the count of site siteIdx
    // modulo the site count) and its site the last one; false for no ball or no site.
    static bool RunOutOfBalls(engine::GameObject* ball, const std::vector<LevelDataPos>& positions);
    // A site's world position: its layout position 2 m further along x.
    static engine::Vector3 SiteWorldPos(const LevelDataPos& site) { return site.pos + engine::Vector3(2, 0, 0); }

    // ---- read accessors ----
    float TimeCdMs() const { return _currentTimeCd; }
    int32_t BaseScore() const { return _baseScore; }
    int32_t GemReward() const { return _gemReward; }
    bool isFirstPass() const { return _firstPass; }
    const LevelConfig& LevelCfg() const { return _levelCfg; }
    bool isDunk() const { return _levelData.playMode == LevelPlayMode::DUNK; }
    // The hint slot serves the normal thrower only: dunk and reverse play have no throw to hint.
    bool hasHintSlot() const { return !isDunk() && _levelData.playMode != LevelPlayMode::REVERSE; }
    bool isUseBallHolder() const;
    bool isTimeLimit() const { return _levelCfg.isLimitTime(); }
    float SpawnPeriod() const;
    engine::GameObject* getCurrentBall() const;
    int32_t SiteNumber() const { return _siteIdx + _roundNum * NumSites(); }
    int32_t NumSites() const { return static_cast<int32_t>(_levelData.positions.size()); }

    // ---- scene messages ----
    void ShowStartPanel();
    void ChooseStart();
    void OnPause(bool paused);

    // ---- buttons ----
    void StartPanelPlay();
    void ShowTargetPanel();
    void TargetPanelPlay();
    void ShowAllBalls();
    void quitEarly();
    void Restart();
    void loadMenu();
    void NextLevel();
    void PressReviveButtonGem();
    void PressReviveButton();
    void PressGiveupButton();
    void TestAddHintItem() {}
    void SkipRecap();                   // the replays end 1 s (real) later
    void EndDunkRecap(float waitTime);  // the replays end waitTime s (real) later
    void NextDunk();                    // the next ball unless the round is over

    // ---- ball flow ----
    void NextBall(bool goal);
    void SpawnBall();
    void OnPickBallGrab(const GenericDictionary& bag);
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void Thrown();
    void TryNewSiteInfo();
    bool needResultToNextBall() const;
    void CamFinishMove(const GenericDictionary& bag);

    // ---- rules ----
    void Goal(BallResultData r);
    void Miss(BallResultData r);
    void ItemCollected(CollectItem& item, engine::GameObject* ball);
    void ItemCollectReset(CollectItem& item, engine::GameObject* ball);
    void BallComplete(const BallResultData& r);
    void UpdateScoreText();
    bool isPass() const;
    bool RunOutOfBalls(const Ball* ball, LevelLimitType& type) const;
    bool EndIfShould(engine::GameObject* ball);
    void Success();
    void Fail();
    void GameEnd(bool success);
    void DoRevive();
    void FailLast();

    // ---- dunk play ----
    void OnDunkFinish();  // the dunker's finish event: the dunk or one of its replays ended

    // ---- hint booster in play (level_controller_boosters.cpp) ----
    // A ball is in hand, not thrown and not hinted yet, on a normal thrower.
    bool couldUseHintItem() const;
    void UseHintItem();         // the hint slot's button
    void ConfirmUseHintItem();  // consumes one, marks the ball, records the use, shows the hint
    void ClosePanelGetBooster();  // hides the get-booster panel and resumes a paused game

    // ---- HUD ----
    void showUINodes(bool show);
    std::vector<engine::GameObject*> PlayNodes() const;  // the HUD nodes shown in play
    void UpdateBallsCount();
    void UpdateTimeCd();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<LevelController>& c);

private:
    void ResetRound();
    bool LoadLevel();
    void SetUpLimitsAndTargets();
    void ChooseThrower();
    void UseReverseThrower(bool timed);
    void SpawnReverseBall(const engine::Vector3& at);
    void OnReverseBallAdd(int64_t uid, engine::GameObject* ball);
    void OnReverseThrow();
    void ResetBallIfNotThrown();
    void PlaceBallsBeforePlay();
    void SetUpLights();
    engine::Routine ApplyRenderSettings(bool isNight);
    engine::Routine PopupStartPanel();
    engine::Routine ShowBallAfter(engine::Ref<engine::GameObject> ball, float seconds);
    engine::Routine DestroyAfter(std::vector<engine::Ref<engine::GameObject>> objs, float seconds);
    engine::Routine ClearBoolAfter(engine::Ref<engine::GameObject> obj, float realSeconds);
    engine::Routine ShowCompleteAfter(float realSeconds);
    engine::Routine PlaySoundAfter(std::string clip, float realSeconds);
    void ApplyBoosters();
    LevelDataBall LayoutBallOf(engine::GameObject* ball) const;
    void CountCollect(int32_t collectId);
    void ForEachCollectable(const std::function<void(CollectItem&)>& fn);
    void GiveBallBack();
    void AdvanceRoundState();
    bool AdvanceDecision(bool goal);
    void MovePoleForBall();
    void RefreshBallObjects();
    int32_t AimDots(const LevelDataBall& ball, int32_t previousDots) const;
    void StartMovingPole();
    void StepCountdown();
    void ShowCompletePanel();
    void BookSuccess();
    std::vector<int32_t> DrawGiftItems() const;
    engine::GameObject* LevelNode() const;
    bool Judging() const;  // ball results still count
    // Dunk play (level_controller_dunk.cpp): the cycle's timed steps and their guard.
    void SetUpDunkPlay();
    void StartNewDunk();
    void StampDunkBall(engine::GameObject* ball);
    void FrameDunkFinish();
    bool DunkStepLive(int32_t seq) const;
    void EndRecapAfter(float realSeconds);
    void NextBallUnlessOver();
    engine::Routine NewDunk(int32_t seq);
    engine::Routine _ShowScore(int32_t seq);
    engine::Routine _EndDunkRecap(float waitTime, int32_t seq);
    void Subscribe(bool on);
    void RegisterNotifications(bool on);
    PanelGetBooster* GetBoosterPanel() const;
    void OpenGetBoosterForHint(bool pause);
    void ShowHintLine();

    engine::Ref<GameController> gc_;
    bool notificationsOn_ = false;
    // The dead zone's pose in the pole's frame at the start: it keeps it when the pole moves.
    engine::Vector3 deadZoneOffset_;
    engine::Quaternion deadZoneTurn_;
};

}  // namespace swish
