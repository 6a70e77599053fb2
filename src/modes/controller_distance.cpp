/*
 * Turns goal and miss events from Ball into the course of a distance run. Goal and Fail both go
 * through UpdateDistance, which sets the next distance, gives the shooter a fresh spot and asks
 * for a ball. _distance is where the coming shot is taken, while _lastDistance keeps where the
 * last goal was made and feeds the final result. Start must have set the first spot before
 * ChooseStart asks for the first ball. The rules for the ball stock, revives and the ending are
 * delegated to BallLives and ModeEnd.
 */
#include "src/modes/controller_distance.h"

#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/data/data_best_score.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/shooter.h"
#include "src/main/status_widgets.h"
#include "src/modes/ball_lives.h"
#include "src/modes/game_controller.h"
#include "src/modes/streak_parts.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

// Channels are given out of 255 and scaled to the 0 to 1 range, so 235 becomes about 0.92.
const engine::Color GAIN_COLOR{255 / 255.f, 235 / 255.f, 4 / 255.f, 1};

// Does nothing for an empty reference, so callers need no test of their own.
void SetActive(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

}  // namespace

// Prefers the GameController on the same object and falls back to the shared instance. Either
// lookup may leave gc_ or shooter empty, which is why their later uses are tested.
void ControllerDistance::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (SubBallsCount* sub = subBallCount.get()) sub->gameObject()->SetActive(false);
}

// The Ball events are static, so listening follows enabling: a disabled controller takes no
// results.
void ControllerDistance::OnEnable() { Subscribe(true); }
void ControllerDistance::OnDisable() { Subscribe(false); }
// The ad is detached on destruction and not in OnDisable, so a pending revive ad survives a mere
// disabling.
void ControllerDistance::OnDestroy() { revive.ad.Detach(this); }

// One list serves both directions, so a handler added here is also removed here.
void ControllerDistance::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerDistance::Goal, on);
    Hook(Ball::OnFail, this, &ControllerDistance::Fail, on);
}

// The order matters: ResetData sets the distance that SetNewBallPos reads, and the stock is filled
// before UpdateBallsCount looks at it.
void ControllerDistance::Start() {
    ResetData();
    SetNewBallPos();
    currentBallsCount = startBallsCount;
    UpdateBallsCount();
    AdaptiveCamera::AdaptCam(Vector3(FRAMING_X, 0, 0), {}, 0);
}

void ControllerDistance::ResetData() {
    // A configured start of 0 or less is raised to 1.
    _distance = std::max(startDistance, 1);
    if (engine::Text* t = distanceTxt.get()) t->text = WithUnit(_distance);
    // lastRecord is the best from before this run. Goal tests it to tell a beaten record from a
    // first result.
    lastRecord = DataBestScore::getInstance().getBestScore(gc_ ? gc_->levelCode : 0);
    if (engine::Text* t = bestDistanceTxt.get()) t->text = ScoreRecord::LABEL + WithUnit(lastRecord);
}

void ControllerDistance::SetNewBallPos() {
    // The spot lies SPOT_OFFSET_X beyond the counted distance: at distance 1 the ball is at x =
    // 3.4, at distance 12 at x = 14.4.
    newBallPos = Vector3(static_cast<float>(_distance) + SPOT_OFFSET_X, RandomUtil::RangeInclusive(MIN_Y, MAX_Y), 0);
    if (Shooter* s = shooter.get()) s->newBallPosition = newBallPos;
}

// ---- start panel -------------------------------------------------------------------------------------

void ControllerDistance::ShowStartPanel() {
    if (!gc_) return;
    // With the help hidden, play starts at once. Otherwise it waits behind the panel.
    if (HelpKey::Hidden(HELP_TAG)) gc_->StartPlay();
    else SetActive(startPanel, true);
}

// The passed state is ignored; the toggle works from the tag alone.
void ControllerDistance::toggleNoShowAgain(bool) { HelpKey::Toggle(HELP_TAG); }

