/*
 * Runs a game against a draining bar, driven by Update on one side and by ball events on the
 * other. A throw sets ballThrown and restarts ballTimer; StepBar later turns that flag into one
 * request for the next ball. Results lower ballsInAir, change score and streaks, and pass through
 * BallCompleted, which ends the game once the bar is empty. GameOver either pauses for a revive
 * offer or goes on to GameEnd. Prepare must have run before the first ball, since it records the
 * ring's home position and sizes the spawn box.
 */
#include "src/modes/controller_time_attack.h"

#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"
#include "src/main/transformer.h"
#include "src/modes/game_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;
using State = GameController::State;

namespace {

const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
const Vector3 RING_OFFSET{0.22f, 0, 0};
constexpr float RING_SCALE = 2;
const Vector3 FRAMING_POINT{7, 0, 0};

// Does nothing for a null component or one whose object has no Transformer, so optional labels can
// be passed straight in.
void Pulse(engine::Component* c) {
    if (!c) return;
    if (auto* t = c->GetComponent<Transformer>()) t->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 1);
}

}  // namespace

// The references are resolved here because OnEnable, which follows Awake, already needs the
// shooter to hook its add-ball event.
void ControllerTimeAttack::Awake() {
    engine::Log::Info("ControllerTimeAttack.Awake");
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
}

void ControllerTimeAttack::OnEnable() {
    engine::Log::Info("ControllerTimeAttack.OnEnable");
    Subscribe(true);
}

void ControllerTimeAttack::OnDisable() {
    engine::Log::Info("ControllerTimeAttack.OnDisable");
    Subscribe(false);
}

// One list serves both directions, so an event added here is hooked and unhooked alike. Throw,
// goal and miss are static events of Ball, while the add-ball event belongs to one shooter and is
// skipped without it.
void ControllerTimeAttack::Subscribe(bool on) {
    Hook(Ball::OnThrow, this, &ControllerTimeAttack::Thrown, on);
    Hook(Ball::OnGoal, this, &ControllerTimeAttack::Goal, on);
    Hook(Ball::OnFail, this, &ControllerTimeAttack::Fail, on);
    if (Shooter* s = shooter.get()) Hook(s->_OnAddBall, this, &ControllerTimeAttack::OnBallAdd, on);
}

// PressAd hands this component to the ad part, so the tie is cut before the component goes away.
void ControllerTimeAttack::OnDestroy() { revive.ad.Detach(this); }

void ControllerTimeAttack::Start() {
    engine::Log::Info("ControllerTimeAttack.Start");
    Prepare();
}

// Start and ChooseStart both call this, and whichever comes first does the work. The flag keeps a
// later call from wiping the score or recording a ring position that a bonus has already shifted.
void ControllerTimeAttack::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    ResetData();
    // The box is sized before a point is drawn from it; with no goals yet it is 4 m wide.
    UpdateSpawnCollider();
    if (shooter && spawnCollider) shooter->newBallPosition = RandomPointIn(*spawnCollider);
    AdaptiveCamera::AdaptCam(FRAMING_POINT, {}, 0);
}

// Needs gc_ for the level code that the record is looked up under; without a controller, code 0 is
// used.
void ControllerTimeAttack::ResetData() {
    score = 0;
    if (engine::Slider* bar = timeSlider.get()) bar->SetValue(bar->maxValue());
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// ---- start and the ball cycle ----------------------------------------------------------------------

void ControllerTimeAttack::ShowStartPanel() {
    if (GameObject* p = startPanel.get()) p->SetActive(true);  // no key skips it
}

void ControllerTimeAttack::HideStartPanel() {
    if (GameObject* p = startPanel.get()) p->SetActive(false);
}

// Prepare goes first because the start button may be handled before Start has run; otherwise the
// ball would be requested with no spawn point chosen.
void ControllerTimeAttack::ChooseStart() {
    engine::Log::Info("ControllerTimeAttack.ChooseStart");
    Prepare();
    HideStartPanel();
    SpawnBall();
}

// Only asks for the ball and puts the figure into its receiving states. The figure takes its
// shooting stance in OnBallAdd, when the shooter reports the ball as added.
void ControllerTimeAttack::SpawnBall() {
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->AnimatorSetInteger("shoot_id", SHOOT_ID);
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);
}

void ControllerTimeAttack::OnBallAdd(int64_t, GameObject*) {
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::ShootStand);
    }
}

