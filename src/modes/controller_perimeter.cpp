/*
 * Drives a shooting game of endless rounds, each a walk through a row of floor spots with one ball
 * at a time. NewRound announces a round and spawns its first ball; Goal and Fail then update
 * streaks, bonuses, score and ball stock and hand over to BallCompleted. The _BallCompleted
 * routine moves to the next spot after a goal, repeats the spot after a miss, and calls NextRound
 * after the last one. _round and _ballIdx are the shared position that placing, spawning and the
 * court map all read. Stock display, revive and game over are passed to BallLives.
 */
#include "src/modes/controller_perimeter.h"

#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/main/status_widgets.h"
#include "src/main/transformer.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/ball_lives.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_court.h"
#include "src/modes/round_streak.h"
#include "src/modes/streak_parts.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
const Vector3 RING_OFFSET{0.15f, 0, 0};  // the pattern's bonus ring
constexpr float RING_SCALE = 1.5f;
// Given to the camera once in Start; moving from spot to spot does not change the framing here.
const Vector3 FRAMING_POINT{7, 1, 0};

void SetActive(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

void Show(const engine::Ref<engine::Text>& t) {
    if (t) ShowAfresh(t->gameObject());
}

// Does nothing for a null object or one without an Animator, so callers can pass optional scene
// references straight in.
void Trigger(GameObject* obj, const char* name) {
    if (auto* anim = obj ? obj->GetComponent<engine::Animator>() : nullptr) anim->SetTrigger(name);
}

}  // namespace

// ---- creation, enabling, the first frame -------------------------------------------------------------

void ControllerPerimeter::Awake() {
    // Order matters: numRoundsBuiltIn and the shooter must be set before PlaceBall, since ballPos
    // clamps the round with the first and the spot is written to the second. The shooter is also
    // needed before Subscribe, which otherwise leaves out its two events.
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    _round = _ballIdx = 0;
    numRoundsBuiltIn = static_cast<int32_t>(positions.size());
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    PlaceBall();
    if (SubBallsCount* sub = subBallCount.get()) sub->gameObject()->SetActive(false);
}

void ControllerPerimeter::OnEnable() { Subscribe(true); }
void ControllerPerimeter::OnDisable() { Subscribe(false); }
void ControllerPerimeter::OnDestroy() { revive.ad.Detach(this); }

// One list serves both directions, so what OnEnable attaches OnDisable detaches. The goal and fail
// events are shared by all balls, the other two come from the shooter found in Awake.
void ControllerPerimeter::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerPerimeter::Goal, on);
    Hook(Ball::OnFail, this, &ControllerPerimeter::Fail, on);
    if (Shooter* s = shooter.get()) {
        Hook(s->_OnAddBall, this, &ControllerPerimeter::OnBallAdd, on);
        Hook(s->_OnThrowBall, this, &ControllerPerimeter::OnThrowBall, on);
    }
}

// The revive panel is laid out hidden in the scene; this mode does not hide it here.
void ControllerPerimeter::Start() {
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    // The stock is filled before ResetData, which refreshes the ball display.
    currentBallsCount = startBallsCount;
    ResetData();
    AdaptiveCamera::AdaptCam(FRAMING_POINT, {}, 0);
}

