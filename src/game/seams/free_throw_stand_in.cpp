#include "src/game/seams/free_throw_stand_in.h"

#include "src/config/orvo_game_config.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/camera_basket.h"
#include "src/game/seams/scene_links.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace swish {

void FreeThrowStandIn::Start() {
    GameController* gc = GameController::instance.get();
    if (!shooter)
        if (engine::GameObject* s = engine::GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (!gc || !shooter || !player) {
        engine::Log::Error("FreeThrowStandIn.Start needs a GameController, a Shooter and a player figure");
        return;
    }
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    gc->shooter = shooter;
    gc->player = player;
    if (!gc->cameraBasket)
        if (engine::GameObject* cb = engine::GameObject::Find("CameraBasket")) {
            gc->cameraBasket = cb->GetComponent<CameraBasket>();
            cb->SetActive(false);  // shown by the ball while it drops near the ring
        }
    player->shooter = shooter;
    if (!shooter->Ring()) shooter->SetRing(Ball::FirstRing());
    shooter->newBallPosition = ballPosition;
    shooter->_OnAddBall.Add(this, &FreeThrowStandIn::OnAddBall);
    Ball::OnThrow.Add(this, &FreeThrowStandIn::OnThrow);
    Ball::OnGoal.Add(this, &FreeThrowStandIn::OnGoal);
    Ball::OnFail.Add(this, &FreeThrowStandIn::OnFail);
    gc->isPlaying = true;
    AskBall();
}

void FreeThrowStandIn::OnDestroy() {
    Ball::OnThrow.Remove(this, &FreeThrowStandIn::OnThrow);
    Ball::OnGoal.Remove(this, &FreeThrowStandIn::OnGoal);
    Ball::OnFail.Remove(this, &FreeThrowStandIn::OnFail);
}

void FreeThrowStandIn::AskBall() {
    player->PushState(BPlayerState::Idle);
    player->PushState(BPlayerState::ReceiveBall);
    shooter->spawnBall(0, 0);
}

void FreeThrowStandIn::OnAddBall(int64_t, engine::GameObject*) {
    player->PushState(BPlayerState::IdleWithBall_1);
    player->PushState(BPlayerState::ShootStand);
}

void FreeThrowStandIn::OnThrow() { ++throws; }

void FreeThrowStandIn::OnGoal(BallResultData r) {
    ++goals;
    if (r.clear) ++cleanGoals;
    engine::Log::Info("FreeThrowStandIn goal clear={0} distance={1:.2f} ({2}/{3})", r.clear, r.distance, goals, throws);
    StartRoutine(NextBall());
}

void FreeThrowStandIn::OnFail(BallResultData r) {
    engine::Log::Info("FreeThrowStandIn miss ring={0} floored={1} ({2}/{3})", static_cast<bool>(r.ring), r.floored,
                      goals, throws);
    StartRoutine(NextBall());
}

engine::Routine FreeThrowStandIn::NextBall() {
    co_await engine::WaitRealSeconds(nextBallDelay);
    AskBall();
}

void FreeThrowStandIn::Reflect(engine::ClassBuilder<FreeThrowStandIn>& c) {
    c.base<engine::Component>()
        .field("shooter", &FreeThrowStandIn::shooter)
        .field("player", &FreeThrowStandIn::player)
        .field("ballPosition", &FreeThrowStandIn::ballPosition)
        .field("nextBallDelay", &FreeThrowStandIn::nextBallDelay)
        .field("throws", &FreeThrowStandIn::throws)
        .field("goals", &FreeThrowStandIn::goals)
        .field("cleanGoals", &FreeThrowStandIn::cleanGoals);
}

}  // namespace swish
