/*
 * Runs rounds of shots without a fixed end, paid for from a stock of balls that misses reduce.
 * Serving waits for the result: Goal or Fail updates streaks and stock, then BallCompleted calls
 * NextBall and SpawnBall for the next ball. At the end of a round NextBall calls NextRound
 * instead, whose routine shows a banner and serves the first ball itself. _round and _ballIdx
 * together determine the shooting spot. The bonus rules sit in RoundStreak and the stock and
 * revive rules in BallLives; both are handed this controller to work on.
 */
#include "src/modes/controller_3ptr_endless.h"

#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/main/status_widgets.h"
#include "src/main/transformer.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/ball_lives.h"
#include "src/modes/game_controller.h"
#include "src/modes/round_streak.h"
#include "src/modes/streak_parts.h"
#include "src/modes/site_info.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <string>
#include <vector>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {

const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
const Vector3 RING_OFFSET{0.32f, 0, 0};
constexpr float RING_SCALE = 1.5f;

void SetActive(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

void Show(const engine::Ref<engine::Text>& t) {
    if (t) ShowAfresh(t->gameObject());
}

// Accepts null, and does nothing for a component without a Transformer, so callers can pass
// optional labels directly.
void Pulse(engine::Component* c, int32_t count) {
    if (!c) return;
    if (auto* t = c->GetComponent<Transformer>()) t->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, count);
}

}  // namespace

// ---- creation, enabling, the first frame -------------------------------------------------------------

void Controller3PtrEndless::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    _round = _site = _ballIdx = 0;
    // Must be set before CurrentBallPosStandard is called below, which uses it as the upper limit
    // of a clamp. The table needs at least one row, since std::clamp requires the upper limit not
    // to lie under the lower one.
    numRoundsBuiltIn = static_cast<int32_t>(positions.size());
    // Found before Subscribe needs it: without a shooter, only the two Ball events are hooked.
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (Shooter* s = shooter.get()) s->newBallPosition = CurrentBallPosStandard();
    if (SubBallsCount* sub = subBallCount.get()) sub->gameObject()->SetActive(false);
    SetActive(infoNode, false);
    SetActive(doubleScoreNode, false);
}

void Controller3PtrEndless::OnEnable() { Subscribe(true); }
void Controller3PtrEndless::OnDisable() { Subscribe(false); }
void Controller3PtrEndless::OnDestroy() { revive.ad.Detach(this); }

void Controller3PtrEndless::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &Controller3PtrEndless::Goal, on);
    Hook(Ball::OnFail, this, &Controller3PtrEndless::Fail, on);
    if (Shooter* s = shooter.get()) {
        Hook(s->_OnAddBall, this, &Controller3PtrEndless::OnBallAdd, on);
        Hook(s->_OnThrowBall, this, &Controller3PtrEndless::OnThrowBall, on);
    }
}

void Controller3PtrEndless::Start() {
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    // Comes before ResetData, because that calls UpdateBallsCount, which should find the full
    // stock and not an unset one.
    currentBallsCount = startBallsCount;
    ResetData();
    SetActive(revivePanel, false);
}

