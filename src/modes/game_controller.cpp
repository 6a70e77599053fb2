// GameController: creation, the scene's start, the states, pause, the in-game store and the
// scene entries.
#include "src/modes/game_controller.h"

#include "src/common/notification_center.h"
#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/common/event_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_levels.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/data/play_stats.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/camera_basket.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"
#include "src/main/menu_controller.h"
#include "src/main/setting_controller.h"
#include "src/modes/mode_parts.h"
#include "src/progression/rank_practice_panel.h"
#include "src/shop/ad_controller.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

namespace swish {

using engine::GameObject;

GameController::GameController() {
    instance = this;
    engine::Log::Info("GameController constructor");
}

GameController::~GameController() { engine::Log::Info("GameController destructor"); }

// An empty reference is ignored, which lets callers pass the optional scene objects without
// testing them.
void GameController::SetActive(const engine::Ref<GameObject>& obj, bool active) {
    if (GameObject* g = obj.get()) g->SetActive(active);
}

// ---- creation --------------------------------------------------------------------------------

void GameController::Awake() {
    instance = this;
    boosters = {};
    reviveNum = reviveAd = reviveGem = reviveCant = reviveAdWatch = interAd = 0;
    numShoot = numGoal = numClear = numRemain = 0;
    gameState = State::StartUp;
    // Pause sets the scale to 0 and the R key in Update reloads the scene without restoring it, so
    // the play speed is set again here.
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    // Must come before AdoptAuthoredPlayer, which hands the shooter found here to the figure, and
    // before OnEnable, which hooks the throwers' events.
    FindThrowers();
    _score = comboGoals = maxCombo = 0;
    beginTime = DateTime::NowLocal();
    if (GameObject* c = GameObject::Find("CanvasNonBlock")) canvasNonBlock = c;
    SpawnedCollects = GameObject::Create("SpawnedCollects");
    // With a menu controller present the figure is left alone here. Otherwise the selected player
    // is put in place, or the default one when there is no settings controller; the authored
    // figure is adopted only if that left player empty.
    if (!MenuController::instance) {
        const SettingController* settings = SettingController::instance.get();
        ReplacePlayer(settings ? settings->getSelectedPlayer() : DataBplayer::DEFAULT_BPLAYER_ID);
        AdoptAuthoredPlayer();
    }
    if (GameObject* root = sceneObj.get()) pole = CommonUtil::getChildByTag(root, "pole", true);
    if (AdController* ads = AdController::instance.get()) ads->HideBanner();
    if (GameObject* rank = rankPanel.get()) {
        rank->SetActive(false);
        if (auto* board = rank->GetComponent<RankPracticePanel>()) board->InitLevel(levelCode);
    }
    RefreshRankButton();
    SetActive(shopPanel, false);
    SetActive(completePanel, false);
    SetActive(pausePanel, false);
    // The journals of the mini-games and the all-star modes copy the running counters.
    PlayStats::current = [] {
        // The function captures nothing and looks the controller up through instance on each call,
        // so without a controller it returns a default PlayStats instead of reading a destroyed
        // object.
        PlayStats s;
        if (GameController* gc = instance.get()) {
            s.boosters = gc->boosters;
            s.interAd = gc->interAd;
            s.reviveNum = gc->reviveNum, s.reviveAd = gc->reviveAd, s.reviveGem = gc->reviveGem;
            s.reviveCant = gc->reviveCant;
            s.numShoot = gc->numShoot, s.numGoal = gc->numGoal, s.numRemain = gc->numRemain;
        }
        return s;
    };
}

void GameController::FindThrowers() {
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (GameObject* d = GameObject::Find("Dunker")) dunker = d->GetComponent<Dunker>();
    // The reverse thrower's object is "ReverseShooter"; the older name "rShooter" is accepted.
    GameObject* r = GameObject::Find("ReverseShooter");
    if (!r) r = GameObject::Find("rShooter");
    if (r) rShooter = r->GetComponent<ReverseShooter>();
    if (GameObject* cb = GameObject::Find("CameraBasket")) {
        cameraBasket = cb->GetComponent<CameraBasket>();
        cb->SetActive(false);  // the ball shows it while it drops near the ring
    }
}

void GameController::AdoptAuthoredPlayer() {
    // A figure already set by ReplacePlayer wins, so this can be called after it without a test.
    if (player || !sceneObj) return;
    GameObject* fig = CommonUtil::getChildByTag(sceneObj.get(), "player", false);
    if (!fig) return;
    player = fig->GetComponent<BasketballPlayer>();
    if (player) player->shooter = shooter;
}

void GameController::OnEnable() {
    engine::Log::Info("GameController.OnEnable");
    SubscribeThrowers(true);
}

void GameController::OnDisable() {
    engine::Log::Info("GameController.OnDisable");
    SubscribeThrowers(false);
}

// The reverse thrower is not heard: its counters stay 0.
void GameController::SubscribeThrowers(bool on) {
    // Subscribing and unsubscribing share this one path, so OnDisable removes exactly what
    // OnEnable added. Another event must be hooked here with the same flag, or it would stay bound
    // after disabling.
    if (Shooter* s = shooter.get()) {
        Hook(s->_OnAddBall, this, &GameController::OnBallAdd, on);
        Hook(s->_OnThrowBall, this, &GameController::OnThrowBall, on);
    }
    // The dunker's throw event is not hooked, so here OnThrowBall is bound to the shooter alone.
    if (Dunker* d = dunker.get()) Hook(d->_OnAddBall, this, &GameController::OnBallAdd, on);
}

// ---- the scene's start -------------------------------------------------------------------------

void GameController::Start() {
    // A mode whose help is hidden starts play from inside this message.
    gameObject()->BroadcastMessage("ShowStartPanel");
    // A mode that starts play inside the broadcast above runs StartPlay while _tryId is still 0,
    // so the booster update there is skipped for that start.
    OpenTryRecord();
    if (GameObject* shop = shopPanel.get())
        if (auto* store = shop->GetComponent<StoreLayerManager>()) store->InitLevel(levelCode);
    MakeEffects();
    MakeComboText();
    RegisterObservers(true);
}

void GameController::OpenTryRecord() {
    // Both ends are included: 999 and 9901 go on to get a try record, while 1000 and 9900 leave
    // _tryId at 0, which other code reads as no record.
    if (levelCode >= 1000 && levelCode <= 9900) return;  // night levels, mini-games, all-star modes
    if (EventController* ev = EventController::instance.get()) ev->levelStart(levelCode);
    _tryId = DataLevelsTry::getInstance().Insert(levelCode);
    // Codes above 9900 also get the court and pole stored as in use for that level. Codes below
    // 1000 reach this point too but keep the scene's own.
    if (levelCode > 9900 && !MenuController::instance) {
        DataDressUse& use = DataDressUse::getInstance();
        ReplaceEnv(use.getDress(DressType::ENV, levelCode), EnvPlayMode::Game);
        ReplacePole(use.getDress(DressType::POLE, levelCode));
    }
}

void GameController::RegisterObservers(bool on) {
    NotificationCenter& bus = NotificationCenter::getInstance();
    // The delegates are built anew on each call, so removal depends on the same object and method
    // pairs as registration. A new observer needs a line in both branches.
    const DelegateNoti env(this, &GameController::NotifyChangeEnv);
    const DelegateNoti pol(this, &GameController::NotifyChangePole);
    const DelegateNoti use(this, &GameController::NotifyShopUse);
    if (on) {
        bus.Register("scene_change_env", env);
        bus.Register("scene_change_pole", pol);
        bus.Register("shop_use", use);
    } else {
        bus.UnRegister("scene_change_env", env);
        bus.UnRegister("scene_change_pole", pol);
        bus.UnRegister("shop_use", use);
    }
}

void GameController::OnDestroy() {
    engine::Log::Info("GameController.OnDestroy");
    // A newer controller may have claimed instance in its constructor before this one is
    // destroyed; clearing without the test would cut off the new scene's controller and its
    // statistics source.
    if (instance.get() == this) {
        engine::Log::Info("GameController.OnDestroy instance cleared");
        instance = nullptr;
        PlayStats::current = nullptr;
    }
    RegisterObservers(false);
}

// ---- each frame ----------------------------------------------------------------------------------

void GameController::Update() {
    RefreshMaxHeight();
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) togglePause();
    if (engine::Input::GetKey(engine::KeyCode::R)) {
        // Returning at once keeps the rest of the frame's work from running after the reload was
        // requested.
        engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
        return;
    }
    // The flag can change during the scene, so it is polled, but only every 100 frames, about 1.7
    // seconds at 60 frames per second.
    if (engine::Time::frameCount() % 100 == 0) RefreshRankButton();
}

