/*
 * Runs an endless free-throw game as a loop of results: a goal adds to the score, a miss takes
 * away a ball, and both go on to BallCompleted, whose routine publishes the ball count and asks
 * the shooter for the next ball. The count drives the ending, since UpdateBallsCount turns zero
 * into GameOver, which offers a revive or finishes the game. The ring and aim bonuses are stepped
 * inside Goal and Fail, using the xp level worked out after the previous result. Prepare has to
 * run before the first ball and guards itself, so either Start or ChooseStart may trigger it.
 */
#include "src/modes/controller_free.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/config/const.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"
#include "src/main/menu_controller.h"
#include "src/main/status_widgets.h"
#include "src/main/transformer.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/game_controller.h"
#include "src/modes/game_task.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
// The pulse grows x and y by 30 percent and leaves z alone.
const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
// Handed to StartGrow together with the ring's original position, so the shift is measured from
// the resting place and does not add up over repeated bonuses.
const Vector3 RING_OFFSET{0.45f, 0, 0};
constexpr float RING_SCALE = 1.5f;
}  // namespace

// ShowStartPanel and toggleNoShowAgain both go through this name, so hiding the help and testing
// for it use the same key. Without a game controller the tag is that of code 0.
std::string ControllerFree::modeName() const { return HelpKey::TagOf(gc_ ? gc_->levelCode : 0); }

bool ControllerFree::AtHome() const { return static_cast<bool>(MenuController::instance); }

// The shooter is looked up here because Subscribe needs it for the ball-added event. If no object
// called "Shooter" exists, a reference set in the scene stays in place.
void ControllerFree::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (SubBallsCount* sub = subBallCount.get()) sub->gameObject()->SetActive(false);
    revive.params.totalRevive = MAX_REVIVE;
}

void ControllerFree::OnEnable() { Subscribe(true); }
void ControllerFree::OnDisable() { Subscribe(false); }

// Goal and miss are class-wide events, so they must be unhooked on disable or they would keep
// pointing at this component. The ball-added event belongs to one shooter and is skipped when
// there is none.
void ControllerFree::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerFree::Goal, on);
    Hook(Ball::OnFail, this, &ControllerFree::Fail, on);
    if (Shooter* s = shooter.get()) Hook(s->_OnAddBall, this, &ControllerFree::OnBallAdd, on);
}

// PressAd is given a callback that captures this component, so the ad side is detached before the
// component goes away.
void ControllerFree::OnDestroy() { revive.ad.Detach(this); }

void ControllerFree::Start() { Prepare(); }

// One-time set-up, guarded by prepared_ because a second pass would wipe the score and refill the
// balls in the middle of a game.
void ControllerFree::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    // The resting position is read before any bonus can move the ring; StartGrow and StartReset
    // both work from it.
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    currentBallsCount = startBallsCount;
    ResetData();
    if (Shooter* s = shooter.get()) s->newBallPosition = SPOT;
    if (!AtHome()) AdaptiveCamera::AdaptCam(SPOT, {}, 0);  // the home controller frames its own
    if (GameObject* p = revivePanel.get()) p->SetActive(false);
}

