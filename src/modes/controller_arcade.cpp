/*
 * Runs one arcade game from the help panel to the final score, as a cycle driven by ball events.
 * SpawnBall puts a ball in the hand, the thrower's events prepare it, and Goal or Fail judges it
 * and starts _BallCompleted, which refreshes level, labels and spawn box and spawns the next one.
 * currentBallsCount ties the parts together: UpdateBallsCount publishes it and, once it is used
 * up, leads through GameOver to a revive or to GameEnd. Prepare must have run before the first
 * spawn, and posBallIdx stays on the judged ball until _BallCompleted moves it on.
 */
#include "src/modes/controller_arcade.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_best_score.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"
#include "src/main/status_widgets.h"
#include "src/main/transformer.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/game_controller.h"
#include "src/modes/game_task.h"
#include "src/shop/ad_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
const Vector3 RING_OFFSET{0.15f, 0, 0};  // the bonus ring's shift along the ring's local x
constexpr float RING_SCALE = 1.5f;
const Vector3 FRAMING_POINT{7, 0, 0};

// Does nothing when the label is missing or carries no Transformer, so callers need not check
// their optional scene references.
void Pulse(engine::Text* label, int32_t count) {
    if (!label) return;
    if (auto* t = label->GetComponent<Transformer>()) t->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, count);
}

void Show(const engine::Ref<engine::Text>& t) {
    if (t) ShowAfresh(t->gameObject());
}

}  // namespace

// Falls back to level code 0 while no scene controller is known; the result is the key under which
// the help panel's hidden state is looked up.
std::string ControllerArcade::modeName() const { return HelpKey::TagOf(gc_ ? gc_->levelCode : 0); }

// ---- creation, enabling, the first frame -------------------------------------------------------------

void ControllerArcade::Awake() {
    // A controller on the same object wins over the global instance. The shooter is looked up here
    // too, because Subscribe skips the thrower's events while that reference is empty.
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (SubBallsCount* sub = subBallCount.get()) sub->gameObject()->SetActive(false);
}

void ControllerArcade::OnEnable() { Subscribe(true); }
void ControllerArcade::OnDisable() { Subscribe(false); }

// One list serves both directions, so whatever is hooked on enabling is unhooked on disabling. A
// new event belongs here, not in OnEnable alone, or a disabled controller would go on hearing it.
void ControllerArcade::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerArcade::Goal, on);
    Hook(Ball::OnFail, this, &ControllerArcade::Fail, on);
    if (Shooter* s = shooter.get()) {
        Hook(s->_OnAddBall, this, &ControllerArcade::OnBallAdd, on);
        Hook(s->_OnThrowBall, this, &ControllerArcade::OnThrowBall, on);
    }
    if (GameController* gc = gc_.get()) Hook(gc->OnPoleReplace, this, &ControllerArcade::OnPoleReplace, on);
}

// PressReviveButton hands the offer `this` and a callback that captures it, so the tie is cut
// before the object goes away.
void ControllerArcade::OnDestroy() { revive.ad.Detach(this); }

void ControllerArcade::Start() { Prepare(); }

void ControllerArcade::Prepare() {
    // Both Start and ChooseStart come here. Without the flag the later call would put the score
    // and the ball count of a game already begun back to their first values.
    if (prepared_) return;
    prepared_ = true;
    engine::Log::Info("ControllerArcade.Prepare");
    // Taken before any bonus has moved the ring, since growing and resetting both work from this
    // position.
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    currentBallsCount = startBallsCount;
    posBallIdx = 0;
    ResetData();
    // Must follow ResetData, which sizes the spawn box for level 1; drawn earlier, the point would
    // come from the box as the scene left it.
    if (Shooter* s = shooter.get()) s->newBallPosition = GetRandomPosInCollider();
    AdaptiveCamera::AdaptCam(FRAMING_POINT, {}, 0);
    if (GameObject* p = revivePanel.get()) p->SetActive(false);
}

