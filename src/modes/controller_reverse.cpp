/*
 * Runs a catching game from one ball result to the next. Goal and Fail, hooked to the ball events,
 * update the streak, the ball count and the bonuses, and both finish in BallCompleted, which
 * derives the level from the score, resizes the spawn box, sets the aim dots and asks the shooter
 * for the next ball. Awake must find the scene controller and the shooter before the other steps
 * can use them, and Start saves the ring's resting position for the ring bonus. Ball counting and
 * revives are delegated to BallLives and the final result to ModeEnd; once the game is complete,
 * results are ignored.
 */
#include "src/modes/controller_reverse.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/game/ball.h"
#include "src/game/reverse_shooter.h"
#include "src/main/status_widgets.h"
#include "src/main/transformer.h"
#include "src/modes/ball_lives.h"
#include "src/modes/game_controller.h"
#include "src/modes/streak_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
// Offset and scale handed to the ring bonus together with the ring's resting position.
const Vector3 RING_OFFSET{0.65f, 0, 0};
constexpr float RING_SCALE = 2;
// Goal adds this once for the goal itself and once more for each of clean, special and floored, so
// one goal fills between 0.01 and 0.04 of the gauge.
constexpr float GAUGE_STEP = 0.01f;
constexpr float SUPER_BALL_FACTOR = 10;  // points per metre of height and of distance

void SetActive(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

void Show(const engine::Ref<engine::Text>& t) {
    if (t) ShowAfresh(t->gameObject());
}

// Does nothing when the component is null or has no Transformer beside it, so callers can pass
// unchecked references.
void Pulse(engine::Component* c, int32_t count) {
    if (!c) return;
    if (auto* t = c->GetComponent<Transformer>()) t->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, count);
}

}  // namespace

// ---- creation, enabling, the first frame -------------------------------------------------------------

void ControllerReverse::Awake() {
    // A controller on the same object wins over the global instance. gc_ can still end up null,
    // which the methods below have to allow for.
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("ReverseShooter")) shooter = s->GetComponent<ReverseShooter>();
    // Drawn from the box as the scene laid it out, because ResetData resizes it only later, in
    // Start.
    if (ReverseShooter* s = shooter.get()) s->newBallPosition = GetRandomPosInCollider();
    if (SubBallsCount* sub = subBallCount.get()) sub->gameObject()->SetActive(false);
}

void ControllerReverse::OnEnable() { Subscribe(true); }
void ControllerReverse::OnDisable() { Subscribe(false); }
void ControllerReverse::OnDestroy() { revive.ad.Detach(this); }

// Adds or removes the same set of handlers, so enabling and disabling stay symmetrical. The goal
// and fail events belong to the Ball class and not to one ball, so a handler left behind would go
// on being called for a disabled controller.
void ControllerReverse::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerReverse::Goal, on);
    Hook(Ball::OnFail, this, &ControllerReverse::Fail, on);
    if (GameController* gc = gc_.get()) Hook(gc->OnPoleReplace, this, &ControllerReverse::OnPoleReplace, on);
}

// No camera framing; the revive panel is laid out hidden in the scene.
void ControllerReverse::Start() {
    // Saved before any ring bonus can move the ring; both the growth and the reset are given this
    // position, not the current one.
    if (ReverseShooter* s = shooter.get(); s && s->ring) originRingPos = s->ring->transform()->localPosition();
    // Must come before ResetData, whose first step passes the ball count on to BallLives.
    currentBallsCount = startBallsCount;
    ResetData();
}

