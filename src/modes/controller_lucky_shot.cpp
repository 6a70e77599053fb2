/*
 * Plays a single-shot game in which the gem prize and the aim help both grow with the stored count
 * of failed days. Awake fixes the prize, Prepare sets the spot and spawns the ball, and
 * ChooseStart opens the journal row that GameEnd later closes. Ball results arrive through the
 * hooks made in Subscribe: a goal goes to Win, a miss to GameOver, which either offers a revive or
 * goes on to Lose. Win and Lose both finish in GameEnd, whose ended_ flag makes later goals and
 * misses count for nothing.
 */
#include "src/modes/controller_lucky_shot.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/config/const.h"
#include "src/data/data_achieve.h"
#include "src/data/data_booking.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_game_parts.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <random>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
// Metres are not scaled here: y is drawn from [1.5, 2), the upper bound being excluded by the
// distribution.
constexpr float SPOT_Y_MIN = 1.5f, SPOT_Y_MAX = 2;
constexpr int32_t BASE_DOTS = 15;
constexpr int32_t LUCKY = static_cast<int32_t>(MiniGameMode::LUCKY);
}  // namespace

int32_t ControllerLuckyShot::prizeGemPlus(int32_t day) {
    if (day <= 5) return 5;
    if (day <= 10) return 4;
    return 3;
}

// Sums the growth day by day, so the steps of prizeGemPlus add up. After 7 failed days: 20 + 5 x 5
// + 2 x 4 = 53. With a count of zero the loop does not run and the base prize is left.
int32_t ControllerLuckyShot::Prize(int32_t failedDays) {
    int32_t prize = BASE_PRIZE;
    for (int32_t d = 1; d <= failedDays; ++d) prize += prizeGemPlus(d);
    return prize;
}

int32_t ControllerLuckyShot::FailedDays() { return DataPlayer::getInstance().getMiniGameFailDays(MiniGameMode::LUCKY); }

// The shooter has to be found before Subscribe runs, which skips the shooter's events while the
// reference is empty. _numGem is worked out once here; Win and GameEnd use this stored value, so
// the sum shown on the panels is also the sum paid, even after Lose has raised the failed days.
void ControllerLuckyShot::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    _numGem = Prize(FailedDays());
    MiniGameRun::SetText(numGemTxt.get(), std::to_string(_numGem));
    MiniGameRun::SetText(textWinGem.get(), std::to_string(_numGem));
    for (GameObject* p : {revivePanel.get(), failPanel.get(), winPanel.get()}) MiniGameRun::SetActive(p, false);
    shootDatas.clear();
}

void ControllerLuckyShot::OnEnable() { Subscribe(true); }
void ControllerLuckyShot::OnDisable() { Subscribe(false); }

// Attaches or detaches the same list of handlers, so OnEnable and OnDisable stay in balance. A
// handler added here is covered in both directions. The goal, fail and invalid-throw events belong
// to the classes, the other two to this one shooter.
void ControllerLuckyShot::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &ControllerLuckyShot::Goal, on);
    Hook(Ball::OnFail, this, &ControllerLuckyShot::Fail, on);
    Hook(Shooter::OnInvalidThrow, this, &ControllerLuckyShot::OnInvalidThrow, on);
    if (Shooter* s = shooter.get()) {
        Hook(s->_OnAddBall, this, &ControllerLuckyShot::OnAddBall, on);
        Hook(s->_OnThrowBall, this, &ControllerLuckyShot::OnThrowBall, on);
    }
}

// PressReviveButton gives the ad a callback that captures this, so the link is cut before the
// component goes away.
void ControllerLuckyShot::OnDestroy() { revive.ad.Detach(this); }

void ControllerLuckyShot::Start() { Prepare(); }

// Runs its body once, for Start or ChooseStart, whichever calls first. The spot must reach the
// shooter before SpawnBall, and it is drawn only here, so a revived ball is thrown from the same
// place.
void ControllerLuckyShot::Prepare() {
    if (prepared_) return;
    prepared_ = true;
    const float y = std::uniform_real_distribution<float>(SPOT_Y_MIN, SPOT_Y_MAX)(RandomUtil::Generator());
    // A startDistance of 1 gives x = 0, while 2 gives x = 2.
    const Vector3 spot{startDistance >= 2 ? static_cast<float>(startDistance) : 0.f, y, 0};
    if (Shooter* s = shooter.get()) s->newBallPosition = spot;
    AdaptiveCamera::AdaptCam(spot, {}, 0);
    UpdateAimDotsNum();
    currentBallsCount = startBallsCount;
    if (currentBallsCount <= 0) GameOver();
    SpawnBall();
    if (SoundController* snd = SoundController::instance.get()) snd->StopMusic();
}