void GameController::RefreshRankButton() {
    SetActive(rankButtonNode, DataPlayer::getInstance().isShowRank);
}

// ---- play, pause and the store -----------------------------------------------------------------

void GameController::StartPlay() {
    engine::Log::Info("GameController.StartPlay");
    // State and isPlaying are set before the broadcast so that a mode handling "ChooseStart"
    // already sees a game in play.
    gameState = State::InGame;
    isPlaying = true;
    pausedByToggle_ = false;
    gameObject()->BroadcastMessage("ChooseStart");
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->extraMode = false;
    if (_tryId > 0) DataLevelsTry::getInstance().UpdateBoosters(_tryId, boosters);
    // A shooter that exists but is inactive in the hierarchy is skipped, so its aim meter is not
    // switched on.
    if (Shooter* s = shooter.get(); s && s->gameObject()->activeInHierarchy()) s->SetAimMeterActive(true);
}

void GameController::togglePause() {
    if (gameState == State::InGame && isPlaying) {
        SetActive(pausePanel, true);
        Pause(true);
        // Has to follow Pause, which clears the flag. The first Escape thus ends with it true and
        // the next one resumes; a mode calling Pause(true) directly leaves it false, so Escape
        // does not undo that pause.
        pausedByToggle_ = true;
    } else if (gameState == State::Paused && pausedByToggle_) {
        SetActive(pausePanel, false);
        Pause(false);
    } else {
        return;  // start panel, revive offer, store, a mode's own pause or the end
    }
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}

