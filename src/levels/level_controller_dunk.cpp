// LevelController: dunk play. A level whose layout sets "dunk" is played with the dunker, one
// dunk per ball, in a cycle of timed steps:
//   1. NewDunk: reset the dunker, show the dunk number, ask for the ball with the figure placed
//      at the site's approach angle (the bearing atan2(x, z) of its layout position), and 1 s
//      (real) later start the layout ball's motion.
//   2. OnDunkFinish (the dunker's finish event): frame the figure from the front, "ohno" for a
//      failed dunk, and start the pause before a replay.
//   3. _ShowScore, 3 s (scaled) later: replay the dunk under the next unused camera of
//      recapCamTypes (side, behind, under the board); its finish leads back to step 2. After
//      the third replay the replays end (_EndDunkRecap). A failed dunk of a goal-to-proceed
//      level is not replayed: the end test, then the same ball again.
//   4. _EndDunkRecap: the replay ball is ended, and waitTime s (real) later the dunker leaves its
//      replays and, unless the end test ends the round, the next ball follows.
// The skip button ends the replays 1 s later.
//
// The round is decided once (level_controller_rules.cpp): a missed dunk runs the end test from
// Miss already, so the steps here do nothing while the scene controller is in Revive or
// Complete. Each step also carries the sequence number of its dunk, raised by every new dunk and
// by the end of the replays, so a step left over from an earlier dunk (or one that fires
// between a skip and the next ball) does nothing: the dunker's phase alone cannot tell an old
// dunk's FINISH from a new dunk's.
#include "src/levels/level_controller.h"

#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/shooter.h"
#include "src/levels/level_hud.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;
using State = GameController::State;

namespace {

constexpr float MOTION_DELAY = 1;         // real seconds from the ball request to the motion
constexpr float REPLAY_PAUSE = 3;         // scaled seconds after a dunk and after each replay
constexpr float SKIP_WAIT = 1;            // real seconds from the skip to the next ball
// In the figure's frame (it faces its local -x): behind it, on the court side. The figure lands
// facing the board, where 2.6 m in front of it is behind the pole's post.
const Vector3 FRAMING_OFFSET(2.6f, 0, 0);
constexpr float FRAMING_HEIGHT = 1.2f;    // metres: the camera
constexpr float FRAMING_LOOK_HEIGHT = 1.6f;  // metres: the point it looks at

}  // namespace

// ---- set-up and the dunk start ------------------------------------------------------------------

void LevelController::SetUpDunkPlay() {
    // The dunk number belongs to dunk play only.
    if (dunkRoundText)
        if (engine::Transform* parent = dunkRoundText->transform()->parent())
            parent->gameObject()->SetActive(isDunk());
}

void LevelController::StartNewDunk() { StartRoutine(NewDunk(++_dunkSeq)); }

engine::Routine LevelController::NewDunk(int32_t seq) {
    Dunker* d = dunker.get();
    if (!d || !DunkStepLive(seq)) co_return;
    engine::Log::Info("LevelController.NewDunk");
    d->ResetDunk();
    recapTypes.clear();
    if (dunkRoundText) dunkRoundText->text = std::to_string(_ballIdx + 1);
    d->BallPrefab = Shooter::BallTemplateOf(_currentBallData.ballId);
    const Vector3 site = _currentPosData.pos;
    d->spawnBall(engine::Mathf::Atan2(site.x, site.z) * engine::Mathf::Rad2Deg);
    co_await engine::WaitRealSeconds(MOTION_DELAY);
    if (!DunkStepLive(seq) || !dunker) co_return;
    dunker->StartDunk(_currentBallData.motionId);
}

// The dunker marks no site on its balls: the round's site limit reads them from the ball.
void LevelController::StampDunkBall(GameObject* ball) {
    Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    if (!b || (dunker && dunker->IsRecap())) return;
    b->siteIdx = SiteNumber();
    b->idxInSite = _idxInSite;
}

bool LevelController::DunkStepLive(int32_t seq) const {
    const GameController* gc = gc_.get();
    return seq == _dunkSeq && dunker && Judging() && !(gc && gc->gameState == State::Revive);
}

