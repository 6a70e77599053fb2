/*
 * Runs a repeating round of free throws by listening to the shooter and the balls. Start ties
 * shooter, figure and game controller together, subscribes to the events and asks for the first
 * ball. From then on events drive it: an arriving ball poses the figure, a throw is counted and
 * may light the ball's combo effects, and a goal or a miss updates the combo, plays the effects
 * and starts the wait for the next ball. The combo count lives on GameController, while throws and
 * goals are counted here.
 */
#include "src/game/seams/free_throw_stand_in.h"

#include "src/config/orvo_game_config.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/camera_basket.h"
#include "src/game/seams/scene_links.h"
#include "src/game/shooter.h"
#include "src/game/shot_effects.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/particle_system.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace swish {

// The handlers use shooter and player without testing them, so both are checked before anything is
// subscribed. When one is absent, Start returns early and no handler can run.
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
    if (EffectController* fx = EffectController::instance.get(); fx && fx->clearGoalEffect) {
        clearGoal_ = engine::Instantiate(fx->clearGoalEffect);
        if (clearGoal_) clearGoal_->SetActive(false);
    }
    AdaptiveCamera::AdaptCam(ballPosition, {}, 0);
    AskBall();
}

// The three Ball events are static and outlive this component, so its handlers have to come off
// them here.
void FreeThrowStandIn::OnDestroy() {
    Ball::OnThrow.Remove(this, &FreeThrowStandIn::OnThrow);
    Ball::OnGoal.Remove(this, &FreeThrowStandIn::OnGoal);
    Ball::OnFail.Remove(this, &FreeThrowStandIn::OnFail);
}

void FreeThrowStandIn::AskBall() {
    player->PushState(BPlayerState::Idle);
    player->PushState(BPlayerState::ReceiveBall);
    // spawnBall just records the request; the shooter serves it from its own Update, and OnAddBall
    // carries on from there.
    shooter->spawnBall(0, 0);
}

void FreeThrowStandIn::OnAddBall(int64_t, engine::GameObject* ball) {
    player->PushState(BPlayerState::IdleWithBall_1);
    player->PushState(BPlayerState::ShootStand);
    GameController* gc = GameController::instance.get();
    // Latched when the ball arrives, so OnThrow lights only balls that came while the combo stood
    // at 2 or more.
    comboBall_ = gc && gc->comboGoals > 1;
    if (auto* b = ball ? ball->GetComponent<Ball>() : nullptr) b->HideEffects();
}

void FreeThrowStandIn::OnThrow() {
    ++throws;
    // A ball thrown on a combo carries its fire and tail, denser the longer the combo.
    GameController* gc = GameController::instance.get();
    Ball* ball = shooter->currentBall ? shooter->currentBall->GetComponent<Ball>() : nullptr;
    if (!comboBall_ || !gc || !ball) return;
    for (engine::GameObject* fx : {ball->comboFire.get(), ball->comboTail.get()}) {
        if (!fx) continue;
        fx->SetActive(true);
        // A combo of 2 gives level 1, a combo of 5 gives level 4.
        if (auto* group = fx->GetComponent<ParticleGroup>()) group->SetMutliLevel(gc->comboGoals - 1);
    }
}

void FreeThrowStandIn::TurnGoalEffect(const BallResultData& r) {
    auto* fx = engine::FindObjectOfType<GoalEffect>();
    if (!fx || !r.ring) return;
    const engine::Vector3 ring = r.ring->transform()->position();
    // The angle is the ground bearing from ring to throw position plus a quarter turn. The scale
    // grows by a tenth per unit of distance: 1 at distance 5, 1.3 at 8.
    fx->setAngle(std::atan2(r.startPos.z - ring.z, r.startPos.x - ring.x) + 1.5707964f);
    fx->setScale(1 + 0.1f * (r.distance - 5));
}

void FreeThrowStandIn::ShowResult(const BallResultData& r) {
    GameController* gc = GameController::instance.get();
    auto* fx = engine::FindObjectOfType<GoalEffect>();
    if (!gc) return;
    TurnGoalEffect(r);
    if (!r.goal) {
        // Tested before the combo is zeroed: the miss effect marks the loss of a combo of at least
        // 2.
        if (fx && gc->comboGoals >= 2) fx->PlayMiss();
        gc->comboGoals = 0;
        return;
    }
    ++gc->comboGoals;
    if (fx) {
        // OnGoal has already counted this goal, so the first one plays 1, then 2, then 0, then 1
        // again.
        fx->PlayGoal(goals % 3);
        if (gc->comboGoals >= 2) fx->PlayCombo(gc->comboGoals);
    }
    if (r.clear && clearGoal_ && r.ring) {
        const float d = r.distance;
        clearGoal_->transform()->SetPosition(r.ring->transform()->position() + engine::Vector3(0, 0.02f, 0));
        // Distance 6 gives 0.2 and is raised to 0.3, 15 gives 0.5, and 30 or more gives 1.
        const float s = std::clamp(d / 30, 0.3f, 1.f);
        clearGoal_->transform()->SetLocalScale({s, s, s});
        clearGoal_->SetActive(true);
        for (auto* ps : clearGoal_->GetComponentsInChildren<engine::ParticleSystem>()) ps->Play(false);
    }
}

void FreeThrowStandIn::OnGoal(BallResultData r) {
    ++goals;
    if (r.clear) ++cleanGoals;
    ShowResult(r);
    engine::Log::Info("FreeThrowStandIn goal clear={0} distance={1:.2f} ({2}/{3})", r.clear, r.distance, goals, throws);
    StartRoutine(NextBall());
}

void FreeThrowStandIn::OnFail(BallResultData r) {
    ShowResult(r);
    engine::Log::Info("FreeThrowStandIn miss ring={0} floored={1} ({2}/{3})", static_cast<bool>(r.ring), r.floored,
                      goals, throws);
    StartRoutine(NextBall());
}

engine::Routine FreeThrowStandIn::NextBall() {
    // Waits in real seconds, so the game time scale set in Start does not stretch or shorten the
    // pause.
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