void Controller3PtrEndless::ResetData() {
    score = 0;
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(0);
    UpdateBallsCount();
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// ---- start panel and rounds ------------------------------------------------------------------------

void Controller3PtrEndless::ShowStartPanel() {
    if (!gc_) return;
    if (HelpKey::Hidden(HELP_TAG)) gc_->StartPlay();
    else SetActive(startPanel, true);
}

void Controller3PtrEndless::toggleNoShowAgain(bool) { HelpKey::Toggle(HELP_TAG); }

void Controller3PtrEndless::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

// Play may start inside the scene controller's Start, before this Start: the stock is set there
// and the first ball comes only after the banner's second.
void Controller3PtrEndless::ChooseStart() {
    engine::Log::Info("Controller3PtrEndless.ChooseStart");
    HideStartPanel();
    SetActive(infoNode, true);
    // NextRound increments first, so -1 makes the opening round number 0, shown to the player as
    // "Round 1".
    _round = -1;
    NextRound();
}

// Each table row holds x and z pairs for five spots. With five balls per spot, _ballIdx 12 gives
// spot 2, read from columns 4 and 5. Rounds beyond the table reuse its last row: with six rows,
// round 9 reads row 5. NumBallsPerPos is a divisor here and must not be 0.
Vector3 Controller3PtrEndless::CurrentBallPosStandard() const {
    const auto row = static_cast<std::size_t>(std::clamp(_round, 0, numRoundsBuiltIn - 1));
    const auto spot = static_cast<std::size_t>(std::clamp(_ballIdx / NumBallsPerPos, 0, 4));
    return {positions[row][2 * spot], BALL_Y, positions[row][2 * spot + 1]};
}

void Controller3PtrEndless::NextRound() {
    // Round and ball index are both updated before NextSite, which reads them through
    // CurrentBallPosStandard.
    _round += 1;
    _ballIdx = 0;
    engine::Log::Info("Controller3PtrEndless.NextRound {0}", _round);
    SetActive(doubleScoreNode, false);  // a round opens with a plain ball
    NextSite();
    if (Shooter* s = shooter.get()) s->BallPrefab = Shooter::BallTemplateInUse();
    // A round played out before its banner's routine ended must not serve or step for the next.
    if (roundRoutine_) StopRoutine(roundRoutine_);
    roundRoutine_ = StartRoutine(NewRound(_round));
}

// The round number is passed by value, so the routine keeps its own across the waits and does not
// depend on _round after resuming.
engine::Routine Controller3PtrEndless::NewRound(int32_t round) {
    if (GameObject* banner = roundPanel.get()) {
        banner->SetActive(true);
        if (auto* anim = banner->GetComponent<engine::Animator>()) anim->SetBool("show", true);
    }
    const std::string number = std::to_string(round + 1);
    if (engine::Text* t = roundPanelTxt.get()) t->text = "Round " + number;
    if (engine::Text* t = roundTxt.get()) t->text = number;
    co_await engine::WaitSeconds(SPAWN_AFTER_BANNER_SECONDS);
    SpawnBall();
    // Counted from the first serve, not from the start of the round, so the banner stays up for
    // the sum of both waits while the first ball can already be played.
    co_await engine::WaitSeconds(BANNER_SECONDS);
    // Looked up again after the waits, since the object may have gone in the meantime.
    if (GameObject* banner = roundPanel.get())
        if (auto* anim = banner->GetComponent<engine::Animator>()) anim->SetBool("show", false);
    // Rounds count from 0, so those with a table row of their own leave here and the cost of a
    // miss stays as it was.
    if (round < numRoundsBuiltIn) co_return;
    // With six built-in rounds, round 6 makes a miss cost 2 balls and round 7 makes it 3. The
    // value is computed from the round number and not added up, so a routine stopped early does
    // not throw off later rounds. Until this line runs, misses still cost the previous amount.
    numSubBallCount = round - numRoundsBuiltIn + 2;
    if (DifficultyIncrease* hint = difficultyIncHint.get()) {
        if (auto* anim = hint->GetComponent<engine::Animator>()) anim->SetTrigger("show");
        hint->SetSubNum(numSubBallCount);
    }
}

void Controller3PtrEndless::NextSite() {
    // Wraps around: with five positions, site 4 is followed by site 0.
    _site = (_site + 1) % _numPositionsPerRound;
    // Undoes the money-ball template that NextBall may have set for an earlier ball, so the new
    // site opens with the ball in use.
    if (Shooter* s = shooter.get()) s->BallPrefab = Shooter::BallTemplateInUse();
    // Builds one id per ball with the money ball last: five balls give four plain ids and one
    // money id. The max keeps a negative count from turning into a huge size in the unsigned
    // conversion.
    std::vector<int32_t> ids(static_cast<std::size_t>(std::max(NumBallsPerPos - 1, 0)), PLAIN_BALL_ID);
    ids.push_back(MONEY_BALL_ID);
    if (SiteInfo* info = Site()) info->TryNewSite(SiteNumber(), CurrentBallPosStandard(), ids);
}

// Returns true when the caller must serve the ball, and false when a new round has begun, whose
// routine does the serving; spawning in that case too would give two balls. With five spots of
// five balls, index 24 leads to NextRound, while going from 4 to 5 only changes the site.
bool Controller3PtrEndless::NextBall() {
    if (_ballIdx + 1 >= NumBallsPerPos * _numPositionsPerRound) {
        NextRound();
        return false;
    }
    _ballIdx += 1;
    // Asked after the index has moved, so the marker and the template below belong to the ball
    // about to be served.
    SetActive(doubleScoreNode, IsMoneyBall());
    if (IsMoneyBall())
        if (Shooter* s = shooter.get()) s->BallPrefab = Shooter::BallTemplateOf(MONEY_BALL_ID);
    if (_ballIdx % NumBallsPerPos == 0) NextSite();
    return true;
}

void Controller3PtrEndless::SpawnBall() {
    // The figure gets its receiving states before the shooter is told to spawn; OnBallAdd then
    // pushes the holding and shooting states, which keeps the sequence receive, hold, shoot.
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->AnimatorSetInteger("shoot_id", SHOOT_ID);
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    if (Shooter* s = shooter.get()) {
        s->newBallPosition = CurrentBallPosStandard();
        // The second argument is the ball's place within its site: with five per site, _ballIdx 12
        // gives 2.
        s->spawnBall(SiteNumber(), _ballIdx % NumBallsPerPos);
    }
}

void Controller3PtrEndless::OnBallAdd(int64_t, GameObject*) {
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::ShootStand);
    }
}

