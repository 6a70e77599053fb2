// The end of a match and its interruptions: the completion after the server's result, an
// opponent's quit, the interstitial gate, the pause overlay, the surrender, the in-match shop
// toggle and leaving the scene.
//
// The completion runs once: the first of the final reply, a "VsBattle.ResultPush" of type 0
// and the delayed completion after a type-1 push wins, later ones are logged and dropped. A
// final report that gets no completion within RESULT_WAIT_SECONDS of real time, a refused
// reply (ret != 0) or a lost request tells the player "Result not received", whose close
// leaves the match.
#include "src/gamevs/game_vs_controller.h"

#include "src/common/dialogs.h"
#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_player.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_panels.h"
#include "src/shop/ad_controller.h"
#include "src/shop/store_layer_manager.h"
#include "src/startup/util.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

namespace swish {

namespace {
void PlayButton() {
    if (SoundController* snd = SoundController::instance.get()) snd->playButton();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Completion

void GameVsController::Complete(int32_t win, int32_t addTrophy) {
    // The single latch for the server's result. resultTaken_ is set before RunCompletion, so
    // whichever of the final reply and a type 0 push comes second stops here. Neither this method
    // nor RunCompletion touches gameState.
    if (resultTaken_) {
        engine::Log::Info("GameVsController.Complete already completed: win {0} ignored", win);
        return;
    }
    resultTaken_ = true;
    RunCompletion(win, addTrophy);
}

// The visible part of a completion, shared by Complete and DelayedComplete. It does not check
// resultTaken_ itself, so a caller must have set the latch first or the panel and the ad could
// come twice.
void GameVsController::RunCompletion(int32_t win, int32_t addTrophy) {
    engine::Log::Info("GameVsController.Complete");
    // Ends the wait begun by OnFinalReportSent, which would otherwise sleep on to its limit with
    // nothing left to report.
    if (resultWait_) StopRoutine(resultWait_);
    // The delay is in milliseconds: 0 or less asks for the ad at once, while 1500 starts a routine
    // that asks 1.5 s later.
    if (showAdDelayMs <= 0) TryShowInterstitial(MIN_INTERSTITIAL_SECONDS);
    else StartRoutine(DelayedInterstitial(showAdDelayMs * 0.001));
    // Raised before the complete panel is opened, so the handlers have written matchExp by the
    // time the script behind the panel runs.
    OnCalExp.Raise();
    SoundController* snd = SoundController::instance.get();
    // The sign of win picks the effect: above 0 particles and cheering, below 0 the game-over
    // sound, and exactly 0 neither of them.
    if (win > 0) {
        if (winParticle) winParticle->SetActive(true);
        if (snd) snd->PlaySoundByName("cheerup", 1);
    } else if (win < 0) {
        if (snd) snd->playGameOver();
    }
    Util::CallMethod("VsCtrl", "ShowCompletePanel",
                     {engine::Value(levelCode), engine::Value(win), engine::Value(addTrophy)});
    if (snd) snd->StopMusic();
    if (AdController* ads = AdController::instance.get()) ads->ShowBanner();
}

void GameVsController::OnResultRespReceive(int32_t win, int32_t trophy) {
    if (pausePanel) pausePanel->SetActive(false);
    Complete(win, trophy);
}

// Type 1 shows the opponent's quit first and completes 2 s later; type 0 completes at once. Other
// types only close the pause panel.
void GameVsController::OnPushResult(int32_t type, int32_t win, int32_t trophy) {
    engine::Log::Info("GameVsController.OnPushResult type {0} win {1}", type, win);
    if (pausePanel) pausePanel->SetActive(false);
    if (type == 1) {
        if (resultTaken_) {
            engine::Log::Info("GameVsController.OnPushResult already completed: type 1 ignored");
            return;
        }
        // Taken now rather than when the delay ends, so a final reply or a type 0 push arriving
        // within those 2 s is dropped by Complete.
        resultTaken_ = true;
        StartRoutine(DelayedComplete(2, win, trophy));
        // The empty check guards front(). The tip names the first opponent in the list and stays
        // up until DelayedComplete hides it.
        if (tipQuitedGame && !otherPlayers->empty()) {
            tipQuitedGame->text = otherPlayers->front().nickname + " Has Quited Game";
            tipQuitedGame->gameObject()->SetActive(true);
        }
        engine::Log::Info("GameVsController.GameOver");
        // Set at once, so an EndMatch called during the delay finds the match over and sends no
        // report.
        gameState = State::Complete;
    } else if (type == 0) {
        Complete(win, trophy);
    }
}

engine::Routine GameVsController::DelayedComplete(double seconds, int32_t win, int32_t trophy) {
    co_await engine::WaitSeconds(seconds);
    engine::Log::Info("GameVsController.GameOver");
    gameState = State::Complete;
    isPlaying = false;
    // Calls RunCompletion directly because OnPushResult has already set resultTaken_; Complete
    // would take this for a second result and drop it.
    RunCompletion(win, trophy);
    if (tipQuitedGame) tipQuitedGame->gameObject()->SetActive(false);
}

void GameVsController::OnFinalReportSent() {
    // One wait at a time: a second report while resultWait_ is held does not restart the
    // countdown, and after a completion no wait is needed.
    if (resultTaken_ || resultWait_) return;
    resultWait_ = StartRoutine(WaitForResult());
}

engine::Routine GameVsController::WaitForResult() {
    // Real seconds, so the limit also runs out while the time scale is 0.
    co_await engine::WaitRealSeconds(RESULT_WAIT_SECONDS);
    // The handle is cleared because this routine is about to end; RunCompletion then has nothing
    // to stop if the result still comes.
    resultWait_ = {};
    if (!resultTaken_) ResultNotReceived("no result within 15 s");
}

void GameVsController::ResultNotReceived(const std::string& why) {
    // A refused reply and the timeout can both lead here; resultMissingShown_ lets only the first
    // of them open a dialog.
    if (resultTaken_ || resultMissingShown_) return;
    resultMissingShown_ = true;
    engine::Log::Error("GameVsController.ResultNotReceived {0}", why);
    UIController* ui = UIController::instance.get();
    MessageDialog* dlg = ui ? ui->ShowMsgDialog(RESULT_NOT_RECEIVED, 0) : nullptr;
    // The dialog may be closed after this controller is gone, so the callback holds a Ref and
    // checks it instead of capturing this.
    engine::Ref<GameVsController> self(this);
    if (dlg) dlg->setCloseCallback([self] {
        if (GameVsController* m = self.get()) m->ForceQuit();
    });
    else ForceQuit();
}

// ---------------------------------------------------------------------------------------------
// Interstitial gate

int32_t GameVsController::TryShowInterstitial(int32_t minSessionLen) { return _TryShowInterstitial(false, minSessionLen); }
int32_t GameVsController::CheckInterstitial(int32_t minSessionLen) { return _TryShowInterstitial(true, minSessionLen); }

// Returns why no ad was tried, or the ad controller's own code: 99 when the player has ads
// removed, 8 without an AdController, 4 when the session is too short. Only the last path reports
// to EventController, and it does so for a mere check as well.
int32_t GameVsController::_TryShowInterstitial(bool onlyCheck, int32_t minSessionLen) {
    if (DataPlayer::getInstance().IsRmAd()) return 99;
    AdController* ads = AdController::instance.get();
    if (!ads) return 8;
    // Milliseconds to seconds: a match begun 9500 ms ago gives 9.5, which is below a minimum of 10
    // and returns 4.
    sessionLength = (TimeManager::DateTimeLocal().ms - beginTime.ms) / 1000.0;
    if (sessionLength < minSessionLen) return 4;
    const int32_t code = ads->TryShowInterstitial(onlyCheck);
    if (EventController* ev = EventController::instance.get()) ev->adInterLevelEnd(levelCode, code);
    return code;
}

engine::Routine GameVsController::DelayedInterstitial(double seconds) {
    co_await engine::WaitSeconds(seconds);
    // The session length is measured here, after the wait, so the delay itself counts towards the
    // minimum.
    TryShowInterstitial(MIN_INTERSTITIAL_SECONDS);
}

// ---------------------------------------------------------------------------------------------
// Pause, surrender, leaving

void GameVsController::togglePause() {
    // isNormalPlay is the overlay's only switch: true opens pausePanel and hides opNode, false
    // does the reverse. gameState is not changed, so isPaused() does not report this overlay.
    if (gameState == State::Complete || gameState == State::StartUp) return;
    const bool old = isNormalPlay;
    if (pausePanel) pausePanel->SetActive(old);
    isNormalPlay = !old;
    if (opNode) opNode->SetActive(isNormalPlay);
    PlayButton();
}

void GameVsController::quitEarly() {
    ControllerVsArcade* arcade = gameObject()->GetComponent<ControllerVsArcade>();
    // When the arcade mode already counts uid 0, the local player, as winning, the surrender
    // question is skipped and the quit goes straight through.
    if (arcade && arcade->isWin(0)) {
        ConfirmQuitEarly();
        return;
    }
    engine::Ref<GameVsController> self(this);
    if (UIController* ui = UIController::instance.get())
        ui->ShowConfirmDialog(nullptr, "CONFIRM", "Surrender now?", [self] {
            if (GameVsController* m = self.get()) m->ConfirmQuitEarly();
        });
}

void GameVsController::EndMatch(GameVsController* match, int32_t roundsRemain, const std::vector<VsPlayerResult>& results) {
    // gameState is the guard here, not resultTaken_, since the report goes out before any result
    // exists. A null match skips both the guard and the state change.
    if (match && match->gameState == State::Complete) {
        engine::Log::Info("GameVsController.GameOver already over");
        return;
    }
    engine::Log::Info("GameVsController.GameOver");
    if (match) {
        match->gameState = State::Complete;
        match->isPlaying = false;
    }
    if (VsController* session = VsController::instance.get()) session->ResultReq(roundsRemain, results);
}

// The mode hears of the surrender through OnQuitEarly. The player stays in the scene, and the quit
// button appears later as a way out.
void GameVsController::ConfirmQuitEarly() {
    OnQuitEarly.Raise();
    PlayButton();
    if (pausePanel) pausePanel->BroadcastMessage("Freeze");
    StartRoutine(ShowQuitAfterSurrender());
}

engine::Routine GameVsController::ShowQuitAfterSurrender() {
    // Game seconds, unlike the real-time wait for the result: this count stands still while the
    // time scale is 0.
    co_await engine::WaitSeconds(SURRENDER_QUIT_SECONDS);
    if (pausePanel)
        if (auto* p = pausePanel->GetComponent<PauseVsPanel>()) p->ShowQuitButton();
}

void GameVsController::ForceQuit() {
    // A lost link may have left the time scale at 0, so the normal scale is restored before the
    // menu loads.
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    engine::SceneManager::LoadScene(Const::SCENE_MENU);
}

void GameVsController::toggleShop() {
    // The shop swaps InGame and Store only; in any other state the call does nothing, so closing
    // the shop cannot bring a finished match back to InGame.
    if (gameState != State::InGame && gameState != State::Store) return;
    SoundController* snd = SoundController::instance.get();
    if (gameState == State::InGame) {
        gameState = State::Store;
        if (shopPanel) {
            shopPanel->SetActive(true);
            if (auto* store = shopPanel->GetComponent<StoreLayerManager>()) store->InitTypes({DressType::BALL, DressType::POLE});
        }
        if (snd) snd->PauseMusic();
    } else {
        gameState = State::InGame;
        if (shopPanel) shopPanel->SetActive(false);
        if (snd) snd->UnPauseMusic();
    }
    PlayButton();
}

}  // namespace swish
