#pragma once
// GameVsController: the scene controller of every versus match scene, one per scene (static
// `instance` while the scene lives). It plays the single-player controller's role for the shot
// loop (through `instance`: may a throw go now, whose figure is a thrower's, which pole is a uid's) and
// owns what every versus mode shares: the match state, the stake level, the court, the tables
// keyed by uid (uid 0 is the local player; opponents by their server uid), the match clock and
// the watch over the game-server link with its resync, the local player's goal feedback, and
// the match's end, pause, surrender and lost link (game_vs_controller_end.cpp).
//
// Link watch, each frame: a fall of the session's health (clock synced and logged in) freezes
// the match (time scale 0 unless Complete) and counts a drop; a rise sends one "VsBattle.Sync"
// for every drop not yet asked for and restores the time scale; the match clock runs again only
// when the resync reply says yes. A fall during a pending resync counts and freezes too.
//
// One mode controller sits on the same object (the arcade mode, controller_vs_arcade.h); it
// makes the participants, places the poles, starts play, reports rounds and ends the match.
#include "src/common/time_manager.h"
#include "src/config/config_rows.h"
#include "src/gamevs/vs_player_data.h"

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace swish {

class BasketballPlayer;
class ControllerVsPlayer;
class GenericDictionary;
class Shooter;
struct BallResultData;

class GameVsController : public engine::Component {
public:
    enum class State : int32_t { InGame = 0, Paused = 1, Store = 2, Complete = 3, StartUp = 4, ForceQuit = 5 };

    static constexpr double SIMULATE_BEHIND_SECONDS = 10;  // server clock ahead: raise OnSimulateTimeSpan
    static constexpr double SNAP_SECONDS = 1;              // clock further off than this snaps
    static constexpr double RESULT_WAIT_SECONDS = 15;      // real seconds the final result may take
    static constexpr double SURRENDER_QUIT_SECONDS = 10;   // game seconds until the quit button shows
    static constexpr int32_t MIN_INTERSTITIAL_SECONDS = 10;
    static constexpr const char* RESULT_NOT_RECEIVED = "Result not received";

    static inline engine::Ref<GameVsController> instance;

    // ---- match ----
    State gameState = State::StartUp;
    bool isPlaying = false;
    int32_t vsLevel = 1;            // the stake level (1 in every match)
    VsLevelConfig vsLevelCfg;       // row 1 of the stake table
    int32_t levelCode = 0;          // scene value: 9701 arcade ...
    bool isSync = true;             // the match's view of the link
    int32_t unSyncIdx = 0;          // drops seen
    int32_t SyncIdxReq = 0;         // the drop the last resync was sent for
    double gameTime = 0;            // match clock, server seconds
    std::shared_ptr<std::vector<VsPlayerData>> otherPlayers;  // the session's list itself
    std::map<int64_t, engine::Ref<ControllerVsPlayer>> playersCtrls;
    engine::Ref<ControllerVsPlayer> playerMe;
    // The local thrower (scene value, "shooter" to scenes and scripts) and every participant's
    // thrower by uid ("Shooters"); named apart from the shot loop's link queries below.
    engine::Ref<Shooter> localShooter;
    std::map<int64_t, engine::Ref<Shooter>> shooterTable;
    engine::Ref<Shooter> activeShooter;
    std::map<int64_t, engine::Ref<engine::GameObject>> poles;
    std::map<int64_t, std::map<int32_t, int32_t>> usedItems;  // uid -> item id -> count
    int32_t comboGoals = 0;
    int32_t clearBallNum = 0;
    int32_t Score = 0;              // total of the participant that scored last
    bool isNormalPlay = true;       // the pause overlay is closed
    bool isOrthographic = false;
    DateTime beginTime;             // device clock
    double sessionLength = 0;       // seconds, measured by the interstitial gate
    int32_t showAdDelayMs = 0;      // scene value
    int32_t matchExp = 0;           // the mode's answer to OnCalExp at completion
    int32_t Gem = 0, Coin = 0;      // for the scripts
    std::string Replay;

    // ---- scene objects ----
    engine::Ref<engine::GameObject> sceneObj, opNode, pausePanel, shopPanel, completePanel, connPanel;
    engine::Ref<engine::Text> tipQuitedGame;
    engine::Ref<engine::GameObject> emojiDialog, itemsNode, goalEffect, maxHeightTxt, winParticle;
    engine::Ref<engine::GameObject> canvasNoBlock, guideHand, otherPlayersInfo;

    // ---- events (the mode subscribes while enabled) ----
    engine::Event<int64_t> OnReplacePole;
    engine::Event<double> OnSimulateTimeSpan;
    engine::Event<> OnQuitEarly;
    engine::Event<> OnOpponentQuitEarly;
    // The match experience: each handler answers by writing matchExp (the last one stands).
    engine::Event<> OnCalExp;

    GameVsController();
    ~GameVsController() override;

    // ---- queries ----
    bool canShoot() const;
    engine::GameObject* getPole(int64_t uid) const;
    ControllerVsPlayer* getVsPlayerCtrl(int64_t uid) const;
    const VsPlayerData* getOtherPlayerData(int64_t uid) const;
    const std::vector<VsPlayerData>& getOtherPlayers() const { return *otherPlayers; }
    engine::GameObject* getRing() const;
    engine::GameObject* getCurrentBall() const;
    const std::map<int32_t, int32_t>* GetUsedItems(int64_t uid) const;
    int32_t GetUsedItem(int64_t uid, int32_t itemId) const;
    bool isStateInGame() const { return gameState == State::InGame; }
    bool isPaused() const { return gameState == State::Paused; }
    bool isGameOver() const { return gameState == State::Complete; }
    int32_t getComboGoals() const { return comboGoals; }
    int32_t VsLevel() const { return vsLevel; }
    double GameTime() const { return gameTime; }
    bool IsConnected() const { return isSync; }
    // Real seconds since the match lost its sync (0 while synced).
    double getUnsyncSeconds() const;

    // ---- what the shot loop reads ----
    Shooter* shooter() const;
    std::vector<Shooter*> shooters() const;
    BasketballPlayer* getVsPlayer(int64_t uid) const;

    // ---- commands ----
    void AddShooter(int64_t uid, Shooter* s);
    void addVsPlayer(int64_t uid, ControllerVsPlayer* p);
    void UseItem(int64_t uid, int32_t itemId);               // counts an item for uid
    void UseItemOn(int32_t itemId, int64_t targetUid);       // "MsgUseItem" to the mode
    void StartPlay();
    void GameOver(bool pause);
    void SetTutorialPause(int32_t p);
    void Simulate();
    void OnResync();
    void LostConnect();
    void ReplaceEnv(int32_t envId);
    void ReplacePole(int64_t uid, int32_t poleId, float x, float y, float z, int32_t colorId);
    // Every participant's pole: the local player's worn pole for this level code in its colour,
    // then each opponent's with a record, at offsetOf(playerIdx) (metres).
    void PlacePoles(const std::function<engine::Vector3(int32_t playerIdx)>& offsetOf);
    void ChangePoleColor(int64_t uid, int32_t colorId);
    // The name board of uid's pole shows that participant: the profile's name for uid 0, else the
    // opponent's nickname ("" without a record).
    void ShowPoleName(int64_t uid);
    void ChangeDress(int32_t playerIdx, int32_t type, int32_t id);
    void switchMaxHeightUI();
    void GoalSelf(BallResultData r);
    void FailSelf(BallResultData r);

    // ---- end, pause, surrender, lost link (game_vs_controller_end.cpp) ----
    void Complete(int32_t win, int32_t addTrophy);
    void OnResultRespReceive(int32_t win, int32_t trophy);
    void OnPushResult(int32_t type, int32_t win, int32_t trophy);
    int32_t TryShowInterstitial(int32_t minSessionLen);
    int32_t CheckInterstitial(int32_t minSessionLen);
    void togglePause();
    void quitEarly();
    void ConfirmQuitEarly();
    // A mode's end: state Complete, playing off, then the final report with these rounds (or
    // seconds) left. Once per match: a later end (a ball still in the air landing after the
    // last) is logged and sends nothing, so the server decides the match once. Without a match
    // controller (a bench) the report is sent as it is.
    static void EndMatch(GameVsController* match, int32_t roundsRemain, const std::vector<VsPlayerResult>& results);
    void ForceQuit();
    void toggleShop();
    // The final report went out: the result must come within RESULT_WAIT_SECONDS.
    void OnFinalReportSent();
    // The final report was refused or lost: tell the player and offer the way out.
    void ResultNotReceived(const std::string& why);
    bool completed() const { return resultTaken_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<GameVsController>& c);

private:
    void OnBallAdd(int64_t uid, engine::GameObject* ball);
    void PlaceGoalEffect(const BallResultData& r);
    void WatchLink();
    void AdvanceClock();
    void RegisterObservers();
    void UnregisterObservers();
    void NotifySceneChangeEnv(const GenericDictionary& d);
    void NotifySceneChangePole(const GenericDictionary& d);
    void NotifyApplyPoleDress(const GenericDictionary& d);
    void NotifyShopUse(const GenericDictionary& d);
    void NotifyConnLost(const GenericDictionary& d);
    int32_t _TryShowInterstitial(bool onlyCheck, int32_t minSessionLen);
    void RunCompletion(int32_t win, int32_t addTrophy);
    engine::Routine DelayedInterstitial(double seconds);
    engine::Routine DelayedComplete(double seconds, int32_t win, int32_t trophy);
    engine::Routine ShowQuitAfterSurrender();
    engine::Routine WaitForResult();

    bool lastNetSynced_ = true;      // the session's health seen last frame
    double unsyncSince_ = -1;        // real time of the fall, -1 while synced
    bool resultTaken_ = false;       // a completion (or an opponent's quit) was taken
    bool observers_ = false;
    bool resultMissingShown_ = false;
    engine::RoutineHandle resultWait_;
};

}  // namespace swish