// Pause(false) goes to InGame whatever the state was before, so call it only when play should
// really continue. Unlike togglePause it does not touch the pause panel.
void GameController::Pause(bool pause) {
    engine::Log::Info("GameController.Pause {0}", pause);
    pausedByToggle_ = false;
    isPlaying = !pause;
    // Resuming returns to the configured speed, which need not be 1.
    engine::Time::SetTimeScale(pause ? 0.f : OrvoGameConfig::gameTimeScale);
    gameState = pause ? State::Paused : State::InGame;
    SetActive(opNode, !pause);
    AdController* ads = AdController::instance.get();
    SoundController* snd = SoundController::instance.get();
    if (pause) {
        if (ads) ads->ShowBanner();
        if (snd) snd->PauseMusic();
    } else {
        if (ads) ads->HideBanner();
        if (snd) snd->UnPauseMusic();
    }
    SetActive(nodeBottomRight, !pause);
    // Sent last, so listeners find the state, time scale and controls already changed.
    gameObject()->BroadcastMessage("OnPause", engine::Value(pause));
}

void GameController::toggleShop() {
    // The store opens only from play and closes only from itself; a call while paused, at the
    // start panel or after the end does nothing.
    if (gameState != State::InGame && gameState != State::Store) return;
    SoundController* snd = SoundController::instance.get();
    // Read before gameState is overwritten, since every later step depends on the direction. The
    // time scale stays as it is; isPlaying is what stops throws.
    const bool entering = gameState == State::InGame;
    gameState = entering ? State::Store : State::InGame;
    isPlaying = !entering;
    SetActive(shopPanel, entering);
    SetActive(opNode, !entering);
    if (entering) {
        // The limit is 9000, not the 9900 of isSingleMode: code 9001 passes the pole and ball
        // types, code 9000 an empty list.
        if (GameObject* shop = shopPanel.get())
            if (auto* store = shop->GetComponent<StoreLayerManager>())
                store->InitTypes(levelCode > 9000 ? std::vector<DressType>{DressType::POLE, DressType::BALL}
                                                  : std::vector<DressType>{});
        if (snd) snd->PauseMusic();
    } else if (snd) {
        snd->UnPauseMusic();
    }
    if (snd) snd->playButton();
}

void GameController::openRank() {
    // Neither pauses nor changes gameState, unlike the store.
    SetActive(rankPanel, true);
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}

// ---- leaving and restarting --------------------------------------------------------------------

void GameController::quitEarly() {
    engine::Log::Info("GameController.quitEarly");
    SetActive(pausePanel, false);
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
    // Restored before the mode is told to end, because waits counted in game time, such as the one
    // before the interstitial, would not advance at scale 0. gameState is left for the end of the
    // game to settle.
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    gameObject()->SendMessage("GameEndEarly");
}

void GameController::quit() {
    // Leaving from a pause would otherwise carry scale 0 into the menu. No "GameEndEarly" is sent
    // on this path.
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    CommonUtil::EnterScene(Const::SCENE_MENU);
}

// The scale needs no reset here, since Awake sets it when the scene is created again.
void GameController::Restart() { CommonUtil::EnterScene(engine::SceneManager::activeSceneName()); }

void GameController::ChallengeLevel() {
    CommonUtil::EnterLevel(DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY));
}

void GameController::ClearPlayerPrefs() {
    // Erases every stored preference, not just this mode's, then reloads so that components start
    // from the emptied store.
    engine::PlayerPrefs::DeleteAll();
    engine::SceneManager::LoadScene(engine::SceneManager::activeSceneName());
}

void GameController::DebugGoal() {
    // Forces a goal on the ball in hand through the ball's own method; without a current ball, or
    // one lacking the Ball component, nothing happens.
    if (GameObject* b = getCurrentBall())
        if (auto* ball = b->GetComponent<Ball>()) ball->SetGoaled(getRing());
}

void GameController::DebugMiss() {
    if (GameObject* b = getCurrentBall())
        if (auto* ball = b->GetComponent<Ball>()) ball->SetFailed(nullptr);
}

// ---- the throwers' ring and ball ---------------------------------------------------------------

GameObject* GameController::getRing() const {
    // The first thrower found decides, even if its ring is empty or its object is inactive; there
    // is no fall-through to the next.
    if (Shooter* s = shooter.get()) return s->Ring();
    if (Dunker* d = dunker.get()) return d->ring.get();
    if (ReverseShooter* r = rShooter.get()) return r->ring.get();
    return nullptr;
}

GameObject* GameController::getCurrentBall() const {
    // Keeps the same order as getRing, so that ring and ball come from the same thrower. Changing
    // one order means changing the other. The result is null between balls if the thrower holds
    // none.
    if (Shooter* s = shooter.get()) return s->currentBall.get();
    if (Dunker* d = dunker.get()) return d->currentBall.get();
    if (ReverseShooter* r = rShooter.get()) return r->currentBall.get();
    return nullptr;
}

}  // namespace swish
