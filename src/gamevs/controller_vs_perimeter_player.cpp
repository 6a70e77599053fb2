/*
 * Carries one participant through a perimeter turn, from placing a ball to judging it and telling
 * the mode. SpawnBall sets the position and asks the shooter for a ball; the shooter's add event
 * reaches OnBallAdd, which hooks Goal and Fail to that ball. Those two update balls, combos,
 * bonuses and the site index, and then BallDecided refreshes the display and passes the result to
 * the mode. The mode may start the next ball from inside that call, so the state has to be
 * complete before it. The ring and icon effects run as routines that finish later than the ball
 * that started them.
 */
#include "src/gamevs/controller_vs_perimeter_player.h"

#include "src/common/common_util.h"
#include "src/common/sound_controller.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/ai_agent_perimeter.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_hud_modes.h"
#include "src/gamevs/vs_items.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_court.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/scene/scene_loader.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphic.h"

#include <algorithm>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr float kBoardSpacing = 100;  // UI units between the opponents' boards
constexpr const char* kRoundStartSound = "vs/round_start";
constexpr const char* kMainUiTag = "MainUI";

SoundController* Sound() { return SoundController::instance.get(); }
}  // namespace

// Looks the component up on each call and gives null when there is no infoUi or it lacks the
// component, so callers test the result before using it.
VsPlayerInfoPerimeter* ControllerVsPerimeterPlayer::board() const {
    return infoUi ? infoUi->GetComponent<VsPlayerInfoPerimeter>() : nullptr;
}

std::string ControllerVsPerimeterPlayer::UidLabel() const { return uid > 0 ? "uid_" + std::to_string(uid) : ""; }

// _ballIdx is zero-based and equals the number of sites cleared: with 18 sites, 17 is the last one
// still to play and 18 means finished. An empty site list also counts as finished.
bool ControllerVsPerimeterPlayer::hasFinished() const {
    return perimeterCtrlr && _ballIdx >= perimeterCtrlr->ballSeqNum();
}

// Stays true after the last site has been cleared, so test hasFinished first where the two cases
// must differ.
bool ControllerVsPerimeterPlayer::isTheLastBall() const {
    return perimeterCtrlr && _ballIdx >= perimeterCtrlr->ballSeqNum() - 1;
}

// ---------------------------------------------------------------------------------------------
// Life of the component

void ControllerVsPerimeterPlayer::Awake() { ControllerVsPlayer::Awake(); }

void ControllerVsPerimeterPlayer::OnEnable() {
    if (!shooter) return;
    shooter->_OnAddBall.Add(this, &ControllerVsPerimeterPlayer::OnBallAdd);
    // Remembers which shooter was subscribed to, so that OnDisable removes the handler from that
    // one even if the shooter field has been reassigned since.
    subscribed_ = shooter;
}

void ControllerVsPerimeterPlayer::OnDisable() {
    if (Shooter* s = subscribed_.get()) s->_OnAddBall.Remove(this, &ControllerVsPerimeterPlayer::OnBallAdd);
    subscribed_ = nullptr;
}