// Clears the score and its displays and restarts the record for this level code, or for 0 without
// a controller. The round, the spot, the combos and the ball stock keep their values.
void ControllerPerimeter::ResetData() {
    score = 0;
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(0);
    UpdateBallsCount();
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// ---- start panel and rounds ------------------------------------------------------------------------

void ControllerPerimeter::ShowStartPanel() {
    if (!gc_) return;
    // A player who has hidden the help goes straight into play; otherwise the panel waits for a
    // press.
    if (HelpKey::Hidden(HELP_TAG)) gc_->StartPlay();
    else SetActive(startPanel, true);
}

// The argument is not used; the stored key is toggled.
void ControllerPerimeter::toggleNoShowAgain(bool) { HelpKey::Toggle(HELP_TAG); }

void ControllerPerimeter::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

void ControllerPerimeter::ChooseStart() {
    engine::Log::Info("ControllerPerimeter.ChooseStart");
    HideStartPanel();
    // The handle is kept so that NextRound can stop this routine if it is still waiting.
    roundRoutine_ = StartRoutine(NewRound(_round));
}

// Returns a floor position as x and z. Each row stores half the walk as x, z pairs, and the other
// half is its mirror image with z negated. With 11 spots, half is 5: indices 0 to 5 read pairs 0
// to 5, index 6 reads pair 4 mirrored and index 10 pair 0 mirrored, so the middle pair is used
// once. positions must hold at least one row.
Vector2 ControllerPerimeter::ballPos(int32_t round, int32_t ballIdx) const {
    // Rounds past the stored ones repeat the last row: with 5 rows, round index 7 reads row 4.
    const auto& row = positions[static_cast<std::size_t>(std::clamp(round, 0, numRoundsBuiltIn - 1))];
    const int32_t half = _numPositionsPerRound / 2;
    if (ballIdx <= half) {
        const auto i = static_cast<std::size_t>(std::clamp(ballIdx, 0, 5));
        return {row[2 * i], row[2 * i + 1]};
    }
    const auto i = static_cast<std::size_t>(std::clamp(_numPositionsPerRound - 1 - ballIdx, 0, 5));
    return {row[2 * i], -row[2 * i + 1]};
}

void ControllerPerimeter::PlaceBall() {
    // Only tells the shooter where the next ball goes, so it has to come before SpawnBall. The
    // second component of the floor position becomes world z.
    const Vector2 p = ballPos(_round, _ballIdx);
    if (Shooter* s = shooter.get()) s->newBallPosition = Vector3(p.x, BALL_Y, p.y);
}

engine::Routine ControllerPerimeter::NewRound(int32_t round) {
    // Runs beside play as a timeline: banner in, spots sent to the court map, a pause, first ball,
    // a second pause, banner out. The ball is already in play during the second pause. What
    // follows the banner's exit is for the rounds after the stored ones.
    if (GameObject* banner = roundPanel.get()) {
        banner->SetActive(true);
        Trigger(banner, "enter");
    }
    const std::string number = std::to_string(round + 1);
    if (engine::Text* t = roundPanelTxt.get()) t->text = "Round " + number;
    if (engine::Text* t = roundTxt.get()) t->text = number;
    std::vector<Vector2> spots;
    // Uses the round passed in, with the same ballPos that places the balls, so the map and the
    // real spots agree.
    for (int32_t i = 0; i < _numPositionsPerRound; ++i) spots.push_back(ballPos(round, i));
    if (MiniCourt* court = miniCourt.get()) court->SetPositions(spots);
    co_await engine::WaitSeconds(SPAWN_AFTER_BANNER_SECONDS);
    PlaceBall();
    SpawnBall();
    if (MiniCourt* court = miniCourt.get()) {
        court->setCurrentBallIdx(_ballIdx, MiniCourtBallStatus::GOAL);
        // When the last marker has begun to appear.
        court->HintZoomCurrentBall(static_cast<float>(_numPositionsPerRound) * MiniCourt::SHOW_STEP_SECONDS);
    }
    co_await engine::WaitSeconds(BANNER_SECONDS);
    Trigger(roundPanel.get(), "exit");
    // Rounds with stored spots leave the cost of a miss as it is.
    if (round < numRoundsBuiltIn) co_return;
    // With 5 stored rounds, round index 5 costs 2 balls per miss and index 6 costs 3. The value
    // changes only after the banner has left, so a miss before that still costs the former amount.
    numSubBallCount = round - numRoundsBuiltIn + 2;
    if (DifficultyIncrease* hint = difficultyIncHint.get()) {
        Trigger(hint->gameObject(), "show");
        hint->SetSubNum(numSubBallCount);
    }
}

void ControllerPerimeter::NextRound() {
    _round += 1;
    _ballIdx = 0;
    engine::Log::Info("ControllerPerimeter.NextRound {0}", _round);
    // The previous round's routine may still be waiting to take its banner out; left running, it
    // could close the new banner or overwrite the cost of a miss.
    if (roundRoutine_) StopRoutine(roundRoutine_);
    roundRoutine_ = StartRoutine(NewRound(_round));
    // The aim meter speeds up one round later than the cost of a miss grows. With 5 stored rounds,
    // index 5 keeps the speed, index 6 gets 1 + AIM_STEP and index 7 gets 1 + 2 x AIM_STEP.
    if (_round > numRoundsBuiltIn)
        if (Shooter* s = shooter.get()) s->aimMeterMaxSpeedMultiplier = 1 + AIM_STEP * static_cast<float>(_round - numRoundsBuiltIn);
}

// Every ball is site 0, index 0: the rack statistics start a new rack with each ball.
void ControllerPerimeter::SpawnBall() {
    // The figure takes its receiving pose first; OnBallAdd moves it on to holding the ball when
    // the shooter reports one.
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->AnimatorSetInteger("shoot_id", SHOOT_ID);
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);
}