void ControllerArcade::ResetData() {
    // The count is filled before UpdateBallsCount is called, because that call ends the game on a
    // count of 0 or less.
    currentBallsCount = startBallsCount;
    UpdateBallsCount();
    score = 0;
    xpLevel = 1;
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(0);
    UpdateSpawnCollider();
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// ---- start panel -------------------------------------------------------------------------------------

void ControllerArcade::ShowStartPanel() {
    GameController* gc = gc_.get();
    if (!gc) return;
    // With the help hidden, play starts at once and the panel stays closed.
    if (HelpKey::Hidden(modeName())) gc->StartPlay();
    else if (GameObject* p = startPanel.get()) p->SetActive(true);
}

// The switch's new value is ignored; HelpKey::Toggle receives just the mode's tag.
void ControllerArcade::toggleNoShowAgain(bool) { HelpKey::Toggle(modeName()); }

void ControllerArcade::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

// ---- the ball cycle ------------------------------------------------------------------------------------

void ControllerArcade::ChooseStart() {
    engine::Log::Info("ControllerArcade.ChooseStart");
    // Makes sure the counts, the spawn box and the first position are set before the ball below is
    // spawned.
    Prepare();
    HideStartPanel();
    SpawnBall();
    if (GameTaskController* task = GameTaskController::instance.get()) task->NextStage(false);
}

void ControllerArcade::SpawnBall() {
    Shooter* s = shooter.get();
    BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr;
    // The figure is sent through idle to receiving before the ball is spawned; OnBallAdd then
    // pushes the states for holding and aiming. Without a figure the ball is spawned all the same.
    if (fig) {
        fig->AnimatorSetInteger("shoot_id", SHOOT_ID);
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    // roundNum counts from 1 but the shooter is given a position from 0: the first ball of a game
    // is (0, 0), and with three balls per position the fourth is (1, 0).
    if (s) s->spawnBall(roundNum - 1, posBallIdx);
}

void ControllerArcade::OnBallAdd(int64_t, GameObject*) {
    GameController* gc = gc_.get();
    if (!gc) return;
    // The comparison is strict: a best score of 49 still brings the guide, 50 does not.
    if (DataBestScore::getInstance().getBestScore(gc->levelCode) < GUIDE_BELOW_BEST) gc->ShowGuide();
    if (BasketballPlayer* fig = gc->player.get()) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::ShootStand);
    }
}

// The last ball of a position is the money ball.
void ControllerArcade::OnThrowBall(int64_t) {
    // posBallIdx counts from 0, so with three balls per position the ball at index 2 is marked.
    // The index still belongs to the thrown ball here.
    if (posBallIdx + 1 != NumBallEachPos || !gc_) return;
    if (GameObject* b = gc_->getCurrentBall())
        if (auto* ball = b->GetComponent<Ball>()) ball->SetSpecial(true);
}

void ControllerArcade::Goal(BallResultData rData) {
    // A ball still in flight when the game completes must not change the score or spawn another
    // ball.
    if (!gc_ || gc_->gameState == GameController::State::Complete) return;
    engine::Log::Info("ControllerArcade.Goal distance={0} clear={1}", rData.distance, rData.clear);
    superBallProgress += 0.01f;
    StepAimBonus();
    // Counted before OnCleanGoal, so the goal that enlarges the ring does not use up one of the
    // enlarged ring's own throws.
    if (bonusRing.active) CountBonusRingThrow();
    if (rData.clear) OnCleanGoal();
    else bonusRing.combo = 0;
    // Fractions are dropped per goal, not on the sum. Goals from 6.8 and 7.2 make the streak 6,
    // then 13, and the score 6 + 13 = 19.
    comboScore += static_cast<int32_t>(rData.distance);
    std::string popup = "+" + std::to_string(comboScore);
    // The height joins the streak, so later goals of the streak score it again. With a streak of
    // 13 and a height of 5.4 the popup shows +13 and +5, and 18 points are added.
    if (rData.special) {
        const int32_t height = static_cast<int32_t>(rData.maxHeight);
        comboScore += height;
        popup += "\n+" + std::to_string(height);
    }
    // A goal after a bounce on the floor: twice its whole distance on top, outside the streak.
    int32_t floorBonus = 0;
    // The bonus goes to the score but not into comboScore: a distance of 6.8 gives 2 * 6 = 12
    // points once.
    if (rData.floored) {
        floorBonus = 2 * static_cast<int32_t>(rData.distance);
        popup += "+" + std::to_string(floorBonus);
    }
    if (engine::Text* t = plusScoreTxt.get()) t->text = popup;
    Show(plusScoreTxt);
    Pulse(scoreTxt.get(), 1);
    AddScore(comboScore + floorBonus);
    // The delay is worked out now, as an argument, because the routine advances posBallIdx before
    // it waits.
    StartRoutine(_BallCompleted(SpawnDelayMs()));
}