// Sets the balls, score, xp level and record back to their starting values. The hint level and the
// two bonuses are not touched here.
void ControllerFree::ResetData() {
    currentBallsCount = startBallsCount;
    // Publishes the count at once; a startBallsCount of 0 or less would lead straight to GameOver
    // from here.
    UpdateBallsCount();
    score = 0;
    xpLevel = 1;
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// ---- start ---------------------------------------------------------------------------------------

void ControllerFree::ShowStartPanel() {
    GameController* gc = gc_.get();
    if (!gc) return;
    GameObject* panel = startPanel.get();
    // Play starts directly when there is no panel or the player has hidden the help; otherwise
    // this only opens the panel and does not start play itself.
    if (!panel || HelpKey::Hidden(modeName())) gc->StartPlay();
    else panel->SetActive(true);
}

void ControllerFree::toggleNoShowAgain(bool) { HelpKey::Toggle(modeName()); }

void ControllerFree::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

void ControllerFree::ChooseStart() {
    engine::Log::Info("ControllerFree.ChooseStart");
    // Must precede the spawn below: it puts the shooter's next-ball position on SPOT, and this
    // message can arrive before Start.
    Prepare();
    HideStartPanel();
    if (!AtHome())
        if (Shooter* s = shooter.get()) s->spawnBall(0, 0);  // at home the home controller hands it out
    if (GameTaskController* task = GameTaskController::instance.get()) task->NextStage(false);
}

void ControllerFree::Restart() { CommonUtil::EnterScene(Const::SCENE_GAME_FREE); }

// ---- the ball cycle ------------------------------------------------------------------------------

void ControllerFree::OnBallAdd(int64_t, GameObject*) {
    engine::Log::Info("ControllerFree.OnBallAdd");
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::FreeThrowStand);
    }
}

// Scores a clean or touched goal alike with 1 point; cleanness matters only to the ring bonus.
// Results that arrive once the game is Complete are dropped, so a ball still in flight cannot
// change a finished score.
void ControllerFree::Goal(BallResultData rData) {
    if (!gc_ || gc_->gameState == GameController::State::Complete) return;
    engine::Log::Info("ControllerFree.Goal");
    StepAimBonus();
    // Counted before the clean-goal check, so a goal that opens the idle ring does not use up one
    // of the ring's own throws.
    if (bonusRing.active) CountBonusRingThrow();
    if (!rData.clear) {
        bonusRing.combo = 0;
    } else if (bonusRing.CleanGoal(bonusRingClearCombo)) {
        bonusRing.active = true;  // as in the arcade: enlarged from now
        bonusRing.StartGrow(this, shooter ? shooter->Ring() : nullptr, originRingPos, RING_OFFSET, RING_SCALE);
    }
    if (engine::Text* t = plusScoreTxt.get()) ShowAfresh(t->gameObject());  // its text is the scene's
    if (engine::Text* t = scoreTxt.get())
        if (auto* pulse = t->GetComponent<Transformer>()) pulse->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 1);
    AddScore(1);
    BallCompleted();
}

// While the bonus is active a goal only uses up one of its throws; otherwise it may advance the
// combo. Fail calls CountThrow directly instead, because a miss must not advance it.
void ControllerFree::StepAimBonus() {
    if (bonusAim.active) {
        bonusAim.CountThrow(bonusAimThrowsLimit);
        return;
    }
    // The level test comes first, so goals at or below the minimum level do not build the combo.
    // With a minimum of 5 and a step of 100, the goal that reaches 600 raises xpLevel to 6
    // afterwards, and the next goal is the first to count.
    if (xpLevel <= bonusAimMinXpLevel || !bonusAim.Advance(bonusAimCombo)) return;
    if (engine::Text* t = plusDotsTxt.get()) ShowAfresh(t->gameObject());
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
}

// Shared by Goal and Fail, since a throw uses up the ring bonus whether it scores or not. When the
// limit is reached the ring is sent back to its original position.
void ControllerFree::CountBonusRingThrow() {
    if (bonusRing.CountThrow(bonusRingThrowsLimit))
        bonusRing.StartReset(this, shooter ? shooter->Ring() : nullptr, originRingPos);
}

// Every miss empties the single ball and, through BallCompleted, opens the revive offer.
void ControllerFree::Fail(BallResultData) {
    if (!gc_ || gc_->gameState == GameController::State::Complete) return;
    engine::Log::Info("ControllerFree.Fail");
    // A miss breaks both combos but does not switch off a running bonus; that merely loses one
    // throw further down.
    bonusAim.combo = bonusRing.combo = 0;
    currentBallsCount -= 1;
    if (SubBallsCount* sub = subBallCount.get()) {
        sub->gameObject()->SetActive(true);
        if (auto* anim = sub->GetComponent<engine::Animator>()) anim->Play("SubBallCount", 0, 0);
        sub->setNum(1);
    }
    if (bonusAim.active) bonusAim.CountThrow(bonusAimThrowsLimit);
    if (bonusRing.active) CountBonusRingThrow();
    BallCompleted();
}

