#pragma once
// GameController: the scene controller of every single-player scene (the single and special
// modes, the mini-games, the campaign scene, the all-star scenes and the home scene's free-throw
// practice). Exactly one lives in such a scene, on the same object as the scene's mode
// controller. It owns the game state, the time scale, pause and the in-game store, the player
// figure, court and pole of the scene, the per-throw combo and statistics, the end of a game
// (revive panel, completion, rewards, interstitial gate), the start panel and play widgets, and
// the level objects (racks, collectables, obstacles).
//
// It reaches its mode controller only by four scene messages: "ShowStartPanel" (at the scene's
// start, to the object and its descendants), "ChooseStart" (when play starts, likewise), "OnPause"
// (bool: pausing, likewise) and "GameEndEarly" (an early quit, to the object itself only). The
// mode drives it by direct calls and by writing its public fields. The shot loop reads it
// through `instance`, which is null outside these scenes: every caller tests it first.
//
// Order: the class runs before every other component (kExecutionOrder), so a mode already finds
// `player` when it is created. "ChooseStart" may reach a mode from inside this controller's
// Start (a mode whose help is hidden starts play at once), before the mode's own Start has run:
// no mode may rely on its Start having run when "ChooseStart" comes.
//
// Main thread only. The parts live in game_controller*.cpp: the state and messages here, court
// replacement, per-throw play, the end of a game, widgets and level objects.
#include "src/config/ordered_map.h"
#include "src/common/time_manager.h"
#include "src/game/basketball_court_env.h"
#include "src/main/time_span.h"
#include "src/modes/rack_stat_data.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Camera;
class GameObject;
class ParticleSystem;
class Text;
class Transform;
}  // namespace engine

namespace swish {

class BasketballPlayer;
class CameraBasket;
class Dunker;
class GenericDictionary;
class GoalEffect;
class ReverseShooter;
class Shooter;
struct BallResultData;
struct LevelDataBallCollect;
struct LevelDataCollect;
struct LevelDataObstacle;

class GameController : public engine::Component {
public:
    static constexpr int kExecutionOrder = -100;

    enum class State : int32_t { InGame = 0, Paused = 1, Store = 2, Complete = 3, Revive = 4, StartUp = 5 };
    using EnvPlayMode = BasketballCourtEnv::EnvPlayMode;

    // Keys of a try's statistics, in the order GenStatistic writes them ("inter_ad" last, added
    // by the caller; "revive_ad_watch" is never written).
    static constexpr const char* STAT_BOOSTERS = "boosters";
    static constexpr const char* STAT_REVIVE_NUM = "revive_num";
    static constexpr const char* STAT_REVIVE_AD = "revive_ad";
    static constexpr const char* STAT_REVIVE_GEM = "revive_gem";
    static constexpr const char* STAT_REVIVE_CANT = "revive_cant";
    static constexpr const char* STAT_REVIVE_AD_WATCH = "revive_ad_watch";
    static constexpr const char* STAT_INTER_AD = "inter_ad";
    static constexpr const char* STAT_SHOOT = "shoot";
    static constexpr const char* STAT_GOAL = "goal";
    static constexpr const char* STAT_REMAIN = "remain";

    static constexpr int32_t MIN_SESSION_SECONDS = 10;  // play before an interstitial may show
    static constexpr float RANK_DELAY_SECONDS = 3;      // real time from completion to the rank request

    // The controller of the current scene; null outside single-player scenes.
    static inline engine::Ref<GameController> instance;

    // ---- scene references and settings (set in the scene; the code only reads them) ----
    engine::Ref<engine::GameObject> nodeBottomRight;  // optional HUD group, hidden while paused and after the end
    engine::Ref<engine::GameObject> opNode;           // the play controls, shown while playing
    engine::Ref<engine::GameObject> startPanel;       // the start / help panel (PanelStart)
    engine::Ref<engine::GameObject> completePanel;    // optional result panel (PanelComplete)
    engine::Ref<engine::GameObject> pausePanel;
    engine::Ref<engine::GameObject> rankPanel;        // optional practice rank board (RankPracticePanel)
    engine::Ref<engine::GameObject> rankButtonNode;   // optional button opening the rank board
    engine::Ref<engine::GameObject> shopPanel;        // optional in-game store layer
    engine::Ref<engine::GameObject> overlayPanel;     // UI parent of flying icons
    engine::Ref<GoalEffect> goalEffect;               // optional goal / miss / combo words above the ring
    engine::Ref<engine::Text> maxHeightTxt;           // optional height read-out; its parent is the widget
    engine::Ref<engine::GameObject> guideHand;        // optional tutorial hand (animator bools "shoot", "dunk")
    engine::Ref<engine::GameObject> sceneObj;         // root of the court: figure, pole and court are its children
    bool useBallHolder = false;                       // balls come from racks
    int32_t ballsNumPerRack = 0;
    engine::Ref<engine::GameObject> deadZone;         // the fail zone the campaign moves with the basket
    int32_t levelCode = 0;                            // what the scene plays (the campaign overwrites it)
    int32_t showAdDelayMs = 0;                        // ms of game time before the end-of-game interstitial
    int32_t Gem = 0, Coin = 0;                        // reported to the try record; nothing changes them
    std::string Replay;                               // reported to the try record; nothing sets it