void ControllerArcade::OnCleanGoal() {
    // Just the number changes here; the label and the scene controller get it from
    // UpdateBallsCount in _BallCompleted.
    currentBallsCount += 1;
    if (Transformer* icon = ballIcon.get()) icon->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 2);
    Show(plusBallTxt);
    if (bonusRing.CleanGoal(bonusRingClearCombo)) {
        bonusRing.active = true;  // in the arcade the ring counts as enlarged from now
        bonusRing.StartGrow(this, shooter ? shooter->Ring() : nullptr, originRingPos, RING_OFFSET, RING_SCALE);
    }
    // Comes on top of the step in Goal, so a clean goal moves the gauge by 0.02 and another goal
    // by 0.01.
    superBallProgress += 0.01f;
    if (Transformer* icon = ballIcon.get(); icon && gc_)
        gc_->addBallAnimate(icon->transform()->position(), icon->transform()->parent());
}

// Goals count towards the aim bonus only above its experience level.
void ControllerArcade::StepAimBonus() {
    // While the bonus runs, a goal uses up one of its throws and does not count towards the next
    // bonus.
    if (bonusAim.active) {
        bonusAim.CountThrow(bonusAimThrowsLimit);
        return;
    }
    // The level test comes first and cuts Advance off, so goals at or below the minimum level
    // leave the combo unchanged. With a minimum of 5, counting begins at level 6.
    if (xpLevel <= bonusAimMinXpLevel || !bonusAim.Advance(bonusAimCombo)) return;
    Show(plusDotsTxt);
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
}

void ControllerArcade::CountBonusRingThrow() {
    // Once the limit of throws is reached, the ring is sent back to the position recorded in
    // Prepare.
    if (bonusRing.CountThrow(bonusRingThrowsLimit))
        bonusRing.StartReset(this, shooter ? shooter->Ring() : nullptr, originRingPos);
}

void ControllerArcade::Fail(BallResultData) {
    if (!gc_ || gc_->gameState == GameController::State::Complete) return;
    // A miss breaks all three streaks together: the aim combo, the summed distances and the clean
    // goals.
    bonusAim.combo = comboScore = bonusRing.combo = 0;
    // Capped by the balls left, so the stock cannot drop below 0: at level 3 with 2 balls left, 2
    // are lost. The clamp needs a stock that is not negative.
    const int32_t lost = std::clamp(difficultyLevel, 0, currentBallsCount);
    currentBallsCount -= lost;
    engine::Log::Info("ControllerArcade.Fail lost {0}", lost);
    if (SubBallsCount* sub = subBallCount.get()) {
        // Awake hid this label, so it is switched on before its animation is played from the
        // start.
        sub->gameObject()->SetActive(true);
        if (auto* anim = sub->GetComponent<engine::Animator>()) anim->Play("SubBallCount", 0, 0);
        sub->setNum(lost);
    }
    if (bonusAim.active) bonusAim.CountThrow(bonusAimThrowsLimit);
    if (bonusRing.active) CountBonusRingThrow();
    // The gauge is emptied only if the super ball was active; any other miss leaves the progress
    // as it is.
    if (bonusSuperBallActive) {
        bonusSuperBallActive = false;
        superBallProgress = 0;
        if (GameObject* fx = superBallEffect.get()) fx->SetActive(false);
    }
    StartRoutine(_BallCompleted(SpawnDelayMs()));
}

