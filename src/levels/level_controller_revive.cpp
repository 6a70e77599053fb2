// LevelController: the revive path (20 gems or a rewarded advertisement, at most five times a
// round), the last failure, and the exits of the result panel: restart, the next level, the menu.
#include "src/levels/level_controller.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/levels/level_hud.h"
#include "src/levels/panel_level_complete.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

#include <vector>

namespace swish {

using engine::GameObject;
using State = GameController::State;

// Nothing happens unless the revive panel's state is set. The revive itself runs in the callback
// given to PressGem, so DoRevive tests the state once more.
void LevelController::PressReviveButtonGem() {
    GameController* gc = gc_.get();
    if (!gc || gc->gameState != State::Revive) return;
    revive.PressGem(*gc, [this] { DoRevive(); });
}

void LevelController::PressReviveButton() {
    GameController* gc = gc_.get();
    if (!gc || gc->gameState != State::Revive) return;
    revive.PressAd(this, *gc, revivePanel.get(), [this] { DoRevive(); });
}

// Giving up closes the panel and makes the failure final; FailLast sets _decided, so a revive
// callback that arrives later does nothing.
void LevelController::PressGiveupButton() {
    GameController* gc = gc_.get();
    if (!gc || gc->gameState != State::Revive) return;
    SetObjectActive(revivePanel, false);
    FailLast();
}

void LevelController::DoRevive() {
    GameController* gc = gc_.get();
    if (!gc || gc->gameState != State::Revive || _decided) return;  // only from the revive panel
    engine::Log::Info("LevelController.DoRevive");
    // RunOutOfBalls adds reviveNum to the site limit, so each revive buys one more site: a limit
    // of 5 becomes 6 after the first.
    gc->reviveNum += 1;
    const std::vector<GameObject*> nodes = PlayNodes();
    gc->HideRevivePanel(revivePanel.get(), nodes);
    gc->isPlaying = true;
    // EndIfShould refuses to judge outside InGame, so the state must be back before the next ball
    // is played.
    gc->gameState = State::InGame;
    showUINodes(true);
    if (_levelCfg.isLimitTime()) {
        _currentTimeCd += REVIVE_SECONDS;
        UpdateTimeCd();
        _ballTimer = 0;
    }
    // A level limited by misses needs new balls as well, or the end test would stop it again: from
    // 0 the count goes to 3, or to 2 in dunk play.
    if (_levelCfg.isLimitMiss()) {
        _currentBallsCount += isDunk() ? 2 : 3;
        UpdateBallsCount();
    }
    NextBall(_lastBallGoal);
    TryNewSiteInfo();
}

// The final failure, with no revive offered. The flag is set first, so a second call cannot end
// the round twice.
void LevelController::FailLast() {
    if (_decided) return;
    _decided = true;
    engine::Log::Info("LevelController.FailLast");
    _star = 0;
    GameEnd(false);
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
    ShowCompletePanel();
}

void LevelController::Restart() { CommonUtil::EnterLevel(_level); }

void LevelController::loadMenu() {
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    CommonUtil::EnterScene("Menu");
}

void LevelController::NextLevel() {
    if (GameController* gc = gc_.get()) gc->TryShowInterstitial(GameController::MIN_SESSION_SECONDS);
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // The code without its night part is compared with the number of levels: with 40 levels, 1039
    // leads to 1040, while 1040 gives 40 and returns to the menu.
    if (!cfg || _level % LevelConfig::REMAIDER == cfg->NumLevels(_dayMode)) {
        loadMenu();
        return;
    }
    CommonUtil::EnterLevel(_level + 1);
}

}  // namespace swish