void ControllerPerimeter::OnBallAdd(int64_t, GameObject*) {
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::ShootStand);
    }
}

// The 11th ball of a round is the money ball; nothing changes its look.
void ControllerPerimeter::OnThrowBall(int64_t) {
    // A miss leaves _ballIdx where it is, so the repeated last ball is marked special again.
    if (_ballIdx + 1 != _numPositionsPerRound || !gc_) return;
    if (GameObject* b = gc_->getCurrentBall())
        if (auto* ball = b->GetComponent<Ball>()) ball->SetSpecial(true);
}

// ---- results -------------------------------------------------------------------------------------

bool ControllerPerimeter::Ended() const { return !gc_ || gc_->gameState == GameController::State::Complete; }

void ControllerPerimeter::Goal(BallResultData rData) {
    // Results that come in after the game is complete, or without a controller, are dropped here
    // and in Fail, so they change neither score nor stock.
    if (Ended()) return;
    engine::Log::Info("ControllerPerimeter.Goal distance={0} clear={1}", rData.distance, rData.clear);
    comboGoals += 1;
    superBallProgress += 0.01f;
    RoundStreak::AimGoal(*this);
    // This throw is counted against a running ring bonus before CleanGoal handles the clean
    // streak, so the test sees the state from before that step.
    if (bonusRing.active) RoundStreak::RingThrow(*this);
    if (rData.clear) {
        RoundStreak::CleanGoal(*this, gc_.get(), rData.special, RING_OFFSET, RING_SCALE);
    } else {
        if (SoundController* snd = SoundController::instance.get()) snd->playGoal();
        // A goal that is not clean breaks the ring streak alone; the score and goal combos go on.
        bonusRing.combo = 0;
    }
    std::string popup = StreakGoal::Add(comboScore, rData);
    if (engine::Text* t = plusScoreTxt.get()) t->text = popup;
    Show(plusScoreTxt);
    if (engine::Text* t = scoreTxt.get())
        if (auto* pulse = t->GetComponent<Transformer>()) pulse->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 1);
    // comboScore lives on from goal to goal until a miss clears it, and its current value is what
    // gets added to the score.
    AddScore(comboScore);
    BallCompleted(true);
}

