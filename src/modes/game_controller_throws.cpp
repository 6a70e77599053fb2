// GameController: per-throw play. For every ball of the scene the controller counts throws,
// goals and clean goals, keeps the goal streak and its effects, plays the cheering voices and
// records where the ball was thrown from, grouped by rack.
//
// It hears a ball's own goal and miss events, which the ball raises after the class-wide ones
// that the mode controllers hear: a mode always scores a goal against the streak as it was
// before that goal. The reverse thrower is not heard, so its counters stay 0; while the dunker
// replays a dunk, nothing counts.
#include "src/modes/game_controller.h"

#include "src/common/sound_controller.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/shot_effects.h"
#include "src/game/shooter.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "engine/view/particle_system.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr float kVoiceDelaySeconds = 0.3f;  // real time from a goal to its cheer

bool Replaying(const engine::Ref<Dunker>& d) { return d && d->IsRecap(); }

// A ball's combo effect, shown exactly when `visible`; a shown one burns at level `level`.
void ShowComboEffect(GameObject* effect, bool visible, int32_t level) {
    if (!effect) return;
    effect->SetActive(visible);
    if (!visible) return;
    if (auto* group = effect->GetComponent<ParticleGroup>()) group->SetMutliLevel(static_cast<float>(level));
}

// The burst templates keep their particle systems on the root or on its children.
void PlayParticles(GameObject* obj) {
    for (auto* ps : obj->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->Play();
}

void SetEmission(GameObject* obj, float rate) {
    for (auto* ps : obj->GetComponentsInChildren<engine::ParticleSystem>(true)) ps->emissionRate = rate;
}

}  // namespace

void RackStatData::Add(const BallStatData& data) {
    engine::Log::Info("RackStatData.Add {0}", ballDatas.size());
    ballDatas.push_back(data);
}

void GameController::OnBallAdd(int64_t, GameObject* ballObj) {
    if (BasketballPlayer* fig = player.get()) fig->gameObject()->SetActive(true);
    Ball* ball = ballObj ? ballObj->GetComponent<Ball>() : nullptr;
    if (!ball) return;
    engine::Log::Info("GameController.OnBallAdd {0}", ball->ballId);
    ball->_OnGoal.Add(this, &GameController::Goal);
    ball->_OnFail.Add(this, &GameController::Fail);
    ballComboEffectVisible = comboGoals > 1;
    if (GameObject* tail = ball->comboTail.get()) tail->SetActive(false);
}

void GameController::OnThrowBall(int64_t) {
    if (Replaying(dunker)) return;
    numShoot += 1;  // the dunker counts its own releases
    GameObject* ballObj = shooter ? shooter->currentBall.get() : nullptr;
    Ball* ball = ballObj ? ballObj->GetComponent<Ball>() : nullptr;
    if (!ball) return;
    ShowComboEffect(ball->comboTail.get(), ballComboEffectVisible, comboGoals - 1);
    ShowComboEffect(ball->comboFire.get(), ballComboEffectVisible, comboGoals - 1);
}

void GameController::Goal(BallResultData rData) {
    if (Replaying(dunker)) return;
    Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    engine::Log::Info("GameController.Goal ball {0}", ball ? ball->ballId : 0);
    adjustRotation(rData);
    comboGoals += 1;
    numGoal += 1;
    maxCombo = std::max(maxCombo, comboGoals);
    if (rData.clear) numClear += 1;
    ShowGoalEffects(rData);
    ShowComboText();
    if (Shooter* s = shooter.get()) s->DeleteHintLine();
    BallComplete(rData);
}

