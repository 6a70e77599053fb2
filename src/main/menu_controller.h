#pragma once
// MenuController: the controller of the home scene "Menu", the scene the splash loads first and
// every mode returns to. It owns the home screen's state machine: `status` says which screen is
// open, and the touch handlers (bound to the scene's buttons, most also callable from Lua) move
// between screens, hiding everything else, fading the old screen out and the new one in,
// recording analytics screen names and remembering the last screen ("last_ui") across visits.
//
// It also runs the home's start sequence (court dressing, ball rack, first screen, version and
// lucky-shot checks, snapshot, reminders, avatar, then the Lua "MenuControllerL.Init" once the
// boot's Lua start has finished), two countdowns each frame (version check, lucky-shot pop-up),
// the free-gems badge, the mode, mini-game and versus entries, and the free-throw practice on
// the home court. The parts live in menu_controller*.cpp: screens here, entries, practice,
// checks (version, pop-up, free gems) and the registration.
//
// `instance` is the live controller and none once the home scene is left: other scenes test it
// to know whether they run at home. Main thread only.
#include "src/common/time_manager.h"

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

#include <cstdint>
#include <string>

namespace engine {
class Image;
class RewardedAd;
struct AdReward;
}  // namespace engine

namespace swish {

class BallHolder;
class BasketballPlayer;
class GameController;
class GenericDictionary;
class PanelLocked;
class StoreLayerManager;

class MenuController : public engine::Component {
public:
    // The open screen (values as stored).
    enum class Status : int32_t {
        NONE = 0, MAIN = 1, ACHIEVE = 2, SHOP = 3, CONFIG = 4, RANK_SINGLE = 6, RANK_STAGE = 7, RANK_DUNK = 8,
        CHALLENGE = 10, LEVELS = 20, SINGLE = 21, VS = 22, MINI = 23, ALLSTAR = 24, EDIT = 30, UPDATE = 99
    };

    static constexpr const char* MSG_NO_SERVER = "Server unreachable, please check your network";
    static constexpr const char* MSG_NEW_VERSION = "New version available";
    static constexpr const char* MSG_FINDING_AD = "Trying to find Ad";
    static constexpr const char* PREF_LAST_UI = "last_ui";
    static constexpr const char* PREF_INVERSE_AIM = "inverseAim";
    static constexpr const char* PREF_UPDATE_HINT_TIME = "update_hint_time";
    static constexpr const char* UPDATE_HINT_DEFAULT = "1970-01-01 00:00:00";
    static constexpr int32_t LAST_UI_MAIN = 1, LAST_UI_LEVELS = 20, LAST_UI_SINGLE = 21, LAST_UI_MINI = 23;
    static constexpr float FADE_SECONDS = 0.6f;              // real time a fading screen takes
    static constexpr int32_t VERSION_CHECK_FIRST_MS = 3000;  // scaled ms to the first version check
    static constexpr int32_t POPUP_CHECK_FIRST_MS = 4000;    // scaled ms to the first pop-up check
    static constexpr int32_t CHECK_PERIOD_MS = 5000;         // scaled ms between two checks
    static constexpr int32_t HOME_POLE_ID = 6;
    static constexpr float OPTIONAL_UPDATE_HOURS = 20;       // least time between two optional dialogs
    static constexpr int32_t PROFILE_MIN_AGE_MINUTES = 10;   // a younger profile gets no pop-up
    static constexpr int32_t POPUP_HOUR = 20;                // server hour from which no ad is needed
    static constexpr float FIRST_BALL_SECONDS = 0.5f;        // real time from arrival to the first ball

    // The live home controller; none outside the home scene.
    static inline engine::Ref<MenuController> instance;

    // ---- state ----
    Status status = Status::NONE;
    int32_t checkPopUpdateCd = VERSION_CHECK_FIRST_MS;   // ms to the next version check
    int32_t checkPopMiniGameCd = POPUP_CHECK_FIRST_MS;   // ms to the next lucky-shot pop-up check
    bool isRewardedAdFinished = false;                   // the free-gems advertisement paid
    std::string adName = "home";
    int32_t numRewardGem = 12;
    engine::Vector3 rewardedTipButtonPos;                // start of the gem flight