// The hint level only: a miss always costs one ball.
void ControllerFree::AddScore(int32_t dScore) {
    score += dScore;
    if (gc_) gc_->SetScore(score);
    bool rose = false;
    // A loop, because AddScore can be called with more than 1 point. From level 1, a score of 450
    // passes 200 and 400 and stops at level 3, below 600; the hint is then shown once, with the
    // final level.
    while (difficultyLevel < MAX_HINT_LEVEL && score >= levelScore(difficultyLevel)) {
        ++difficultyLevel;
        rose = true;
    }
    if (rose)
        if (DifficultyIncrease* hint = difficultyIncHint.get()) {
            if (auto* anim = hint->GetComponent<engine::Animator>()) anim->SetTrigger("show");
            hint->SetSubNum(difficultyLevel);
        }
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    // Comes after SetScore, so the controller passed in already holds the new score.
    if (gc_) record.OnScore(*gc_, score, bestScoreTxt.get());
}

void ControllerFree::BallCompleted() {
    engine::Log::Info("ControllerFree.BallCompleted");
    StartRoutine(_BallCompleted());
}

// Every ball comes to the same spot: the next-ball position is left as it is.
engine::Routine ControllerFree::_BallCompleted() {
    engine::Log::Info("ControllerFree._BallCompleted");
    // The level stays 1 up to and including twice the step, then follows whole steps: with a step
    // of 100, 200 gives 1, 201 gives 2 and 350 gives 3.
    xpLevel = score > 2 * xpScoreStep ? score / xpScoreStep : 1;
    // After a miss this is where the count of 0 opens the revive offer or ends the game.
    UpdateBallsCount();
    // Refreshed before the spawn, so that a change of ball template takes effect with the next
    // ball.
    if (Shooter* s = shooter.get()) s->BallPrefab = Shooter::BallTemplateInUse();
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    // Real time, so the wait does not depend on the game's time scale.
    co_await engine::WaitRealSeconds(NEXT_BALL_SECONDS);
    // Also reached after a miss that led to the revive offer, which is why DoRevive asks for no
    // ball of its own.
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);
}

// Copies the count to the game controller and is the step that turns an empty count into GameOver,
// so code that changes currentBallsCount has to call it afterwards.
void ControllerFree::UpdateBallsCount() {
    engine::Log::Info("ControllerFree.UpdateBallsCount {0}", currentBallsCount);
    if (gc_) gc_->numRemain = currentBallsCount;
    if (currentBallsCount <= 0) GameOver();
}

// ---- revive and the end ----------------------------------------------------------------------------

void ControllerFree::GameOver() {
    engine::Log::Info("ControllerFree.GameOver");
    if (!gc_) return;
    // Copied again at each offer, so a MAX_REVIVE changed since Awake takes effect. When no offer
    // can be made the game ends at once.
    revive.params.totalRevive = MAX_REVIVE;
    if (!revive.Offer(*gc_, revivePanel.get(), opNode.get())) GameEnd(1);
}

void ControllerFree::PressReviveButtonGem() {
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); });
}