void ControllerDistance::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

// Asks for the first ball only. Later ones come from UpdateDistance.
void ControllerDistance::ChooseStart() {
    engine::Log::Info("ControllerDistance.ChooseStart");
    HideStartPanel();
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);
}

// ---- results -------------------------------------------------------------------------------------

bool ControllerDistance::Ended() const { return !gc_ || gc_->gameState == GameController::State::Complete; }

// Up to distance 16 the fixed minimum of 8 decides, beyond it half the distance: at 20 the height
// must exceed 10, and exactly 10 is not enough.
bool ControllerDistance::IsHighArc(float maxHeight, int32_t distance) {
    return maxHeight > std::max(HIGH_ARC_MIN, 0.5f * static_cast<float>(distance));
}

// The order of the tests settles overlaps: a goal that is not clear but both floored and high
// gives 2, because floored is tested before the arc.
int32_t ControllerDistance::GainSteps(bool clear, bool floored, bool highArc) {
    if (clear) return floored || highArc ? 4 : 2;
    if (floored) return 2;
    return highArc ? 3 : 1;
}

// Everything up to UpdateDistance works with the distance the shot was taken from. A clear, high
// goal at 5 with a step of 1 scores 5, and only then does the spot move to 9.
void ControllerDistance::Goal(BallResultData rData) {
    // Results of balls still in flight after the end are dropped. The test also guarantees gc_ for
    // the rest of the method.
    if (Ended()) return;
    _lastDistance = _distance;
    // The score is replaced, not added to.
    gc_->SetScore(_distance);
    DataAchieve& achieve = DataAchieve::getInstance();
    achieve.Post(AchieveType::DISTANCE, _distance);
    achieve.Post(AchieveType::DISTANCE_TOTAL, _distance);
    DataBestScore& best = DataBestScore::getInstance();
    if (best.getBestScore(gc_->levelCode) < _distance) {
        if (engine::Text* t = bestDistanceTxt.get()) t->text = WithUnit(_distance);
        // The celebration needs an earlier record to beat and is skipped once hitRecord is set, so
        // a first result is stored without it.
        if (lastRecord > 0 && !gc_->hitRecord) HitNewRecord();
        best.Update(gc_->levelCode, _distance);
    }
    // Must be judged before UpdateDistance, or the threshold would be that of the next spot.
    const bool highArc = IsHighArc(rData.maxHeight, _distance);
    const bool special = rData.floored || highArc;  // the special sound comes first
    engine::Log::Info("ControllerDistance.Goal distance {0} clear={1} floored={2} highArc={3}", _distance, rData.clear,
                      rData.floored, highArc);
    UpdateDistance(GainSteps(rData.clear, rData.floored, highArc) * distanceStep);
    SoundController* snd = SoundController::instance.get();
    if (!snd) return;
    // The special sound is played in addition to the clear or plain goal sound, not instead of it.
    if (special) snd->playClearSpecialGoal();
    if (rData.clear) snd->playClearGoal();
    else snd->playGoal();
}

void ControllerDistance::Fail(BallResultData) {
    if (Ended()) return;
    // A gain of 0 keeps the distance but still draws a new height and asks for the next ball.
    UpdateDistance(0);
    currentBallsCount -= 1;
    engine::Log::Info("ControllerDistance.Fail balls {0}", currentBallsCount);
    UpdateBallsCount();
    ShowLostBalls(subBallCount.get(), 1, /*withNumber=*/false);
}

// The next ball is asked for before the stock is tested: it waits behind the revive panel.
void ControllerDistance::UpdateDistance(int32_t deltaDistance) {
    _distance = std::max(_distance + deltaDistance, 1);
    if (engine::Text* t = distanceTxt.get()) t->text = WithUnit(_distance);
    // A miss passes 0 and leaves the gain label untouched.
    if (deltaDistance > 0)
        if (engine::Text* t = plusDistanceTxt.get()) {
            t->text = "+" + WithUnit(deltaDistance);
            t->color = GAIN_COLOR;
            ShowAfresh(t->gameObject());
        }
    // The shooter must hold the new position before it is asked for the ball.
    SetNewBallPos();
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);
}