    // ---- found or made when the scene object is created ----
    engine::Ref<Shooter> shooter;              // the object "Shooter", if any
    engine::Ref<Dunker> dunker;                // the object "Dunker", if any
    engine::Ref<ReverseShooter> rShooter;      // the object "ReverseShooter" (or "rShooter"), if any
    engine::Ref<CameraBasket> cameraBasket;    // the object "CameraBasket", hidden until a ball shows it
    engine::Ref<engine::GameObject> canvasNonBlock;  // the canvas that lets touches through
    engine::Ref<engine::Camera> camera;        // the probe camera of the game camera's framing, or none
    engine::Ref<BasketballPlayer> player;      // the figure in play
    engine::Ref<engine::GameObject> pole;      // the basket pole
    engine::Ref<engine::GameObject> SpawnedCollects;  // parent of every level object, at the origin
    engine::Ref<engine::GameObject> clearEffect, comboEffect;  // copies of the effect templates
    engine::Ref<engine::GameObject> comboTextRoot;
    engine::Ref<engine::Text> comboText;
    engine::Ref<engine::ParticleSystem> comboTextParticle;

    // ---- run-time state ----
    State gameState = State::StartUp;
    bool isPlaying = false;  // the player may throw (read by every thrower and ball)
    int32_t _score = 0;      // written by the mode
    bool hitRecord = false;  // the mode beat the stored best (read by the result panel)
    int32_t comboGoals = 0;  // goal streak, raised after the mode scored the goal
    int32_t maxCombo = 0;
    bool ballComboEffectVisible = false;  // the next thrown ball shows its combo fire and tail
    int32_t expAdd = 0;   // experience of this game, written by the mode before Complete
    int32_t coinAdd = 0;  // gems paid at completion
    int64_t _tryId = 0;   // the try record; 0: none
    engine::Vector3 originRingPos;  // world position of the ring after the last pole replacement
    EnvPlayMode envMode = EnvPlayMode::Common;
    DateTime beginTime;      // device clock when the scene object was created
    TimeSpan sessionLength;  // device clock - beginTime, refreshed by the gate and at completion
    OrderedMap<int32_t, int32_t> boosters;  // booster id -> uses in this game
    int32_t reviveNum = 0, reviveAd = 0, reviveGem = 0, reviveCant = 0, reviveAdWatch = 0;
    int32_t interAd = 0;  // last interstitial gate outcome
    int32_t numShoot = 0, numGoal = 0, numClear = 0;
    int32_t numRemain = 0;  // balls or seconds left, written by the mode
    std::vector<RackStatData> rackStatDatas;
    std::vector<engine::Ref<engine::GameObject>> ballHolders, collectObjs, globalCollectObjs, obstacleObjs;

    // Raised after a pole replacement, once the new ring and net are bound to the throwers.
    engine::Event<> OnPoleReplace;

    GameController();
    ~GameController() override;

    // ---- state, pause, store and scene entry ----
    void StartPlay();
    // Pauses from InGame while playing (pause panel shown) and resumes only a pause it made
    // itself; anything else (start panel, revive offer, store, end) is left alone.
    void togglePause();
    void Pause(bool pause);
    void toggleShop();
    void openRank();
    void quitEarly();
    void quit();
    void Restart();
    void ChallengeLevel();
    void ClearPlayerPrefs();
    void DebugGoal();
    void DebugMiss();
    bool isSingleMode() const { return levelCode > 9900; }
    // The ring (ball) of the shooter, else the dunker's, else the reverse shooter's; none
    // without a thrower.
    engine::GameObject* getRing() const;
    engine::GameObject* getCurrentBall() const;

    // ---- court: figure, environment and pole ----
    void ReplacePlayer(int32_t playerId);
    void ReplaceEnv(int32_t envId, EnvPlayMode mode);
    void ReplacePole(int32_t poleId);
    void NotifyChangeEnv(const GenericDictionary& bag);
    void NotifyChangePole(const GenericDictionary& bag);
    void NotifyShopUse(const GenericDictionary& bag);

    // ---- per-throw play ----
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void OnThrowBall(int64_t uid);
    void Goal(BallResultData rData);
    void Fail(BallResultData rData);
    void BallComplete(const BallResultData& rData);
    void adjustRotation(const BallResultData& rData);