// ---- the bar -----------------------------------------------------------------------------------------

float ControllerTimeAttack::TimeLeft() const { return timeSlider ? timeSlider->value() : 0.f; }

// Clamping means a refill near the top is partly lost: on a bar of 100, 90 units plus 25 gives
// 100. It also keeps the drain from passing the minimum.
void ControllerTimeAttack::SetTimeLeft(float units) {
    if (engine::Slider* bar = timeSlider.get()) bar->SetValue(std::clamp(units, bar->minValue(), bar->maxValue()));
}

void ControllerTimeAttack::Update() {
    if (!gc_ || gc_->gameState != State::InGame) return;
    StepBar(engine::Time::deltaTime());
}

// dt is in seconds and the bar in units, so timerSpeed converts: at 5 units a second, a 0.02 s
// frame takes 0.1 unit. The caller has already checked gc_, which the tick branch uses unguarded.
void ControllerTimeAttack::StepBar(float dt) {
    SetTimeLeft(TimeLeft() - dt * timerSpeed);
    ballTimer += dt;
    // An empty bar stops new requests and leaves ballThrown set, which is what the end checks here
    // and in BallCompleted rely on. If the flag is false at that point, a requested ball has not
    // been thrown yet and the game waits for it.
    if (ballThrown && ballTimer > spawnPeriod && TimeLeft() > 0) {
        // Cleared before the request so that one throw brings one ball, however many frames pass
        // until the next throw.
        ballThrown = false;
        SpawnBall();
    }
    timer += dt;
    const float max = timeSlider ? timeSlider->maxValue() : 0.f;
    // The gap between ticks is the filled fraction of the bar plus 0.1 s: 1.1 s when full, 0.6 s
    // at half, close to 0.1 s near the end. The test on max avoids dividing by zero when there is
    // no bar.
    if (TimeLeft() > 0 && max > 0 && timer > TimeLeft() / max + 0.1f) {
        if (engine::AudioSource* tick = tickSource.get()) tick->Play();
        timer = 0;
        // Whole seconds left, rounded down and refreshed only on a tick: 47 units at 5 a second
        // give 9.
        gc_->numRemain = static_cast<int32_t>(TimeLeft() / timerSpeed);
    }
    // The last thrown ball landed before the bar ran out: no result will end the game.
    if (TimeLeft() <= 0 && ballThrown && ballsInAir == 0) {
        engine::Log::Info("ControllerTimeAttack.Update the bar ran out with no ball in the air");
        GameOver();
    }
}

void ControllerTimeAttack::Thrown() {
    if (Ended()) return;
    ballsInAir += 1;
    ballTimer = 0;
    ballThrown = true;
    // The next spot is drawn at the throw, from the box as the latest result left it, so it is
    // ready when spawnPeriod runs out.
    if (shooter && spawnCollider) shooter->newBallPosition = RandomPointIn(*spawnCollider);
    if (bonusAim.active) bonusAim.CountThrow(bonusAimThrowsLimit);  // throws count here, not on results
}

// ---- results -------------------------------------------------------------------------------------

bool ControllerTimeAttack::Ended() const { return !gc_ || gc_->gameState == State::Complete; }

// Results still count while the game is paused for a revive offer, because Ended is true only
// without a controller or in the Complete state.
void ControllerTimeAttack::Goal(BallResultData rData) {
    if (Ended()) return;  // a ball that lands after the end changes nothing
    ballsInAir = std::max(ballsInAir - 1, 0);
    engine::Log::Info("ControllerTimeAttack.Goal distance={0} clear={1}", rData.distance, rData.clear);
    // A goal that lands on an empty bar scores but buys no time, so it cannot rescue the game.
    // Otherwise it adds 5 * 5 = 25 units at the default tuning, or 50 when clean.
    if (TimeLeft() > 0) {
        SetTimeLeft(TimeLeft() + timerSpeed * goalTimeScore * (rData.clear ? 2.f : 1.f));
        if (Transformer* icon = TimeIcon.get()) icon->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 1);
    }
    // The short circuit keeps Advance from being called while the aim bonus is active, so goals
    // made then do not build towards the next one.
    if (!bonusAim.active && bonusAim.Advance(bonusAimCombo)) {
        if (plusDotsTxt) ShowAfresh(plusDotsTxt->gameObject());
        if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
    }
    if (bonusRing.active) CountBonusRingThrow();
    SoundController* snd = SoundController::instance.get();
    if (rData.clear) {
        // The ring counts as enlarged only once placed, 0.5 s later.
        if (bonusRing.CleanGoal(bonmusRingClearCombo))
            bonusRing.StartGrow(this, shooter ? shooter->Ring() : nullptr, originRingPos, RING_OFFSET, RING_SCALE);
        if (snd) snd->playClearGoal();
    } else {
        if (snd) snd->playGoal();
        // A goal that is not clean breaks only the ring streak; the aim streak and comboScore
        // carry on.
        bonusRing.combo = 0;
    }
    // Each goal in a streak is worth the sum of the distances so far, fractions dropped. Goals
    // from 4.6 and 5.2 score 4 and then 9, 13 in total.
    comboScore += static_cast<int32_t>(rData.distance);
    if (engine::Text* t = plusScoreTxt.get()) {
        t->text = "+" + std::to_string(comboScore);
        ShowAfresh(t->gameObject());
    }
    Pulse(scoreTxt.get());
    AddScore(comboScore);
    // Comes last so that the points of a final ball are in the score before GameOver can run.
    BallCompleted();
}