void ControllerReverse::ResetData() {
    UpdateBallsCount();
    score = 0;
    // Set before the box and the dots are updated below, since both are computed from the level.
    xpLevel = 1;
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(0);
    UpdateSpawnCollider();
    UpdateAimDotsNum();
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// After a pole replacement only the board and ring are left to move: the post is hidden.
void ControllerReverse::OnPoleReplace() {
    GameController* gc = gc_.get();
    if (!gc || !gc->pole) return;
    if (GameObject* post = CommonUtil::getChildByName(gc->pole.get(), "pole", true)) post->SetActive(false);
}

// ---- start panel -------------------------------------------------------------------------------------

void ControllerReverse::ShowStartPanel() {
    if (!gc_) return;
    // A player who has hidden the help goes straight into play and never sees the panel.
    if (HelpKey::Hidden(HELP_TAG)) gc_->StartPlay();
    else SetActive(startPanel, true);
}

void ControllerReverse::toggleNoShowAgain(bool) { HelpKey::Toggle(HELP_TAG); }

void ControllerReverse::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

void ControllerReverse::ChooseStart() {
    engine::Log::Info("ControllerReverse.ChooseStart");
    HideStartPanel();
    // This ball uses the position already stored in the shooter by Awake; later balls get theirs
    // in BallCompleted.
    if (ReverseShooter* s = shooter.get()) s->spawnBall();
}

// ---- where balls appear, the level and the dots ----------------------------------------------------------

int32_t ControllerReverse::XpLevelOf(int32_t score, int32_t step) {
    // The first test also keeps a zero or negative step away from the division. With a step of
    // 100, a score of 100 gives level 1, 101 gives 2, 400 gives 3 and 2500 gives 6, so each
    // further level takes more points than the last.
    if (step <= 0 || score <= step) return 1;
    return static_cast<int32_t>(std::sqrt(static_cast<double>(score) / step)) + 1;
}

int32_t ControllerReverse::AimDotsOf(int32_t level, bool aimBonus) {
    // The halving is whole-number division: levels 2 and 3 both give 30, level 10 gives 26, and
    // the floor of 8 is reached at level 46. Level 1 would give 31 and is cut to 30.
    return aimBonus ? BONUS_AIM_DOTS : std::clamp(31 - level / 2, 8, 30);
}

// Level 1 gives 10 and level 8 already gives the maximum of 24; higher levels no longer widen the
// box.
int32_t ControllerReverse::BoxWidthOf(int32_t level) { return std::clamp(2 * level + 8, BOX_MIN_WIDTH, BOX_MAX_WIDTH); }

void ControllerReverse::UpdateSpawnCollider() {
    engine::BoxCollider* box = spawnCollider.get();
    if (!box) return;
    const auto w = static_cast<float>(BoxWidthOf(xpLevel));
    // The centre moves out by half the width so that the near edge stays put and the box grows
    // only away from it. At level 1 it spans x = 4 to 14, at level 8 x = 4 to 28. This holds for a
    // box of scale 1, as the size is set in local units.
    box->transform()->SetPosition(Vector3(BOX_NEAR_X + w / 2, BOX_Y, 0));
    Vector3 size = box->size();
    size.x = w;
    box->SetSize(size);
}

// Across the box's width and height; always on the court's centre line.
Vector3 ControllerReverse::GetRandomPosInCollider() const {
    engine::BoxCollider* box = spawnCollider.get();
    // Without a box the shooter's current position is returned, so storing the result changes
    // nothing.
    if (!box) return shooter ? shooter->newBallPosition : Vector3();
    const Vector3 c = box->transform()->position();
    const Vector3 s = box->transform()->lossyScale();
    // Half extents in world units, hence the scale. Rotation is not considered, so the box has to
    // stay aligned with the axes.
    const float hx = box->size().x * s.x / 2, hy = box->size().y * s.y / 2;
    return c + Vector3(RandomUtil::RangeInclusive(-hx, hx), RandomUtil::RangeInclusive(-hy, hy), 0);
}

// Has to run again whenever the level or the state of the aim bonus changes; BallCompleted does so
// after each result.
void ControllerReverse::UpdateAimDotsNum() {
    if (ReverseShooter* s = shooter.get()) s->aimDotsNum = AimDotsOf(xpLevel, bonusAim.active);
}

// ---- results -------------------------------------------------------------------------------------

bool ControllerReverse::Ended() const { return !gc_ || gc_->gameState == GameController::State::Complete; }

void ControllerReverse::Goal(BallResultData rData) {
    // Drops a result that arrives after the game is complete, and also any result when there is no
    // scene controller.
    if (Ended()) return;
    engine::Log::Info("ControllerReverse.Goal distance={0} clear={1}", rData.distance, rData.clear);
    comboGoals += 1;
    superBallProgress += GAUGE_STEP;
    StepAimBonus();
    // Counted before the clean-goal branch below, so the goal that starts the bonus is not charged
    // as one of its own throws.
    if (bonusRing.active) CountBonusRingThrow();
    SoundController* snd = SoundController::instance.get();
    if (rData.clear) {
        // Only the number changes here; BallCompleted passes it on through UpdateBallsCount.
        currentBallsCount += 1;
        if (Transformer* icon = ballIcon.get()) icon->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 2);
        Show(plusBallTxt);
        superBallProgress += GAUGE_STEP;
        if (bonusRing.CleanGoal(bonusRingClearCombo)) {
            bonusRing.active = true;
            bonusRing.StartGrow(this, shooter ? shooter->ring.get() : nullptr, originRingPos, RING_OFFSET, RING_SCALE);
        }
        if (snd) rData.special ? snd->playClearSpecialGoal() : snd->playClearGoal();
    } else {
        // A goal that is not clean breaks the run of clean goals but leaves comboGoals and
        // comboScore standing.
        bonusRing.combo = 0;
        if (snd) snd->playGoal();
    }
    if (rData.special) superBallProgress += GAUGE_STEP;
    if (rData.floored) superBallProgress += GAUGE_STEP;
    std::string popup = StreakGoal::Add(comboScore, rData);
    // Has to come before the popup is shown and before AddScore, because it may add to both the
    // text and comboScore.
    StepSuperBall(rData, popup);
    if (engine::Text* t = plusScoreTxt.get()) t->text = popup;
    Show(plusScoreTxt);
    Pulse(scoreTxt.get(), 1);
    AddScore(comboScore);
    BallCompleted();
}

