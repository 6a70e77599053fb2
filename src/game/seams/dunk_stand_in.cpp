/*
 * Plays dunks without a user, in a loop: one live dunk, then three replays from different cameras,
 * with a tally in the log. Start hands the player figure and the scene's Dunker to the
 * GameController, subscribes to the finish event and starts the Play routine. Play drives the
 * Dunker and waits for each finish through a counter that the event handler raises.
 */
#include "src/game/seams/dunk_stand_in.h"

#include "src/config/orvo_game_config.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace swish {

using engine::GameObject;

// ---------------------------------------------------------------------------------------------
// Dunks

void DunkStandIn::Start() {
    GameController* gc = GameController::instance.get();
    GameObject* d = GameObject::Find("Dunker");
    dunker_ = d ? d->GetComponent<Dunker>() : nullptr;
    // With any of the three missing, nothing is subscribed or started and the component stays
    // idle.
    if (!gc || !dunker_ || !player) {
        engine::Log::Error("DunkStandIn.Start needs a GameController, a Dunker and a player figure");
        return;
    }
    gc->player = player;
    gc->dunker = dunker_;
    gc->isPlaying = true;
    Dunker::_OnDunkFinish.Add(this, &DunkStandIn::OnFinish);
    StartRoutine(Play());
}

// The event is static and outlives this component, so the subscription must end with it.
void DunkStandIn::OnDestroy() { Dunker::_OnDunkFinish.Remove(this, &DunkStandIn::OnFinish); }

void DunkStandIn::OnFinish() { ++finished_; }

engine::Routine DunkStandIn::WaitFinish() {
    // Only a finish raised after this snapshot ends the wait. A counter needs no reset between
    // dunks, as a flag would.
    const int32_t before = finished_;
    while (finished_ == before) co_await engine::WaitNextFrame();
}

engine::Routine DunkStandIn::Play() {
    co_await engine::WaitEndOfFrame();  // the dunker takes its figure at the end of the first frame
    for (std::size_t turn = 0;; ++turn) {
        Dunker* d = dunker_.get();
        // Checked every turn: a destroyed dunker ends the routine, and an empty list would make
        // the modulo below divide by zero.
        if (!d || dunkIds.empty()) co_return;
        // Cycles through the list: with three ids, turn 4 takes index 1.
        const int32_t id = dunkIds[turn % dunkIds.size()];
        OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
        const DunkConfig* row = cfg && cfg->finishedLoad ? cfg->getDunkCfg(id) : nullptr;
        const float angle = 90 + (row ? row->randomAngle() : 0.f);  // about the side facing the court
        engine::Log::Info("DunkStandIn dunk {0} angle {1}", id, angle);
        d->ResetDunk();
        d->spawnBall(angle);
        co_await engine::WaitNextFrame();
        d->StartDunk(id);
        co_await WaitFinish();
        ++dunks;
        // The bool adds 1 or 0. Replays do not count as goals, only in their own total.
        goals += d->IsGoal();
        engine::Log::Info("DunkStandIn finish goal={0} aims={1} ({2}/{3})", d->IsGoal(), d->AimErrors().size(), goals,
                          dunks);
        for (auto type : {AdaptiveCamera::CamType::DUNK_SIDE, AdaptiveCamera::CamType::DUNK_BEHIND,
                          AdaptiveCamera::CamType::DUNK_UNDER_BOARD}) {
            // Real seconds, so a slowed time scale does not stretch the pause.
            co_await engine::WaitRealSeconds(replayDelay);
            d->Recap(type);
            co_await engine::WaitNextFrame();
            d->StartDunk(id);
            co_await WaitFinish();
            ++replays;
            engine::Log::Info("DunkStandIn replay {0} finish goal={1}", static_cast<int32_t>(type), d->IsGoal());
        }
        // Restores normal speed before the next turn, whatever the replays left behind.
        engine::Time::SetTimeScale(1);
        // A ball that is still active and has not scored is closed as a miss before the replay
        // mode ends.
        if (GameObject* b = d->currentBall.get(); b && b->activeInHierarchy())
            if (Ball* ball = b->GetComponent<Ball>(); ball && !ball->goaled) ball->SetFailed(nullptr);
        d->EndRecap();
        engine::Log::Info("DunkStandIn end of replays");
        co_await engine::WaitRealSeconds(replayDelay);
    }
}

void DunkStandIn::Reflect(engine::ClassBuilder<DunkStandIn>& c) {
    c.base<engine::Component>()
        .field("player", &DunkStandIn::player)
        .field("dunkIds", &DunkStandIn::dunkIds)
        .field("replayDelay", &DunkStandIn::replayDelay)
        .field("dunks", &DunkStandIn::dunks)
        .field("goals", &DunkStandIn::goals)
        .field("replays", &DunkStandIn::replays);
}

}  // namespace swish