void Controller3PtrEndless::OnThrowBall(int64_t) {
    // _ballIdx still describes the thrown ball here, because it moves on only after that ball has
    // been judged.
    if (!IsMoneyBall() || !gc_) return;
    if (GameObject* b = gc_->getCurrentBall())
        if (auto* ball = b->GetComponent<Ball>()) ball->SetSpecial(true);
}

SiteInfo* Controller3PtrEndless::Site() const { return infoNode ? infoNode->GetComponent<SiteInfo>() : nullptr; }

// ---- results -------------------------------------------------------------------------------------

bool Controller3PtrEndless::Ended() const { return !gc_ || gc_->gameState == GameController::State::Complete; }

void Controller3PtrEndless::Goal(BallResultData rData) {
    // Ended is also true without a GameController, so results are dropped in that case as well as
    // after completion.
    if (Ended()) return;
    comboGoals += 1;
    superBallProgress += 0.01f;
    RoundStreak::AimGoal(*this);
    // Tested before CleanGoal runs, so whatever that call changes about the ring cannot affect
    // whether this throw is counted.
    if (bonusRing.active) RoundStreak::RingThrow(*this);
    SoundController* snd = SoundController::instance.get();
    if (rData.clear) {
        RoundStreak::CleanGoal(*this, gc_.get(), rData.special, RING_OFFSET, RING_SCALE);
    } else {
        if (snd) snd->playGoal();
        // A goal that is not clear breaks the ring streak, while the goal streak in comboGoals
        // goes on.
        bonusRing.combo = 0;
    }
    std::string popup = StreakGoal::Add(comboScore, rData);
    if (engine::Text* t = plusScoreTxt.get()) t->text = popup;
    Show(plusScoreTxt);
    Pulse(scoreTxt.get(), 1);
    // The score grows by comboScore, the streak value that Fail sets back to 0, and not by a fixed
    // number per goal. It is added before BallCompleted deals with the stock and the next serve.
    AddScore(comboScore);
    BallCompleted(rData, true);
}

void Controller3PtrEndless::Fail(BallResultData rData) {
    if (Ended()) return;
    // A miss breaks all four streak counters, but superBallProgress is kept, and a bonus that is
    // active stays subject to its throw count below.
    bonusAim.combo = comboScore = comboGoals = bonusRing.combo = 0;
    // The loss is limited to what is left: a cost of 3 with 2 balls in stock takes 2 and leaves 0,
    // so the stock does not go negative here.
    const int32_t lost = std::clamp(numSubBallCount, 0, currentBallsCount);
    currentBallsCount -= lost;
    engine::Log::Info("Controller3PtrEndless.Fail lost {0}", lost);
    // Receives the balls really taken, which can be fewer than numSubBallCount.
    ShowLostBalls(subBallCount.get(), lost);
    // Misses use up the throws of an active bonus too, so it cannot be prolonged by missing.
    if (bonusAim.active) bonusAim.CountThrow(bonusAimThrowsLimit);
    if (bonusRing.active) RoundStreak::RingThrow(*this);
    BallCompleted(rData, false);
}

// The next ball is served even when the stock has just run out: it waits behind the revive panel.
void Controller3PtrEndless::BallCompleted(const BallResultData& rData, bool goal) {
    if (engine::Image* icon = superBallIcon.get()) icon->SetFillAmount(superBallProgress);
    UpdateBallsCount();
    if (SiteInfo* info = Site()) info->ballComplete(rData, goal);
    if (NextBall()) SpawnBall();
}

void Controller3PtrEndless::AddScore(int32_t dScore) {
    score += dScore;
    if (gc_) gc_->SetScore(score);
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    if (gc_) record.OnScore(*gc_, score, bestScoreTxt.get());
    DataAchieve& achieve = DataAchieve::getInstance();
    // The first entry takes the running score, the second only the gain of this goal.
    achieve.Post(AchieveType::THREE_ENDLESS, score);
    achieve.Post(AchieveType::THREE_ENDLESS_TOTAL, dScore);
}

void Controller3PtrEndless::HitNewRecord() {
    if (gc_) ScoreRecord::HitNewRecord(*gc_, bestScoreTxt.get());
}

// ---- balls, revive and the end -------------------------------------------------------------------

void Controller3PtrEndless::UpdateBallsCount() { BallLives::UpdateBallsCount(*this, gc_.get()); }

// This and the button handlers below hand the controller itself to BallLives, with a
// GameController pointer that may be null.
void Controller3PtrEndless::GameOver() { BallLives::GameOver(*this, gc_.get()); }