void ControllerFree::PressReviveButton() {
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

void ControllerFree::PressGiveupButton() {
    GameEnd(1);
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
}

// Runs as the callback of both the gem and the ad path. The count goes from 0 to 1 before it is
// published, so UpdateBallsCount does not call GameOver again.
void ControllerFree::DoRevive() {
    if (!gc_) return;
    engine::Log::Info("ControllerFree.DoRevive");
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    currentBallsCount += 1;
    UpdateBallsCount();
}

// The star argument tells the endings apart: 1 after giving up or when no revive is offered, 0
// from GameEndEarly.
void ControllerFree::GameEnd(int32_t star) {
    GameController* gc = gc_.get();
    if (!gc) return;
    engine::Log::Info("ControllerFree.GameEnd {0} score {1}", star, score);
    std::vector<std::pair<AchieveType, int32_t>> achievements;
    // Only level code 9905 reports achievements, with the same score for both kinds; under other
    // codes the list stays empty.
    if (gc->levelCode == 9905) achievements = {{AchieveType::FREE, score}, {AchieveType::FREE_TOTAL, score}};
    ModeEnd::Finish(*gc, revivePanel.get(), star, ModeEnd::Exp(score, 3000, 0.1), achievements, score >= rateMinScore);
}

void ControllerFree::Reflect(engine::ClassBuilder<ControllerFree>& c) {
    using F = ControllerFree;
    // The names are strings, independent of the C++ members. Values held inside the bonus, record
    // and revive helpers are published under flat names with a getter only.
    c.base<engine::Component>()
        .field("startBallsCount", &F::startBallsCount)
        .field("MAX_REVIVE", &F::MAX_REVIVE)
        .field("rateMinScore", &F::rateMinScore)
        .field("xpScoreStep", &F::xpScoreStep)
        .field("difficultyLevel", &F::difficultyLevel)
        .field("bonusRingClearCombo", &F::bonusRingClearCombo)
        .field("bonusRingThrowsLimit", &F::bonusRingThrowsLimit)
        .field("bonusAimCombo", &F::bonusAimCombo)
        .field("bonusAimMinXpLevel", &F::bonusAimMinXpLevel)
        .field("bonusAimThrowsLimit", &F::bonusAimThrowsLimit)
        .field("startPanel", &F::startPanel)
        .field("revivePanel", &F::revivePanel)
        .field("opNode", &F::opNode)
        .field("scoreTxt", &F::scoreTxt)
        .field("bestScoreTxt", &F::bestScoreTxt)
        .field("plusScoreTxt", &F::plusScoreTxt)
        .field("plusDotsTxt", &F::plusDotsTxt)
        .field("subBallCount", &F::subBallCount)
        .field("difficultyIncHint", &F::difficultyIncHint)
        .field("shooter", &F::shooter)
        .field("originRingPos", &F::originRingPos)
        .field("currentBallsCount", &F::currentBallsCount)
        .field("score", &F::score)
        .property("comboGoals_bonusRing", +[](const F& f) { return f.bonusRing.combo; })
        .property("bonusRingActive", +[](const F& f) { return f.bonusRing.active; })
        .property("bonusRingThrows", +[](const F& f) { return f.bonusRing.throws; })
        .property("comboGoals_bonusAim", +[](const F& f) { return f.bonusAim.combo; })
        .property("bonusAimActive", +[](const F& f) { return f.bonusAim.active; })
        .property("bonusAimThrows", +[](const F& f) { return f.bonusAim.throws; })
        .field("xpLevel", &F::xpLevel)
        .property("lastRecord", +[](const F& f) { return f.record.lastRecord; })
        .property("isRewardedAdFinished", +[](const F& f) { return f.revive.ad.isRewardedAdFinished; })
        .staticMethod("levelScore", &F::levelScore)
        .method("modeName", &F::modeName)
        .method("ShowStartPanel", &F::ShowStartPanel)
        .method("toggleNoShowAgain", &F::toggleNoShowAgain)
        .method("HideStartPanel", &F::HideStartPanel)
        .method("ChooseStart", &F::ChooseStart)
        .method("GameEndEarly", &F::GameEndEarly)
        .method("PressReviveButtonGem", &F::PressReviveButtonGem)
        .method("PressReviveButton", &F::PressReviveButton)
        .method("PressGiveupButton", &F::PressGiveupButton)
        .method("Restart", &F::Restart)
        .method("AddScore", &F::AddScore)
        .method("BallCompleted", &F::BallCompleted)
        .method("UpdateBallsCount", &F::UpdateBallsCount)
        .method("GameOver", &F::GameOver)
        .method("DoRevive", &F::DoRevive)
        .method("GameEnd", &F::GameEnd);
}

}  // namespace swish
