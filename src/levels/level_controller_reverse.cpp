// LevelController: reverse play. The reverse thrower aims every ball itself; the round gives it
// the site's position, the layout ball's template and the ball's aim dots, and the player drags
// the pole so that the ring lies on the dotted path.
#include "src/levels/level_controller.h"

#include "src/common/common_util.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"

#include <algorithm>

namespace swish {

using engine::GameObject;

// The reverse thrower is the scene controller's too: the pole placement binds its ring and net,
// and the controller's current ball is its ball.
void LevelController::UseReverseThrower(bool timed) {
    ReverseShooter* r = rShooter.get();
    if (!r) {
        engine::Log::Error("LevelController.UseReverseThrower level {0}: the scene has no reverse thrower", _level);
        return;
    }
    if (timed) r->enableSlomo = false;
    GameController* gc = gc_.get();
    if (!gc) return;
    gc->rShooter = r;
    // The pole placement binds the ring; a scene whose pole stayed gives its own.
    if (!r->ring && gc->pole) r->ring = CommonUtil::getChildByName(gc->pole.get(), "ring", true);
}

void LevelController::SpawnReverseBall(const engine::Vector3& at) {
    ReverseShooter* r = rShooter.get();
    const int32_t dots = AimDots(_currentBallData, r->aimDotsNum);
    r->newBallPosition = at;
    r->BallPrefab = Shooter::BallTemplateOf(_currentBallData.ballId);
    r->spawnBall();
    r->aimDotsNum = std::min(dots, ReverseShooter::MaxAimDotsNum);
}

// The scene controller hears the reverse thrower's balls and throws here, so their throws, goals
// and misses count (shots, combos, goals) as the other throwers' do.
// The figure stays hidden in reverse play: it neither holds nor throws these balls (the scene
// controller's handler shows it for the other throwers).
void LevelController::OnReverseBallAdd(int64_t uid, GameObject* ball) {
    if (!rShooter) return;  // the level plays with another thrower
    if (GameController* gc = gc_.get()) {
        gc->OnBallAdd(uid, ball);
        if (BasketballPlayer* fig = gc->player.get()) fig->gameObject()->SetActive(false);
    }
    OnBallAdd(uid, ball);
}

void LevelController::OnReverseThrow() {
    if (!rShooter) return;
    if (GameController* gc = gc_.get()) gc->OnThrowBall(rShooter->uid);
}

// Of the thrower in play: the normal one, else the reverse one, else the dunker.
void LevelController::ResetBallIfNotThrown() {
    if (Shooter* s = shooter.get()) s->resetCurrentBallIfNotThrow();
    else if (ReverseShooter* r = rShooter.get()) r->resetCurrentBallIfNotThrow();
    else if (Dunker* d = dunker.get()) d->resetCurrentBallIfNotThrow();
}

}  // namespace swish