void Controller3PtrEndless::PressReviveButtonGem() { BallLives::PressGem(*this, gc_.get()); }

void Controller3PtrEndless::PressReviveButton() { BallLives::PressAd(*this, gc_.get()); }

void Controller3PtrEndless::PressGiveupButton() { BallLives::GiveUp(*this); }

void Controller3PtrEndless::DoRevive() { BallLives::DoRevive(*this, gc_.get()); }

void Controller3PtrEndless::GameEnd(int32_t star) {
    // There is no separate flag for the end: once the GameController's state is Complete, further
    // calls return here. The same test covers a missing GameController, so gc_ can be dereferenced
    // below.
    if (Ended()) return;
    engine::Log::Info("Controller3PtrEndless.GameEnd {0} score {1}", star, score);
    ModeEnd::Finish(*gc_, revivePanel.get(), star, ModeEnd::Exp(score, 1500, 0.2), {}, gc_->Score() >= rateMinScore);
}

void Controller3PtrEndless::Reflect(engine::ClassBuilder<Controller3PtrEndless>& c) {
    using T = Controller3PtrEndless;
    // The ring, aim, record and ad values live in nested objects, so they are exposed by getters
    // under flat names, while direct members use field pointers.
    c.base<engine::Component>()
        .field("startPanel", &T::startPanel)
        .field("revivePanel", &T::revivePanel)
        .field("opNode", &T::opNode)
        .field("roundPanel", &T::roundPanel)
        .field("roundPanelTxt", &T::roundPanelTxt)
        .field("roundTxt", &T::roundTxt)
        .field("infoNode", &T::infoNode)
        .field("doubleScoreNode", &T::doubleScoreNode)
        .field("ballsCountTxt", &T::ballsCountTxt)
        .field("scoreTxt", &T::scoreTxt)
        .field("bestScoreTxt", &T::bestScoreTxt)
        .field("plusScoreTxt", &T::plusScoreTxt)
        .field("plusBallTxt", &T::plusBallTxt)
        .field("plusDotsTxt", &T::plusDotsTxt)
        .field("superBallIcon", &T::superBallIcon)
        .field("ballIcon", &T::ballIcon)
        .field("subBallCount", &T::subBallCount)
        .field("difficultyIncHint", &T::difficultyIncHint)
        .field("startBallsCount", &T::startBallsCount)
        .field("bonusRingClearCombo", &T::bonusRingClearCombo)
        .field("bonusAimCombo", &T::bonusAimCombo)
        .field("bonusRingThrowsLimit", &T::bonusRingThrowsLimit)
        .field("bonusAimThrowsLimit", &T::bonusAimThrowsLimit)
        .field("NumBallsPerPos", &T::NumBallsPerPos)
        .field("_numPositionsPerRound", &T::_numPositionsPerRound)
        .field("rateMinScore", &T::rateMinScore)
        .field("shooter", &T::shooter)
        .field("originRingPos", &T::originRingPos)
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
        .field("superBallProgress", &T::superBallProgress)
        .property("lastRecord", +[](const T& t) { return t.record.lastRecord; })
        .field("_round", &T::_round)
        .field("_site", &T::_site)
        .field("_ballIdx", &T::_ballIdx)
        .field("numRoundsBuiltIn", &T::numRoundsBuiltIn)
        .field("numSubBallCount", &T::numSubBallCount)
        .property("isRewardedAdFinished", +[](const T& t) { return t.revive.ad.isRewardedAdFinished; })
        .method("ShowStartPanel", &T::ShowStartPanel)
        .method("HideStartPanel", &T::HideStartPanel)
        .method("toggleNoShowAgain", &T::toggleNoShowAgain)
        .method("ChooseStart", &T::ChooseStart)
        .method("GameEndEarly", &T::GameEndEarly)
        .method("PressReviveButtonGem", &T::PressReviveButtonGem)
        .method("PressReviveButton", &T::PressReviveButton)
        .method("PressGiveupButton", &T::PressGiveupButton)
        .method("NextRound", &T::NextRound)
        .method("NextSite", &T::NextSite)
        .method("NextBall", &T::NextBall)
        .method("SpawnBall", &T::SpawnBall)
        .method("CurrentBallPosStandard", &T::CurrentBallPosStandard)
        .method("AddScore", &T::AddScore)
        .method("UpdateBallsCount", &T::UpdateBallsCount)
        .method("HitNewRecord", &T::HitNewRecord)
        .method("GameOver", &T::GameOver)
        .method("DoRevive", &T::DoRevive)
        .method("GameEnd", &T::GameEnd)
        .method("ResetData", &T::ResetData);
}

}  // namespace swish