void ControllerPerimeter::Fail(BallResultData) {
    if (Ended()) return;
    // A miss ends all four streaks at once, though bonuses already running only use up a throw
    // below.
    bonusAim.combo = comboScore = comboGoals = bonusRing.combo = 0;
    // The loss is capped by the stock, which therefore stops at zero: a cost of 3 with 2 balls
    // left takes 2.
    const int32_t lost = std::clamp(numSubBallCount, 0, currentBallsCount);
    currentBallsCount -= lost;
    engine::Log::Info("ControllerPerimeter.Fail lost {0}", lost);
    ShowLostBalls(subBallCount.get(), lost);
    if (bonusAim.active) bonusAim.CountThrow(bonusAimThrowsLimit);
    if (bonusRing.active) RoundStreak::RingThrow(*this);
    // The super ball ends with the first miss and its progress starts over. While it is not
    // active, a miss leaves the progress collected so far.
    if (bonusSuperBallActive) {
        bonusSuperBallActive = false;
        superBallProgress = 0;
        SetActive(superBallEffect, false);
    }
    BallCompleted(false);
}

// The next ball is placed even when the stock has just run out: it waits behind the offer.
engine::Routine ControllerPerimeter::_BallCompleted(bool goal) {
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(superBallProgress);
    UpdateBallsCount();
    if (goal) {
        const int32_t next = _ballIdx + 1;
        // NewRound places and spawns the first ball of the next round itself, so this routine must
        // stop here or a second ball would be spawned.
        if (next >= _numPositionsPerRound) {
            NextRound();
            co_return;
        }
        _ballIdx = next;
        if (MiniCourt* court = miniCourt.get()) court->setCurrentBallIdx(_ballIdx, MiniCourtBallStatus::GOAL);
        // The pause applies after a goal, when the spot changes; after a miss the ball comes back
        // to the same spot without it.
        co_await engine::WaitSeconds(NEXT_SPOT_SECONDS);
    }
    PlaceBall();
    SpawnBall();
    if (MiniCourt* court = miniCourt.get()) court->HintZoomCurrentBall(0);
}

// The controller gets the new score before the record check, which works with that same
// controller. Achievements receive both forms: going from 40 to 46 posts 46 as the score and 6 for
// the running total.
void ControllerPerimeter::AddScore(int32_t dScore) {
    score += dScore;
    if (gc_) gc_->SetScore(score);
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    if (gc_) record.OnScore(*gc_, score, bestScoreTxt.get());
    DataAchieve& achieve = DataAchieve::getInstance();
    achieve.Post(AchieveType::PERI, score);
    achieve.Post(AchieveType::PERI_TOTAL, dScore);
}

void ControllerPerimeter::HitNewRecord() {
    if (gc_) ScoreRecord::HitNewRecord(*gc_, bestScoreTxt.get());
}

// ---- balls, revive and the end -------------------------------------------------------------------

void ControllerPerimeter::UpdateBallsCount() { BallLives::UpdateBallsCount(*this, gc_.get()); }

void ControllerPerimeter::GameOver() { BallLives::GameOver(*this, gc_.get()); }

void ControllerPerimeter::PressReviveButtonGem() { BallLives::PressGem(*this, gc_.get()); }

void ControllerPerimeter::PressReviveButton() { BallLives::PressAd(*this, gc_.get()); }

void ControllerPerimeter::PressGiveupButton() { BallLives::GiveUp(*this); }

void ControllerPerimeter::DoRevive() { BallLives::DoRevive(*this, gc_.get()); }

void ControllerPerimeter::GameEnd(int32_t star) {
    // Ended is also true without a controller, so gc_ can be used freely below, and a second call
    // after completion returns.
    if (Ended()) return;
    engine::Log::Info("ControllerPerimeter.GameEnd {0} score {1}", star, score);
    ModeEnd::Finish(*gc_, revivePanel.get(), star, ModeEnd::Exp(score, 1500, 0.2), {}, gc_->Score() >= rateMinScore);
}