void ControllerArcade::AddScore(int32_t dScore) {
    GameController* gc = gc_.get();
    score += dScore;
    if (gc) gc->SetScore(score);
    bool rose = false;
    // A loop, since one goal can pass several thresholds: with 100 and 300, a score of 350 takes
    // level 1 to 3. The size test must stay first, as it stops the read past the end at the top
    // level, size + 1. The level must be at least 1.
    while (difficultyLevel <= static_cast<int32_t>(difficultyScores.size()) &&
           score >= difficultyScores[static_cast<std::size_t>(difficultyLevel - 1)]) {
        ++difficultyLevel;
        rose = true;
    }
    // The hint is shown once with the final level, however many thresholds this goal passed.
    if (rose)
        if (DifficultyIncrease* hint = difficultyIncHint.get()) {
            if (auto* anim = hint->GetComponent<engine::Animator>()) anim->SetTrigger("show");
            hint->SetSubNum(difficultyLevel);
        }
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    if (gc) record.OnScore(*gc, score, bestScoreTxt.get());
}

void ControllerArcade::HitNewRecord() {
    if (gc_) record.HitNewRecord(*gc_, bestScoreTxt.get());
}

// Valid only before posBallIdx moves on: with three balls per position, index 2 gives 1500 ms and
// the others 0.
int32_t ControllerArcade::SpawnDelayMs() const { return posBallIdx + 1 == NumBallEachPos ? LAST_BALL_DELAY_MS : 0; }

// The next ball is put in the hand even while the revive offer is open or after the end.
engine::Routine ControllerArcade::_BallCompleted(int32_t spawnDelayMs) {
    // Level 1 holds up to and including twice the step, then whole steps count. With a step of
    // 100, a score of 200 is level 1, 201 is level 2 and 350 is level 3. The step must not be 0.
    xpLevel = score > 2 * xpScoreStep ? score / xpScoreStep : 1;
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(superBallProgress);
    UpdateBallsCount();
    // Needs the level set above, and must come before the random draw below so that a new position
    // uses the box's new width.
    UpdateSpawnCollider();
    // The position is redrawn only on this wrap, so all balls of one position are thrown from the
    // same spot.
    if (++posBallIdx >= NumBallEachPos) {
        posBallIdx = 0;
        roundNum += 1;
        if (Shooter* s = shooter.get()) s->newBallPosition = GetRandomPosInCollider();
    }
    // Uses the index already moved on, because the template is for the ball about to be spawned,
    // not the one just judged.
    if (Shooter* s = shooter.get())
        s->BallPrefab = posBallIdx == NumBallEachPos - 1 ? Shooter::BallTemplateOf(MONEY_BALL_ID) : Shooter::BallTemplateInUse();
    if (spawnDelayMs > 0) co_await engine::WaitRealSeconds(spawnDelayMs * 0.001);
    SpawnBall();
    // Lets Update start the pole's motion again for the new ball; cleared after the wait, so the
    // motion is not restarted during the pause.
    basketMove = false;
}

// ---- balls, revive and the end -------------------------------------------------------------------

void ControllerArcade::UpdateBallsCount() {
    // Callers change currentBallsCount first and then call this, which passes it to the label and
    // the scene controller and checks for the end.
    if (engine::Text* t = ballsCountTxt.get()) t->text = std::to_string(currentBallsCount);
    if (gc_) gc_->numRemain = currentBallsCount;
    if (currentBallsCount <= 0) GameOver();
}

void ControllerArcade::GameOver() {
    engine::Log::Info("ControllerArcade.GameOver revives {0}", gc_ ? gc_->reviveNum : 0);
    if (!gc_) return;
    // The game ends here only when the offer is refused; otherwise the panel's buttons decide
    // between DoRevive and GameEnd.
    if (!revive.Offer(*gc_, revivePanel.get(), opNode.get())) GameEnd(1);
}

void ControllerArcade::PressReviveButtonGem() {
    // The balls are added in the callback, not by the press itself; the advertisement button works
    // the same way.
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); });
}