void ControllerLuckyShot::UpdateAimDotsNum() {
    // One dot more per failed day: 4 days give 19 dots, and from 15 days on the cap of 30 holds.
    if (Shooter* s = shooter.get()) s->aimDotsNum = std::min(FailedDays() + BASE_DOTS, MaxDotsNum);
}

// Puts the figure into its receiving pose and asks the shooter for a ball. OnAddBall carries the
// pose on to holding and standing ready once the ball is there.
void ControllerLuckyShot::SpawnBall() {
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->AnimatorSetInteger("shoot_id", SHOOT_ID);
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    if (Shooter* s = shooter.get()) s->spawnBall(0, 0);  // handed out once play starts
}

// ---- start ---------------------------------------------------------------------------------------

void ControllerLuckyShot::ShowStartPanel() {
    // Without a panel, or with the help hidden by the player, play starts at once, since no button
    // press would come to start it.
    GameController* gc = gc_.get();
    if (!gc) return;
    GameObject* panel = startPanel.get();
    if (!panel || HelpKey::Hidden("luckyshot")) gc->StartPlay();
    else panel->SetActive(true);
}

// The argument is ignored; the stored help key is toggled instead.
void ControllerLuckyShot::toggleNoShowAgain(bool) { HelpKey::Toggle("luckyshot"); }

void ControllerLuckyShot::ChooseStart() {
    engine::Log::Info("ControllerLuckyShot.ChooseStart");
    // Needed when this call comes before Start; otherwise the prepared_ flag makes it do nothing.
    Prepare();
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
    // The row id is kept for GameEnd, which closes the same row.
    _id = MiniGameRun::Open(gc_ ? gc_->levelCode : LUCKY, startBallsCount);
}

void ControllerLuckyShot::EndStage() { CommonUtil::EnterScene(Const::SCENE_MENU); }

// ---- the ball cycle ------------------------------------------------------------------------------

void ControllerLuckyShot::OnAddBall(int64_t, GameObject*) {
    if (BasketballPlayer* fig = gc_ ? gc_->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::ShootStand);
    }
}

void ControllerLuckyShot::OnThrowBall(int64_t) {
    engine::Log::Info("ControllerLuckyShot.OnThrowBall");
    // The ball is looked up at the moment of the throw, so a ball spawned after a revive is marked
    // special as well.
    GameObject* ball = gc_ ? gc_->getCurrentBall() : nullptr;
    if (Ball* b = ball ? ball->GetComponent<Ball>() : nullptr) b->special = true;
}

void ControllerLuckyShot::OnInvalidThrow() { MiniGameRun::ShowCorrection(this, correctionPanel.get(), "luckyshot"); }

void ControllerLuckyShot::Goal(BallResultData result) {
    if (ended_ || !gc_) return;
    engine::Log::Info("ControllerLuckyShot.Goal");
    DataAchieve::getInstance().Post(AchieveType::LUCKY_GOAL_NUM, 1);
    MiniGameRun::PlayGoalSounds(result);
    Win();
}

void ControllerLuckyShot::Fail(BallResultData) {
    if (ended_ || !gc_) return;
    engine::Log::Info("ControllerLuckyShot.Fail");
    // With the default single ball the count drops to 0 and GameOver follows; DoRevive brings it
    // back to 1. The play time and the zero-gem booking are written for every miss handled here,
    // whether or not a revive is on offer.
    currentBallsCount -= 1;
    if (currentBallsCount <= 0) GameOver();
    MiniGameRun::StampPlayTime(LUCKY);
    DataBooking::getInstance().Add(BookingEventType::MINI_LUCKY_SHOT, MoneyType::GEM, 0,
                                   DataPlayer::getInstance().NumGem(), "");
}

// ---- the end -------------------------------------------------------------------------------------

void ControllerLuckyShot::Win() {
    const int32_t days = FailedDays();
    engine::Log::Info("ControllerLuckyShot.Win {0} days {1}", _numGem, days);
    MiniGameRun::StampPlayTime(LUCKY);
    // Pays the prize fixed in Awake; the failed days only go into the booking note, such as
    // "days:7".
    DataPlayer::getInstance().AddGem(_numGem, static_cast<int32_t>(BookingEventType::MINI_LUCKY_SHOT),
                                     "days:" + std::to_string(days), true);
    GameEnd(true);
    MiniGameRun::SetActive(winPanel.get(), true);
    MiniGameRun::OfferRate();
}