void ControllerPerimeter::Reflect(engine::ClassBuilder<ControllerPerimeter>& c) {
    using T = ControllerPerimeter;
    // The ring and aim bonus values sit in nested objects, so they are registered under flat names
    // through getters, while plain members are registered as fields.
    c.base<engine::Component>()
        .field("startPanel", &T::startPanel)
        .field("revivePanel", &T::revivePanel)
        .field("opNode", &T::opNode)
        .field("roundPanel", &T::roundPanel)
        .field("roundPanelTxt", &T::roundPanelTxt)
        .field("roundTxt", &T::roundTxt)
        .field("miniCourt", &T::miniCourt)
        .field("ballsCountTxt", &T::ballsCountTxt)
        .field("scoreTxt", &T::scoreTxt)
        .field("bestScoreTxt", &T::bestScoreTxt)
        .field("plusScoreTxt", &T::plusScoreTxt)
        .field("plusBallTxt", &T::plusBallTxt)
        .field("plusDotsTxt", &T::plusDotsTxt)
        .field("superBallIcon", &T::superBallIcon)
        .field("superBallEffect", &T::superBallEffect)
        .field("ballIcon", &T::ballIcon)
        .field("subBallCount", &T::subBallCount)
        .field("difficultyIncHint", &T::difficultyIncHint)
        .field("startBallsCount", &T::startBallsCount)
        .field("bonusRingClearCombo", &T::bonusRingClearCombo)
        .field("bonusRingThrowsLimit", &T::bonusRingThrowsLimit)
        .field("bonusAimCombo", &T::bonusAimCombo)
        .field("bonusAimThrowsLimit", &T::bonusAimThrowsLimit)
        .field("_numPositionsPerRound", &T::_numPositionsPerRound)
        .field("numSubBallCount", &T::numSubBallCount)
        .field("rateMinScore", &T::rateMinScore)
        .field("shooter", &T::shooter)
        .field("originRingPos", &T::originRingPos)
        .field("numRoundsBuiltIn", &T::numRoundsBuiltIn)
        .field("_round", &T::_round)
        .field("_ballIdx", &T::_ballIdx)
        .field("currentBallsCount", &T::currentBallsCount)
        .field("score", &T::score)
        .field("comboScore", &T::comboScore)
        .field("comboGoals", &T::comboGoals)
        .property("comboGoals_bonusRing", +[](const T& t) { return t.bonusRing.combo; })
        .property("bonusRingActive", +[](const T& t) { return t.bonusRing.active; })
        .property("bonusRingThrows", +[](const T& t) { return t.bonusRing.throws; })
        .property("comboGoals_bonusAim", +[](const T& t) { return t.bonusAim.combo; })
        .property("bonusAimActive", +[](const T& t) { return t.bonusAim.active; })
        .property("bonusAimThrows", +[](const T& t) { return t.bonusAim.throws; })
        .field("bonusSuperBallActive", &T::bonusSuperBallActive)
        .field("superBallProgress", &T::superBallProgress)
        .property("lastRecord", +[](const T& t) { return t.record.lastRecord; })
        .property("isRewardedAdFinished", +[](const T& t) { return t.revive.ad.isRewardedAdFinished; })
        .method("ShowStartPanel", &T::ShowStartPanel)
        .method("HideStartPanel", &T::HideStartPanel)
        .method("toggleNoShowAgain", &T::toggleNoShowAgain)
        .method("ChooseStart", &T::ChooseStart)
        .method("GameEndEarly", &T::GameEndEarly)
        .method("PressReviveButtonGem", &T::PressReviveButtonGem)
        .method("PressReviveButton", &T::PressReviveButton)
        .method("PressGiveupButton", &T::PressGiveupButton)
        .method("ballPos", &T::ballPos)
        .method("NextRound", &T::NextRound)
        .method("SpawnBall", &T::SpawnBall)
        .method("AddScore", &T::AddScore)
        .method("UpdateBallsCount", &T::UpdateBallsCount)
        .method("HitNewRecord", &T::HitNewRecord)
        .method("GameOver", &T::GameOver)
        .method("DoRevive", &T::DoRevive)
        .method("GameEnd", &T::GameEnd)
        .method("ResetData", &T::ResetData);
}

}  // namespace swish