void ControllerArcade::PressReviveButton() {
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

void ControllerArcade::PressGiveupButton() {
    // Giving up ends with the same star value, 1, as running out of balls, while GameEndEarly
    // passes 0.
    GameEnd(1);
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
}

void ControllerArcade::DoRevive() {
    if (!gc_) return;
    engine::Log::Info("ControllerArcade.DoRevive");
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    // Added before UpdateBallsCount, which would otherwise see 0 and call GameOver again. No ball
    // is spawned here, because _BallCompleted does that regardless of the offer.
    currentBallsCount += REVIVE_BALLS;
    UpdateBallsCount();
}

void ControllerArcade::GameEnd(int32_t star) {
    GameController* gc = gc_.get();
    if (!gc) return;
    engine::Log::Info("ControllerArcade.GameEnd {0} score {1}", star, score);
    std::vector<std::pair<AchieveType, int32_t>> achievements;
    // Only level 9901 reports achievements, the same score for both kinds; the other levels pass
    // an empty list.
    if (gc->levelCode == 9901) achievements = {{AchieveType::ARCADE, score}, {AchieveType::ARCADE_TOTAL, score}};
    ModeEnd::Finish(*gc, revivePanel.get(), star, ModeEnd::Exp(score, 3000, 0.1), achievements, score >= rateMinScore);
}

// ---- spawn box -----------------------------------------------------------------------------------

void ControllerArcade::UpdateSpawnCollider() {
    engine::BoxCollider* box = spawnCollider.get();
    if (!box) return;
    // The enlarged ring and the moving basket each push the near edge outwards: 1.70 plain, 1.93
    // with the ring, 2.03 with the moving basket, 2.26 with both.
    const float near = (bonusRing.active ? NEAR_EDGE_BONUS_RING : NEAR_EDGE) + (isMobile ? MOBILE_SHIFT : 0.f);
    // Grows by one per level until level 7: level 1 gives 5, level 7 and above give 11.
    const float width = static_cast<float>(std::clamp(xpLevel + 4, 4, 11));
    // The centre lies half a width beyond the near edge, so the box grows away from the basket
    // side: x is 4.20 at width 5 and 7.20 at width 11 in the plain case.
    box->transform()->SetPosition(Vector3(near + width / 2, SPAWN_Y, 0));
    Vector3 size = box->size();
    size.x = width;
    box->SetSize(size);
}

Vector3 ControllerArcade::GetRandomPosInCollider() const {
    // Without a box the shooter keeps its present position, and without a shooter the result is
    // the zero vector.
    if (engine::BoxCollider* box = spawnCollider.get()) return RandomPointIn(*box);
    return shooter ? shooter->newBallPosition : Vector3();
}

// ---- the moving basket and the super ball ------------------------------------------------------------

void ControllerArcade::Update() {
    StartPoleMotion();
    FollowSuperBall();
}

void ControllerArcade::StartPoleMotion() {
    // basketMove lets this pass once per ball; without it the cross-fade would begin anew each
    // frame. It also waits until a ball and a pole exist.
    if (!isMobile || basketMove || !shooter || !shooter->currentBall || !gc_ || !gc_->pole) return;
    auto* anim = gc_->pole->GetComponent<engine::Animator>();
    if (!anim) return;
    // The motion follows the parity of roundNum, so it changes with each new position: 1 moves
    // forward and back, 2 up and down.
    anim->CrossFadeInFixedTime(roundNum % 2 == 1 ? "Base Layer.pole_forwardback" : "Base Layer.pole_updown", 1, 0, 0);
    anim->speed = 0.5f;
    basketMove = true;
}

void ControllerArcade::FollowSuperBall() {
    GameObject* fx = superBallEffect.get();
    // Follows the ball only while it is in the hand; after the throw the effect is no longer
    // moved. It is placed before being switched on, so it does not appear at its old spot.
    if (!bonusSuperBallActive || !fx || !shooter || !shooter->currentBall || shooter->isBallThrown) return;
    fx->transform()->SetPosition(shooter->currentBall->transform()->position());
    fx->SetActive(true);
}

void ControllerArcade::OnPoleReplace() {
    GameController* gc = gc_.get();
    // Only the moving-basket level changes the new pole: its "pole" child is hidden and its
    // animator enabled.
    if (!gc || gc->levelCode != 9911 || !gc->pole) return;
    if (GameObject* post = CommonUtil::getChildByName(gc->pole.get(), "pole", true)) post->SetActive(false);
    if (auto* anim = gc->pole->GetComponent<engine::Animator>()) anim->SetEnabled(true);
    // The new pole has not been set moving yet, so Update must be allowed to start it, even in the
    // middle of a ball.
    basketMove = false;
}

}  // namespace swish