// The clean-goal burst, the combo burst, the goal word and the cheer of one goal.
void GameController::ShowGoalEffects(const BallResultData& rData) {
    GameObject* ring = rData.ring ? rData.ring.get() : getRing();
    const Vector3 ringPos = ring ? ring->transform()->position() : Vector3();
    SoundController* snd = SoundController::instance.get();
    if (rData.clear) {
        if (snd) snd->playClearGoal();
        if (GameObject* fx = clearEffect.get()) {
            fx->SetActive(true);
            fx->transform()->SetPosition(ringPos + Vector3(0, 0.02f, 0));
            const float s = std::clamp(rData.distance / 30.f, 0.3f, 1.f);
            fx->transform()->SetLocalScale(Vector3(s, s, s));
            PlayParticles(fx);
        }
    }
    if (GameObject* fx = comboEffect.get(); fx && comboGoals >= 3) {
        fx->SetActive(true);
        fx->transform()->SetPosition(ringPos);
        SetEmission(fx, std::clamp(5.f * static_cast<float>(comboGoals) - 5.f, 10.f, 50.f));
        PlayParticles(fx);
    }
    const int32_t idx = numGoal % 3;
    if (GoalEffect* fx = goalEffect.get()) fx->PlayGoal(idx);
    if (snd) {
        if (idx == 1) snd->playYeah(kVoiceDelaySeconds);
        else if (idx == 2) snd->playCool(kVoiceDelaySeconds);
        else snd->playGreat(kVoiceDelaySeconds);
    }
}

void GameController::ShowComboText() {
    GameObject* root = comboTextRoot.get();
    if (comboGoals < 2) {
        if (root) root->SetActive(false);
        return;
    }
    if (GoalEffect* fx = goalEffect.get()) fx->PlayCombo(comboGoals);
    if (!root) return;
    if (engine::Text* t = comboText.get()) t->text = std::to_string(comboGoals);
    root->SetActive(true);
    if (auto* anim = root->GetComponent<engine::Animator>()) anim->Play("change", 0, 0);
    if (engine::ParticleSystem* ps = comboTextParticle.get())
        ps->emissionRate = static_cast<float>(comboGoals) * 0.1f + 1.f;
}

void GameController::Fail(BallResultData rData) {
    if (Replaying(dunker)) return;
    adjustRotation(rData);
    if (comboGoals >= 2) {
        if (comboGoals >= 3)
            if (SoundController* snd = SoundController::instance.get()) snd->playLoss();
        if (GoalEffect* fx = goalEffect.get()) fx->PlayMiss();
    }
    comboGoals = 0;
    SetActive(comboTextRoot, false);
    if (GameObject* fx = comboEffect.get()) SetEmission(fx, 0);
    BallComplete(rData);
}

void GameController::adjustRotation(const BallResultData& rData) {
    GoalEffect* fx = goalEffect.get();
    GameObject* ring = getRing();
    if (!fx || !ring) return;
    const Vector3 r = ring->transform()->position();
    const float angle = std::atan2(rData.startPos.z - r.z, rData.startPos.x - r.x);
    fx->setAngle(angle + engine::Mathf::PI / 2);
    fx->setScale(1 - 0.1f * (5 - rData.distance));
}

// Every judged ball is recorded. A miss that no ring decided (the floor, the dead zone, a ball
// asleep on the rim) is measured from the thrower's ring instead.
void GameController::BallComplete(const BallResultData& rData) {
    Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    const int32_t siteIdx = ball ? ball->siteIdx : 0;
    const int32_t idxInSite = ball ? ball->idxInSite : 0;
    engine::Log::Info("GameController.BallComplete siteIdx={0} idxInSite={1} goal={2}", siteIdx, idxInSite,
                      rData.goal ? "True" : "False");
    if (idxInSite == 0 || rackStatDatas.empty()) rackStatDatas.emplace_back();
    GameObject* ring = rData.ring ? rData.ring.get() : getRing();
    BallStatData stat;
    stat.pos = rData.startPos - (ring ? ring->transform()->position() : Vector3());
    stat.clear = rData.clear;
    stat.goal = rData.goal;
    rackStatDatas.back().Add(stat);
}

}  // namespace swish