// ---- the end of a dunk or a replay -------------------------------------------------------------

void LevelController::OnDunkFinish() {
    Dunker* d = dunker.get();
    if (!isDunk() || !d) return;
    engine::Log::Info("LevelController.OnDunkFinish");
    if (!d->IsRecap()) FrameDunkFinish();
    StartRoutine(_ShowScore(_dunkSeq));
    if (!d->IsGoal())
        if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("ohno", 1);
}

// The game camera in front of the figure, looking back at it, for the pause after the dunk.
void LevelController::FrameDunkFinish() {
    AdaptiveCamera* cam = AdaptiveCamera::instance.get();
    BasketballPlayer* fig = dunker ? dunker->Player() : nullptr;
    if (!cam || !fig) return;
    engine::Transform* body = fig->transform();
    const Vector3 p = body->position();
    Vector3 camPos = p + body->rotation() * FRAMING_OFFSET;
    camPos.y = FRAMING_HEIGHT;
    const Vector3 lookAt(p.x, FRAMING_LOOK_HEIGHT, p.z);
    cam->extraMode = true;  // holds the shot placement off until the next ball clears it
    cam->transform()->SetPosition(camPos);
    cam->transform()->SetRotation(engine::Quaternion::LookRotation(lookAt - camPos));
    engine::Log::Info("LevelController.OnDunkFinish camPos {0} lookAtPos {1}", camPos, lookAt);
}

engine::Routine LevelController::_ShowScore(int32_t seq) {
    co_await engine::WaitSeconds(REPLAY_PAUSE);
    Dunker* d = dunker.get();
    if (!DunkStepLive(seq) || !d || d->ActionState() != Dunker::DunkActionState::FINISH) co_return;
    if (!d->IsRecap() && _levelCfg.isGoalToProceed && d->IsFail()) {
        NextBallUnlessOver();  // a failed dunk that must be scored: the same ball again
        co_return;
    }
    auto unused = std::find_if(recapCamTypes.begin(), recapCamTypes.end(), [&](AdaptiveCamera::CamType t) {
        return std::find(recapTypes.begin(), recapTypes.end(), t) == recapTypes.end();
    });
    if (unused == recapCamTypes.end()) {
        EndRecapAfter(0);
        co_return;
    }
    recapTypes.push_back(*unused);
    SetObjectActive(skipRecapPanel, true);
    d->Recap(*unused);
    d->StartDunk(_currentBallData.motionId);
}

// ---- the end of the replays ---------------------------------------------------------------------

void LevelController::EndRecapAfter(float realSeconds) {
    SetObjectActive(skipRecapPanel, false);
    StartRoutine(_EndDunkRecap(realSeconds, ++_dunkSeq));
}

engine::Routine LevelController::_EndDunkRecap(float waitTime, int32_t seq) {
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    if (Dunker* d = dunker.get()) d->EndSlowMotion();
    GameController* gc = gc_.get();
    if (GameObject* ball = gc ? gc->getCurrentBall() : nullptr; ball && ball->activeInHierarchy())
        if (Ball* b = ball->GetComponent<Ball>()) b->SetFailed(nullptr);  // a replay's result counts for nothing
    co_await engine::WaitRealSeconds(waitTime);
    if (!DunkStepLive(seq)) co_return;
    dunker->EndRecap();
    NextBallUnlessOver();
}

void LevelController::NextBallUnlessOver() {
    if (!EndIfShould(getCurrentBall())) NextBall(dunker && dunker->IsGoal());
}

// ---- buttons ------------------------------------------------------------------------------------

void LevelController::SkipRecap() { EndDunkRecap(SKIP_WAIT); }

void LevelController::EndDunkRecap(float waitTime) {
    const GameController* gc = gc_.get();
    if (!dunker || !dunker->IsRecap() || !Judging() || (gc && gc->gameState == State::Revive)) return;
    engine::Log::Info("LevelController.EndDunkRecap {0}", waitTime);
    EndRecapAfter(waitTime);
}

void LevelController::NextDunk() {
    if (DunkStepLive(_dunkSeq)) NextBallUnlessOver();
}

}  // namespace swish