namespace swish {

// These names are how scene data and messages reach the members, so renaming one breaks its
// binding. State inside the bonus, record and revive parts is exposed under flat names through
// getters. The ball handlers are not listed, as Subscribe connects them directly.
void ControllerArcade::Reflect(engine::ClassBuilder<ControllerArcade>& c) {
    using A = ControllerArcade;
    c.base<engine::Component>()
        .field("startBallsCount", &A::startBallsCount)
        .field("NumBallEachPos", &A::NumBallEachPos)
        .field("xpScoreStep", &A::xpScoreStep)
        .field("difficultyScores", &A::difficultyScores)
        .field("bonusRingClearCombo", &A::bonusRingClearCombo)
        .field("bonusRingThrowsLimit", &A::bonusRingThrowsLimit)
        .field("bonusAimCombo", &A::bonusAimCombo)
        .field("bonusAimMinXpLevel", &A::bonusAimMinXpLevel)
        .field("bonusAimThrowsLimit", &A::bonusAimThrowsLimit)
        .field("rateMinScore", &A::rateMinScore)
        .field("roundNum", &A::roundNum)
        .field("difficultyLevel", &A::difficultyLevel)
        .field("isMobile", &A::isMobile)
        .field("startPanel", &A::startPanel)
        .field("revivePanel", &A::revivePanel)
        .field("opNode", &A::opNode)
        .field("ballsCountTxt", &A::ballsCountTxt)
        .field("scoreTxt", &A::scoreTxt)
        .field("bestScoreTxt", &A::bestScoreTxt)
        .field("plusScoreTxt", &A::plusScoreTxt)
        .field("plusBallTxt", &A::plusBallTxt)
        .field("plusDotsTxt", &A::plusDotsTxt)
        .field("superBallIcon", &A::superBallIcon)
        .field("superBallEffect", &A::superBallEffect)
        .field("ballIcon", &A::ballIcon)
        .field("subBallCount", &A::subBallCount)
        .field("spawnCollider", &A::spawnCollider)
        .field("difficultyIncHint", &A::difficultyIncHint)
        .field("shooter", &A::shooter)
        .field("originRingPos", &A::originRingPos)
        .field("currentBallsCount", &A::currentBallsCount)
        .field("posBallIdx", &A::posBallIdx)
        .field("score", &A::score)
        .field("comboScore", &A::comboScore)
        .property("comboGoals_bonusRing", +[](const A& a) { return a.bonusRing.combo; })
        .property("bonusRingActive", +[](const A& a) { return a.bonusRing.active; })
        .property("bonusRingThrows", +[](const A& a) { return a.bonusRing.throws; })
        .property("comboGoals_bonusAim", +[](const A& a) { return a.bonusAim.combo; })
        .property("bonusAimActive", +[](const A& a) { return a.bonusAim.active; })
        .property("bonusAimThrows", +[](const A& a) { return a.bonusAim.throws; })
        .field("bonusSuperBallActive", &A::bonusSuperBallActive)
        .field("superBallProgress", &A::superBallProgress)
        .field("xpLevel", &A::xpLevel)
        .field("basketMove", &A::basketMove)
        .property("lastRecord", +[](const A& a) { return a.record.lastRecord; })
        .property("isRewardedAdFinished", +[](const A& a) { return a.revive.ad.isRewardedAdFinished; })
        .method("modeName", &A::modeName)
        .method("ShowStartPanel", &A::ShowStartPanel)
        .method("toggleNoShowAgain", &A::toggleNoShowAgain)
        .method("HideStartPanel", &A::HideStartPanel)
        .method("ChooseStart", &A::ChooseStart)
        .method("GameEndEarly", &A::GameEndEarly)
        .method("PressReviveButtonGem", &A::PressReviveButtonGem)
        .method("PressReviveButton", &A::PressReviveButton)
        .method("PressGiveupButton", &A::PressGiveupButton)
        .method("SpawnBall", &A::SpawnBall)
        .method("AddScore", &A::AddScore)
        .method("UpdateBallsCount", &A::UpdateBallsCount)
        .method("GameOver", &A::GameOver)
        .method("DoRevive", &A::DoRevive)
        .method("GameEnd", &A::GameEnd)
        .method("UpdateSpawnCollider", &A::UpdateSpawnCollider);
}

}  // namespace swish