void ControllerLuckyShot::GameOver() {
    if (!gc_) return;
    engine::Log::Info("ControllerLuckyShot.GameOver revives {0}", gc_->reviveNum);
    // The offer is tried only while no revive has been used, because the first test cuts the
    // second short. If it is made, the game stays open until one of the panel's buttons is
    // pressed.
    if (gc_->reviveNum >= 1 || !revive.Offer(*gc_, revivePanel.get(), opNode.get())) {
        Lose();
        return;
    }
    if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("fail", 1);
}

void ControllerLuckyShot::Lose() {
    DataPlayer& player = DataPlayer::getInstance();
    // The count goes up before it is read again, so the text shows the growth this loss brings:
    // the sixth failed day shows "+4". _numGem is left alone.
    player.incMiniGameFailDays(MiniGameMode::LUCKY);
    const int32_t days = FailedDays();
    engine::Log::Info("ControllerLuckyShot.Lose days {0}", days);
    MiniGameRun::SetText(textGemUp.get(), "+" + std::to_string(prizeGemPlus(days)));
    MiniGameRun::SetActive(nodeDotsUp.get(), false);
    MiniGameRun::SetActive(failPanel.get(), true);
    GameEnd(false);
    if (SoundController* snd = SoundController::instance.get()) snd->playGameOver();
}

void ControllerLuckyShot::PressReviveButtonGem() {
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); });
}

void ControllerLuckyShot::PressReviveButton() {
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

void ControllerLuckyShot::PressGiveupButton() {
    // Giving up counts as a full loss, with the failed day added.
    MiniGameRun::SetActive(revivePanel.get(), false);
    Lose();
}

void ControllerLuckyShot::DoRevive() {
    if (!gc_) return;
    engine::Log::Info("ControllerLuckyShot.DoRevive");
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    currentBallsCount += 1;
    SpawnBall();  // from the same spot
}

// Appends the shooter's current angle and horizontal force to the shot list before turning it into
// text. Without a shooter a default entry is added. Each call adds an entry, so it belongs to the
// single pass through GameEnd.
std::string ControllerLuckyShot::ReplayText() {
    ShootData shot;
    if (Shooter* s = shooter.get()) {
        shot.angle = s->transform()->eulerAngles().z;
        shot.powerX = s->ThrowForce.x;
    }
    shootDatas.push_back(shot);
    return MiniGameRun::ReplayText(shootDatas);
}

// The first call wins and later ones return. The journal gets both the gems won and the prize on
// offer: with a prize of 53 that is 53 and 53 after a win, 0 and 53 after a loss.
void ControllerLuckyShot::GameEnd(bool win) {
    if (ended_ || !gc_) return;
    ended_ = true;
    engine::Log::Info("ControllerLuckyShot.GameEnd win={0}", win);
    MiniGameRun::Close(*gc_, _id, 1, win ? _numGem : 0, _numGem, ReplayText());
}

void ControllerLuckyShot::Reflect(engine::ClassBuilder<ControllerLuckyShot>& c) {
    using F = ControllerLuckyShot;
    // Goal, Fail, OnAddBall and OnThrowBall are not registered, as Subscribe binds them directly.
    // The ad flag sits inside revive, so it is exposed through a getter.
    c.base<engine::Component>()
        .field("startBallsCount", &F::startBallsCount)
        .field("startDistance", &F::startDistance)
        .field("startPanel", &F::startPanel)
        .field("revivePanel", &F::revivePanel)
        .field("failPanel", &F::failPanel)
        .field("winPanel", &F::winPanel)
        .field("correctionPanel", &F::correctionPanel)
        .field("opNode", &F::opNode)
        .field("numGemTxt", &F::numGemTxt)
        .field("textWinGem", &F::textWinGem)
        .field("textGemUp", &F::textGemUp)
        .field("nodeDotsUp", &F::nodeDotsUp)
        .field("textDotsUp", &F::textDotsUp)
        .field("shooter", &F::shooter)
        .field("_numGem", &F::_numGem)
        .field("currentBallsCount", &F::currentBallsCount)
        .field("_id", &F::_id)
        .property("isRewardedAdFinished", +[](const F& f) { return f.revive.ad.isRewardedAdFinished; })
        .staticMethod("prizeGemPlus", &F::prizeGemPlus)
        .method("ShowStartPanel", &F::ShowStartPanel)
        .method("toggleNoShowAgain", &F::toggleNoShowAgain)
        .method("ChooseStart", &F::ChooseStart)
        .method("OnInvalidThrow", &F::OnInvalidThrow)
        .method("UpdateAimDotsNum", &F::UpdateAimDotsNum)
        .method("PressReviveButtonGem", &F::PressReviveButtonGem)
        .method("PressReviveButton", &F::PressReviveButton)
        .method("PressGiveupButton", &F::PressGiveupButton)
        .method("DoRevive", &F::DoRevive)
        .method("EndStage", &F::EndStage);
}

}  // namespace swish