    // ---- end of a game ----
    void ShowRevivePanel(engine::GameObject* revivePanel, engine::GameObject* opNode, int32_t totalRevive);
    void ShowRevivePanel(engine::GameObject* revivePanel, const std::vector<engine::GameObject*>& opNodes,
                         int32_t remainRevive);
    void HideRevivePanel(engine::GameObject* revivePanel, engine::GameObject* opNode);
    void HideRevivePanel(engine::GameObject* revivePanel, const std::vector<engine::GameObject*>& opNodes);
    // star: 0 quit early or failed, 1 ended normally (single modes), the stars of a won level.
    void Complete(int32_t star);
    // The try's statistics: the eight counters of the STAT_ keys as decimal texts, without
    // "inter_ad" (the callers add it).
    std::map<std::string, std::string> GenStatistic() const;
    // The interstitial gate: 99 ads removed, 8 no ad service, 4 played under minSessionLen s,
    // else the ad service's answer (99, 3, 1, 2). Only a shown try records interAd and reports.
    int32_t _TryShowInterstitial(bool onlyCheck, int32_t minSessionLen);
    int32_t CheckInterstitial(int32_t minSessionLen) { return _TryShowInterstitial(true, minSessionLen); }
    int32_t TryShowInterstitial(int32_t minSessionLen) { return _TryShowInterstitial(false, minSessionLen); }
    engine::Routine TryShowInterstitialAfter(float delaySeconds, int32_t minSessionLen);  // game time
    engine::Routine RequestRankAfter(float seconds);                                     // real time
    void RestartEarly();

    // ---- start panel, guide hand and widgets ----
    void ShowHelp();
    void ShowGuide();
    void StopShowGuide();
    void switchMaxHeightUI();
    // A ball icon from below the net to dstScreenPos (world position of a screen-space UI object).
    void addBallAnimate(const engine::Vector3& dstScreenPos, engine::Transform* uiParent);
    // A ball picture ("Sprites/ui/ballUI") under uiParent at the source: it pulses (1.2, 1, 1.1, 1
    // in 0.2 s each, then 0.5 in 1 s) and after 0.8 s flies to the destination in 1 s, then goes.
    static void addBallAnimate(const engine::Vector3& srcScreenPos, const engine::Vector3& dstScreenPos,
                               engine::Transform* uiParent);
    void UseBooster(int32_t bId);

    // ---- level objects ----
    void CreateHolders(const std::vector<engine::Vector3>& positions, int32_t rackId);
    // A rack from the configuration's first rack template under parent, half a metre to the side
    // of the spot pos, pushed 0.1 m out from the ring's vertical axis (height scaled from 0) and
    // facing away from the ring; logs "GameController.CreateRack {0} pos {1} ".
    static engine::GameObject* CreateRack(int32_t rackId, const engine::Vector3& pos, const engine::Vector3& ringPos,
                                          engine::Transform* parent);
    void CreateCollectObjs(const engine::Vector3& ballPos, const std::vector<LevelDataBallCollect>& collects);
    void CreateGlobalCollectObjs(const std::vector<LevelDataCollect>& dataCollects);
    void CreateObstacles(const engine::Vector3& ballPos, const std::vector<LevelDataObstacle>& obstacles);
    engine::Routine ShowObjAfter(engine::Ref<engine::GameObject> obj, float seconds);
    bool hasPrivateCollects() const { return !collectObjs.empty(); }
    bool isCollectsCompleted(bool global) const;

    // ---- accessors of the design ----
    int32_t Score() const { return _score; }
    void SetScore(int32_t s) { _score = s; }
    int32_t MaxCombo() const { return maxCombo; }
    int32_t getComboGoals() const { return comboGoals; }
    engine::GameObject* Pole() const { return pole.get(); }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<GameController>& c);

private:
    void FindThrowers();
    void SetUpShowStartPanelWidgets();
    void OpenTryRecord();
    void MakeEffects();
    void MakeComboText();
    void RegisterObservers(bool on);
    void SubscribeThrowers(bool on);
    // The figure the scene was authored with (first child of sceneObj tagged "player"), bound to
    // the shooter, when no replacement put one in place.
    void AdoptAuthoredPlayer();
    void CloseTryRecord(int32_t pass, int32_t coin);
    void ShowGoalEffects(const BallResultData& rData);
    void ShowComboText();
    void RefreshRankButton();
    void RefreshMaxHeight();
    void BindRing(engine::GameObject* ring);
    static void SetActive(const engine::Ref<engine::GameObject>& obj, bool active);

    bool pausedByToggle_ = false;  // the current pause is togglePause's own
};

}  // namespace swish