void ControllerDistance::HitNewRecord() {
    if (gc_) ScoreRecord::HitNewRecord(*gc_, bestDistanceTxt.get());
}

// ---- balls, revive and the end -------------------------------------------------------------------

void ControllerDistance::UpdateBallsCount() { BallLives::UpdateBallsCount(*this, gc_.get()); }

// Like its neighbours, it passes the controller itself, which gives BallLives access to this
// mode's stock, panels and revive offer.
void ControllerDistance::GameOver() { BallLives::GameOver(*this, gc_.get()); }

void ControllerDistance::PressReviveButtonGem() { BallLives::PressGem(*this, gc_.get()); }

void ControllerDistance::PressReviveButton() { BallLives::PressAd(*this, gc_.get()); }

void ControllerDistance::PressGiveupButton() { BallLives::GiveUp(*this); }

void ControllerDistance::DoRevive() { BallLives::DoRevive(*this, gc_.get()); }

void ControllerDistance::GameEnd(int32_t star) {
    // Once the state is Complete, further calls have no effect, so the result is handed over once.
    if (Ended()) return;
    engine::Log::Info("ControllerDistance.GameEnd {0} distance {1}", star, _lastDistance);
    // A last goal at 15 gives 150 and, with the default limit of 12, sets the last argument to
    // true. A run without a goal gives 0.
    ModeEnd::Finish(*gc_, revivePanel.get(), star, 10 * _lastDistance, {}, _lastDistance >= rateMinDistance);
}

// Members are registered under these strings, which do not follow when a C++ member is renamed.
void ControllerDistance::Reflect(engine::ClassBuilder<ControllerDistance>& c) {
    using T = ControllerDistance;
    c.base<engine::Component>()
        .field("startPanel", &T::startPanel)
        .field("revivePanel", &T::revivePanel)
        .field("opNode", &T::opNode)
        .field("subBallCount", &T::subBallCount)
        .field("ballsCountTxt", &T::ballsCountTxt)
        .field("distanceTxt", &T::distanceTxt)
        .field("bestDistanceTxt", &T::bestDistanceTxt)
        .field("plusDistanceTxt", &T::plusDistanceTxt)
        .field("startBallsCount", &T::startBallsCount)
        .field("startDistance", &T::startDistance)
        .field("distanceStep", &T::distanceStep)
        .field("rateMinDistance", &T::rateMinDistance)
        .field("shooter", &T::shooter)
        .field("currentBallsCount", &T::currentBallsCount)
        .field("_distance", &T::_distance)
        .field("_lastDistance", &T::_lastDistance)
        .field("lastRecord", &T::lastRecord)
        .field("newBallPos", &T::newBallPos)
        .property("isRewardedAdFinished", +[](const T& t) { return t.revive.ad.isRewardedAdFinished; })
        .staticField("UNIT", &T::UNIT)
        .method("ShowStartPanel", &T::ShowStartPanel)
        .method("HideStartPanel", &T::HideStartPanel)
        .method("toggleNoShowAgain", &T::toggleNoShowAgain)
        .method("ChooseStart", &T::ChooseStart)
        .method("GameEndEarly", &T::GameEndEarly)
        .method("PressReviveButtonGem", &T::PressReviveButtonGem)
        .method("PressReviveButton", &T::PressReviveButton)
        .method("PressGiveupButton", &T::PressGiveupButton)
        .method("UpdateDistance", &T::UpdateDistance)
        .method("UpdateBallsCount", &T::UpdateBallsCount)
        .method("ResetData", &T::ResetData)
        .method("HitNewRecord", &T::HitNewRecord)
        .method("GameOver", &T::GameOver)
        .method("DoRevive", &T::DoRevive)
        .method("GameEnd", &T::GameEnd);
}

}  // namespace swish