// An active super ball pays this goal and ends; otherwise a full gauge activates it (the goal
// that fills it earns nothing more).
void ControllerReverse::StepSuperBall(const BallResultData& rData, std::string& popup) {
    if (bonusSuperBallActive) {
        // The fraction is cut off: a height of 4.25 and a distance of 6.5 give 276.25, so 276
        // points.
        const auto bonus = static_cast<int32_t>(rData.maxHeight * rData.distance * SUPER_BALL_FACTOR);
        comboScore += bonus;
        popup += "+" + std::to_string(bonus);
        // Also discards the gauge steps Goal added for this same goal; the return then keeps it
        // from reaching the activation test.
        LoseSuperBall();
        return;
    }
    if (superBallProgress < 1) return;
    bonusSuperBallActive = true;
    engine::Log::Info("ControllerReverse.Goal the super ball is on");
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
    Pulse(superBallIcon.get(), 3);
}

// Shared by the goal that pays and the miss that forfeits. The gauge must drop to zero with the
// flag, or the next goal would find it full and activate the ball again. The icon catches up in
// BallCompleted.
void ControllerReverse::LoseSuperBall() {
    bonusSuperBallActive = false;
    superBallProgress = 0;
    SetActive(superBallEffect, false);
}

// While it runs, the aim bonus counts each goal as a throw; it starts silently above its level.
void ControllerReverse::StepAimBonus() {
    if (bonusAim.active) {
        // Returning right after the count keeps a goal made during the bonus from also counting
        // towards the next one.
        bonusAim.CountThrow(bonusAimThrowsLimit);
        return;
    }
    // The comparison is strict: with a minimum of 5 and a step of 100, goals count from level 6, a
    // score of 2500. The level is the one set after the previous ball, so the goal that crosses
    // the limit does not count yet.
    if (xpLevel > bonusAimMinXpLevel) bonusAim.Advance(bonusAimCombo);
}

// Goals and misses both come through here while the bonus runs. When the limit is reached, the
// ring is sent back to its saved resting position.
void ControllerReverse::CountBonusRingThrow() {
    if (bonusRing.CountThrow(bonusRingThrowsLimit))
        bonusRing.StartReset(this, shooter ? shooter->ring.get() : nullptr, originRingPos);
}

void ControllerReverse::Fail(BallResultData) {
    if (Ended()) return;
    // Ends every streak at once, but a bonus that is already running goes on and is charged a
    // throw below.
    bonusAim.combo = comboScore = comboGoals = bonusRing.combo = 0;
    currentBallsCount = std::max(currentBallsCount - 1, 0);
    engine::Log::Info("ControllerReverse.Fail {0}", currentBallsCount);
    ShowLostBalls(subBallCount.get(), 1, /*withNumber=*/false);
    if (bonusAim.active) bonusAim.CountThrow(bonusAimThrowsLimit);
    if (bonusRing.active) CountBonusRingThrow();
    // Without an active super ball a miss leaves the gauge as it is, so partial progress carries
    // over.
    if (bonusSuperBallActive) LoseSuperBall();
    BallCompleted();
}

// The next ball is asked for even when the revive panel has just opened.
void ControllerReverse::BallCompleted() {
    // Comes first because the box width and the dots depend on it. The box is then resized before
    // the spot is drawn, and the spot stored before the ball is asked for, so the new ball already
    // matches the new level.
    xpLevel = XpLevelOf(score, xpScoreStep);
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(superBallProgress);
    UpdateBallsCount();
    UpdateSpawnCollider();
    UpdateAimDotsNum();
    if (ReverseShooter* s = shooter.get()) {
        s->newBallPosition = GetRandomPosInCollider();
        s->spawnBall();
    }
}

void ControllerReverse::Update() { FollowSuperBall(); }

// The effect rides on the waiting ball and stays with it when it is launched.
void ControllerReverse::FollowSuperBall() {
    GameObject* fx = superBallEffect.get();
    ReverseShooter* s = shooter.get();
    // Checked every frame, so a newly spawned ball picks up the effect without an event of its
    // own. After the throw the method leaves the effect alone.
    if (!bonusSuperBallActive || !fx || !s || !s->currentBall || s->isBallThrown) return;
    fx->transform()->SetParent(s->currentBall->transform(), false);
    fx->transform()->SetLocalPosition(Vector3());
    fx->SetActive(true);
}