// Replaces the base Start without calling it, so isCameraFollow is not set here. The ring's
// resting position is recorded now because SetRingLook later measures the bonus shift from it and
// returns to it.
void ControllerVsPerimeterPlayer::Start() {
    ResetData();
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    if (VsPlayerInfoPerimeter* b = board()) b->InitWithShooter(shooter.get());
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ControllerVsPerimeterPlayer::InitMe() {
    if (VsPlayerInfoPerimeter* b = board()) b->InitMe();
}

void ControllerVsPerimeterPlayer::InitWith(const VsPlayerData& playerData) {
    KeepPlayerData(playerData);
    // The board is created once; a second call with new data reuses it.
    if (!infoUi && infoUiPrefab) {
        engine::Transform* parent =
            perimeterCtrlr && perimeterCtrlr->otherPlayersInfo ? perimeterCtrlr->otherPlayersInfo->transform() : nullptr;
        if (GameObject* go = engine::Instantiate(infoUiPrefab, parent)) {
            go->SetName("VsPlayerInfoPerimeter");
            // Boards stack downwards by playerIdx: index 1 sits at y 0, index 2 at -100, index 3
            // at -200.
            go->transform()->SetLocalPosition(Vector3(0, -kBoardSpacing * static_cast<float>(playerIdx - 1), 0));
            infoUi = go;
        }
    }
    if (shooter) shooter->uid = playerData.Uid;
    VsPlayerInfoPerimeter* b = board();
    if (b) b->InitWith(playerData);
    if (shooter) shooter->ChangeBall(playerData.ballIds.empty() ? 1 : playerData.ballIds.front());
    if (player) player->shooter = shooter;  // the figure comes with the template
    // A negative winingPower means the opponent gets no agent. The board, ball and figure are
    // already set up by this point, so they do not depend on it.
    if (playerData.winingPower < 0) return;
    MakeAgent(playerData.winingPower);  // speed and spread stay the template's
    // The perimeter agent is looked up on this participant's own object, whereas MakeAgent
    // instantiates its thrower as a child.
    if (auto* ai = gameObject()->GetComponent<AIAgentPerimeter>()) {
        ai->InitWithData(playerData);
        ai->emojiDialog = b ? b->emojiDialog : engine::Ref<GameObject>();
    }
}

// Unlike the base version, the index starts at 0 rather than -1, because here it directly names
// the site to throw from. The bonus counters and flags are left alone. The index is set before
// UpdateAimDotsNum, which reads it.
void ControllerVsPerimeterPlayer::ResetData() {
    currentBallsCount = perimeterCtrlr ? perimeterCtrlr->startBallsCount : 0;
    _ballIdx = 0;
    score = 0;
    UpdateBallsCount();
    UpdateAimDotsNum();
    if (scoreBlock && scoreBlock->scoreText) scoreBlock->scoreText->text = std::to_string(score);
}

// ---------------------------------------------------------------------------------------------
// Turns and balls

void ControllerVsPerimeterPlayer::TweenCourt(float scale) {
    VsPlayerInfoPerimeter* b = board();
    if (b && b->miniCourt) engine::Tween::Scale(b->miniCourt->transform(), scale, COURT_TWEEN_SECONDS).SetTarget(b->miniCourt.get());
}

void ControllerVsPerimeterPlayer::InitTurn() {
    // Assigned, not added: a turn begins with one ball whatever the count was before, including
    // the startBallsCount that ResetData puts there.
    currentBallsCount = 1;
    if (VsPlayerInfoPerimeter* b = board())
        if (VsBonusBall* icon = b->AddBonusBall()) icon->Show();
    TweenCourt(COURT_TURN_SCALE);
    if (uid == 0)
        if (SoundController* snd = Sound()) snd->PlaySoundByName(kRoundStartSound, 1);
}

void ControllerVsPerimeterPlayer::EndTurn() { TweenCourt(1); }

void ControllerVsPerimeterPlayer::SpawnBall() {
    if (currentBallsCount <= 0 || !shooter || !perimeterCtrlr) return;
    // While the ring bonus is on, the ball goes 2 m further along x. At stake 1 a table x of 5
    // becomes 5 * 0.88 * 3 = 13.2, or 15.2 with the bonus.
    Vector3 pos = perimeterCtrlr->BallSeqPos(_ballIdx);
    if (bonusRingActive) pos.x += BONUS_BALL_SHIFT_X;
    shooter->newBallPosition = pos;
    shooter->spawnBall(0, 0);
    isBallCompleted = false;
    engine::Log::Info("ControllerVsPerimeterPlayer.SpawnBall {0} idx {1} x {2}", UidLabel(), _ballIdx, pos.x);
}

// Hooks up whatever ball the shooter adds. The handlers are not removed here; a late event from an
// earlier ball is turned away by IsCurrentBall in Goal and Fail.
void ControllerVsPerimeterPlayer::OnBallAdd(int64_t, GameObject* ball) {
    if (Ball* b = ball ? ball->GetComponent<Ball>() : nullptr) {
        b->_OnGoal.Add(this, &ControllerVsPerimeterPlayer::Goal);
        b->_OnFail.Add(this, &ControllerVsPerimeterPlayer::Fail);
    }
    MarkCourt(_ballIdx);
}

void ControllerVsPerimeterPlayer::MarkCourt(int32_t siteIdx) {
    VsPlayerInfoPerimeter* b = board();
    MiniCourt* court = b ? b->court() : nullptr;
    if (!court) return;
    // After the final goal siteIdx equals the marker count, for example 18 with markers 0 to 17,
    // and would be out of range for setCurrentBallIdx.
    if (siteIdx < court->ballCount()) {
        court->setCurrentBallIdx(siteIdx, MiniCourtBallStatus::GOAL);
        return;
    }
    // Past the last site only the last marker is marked; no marker becomes current.
    if (MiniCourtBall* last = court->ball(court->ballCount() - 1)) last->SetStatus(MiniCourtBallStatus::GOAL);
}

// Uses up one throw of the aim bonus, on a goal as well as on a miss. With a limit of 1 the first
// throw ends it, and clearing the combo means a full new run of goals is needed to earn it again.
void ControllerVsPerimeterPlayer::CountLongAimThrow() {
    if (!bonusAimActive) return;
    bonusAimThrows += 1;
    if (perimeterCtrlr && bonusAimThrows >= perimeterCtrlr->bonusAimThrowsLimit) {
        bonusAimActive = false;
        bonusAimThrows = 0;
        comboGoals_bonusAim = 0;
    }
}

void ControllerVsPerimeterPlayer::CountLongAimGoal() {
    // A goal made with the long aim line uses the bonus up and does not count towards the next
    // one.
    if (bonusAimActive) {
        CountLongAimThrow();
        return;
    }
    if (!perimeterCtrlr) return;
    // Goal has not advanced _ballIdx yet, so this is the site just scored from. With the defaults
    // 10 and 5, goals in a row from indices 10 to 14 complete the run, and the ball at index 15 is
    // the first with the long line.
    if (_ballIdx >= perimeterCtrlr->bonusAimMinShootNum) comboGoals_bonusAim += 1;
    // A combo setting of 0 or less turns the bonus off; without the first test, 0 would match a
    // count of 0.
    if (perimeterCtrlr->bonusAimCombo > 0 && comboGoals_bonusAim == perimeterCtrlr->bonusAimCombo) {
        bonusAimActive = true;
        if (VsPlayerInfoPerimeter* b = board(); b && b->plusDotsTxt) b->plusDotsTxt->SetActive(true);
        if (SoundController* snd = Sound()) snd->PlayOneShot(snd->bonusOpen, 1);
    }
}

// bonusRingActive stays true until ResetRing has waited out its delay. A clean goal with the last
// bonus throw therefore still finds it set in CountCleanGoal and does not start a new run.
void ControllerVsPerimeterPlayer::CountBonusRingThrow() {
    if (!bonusRingActive) return;
    bonusRingThrows += 1;
    if (perimeterCtrlr && bonusRingThrows >= perimeterCtrlr->bonusRingThrowsLimit) {
        comboGoals_bonusRing = 0;
        StartRoutine(ResetRing());
    }
}

void ControllerVsPerimeterPlayer::CountCleanGoal() {
    currentBallsCount += 1;
    VsPlayerInfoPerimeter* b = board();
    if (b) {
        PulseObject(b->ballIcon.get(), 2);
        if (b->plusBallTxt) b->plusBallTxt->SetActive(true);
    }
    comboClearGoals += 1;
    StartRoutine(FlyBonusBall());
    // Clean goals made while the ring is big earn the extra ball but do not build towards another
    // ring bonus.
    if (bonusRingActive || !perimeterCtrlr) return;
    comboGoals_bonusRing += 1;
    if (perimeterCtrlr->bonusRingClearCombo > 0 && comboGoals_bonusRing == perimeterCtrlr->bonusRingClearCombo) {
        // Set at once rather than left to GrowRing, so that a ball spawned during the delay is
        // already placed further out.
        bonusRingActive = true;
        StartRoutine(GrowRing());
    }
}

void ControllerVsPerimeterPlayer::Goal(BallResultData rData) {
    if (!IsCurrentBall(rData, "ControllerVsPerimeterPlayer", "Goal")) return;
    comboGoals += 1;
    CountLongAimGoal();
    // Has to come before CountCleanGoal. The other way round, the clean goal that earns the big
    // ring would be counted as the first throw at it and, with a limit of 1, end the bonus
    // immediately.
    CountBonusRingThrow();
    if (rData.clear) {
        CountCleanGoal();
    } else {
        comboClearGoals = 0;
        comboGoals_bonusRing = 0;
    }
    // Half the distance, truncated, is added for each goal of the run: 9 adds 4. This total is for
    // display and is separate from the score, which rises by 1 per goal.
    comboScore += static_cast<int32_t>(rData.distance * 0.5f);
    if (VsPlayerInfoPerimeter* b = board()) ShowPlusScore(b->plusScoreTxt.get(), comboScore, rData);
    AddScore(1);
    // Advanced before BallDecided, so that the aim dots and any ball the mode spawns from there
    // belong to the next site.
    _ballIdx += 1;
    BallDecided(rData, true);
    // OnBallAdd marks the court when a new ball arrives; this call also covers a goal after which
    // none does.
    MarkCourt(_ballIdx);
}

// The site index does not change, so the next ball is thrown from the same site. A miss ends all
// combos and also counts as a throw against an active aim or ring bonus.
void ControllerVsPerimeterPlayer::Fail(BallResultData rData) {
    if (!IsCurrentBall(rData, "ControllerVsPerimeterPlayer", "Fail")) return;
    comboGoals_bonusAim = comboScore = comboGoals = comboClearGoals = comboGoals_bonusRing = 0;
    currentBallsCount -= 1;
    if (VsPlayerInfoPerimeter* b = board()) b->SubBonusBall();
    CountLongAimThrow();
    CountBonusRingThrow();
    BallDecided(rData, false);
}

void ControllerVsPerimeterPlayer::BallDecided(const BallResultData& rData, bool goal) {
    // Set before the mode is told, because a SpawnBall made from within BallComplete clears it for
    // the new ball and a later assignment would overwrite that.
    isBallCompleted = true;
    UpdateBallsCount();
    UpdateAimDotsNum();
    if (perimeterCtrlr) {
        perimeterCtrlr->ShootResult(uid, rData);
        perimeterCtrlr->BallComplete(uid, goal);
    }
    if (VsPlayerInfoPerimeter* b = board(); b && b->comboNode) {
        // The combo display appears from the second goal in a row and is hidden again by a miss,
        // which has set comboGoals to 0.
        b->comboNode->SetActive(comboGoals > 1);
        if (comboGoals > 1) {
            if (b->comboTxt) b->comboTxt->text = std::to_string(comboGoals);
            if (b->comboBonus) b->comboBonus->text = std::to_string(comboScore);
        }
    }
}

void ControllerVsPerimeterPlayer::AddScore(int32_t dScore) {
    engine::Log::Info("ControllerVsPerimeterPlayer.AddScore_{0} {1}", uid, dScore);
    score += dScore;
    if (GameVsController* m = GameVsController::instance.get()) m->Score = score;
    if (scoreBlock && scoreBlock->scoreText) scoreBlock->scoreText->text = std::to_string(score);
    if (uid == 0 && perimeterCtrlr) perimeterCtrlr->SetScoreSelf(score);
}

void ControllerVsPerimeterPlayer::UpdateBallsCount() {
    if (VsPlayerInfoPerimeter* b = board(); b && b->ballsCountTxt) {
        engine::Text* t = b->ballsCountTxt.get();
        // The colour is stored on the first call, before red can be applied, so the stored value
        // is the normal colour to go back to.
        if (!ballsTextColor_) ballsTextColor_ = t->color;
        t->text = std::to_string(currentBallsCount);
        t->color = currentBallsCount <= 0 ? engine::Color(1, 0, 0, 1) : *ballsTextColor_;
    }
    // Kept in step even when there is no board to show the count on.
    numRemain = currentBallsCount;
}

void ControllerVsPerimeterPlayer::UpdateAimDotsNum() {
    if (!shooter) return;
    if (bonusAimActive) {
        // The bonus value skips the clamp below, whose upper bound is 30.
        shooter->aimDotsNum = LONG_AIM_DOTS;
        return;
    }
    const float dots = perimeterCtrlr ? perimeterCtrlr->getBallAimDotNum(_ballIdx) : AIM_DOTS_MIN;
    const int32_t stake = GameVsController::instance ? GameVsController::instance->VsLevel() : 1;
    // At stake 1 a site with 24 table dots has 24 * 0.88 = 21.12 after scaling; less the stake
    // that is 20.12, truncated to 20.
    shooter->aimDotsNum = static_cast<int32_t>(std::clamp(dots - static_cast<float>(stake), float(AIM_DOTS_MIN), float(AIM_DOTS_MAX)));
}

void ControllerVsPerimeterPlayer::RoundOutOfTime() {
    const bool holds = shooter && shooter->currentBall;
    engine::Log::Info("ControllerVsPerimeterPlayer.RoundOutOfTime {0} {1}", UidLabel(), holds ? "" : "currentBall=null");
    // With no current ball there is nothing to fail, so the call ends after the log entry and no
    // sound is played.
    if (!holds) return;
    if (Ball* ball = shooter->currentBall->GetComponent<Ball>()) ball->SetFailed(nullptr);
    if (uid == 0)
        if (SoundController* snd = Sound()) snd->PlayOneShot(snd->levelStart, 1);
}

// ---------------------------------------------------------------------------------------------
// Routines

engine::Routine ControllerVsPerimeterPlayer::GrowRing() {
    // ResetRing waits equally long, so when a throw uses the bonus up during this delay, the reset
    // still lands after the growth and the ring ends at its normal size.
    co_await engine::WaitSeconds(BONUS_RING_DELAY);
    bonusRingActive = true;
    SetRingLook(true, BONUS_RING_SCALE, BONUS_RING_SHIFT_X);
    if (SoundController* snd = Sound()) snd->PlayOneShot(snd->bonusOpen, 1);
}

engine::Routine ControllerVsPerimeterPlayer::ResetRing() {
    co_await engine::WaitSeconds(BONUS_RING_DELAY);
    bonusRingActive = false;
    SetRingLook(false, BONUS_RING_SCALE, BONUS_RING_SHIFT_X);
    // Cleared at the end of the bonus, so the next one starts counting its throws from 0.
    bonusRingThrows = 0;
}

// A bonus-ball icon appears where the flying ball picture lands.
engine::Routine ControllerVsPerimeterPlayer::FlyBonusBall() {
    VsPlayerInfoPerimeter* b = board();
    VsBonusBall* icon = b ? b->AddBonusBall() : nullptr;
    if (!icon) co_return;
    // The icon exists from the start but stays hidden, which gives the flight a position to aim
    // at. It is held through a Ref and tested after the waits, since a miss or a board change may
    // remove it meanwhile.
    icon->Hide();
    engine::Ref<VsBonusBall> ref(icon);
    co_await engine::WaitEndOfFrame();
    GameObject* ui = GameObject::FindWithTag(kMainUiTag);
    if (ref && ui && shooter && shooter->net) {
        const Vector3 src = shooter->net->transform()->position() - Vector3(0, 1, 0);
        GameController::addBallAnimate(CommonUtil::WorldToScreenPoint(src),
                                       CommonUtil::WorldToScreenPoint(ref->transform()->position()), ui->transform());
    }
    // Waited for even when no flight was started, so the icon still appears after the same
    // real-time delay.
    co_await engine::WaitRealSeconds(BONUS_BALL_SHOW_DELAY);
    if (ref) ref->Show();
}

void ControllerVsPerimeterPlayer::Reflect(engine::ClassBuilder<ControllerVsPerimeterPlayer>& c) {
    using P = ControllerVsPerimeterPlayer;
    // The strings are the names reflection exposes; renaming a C++ member does not change them, so
    // whoever looks members up by name depends on them staying as they are.
    c.base<ControllerVsPlayer>()
        .field("perimeterCtrlr", &P::perimeterCtrlr)
        .field("currentBallsCount", &P::currentBallsCount)
        .field("comboGoals_bonusRing", &P::comboGoals_bonusRing)
        .field("bonusRingActive", &P::bonusRingActive)
        .field("bonusRingThrows", &P::bonusRingThrows)
        .field("comboGoals_bonusAim", &P::comboGoals_bonusAim)
        .field("bonusAimActive", &P::bonusAimActive)
        .field("bonusAimThrows", &P::bonusAimThrows)
        .property("BallsCount", &P::BallsCount)
        .method("InitMe", &P::InitMe)
        .method("InitWith", &P::InitWith)
        .method("InitTurn", &P::InitTurn)
        .method("EndTurn", &P::EndTurn)
        .method("SpawnBall", &P::SpawnBall)
        .method("RoundOutOfTime", &P::RoundOutOfTime)
        .method("hasFinished", &P::hasFinished)
        .method("isTheLastBall", &P::isTheLastBall)
        .method("UpdateBallsCount", &P::UpdateBallsCount)
        .method("UpdateAimDotsNum", &P::UpdateAimDotsNum);
}

}  // namespace swish