    // ---- scene references (set in the scene; only shown, hidden, moved or tinted) ----
    engine::Ref<engine::GameObject> panelSettings, panelAchieve, panelChallenge, panelShop, panelSingle, panelLevels,
        panelMini, panelAllStar, panelUpdate, panelRankSingle, panelRankStage, panelRankDunk, panelRankFunky,
        panelOverlay, panelFbLogin, panelFbLogout;
    engine::Ref<PanelLocked> panelLocked;
    engine::Ref<engine::GameObject> mainLogo, mainUI, topBottomUI, nodeRightTop, nodeRight, nodeLeft, nodeBplayers,
        btnMiniGameDunk;
    engine::Ref<engine::GameObject> btnAchieve, btnChallenge, btnPractice, btnFunky, btnStages, btnRankSingle,
        btnRankStage, btnRankFunky, btnEditBplayer, btnEndEdit, btnConfig, btnUpdate, btnFBLogin, btnFBLogout,
        btnMiniGameLucky, btnMiniGameLong;
    engine::Ref<engine::GameObject> mainScene, nodeFreeGem, iconGemMoney, freeThrowPos, freeThrowUI;
    engine::Ref<BallHolder> ballHolder;
    engine::Ref<engine::Image> imageProfile, imagePointer;
    engine::Ref<engine::GameObject> uiFaderMain, uiFaderStage, uiFaderSingle;
    engine::Ref<engine::GameObject> gameController;  // the inactive practice object (GameController)

    MenuController();
    ~MenuController() override;

    bool isEdit() const { return status == Status::EDIT; }
    bool isSingle() const { return status == Status::SINGLE; }

    // ---- screens (menu_controller.cpp) ----
    void touchAchieve();
    void touchChallenge();
    void openChallenge();
    void touchShop();
    void touchConfig();
    void touchRankSingle();
    void touchRankStage();
    void touchRankDunk();
    void touchRankFunky();
    void touchUpdate();
    void touchLevels();
    void openLevels();
    void touchSingle();
    void openSingle();
    void touchMain();
    void openMain(bool delay);
    void touchAllStar();
    void openAllStar();
    void doAllStar();
    void touchMiniGames();
    void openMiniGames();
    void EditBplayer();
    void EndEditBplayer();
    void switchShadow();
    void NotifyAvatarUse(const GenericDictionary& bag);
    void ClickMoreGames();
    void ClickRate();
    void ShowFbLoginPanel();
    void ShowFbLogoutPanel();
    void FBLogin();
    void FBLogout();
    void StartMore() {}
    // The pointer that draws the eye to the campaign: opaque, pulses 2 s, fades out in 0.5 s.
    void ShowImagePointer();

    void hideAll();
    void doOpenMain();
    void doOpenLevels();
    void doOpenSingle();
    // Fades the open screen out: 0.6 s from MAIN, LEVELS and SINGLE, else nothing and 0.
    float fadeOut();
    // The avatar picture of `avatarId` (unchanged for an id without a configuration row).
    void SetAvatar(int32_t avatarId);

    // ---- entries (menu_controller_entries.cpp); a code outside the tables does nothing ----
    static void StartSingleMode(int32_t code);
    static void StartFunkyMode(int32_t code);
    // After the daily limit: LEVEL the locked panel, TIME a new cooldown panel, NET the network
    // message, OK the scene. Outside the home scene LEVEL only logs.
    static void StartMiniGame(int32_t code);
    static std::string SingleModeScene(int32_t code);
    static std::string FunkyModeScene(int32_t code);
    static std::string MiniGameScene(int32_t code);
    // A cooldown panel from the dialog factory's template at the scene root, counting `cdMs`.
    static void ShowMiniGameCd(int64_t cdMs);
    void touchLuckyshot();
    void touchDunk();
    void touchTestBtn();
    void touchVs();
    void doOpenVs();
    void BackFromVs();

    // ---- free-throw practice (menu_controller_free_throw.cpp) ----
    void StartFreeThrow();
    void OnFreeThrowMoveEnd(BasketballPlayer* player);

    // ---- version, pop-up, free gems (menu_controller_checks.cpp) ----
    bool CheckVersion();
    bool TryPopLuckyShot();
    bool ifCouldLuckyShot() const;
    void touchWatchAd();
    void watchAd();
    void HandleRewardedAdWatchComplete(engine::RewardedAd* ad, const engine::AdReward& reward);
    void HandleRewardedAdClosed(engine::RewardedAd* ad);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<MenuController>& c);

private:
    GameController* Practice() const;
    void Tint(engine::GameObject* button, bool grey);
    void TouchPanel(Status st, engine::GameObject* panel, engine::GameObject* tinted, const char* screen, bool sound,
                    void (MenuController::*back)());
    void ResetTints();
    void OpenWithFade(void (MenuController::*opener)());
    engine::Routine FadeThen(void (MenuController::*opener)());
    engine::Routine StartRoutineHome();
    engine::Routine OpenMainAtEndOfFrame();
    engine::Routine FreeThrowRoutine();
    engine::Routine FreeThrowSpawnBall();
    engine::Routine RewardedClosedLater();
    void RunCountdowns();
    void ReloadKey();

    engine::RewardedAd* attachedAd_ = nullptr;  // the advertisement the free-gems handlers sit on
};

}  // namespace swish