void ControllerReverse::AddScore(int32_t dScore) {
    // The total is updated first because the scene controller, the text and the record all take
    // the new value.
    score += dScore;
    if (gc_) gc_->SetScore(score);
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    if (gc_) record.OnScore(*gc_, score, bestScoreTxt.get());
    DataAchieve& achieve = DataAchieve::getInstance();
    // One achievement gets the running total, the other only the increase: 30 points on top of 200
    // post 230 and 30.
    achieve.Post(AchieveType::REVERSE, score);
    achieve.Post(AchieveType::REVERSE_TOTAL, dScore);
}

void ControllerReverse::HitNewRecord() {
    if (gc_) ScoreRecord::HitNewRecord(*gc_, bestScoreTxt.get());
}

// ---- balls, revive and the end -------------------------------------------------------------------

void ControllerReverse::UpdateBallsCount() { BallLives::UpdateBallsCount(*this, gc_.get()); }

// The scene controller is passed on unchecked here and in the revive calls below, so the pointer
// can be null.
void ControllerReverse::GameOver() { BallLives::GameOver(*this, gc_.get()); }

void ControllerReverse::PressReviveButtonGem() { BallLives::PressGem(*this, gc_.get()); }

void ControllerReverse::PressReviveButton() { BallLives::PressAd(*this, gc_.get()); }

void ControllerReverse::PressGiveupButton() { BallLives::GiveUp(*this); }

void ControllerReverse::DoRevive() { BallLives::DoRevive(*this, gc_.get()); }

void ControllerReverse::GameEnd(int32_t star) {
    // Makes a second call harmless, for instance giving up early after the end, and guarantees
    // that gc_ can be dereferenced below.
    if (Ended()) return;
    engine::Log::Info("ControllerReverse.GameEnd {0} score {1}", star, score);
    // The last argument compares the scene controller's score, not the local one, with
    // rateMinScore; AddScore keeps the two in step.
    ModeEnd::Finish(*gc_, revivePanel.get(), star, ModeEnd::Exp(score, 1500, 0.2), {}, gc_->Score() >= rateMinScore);
}

// The strings are the names seen from outside and need not match the members: comboGoals_bonusRing
// reads bonusRing.combo. Values inside the bonus, record and revive parts have no direct member
// pointer in this class, so they are exposed through getter functions without a setter.
void ControllerReverse::Reflect(engine::ClassBuilder<ControllerReverse>& c) {
    using T = ControllerReverse;
    c.base<engine::Component>()
        .staticField("eventName", &T::eventName)
        .field("startBallsCount", &T::startBallsCount)
        .field("bonusRingClearCombo", &T::bonusRingClearCombo)
        .field("bonusRingThrowsLimit", &T::bonusRingThrowsLimit)
        .field("bonusAimCombo", &T::bonusAimCombo)
        .field("bonusAimMinXpLevel", &T::bonusAimMinXpLevel)
        .field("bonusAimThrowsLimit", &T::bonusAimThrowsLimit)
        .field("xpScoreStep", &T::xpScoreStep)
        .field("rateMinScore", &T::rateMinScore)
        .field("startPanel", &T::startPanel)
        .field("revivePanel", &T::revivePanel)
        .field("opNode", &T::opNode)
        .field("ballsCountTxt", &T::ballsCountTxt)
        .field("scoreTxt", &T::scoreTxt)
        .field("bestScoreTxt", &T::bestScoreTxt)
        .field("plusScoreTxt", &T::plusScoreTxt)
        .field("plusBallTxt", &T::plusBallTxt)
        .field("superBallIcon", &T::superBallIcon)
        .field("superBallEffect", &T::superBallEffect)
        .field("ballIcon", &T::ballIcon)
        .field("subBallCount", &T::subBallCount)
        .field("spawnCollider", &T::spawnCollider)
        .field("shooter", &T::shooter)
        .field("originRingPos", &T::originRingPos)
        .field("currentBallsCount", &T::currentBallsCount)
        .field("score", &T::score)
        .field("comboScore", &T::comboScore)
        .field("comboGoals", &T::comboGoals)
        .field("xpLevel", &T::xpLevel)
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
        .method("BallCompleted", &T::BallCompleted)
        .method("AddScore", &T::AddScore)
        .method("UpdateBallsCount", &T::UpdateBallsCount)
        .method("HitNewRecord", &T::HitNewRecord)
        .method("GameOver", &T::GameOver)
        .method("DoRevive", &T::DoRevive)
        .method("GameEnd", &T::GameEnd)
        .method("GetRandomPosInCollider", &T::GetRandomPosInCollider)
        .method("UpdateSpawnCollider", &T::UpdateSpawnCollider)
        .method("UpdateAimDotsNum", &T::UpdateAimDotsNum)
        .method("OnPoleReplace", &T::OnPoleReplace);
}

}  // namespace swish