void ControllerTimeAttack::Fail(BallResultData) {
    if (Ended()) return;
    ballsInAir = std::max(ballsInAir - 1, 0);
    engine::Log::Info("ControllerTimeAttack.Fail");
    // A miss breaks all three streaks, but an active bonus stays on until its throws are used up.
    bonusAim.combo = comboScore = bonusRing.combo = 0;
    if (bonusRing.active) CountBonusRingThrow();
    BallCompleted();
}

// The ring bonus is counted on results, hit or miss. Once CountThrow reports the limit, the ring
// goes back to originRingPos.
void ControllerTimeAttack::CountBonusRingThrow() {
    if (bonusRing.CountThrow(bonusRingThrowsLimit))
        bonusRing.StartReset(this, shooter ? shooter->Ring() : nullptr, originRingPos);
}

void ControllerTimeAttack::BallCompleted() {
    // With the bar empty and the latest ball thrown, the first result ends the game, even if other
    // balls are still flying. The InGame test stops those later results from calling GameOver
    // again during a revive offer.
    if (TimeLeft() <= 0 && gc_ && gc_->gameState == State::InGame && ballThrown) GameOver();
    UpdateSpawnCollider();
}

// The box widens with the goals of the game before the one being handled (the scene controller
// counts a goal after the mode).
void ControllerTimeAttack::UpdateSpawnCollider() {
    engine::BoxCollider* box = spawnCollider.get();
    if (!box) return;
    // Width is the goal count plus 3, held between 4 and 16, so it starts to grow at the second
    // goal and stops at 13. The centre moves out by half the width to hold the near edge: width 4
    // is centred on 3.5, width 16 on 9.5.
    const float width = static_cast<float>(std::clamp((gc_ ? gc_->numGoal : 0) + 3, 4, 16));
    box->transform()->SetPosition(Vector3(NEAR_EDGE + width / 2, SPAWN_Y, 0));
    Vector3 size = box->size();
    size.x = width;
    box->SetSize(size);
}

void ControllerTimeAttack::AddScore(int32_t dScore) {
    score += dScore;
    if (gc_) gc_->SetScore(score);
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    if (gc_) record.OnScore(*gc_, score, bestScoreTxt.get());
    DataAchieve& achieve = DataAchieve::getInstance();
    // The first post carries the running total of this game, the second only the points just
    // added.
    achieve.Post(AchieveType::TIME, score);
    achieve.Post(AchieveType::TIME_TOTAL, dScore);
}

// ---- revive and the end --------------------------------------------------------------------------

void ControllerTimeAttack::GameOver() {
    engine::Log::Info("ControllerTimeAttack.GameOver revives {0}", gc_ ? gc_->reviveNum : 0);
    if (!gc_) return;
    // Offer returning false means there is no revive to wait for, so the game ends at once with
    // one star.
    if (!revive.Offer(*gc_, revivePanel.get(), opNode.get())) {
        GameEnd(1);
        return;
    }
    gc_->gameState = State::Paused;  // the bar and the ball requests stop
}

void ControllerTimeAttack::PressReviveButtonGem() {
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); });
}

void ControllerTimeAttack::PressReviveButton() {
    // DoRevive is passed as a callback, so the press itself changes neither the state nor the bar
    // here.
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

void ControllerTimeAttack::PressGiveupButton() {
    GameEnd(1);
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
}

// A thrown ball is still pending, so the next ball comes once spawnPeriod has passed.
void ControllerTimeAttack::DoRevive() {
    if (!gc_) return;
    engine::Log::Info("ControllerTimeAttack.DoRevive");
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    gc_->gameState = State::InGame;
    // 5 * 18 = 90 units, cut to the bar's maximum. Without this refill the next StepBar would find
    // the bar still empty and end the game again.
    SetTimeLeft(timerSpeed * REVIVE_SECONDS);
}

// Star is 0 when the player leaves early and 1 after a game over or a declined revive. The last
// argument is true once the controller's score reaches rateMinScore.
void ControllerTimeAttack::GameEnd(int32_t star) {
    if (!gc_) return;
    engine::Log::Info("ControllerTimeAttack.GameEnd {0} score {1}", star, score);
    ModeEnd::Finish(*gc_, revivePanel.get(), star, ModeEnd::Exp(score, 1500, 0.2), {}, gc_->Score() >= rateMinScore);
}

// Values held inside the bonus, record and revive parts are exposed through getters under flat
// names. The strings are independent of the C++ names, so renaming a member need not change what
// is exposed.
void ControllerTimeAttack::Reflect(engine::ClassBuilder<ControllerTimeAttack>& c) {
    using T = ControllerTimeAttack;
    c.base<engine::Component>()
        .field("timeSlider", &T::timeSlider)
        .field("timerSpeed", &T::timerSpeed)
        .field("goalTimeScore", &T::goalTimeScore)
        .field("spawnPeriod", &T::spawnPeriod)
        .field("bonmusRingClearCombo", &T::bonmusRingClearCombo)
        .field("bonusRingThrowsLimit", &T::bonusRingThrowsLimit)
        .field("bonusAimCombo", &T::bonusAimCombo)
        .field("bonusAimThrowsLimit", &T::bonusAimThrowsLimit)
        .field("rateMinScore", &T::rateMinScore)
        .field("TimeIcon", &T::TimeIcon)
        .field("spawnCollider", &T::spawnCollider)
        .field("startPanel", &T::startPanel)
        .field("revivePanel", &T::revivePanel)
        .field("opNode", &T::opNode)
        .field("scoreTxt", &T::scoreTxt)
        .field("bestScoreTxt", &T::bestScoreTxt)
        .field("plusScoreTxt", &T::plusScoreTxt)
        .field("plusDotsTxt", &T::plusDotsTxt)
        .field("tickSource", &T::tickSource)
        .field("shooter", &T::shooter)
        .field("originRingPos", &T::originRingPos)
        .field("ballThrown", &T::ballThrown)
        .field("ballTimer", &T::ballTimer)
        .field("timer", &T::timer)
        .field("score", &T::score)
        .field("comboScore", &T::comboScore)
        .property("comboGoals2BonusRing", +[](const T& t) { return t.bonusRing.combo; })
        .property("comboGoals2bonusAim", +[](const T& t) { return t.bonusAim.combo; })
        .property("bonusRingActive", +[](const T& t) { return t.bonusRing.active; })
        .property("bonusRingThrows", +[](const T& t) { return t.bonusRing.throws; })
        .property("bonusAimActive", +[](const T& t) { return t.bonusAim.active; })
        .property("bonusAimThrows", +[](const T& t) { return t.bonusAim.throws; })
        .field("ballsInAir", &T::ballsInAir)
        .property("lastRecord", +[](const T& t) { return t.record.lastRecord; })
        .property("reviveSuc", +[](const T& t) { return t.revive.ad.isRewardedAdFinished; })
        .method("ShowStartPanel", &T::ShowStartPanel)
        .method("HideStartPanel", &T::HideStartPanel)
        .method("ChooseStart", &T::ChooseStart)
        .method("GameEndEarly", &T::GameEndEarly)
        .method("PressReviveButtonGem", &T::PressReviveButtonGem)
        .method("PressReviveButton", &T::PressReviveButton)
        .method("PressGiveupButton", &T::PressGiveupButton)
        .method("SpawnBall", &T::SpawnBall)
        .method("AddScore", &T::AddScore)
        .method("GameOver", &T::GameOver)
        .method("DoRevive", &T::DoRevive)
        .method("GameEnd", &T::GameEnd)
        .method("TimeLeft", &T::TimeLeft);
}

}  // namespace swish
