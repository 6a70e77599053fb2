/*
 * Runs one participant's ball cycle in a timed rack mode and leaves sites, racks and scoring rules
 * to the mode's overrides. Start calls NextBall, the figure's grab notice brings OnPickBallGrab,
 * and that hands the rack's ball to the shooter. The shooter's events lead to OnBallAdd and
 * OnBallThrow, and the ball's own events lead to the mode's Goal or Fail, which report back
 * through BallCompleted. Update closes the loop: it calls NextBall again once ballThrown is set
 * and both countdowns are spent.
 */
#include "src/gamevs/controller_vs_rack_player.h"

#include "src/common/common_util.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_timed.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_hud_modes.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace swish {

namespace {
// Reads the uid as a 64-bit value and, when the entry is stored as another type, reads it again as
// an int. The default of -1 can't be taken for the local player, whose uid is 0.
int64_t UidOf(const GenericDictionary& d) {
    try {
        return d.GetValue<int64_t>("uid");
    } catch (const InvalidCastError&) {
        return d.GetValueInt("uid", -1);
    }
}
}  // namespace

VsPlayerInfoTimed* ControllerVsRackPlayer::board() const {
    return infoUi ? infoUi->GetComponent<VsPlayerInfoTimed>() : nullptr;
}

std::string ControllerVsRackPlayer::Tag(const char* step) const {
    return "[" + std::to_string(uid) + "]" + LogName() + "." + step;
}

// The sign flips with leftPos, so the same direction gives mirrored offsets: with side 0.8 the
// turned vector is scaled by -0.8 on the left and by 0.8 on the right.
engine::Vector3 ControllerVsRackPlayer::Beside(const engine::Vector3& d, float side) const {
    const engine::Vector3 s = CommonUtil::rotateByEuler(d, 0, -90, 0);
    return s * (leftPos ? -side : side);
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ControllerVsRackPlayer::InitMe() {
    engine::Log::Info("{0}", Tag("InitMe"));
    if (VsPlayerInfoTimed* b = board()) b->InitMe();
    CreateBasketballPlayer(nullptr);
}

void ControllerVsRackPlayer::InitOtherPlayerWith(const VsPlayerData& playerData) {
    engine::Log::Info("{0}", Tag("InitOtherPlayerWith"));
    ControllerVsPlayer::InitOtherPlayerWith(playerData);
    // The board joins the shared opponents' list before it is filled. Overrides that place it by
    // local position must do so after this call, because that position is relative to the new
    // parent.
    if (infoUi && timedCtrlr && timedCtrlr->otherPlayersInfo)
        infoUi->transform()->SetParent(timedCtrlr->otherPlayersInfo->transform(), false);
    if (VsPlayerInfoTimed* b = board()) b->InitWith(playerData);
}

// Without a shooter nothing is subscribed, so the thrower must be set before the component is
// enabled.
void ControllerVsRackPlayer::OnEnable() {
    if (!shooter) return;
    shooter->_OnAddBall.Add(this, &ControllerVsRackPlayer::OnBallAdd);
    shooter->_OnThrowBall.Add(this, &ControllerVsRackPlayer::OnBallThrow);
    // Remembers which thrower was subscribed, so that OnDisable removes the handlers from that one
    // even if shooter has been pointed at another since.
    subscribed_ = shooter;
}

void ControllerVsRackPlayer::OnDisable() {
    if (Shooter* s = subscribed_.get()) {
        s->_OnAddBall.Remove(this, &ControllerVsRackPlayer::OnBallAdd);
        s->_OnThrowBall.Remove(this, &ControllerVsRackPlayer::OnBallThrow);
    }
    subscribed_ = nullptr;
}

void ControllerVsRackPlayer::Start() {
    engine::Log::Info("{0}", Tag("Start"));
    ControllerVsPlayer::Start();
    if (VsPlayerInfoTimed* b = board()) b->InitWithShooter(shooter.get());
    StartSites();
    // The grab handler is registered before NextBall, which starts the pick-up that the notice
    // belongs to. The other way round, a grab announced at once would be missed and the figure
    // would get no ball.
    NotificationCenter::getInstance().Register(NotificationCenter::PICK_BALL_GRAB,
                                               DelegateNoti(this, &ControllerVsRackPlayer::OnPickBallGrab));
    grabHeard_ = true;
    NextBall();
}

void ControllerVsRackPlayer::OnDestroy() {
    // OnDestroy can run on a participant that never reached Start; the flag keeps it from
    // unregistering a handler that was not registered.
    if (grabHeard_)
        NotificationCenter::getInstance().UnRegister(NotificationCenter::PICK_BALL_GRAB,
                                                     DelegateNoti(this, &ControllerVsRackPlayer::OnPickBallGrab));
    grabHeard_ = false;
}

// ---------------------------------------------------------------------------------------------
// Pacing

void ControllerVsRackPlayer::Update() {
    GameVsController* m = GameVsController::instance.get();
    ControllerVsTimed* mode = timedCtrlr.get();
    // Returning here freezes both countdowns, so a pause in the sync does not use up any waiting
    // time.
    if (!mode || !m || !mode->isStarted() || !m->isSync || mode->timeUp || m->isGameOver() || hasFinished()) return;
    engine::Log::Debug("{0} spawnCdAfter={1}", Tag("Update"), spawnCdAfterThrow);
    const float dt = engine::Time::unscaledDeltaTime();
    if (spawnCd > 0) spawnCd -= dt;
    if (Ball* held = shooter && shooter->currentBall ? shooter->currentBall->GetComponent<Ball>() : nullptr; held && held->thrown)
        spawnCdAfterThrow -= dt;
    // Both waits must be over. A ball thrown 0.4 s after it was prepared is followed at 1.0 s,
    // when spawnCd ends; one thrown at 2.0 s is followed at about 2.1 s, or 3.0 s if it was the
    // last of its rack. NextBall is expected to clear ballThrown, otherwise this would fire again
    // without a new throw.
    if (ballThrown && spawnCd <= 0 && spawnCdAfterThrow <= 0) {
        NextBall();
        spawnCd = PREPARE_EVERY_SECONDS;
    }
}

// ---------------------------------------------------------------------------------------------
// Balls

void ControllerVsRackPlayer::OnPickBallGrab(const GenericDictionary& param) {
    // The bus carries the grabs of all figures, so a notice for another uid is dropped here.
    if (UidOf(param) != uid) return;
    engine::Log::Info("{0}", Tag("OnPickBallGrab"));
    engine::GameObject* ball = TakeRackBall();
    if (!ball || !shooter) return;
    shooter->UseBall(ball, false);
    OnBallTaken();
}

void ControllerVsRackPlayer::OnBallAdd(int64_t, engine::GameObject* go) {
    engine::Log::Info("{0}", Tag("OnBallAdd"));
    Ball* ball = go ? go->GetComponent<Ball>() : nullptr;
    if (!ball) return;
    // Goal and Fail are virtual, so these base-class pointers still reach the mode's overrides.
    ball->_OnGoal.Add(this, &ControllerVsRackPlayer::Goal);
    ball->_OnFail.Add(this, &ControllerVsRackPlayer::Fail);
    ballIds.push_back(ball->ballId);
    RecordBall(ball->ballId);
    // The wait is chosen while this ball is the current one, but Update doesn't count it down
    // until the ball has been thrown.
    spawnCdAfterThrow = IsLastOfRack() ? AFTER_RACK_SECONDS : AFTER_BALL_SECONDS;
}

void ControllerVsRackPlayer::OnBallThrow(int64_t thrower) {
    engine::Log::Info("{0} {1}", Tag("OnBallThrow"), _ballIdx);
    // The base bookkeeping comes first; OnThrown runs last, so a mode's step sees ballThrown
    // already set.
    ControllerVsPlayer::OnBallThrow(thrower);
    ballThrown = true;
    OnThrown();
}

void ControllerVsRackPlayer::BallCompleted(BallResultData rData, bool goal) {
    // rData is this method's own copy. The money-ball flag is set on it first, because both
    // BeforeBallCompleted and the base method receive it.
    rData.moneyBall = IsMoneyBall(rData);
    BeforeBallCompleted(rData);
    ControllerVsPlayer::BallCompleted(rData, goal);
    if (timedCtrlr) timedCtrlr->BallComplete(uid, goal);
    if (VsPlayerInfoTimed* b = board()) b->ShowCombo(comboGoals);
}

void ControllerVsRackPlayer::AddScore(int32_t dScore) {
    ControllerVsPlayer::AddScore(dScore);
    // Only the local player's total is mirrored to the mode, and it is passed after the base call
    // so that it includes dScore.
    if (uid == 0 && timedCtrlr) timedCtrlr->SetScoreSelf(score);
}

void ControllerVsRackPlayer::OutOfTime() {
    const bool holds = shooter && shooter->currentBall;
    engine::Log::Info("{0}.RoundOutOfTime {1} {2}", LogName(), uid > 0 ? "uid_" + std::to_string(uid) : std::string(),
                      holds ? "" : "currentBall=null");
    if (!holds) return;
    // Failing the ball through its own method, instead of calling Fail here, leaves the ball's
    // events as the one way a result comes in.
    if (Ball* ball = shooter->currentBall->GetComponent<Ball>()) ball->SetFailed(nullptr);
    if (uid == 0)
        if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->levelStart, 1);
}

void ControllerVsRackPlayer::Reflect(engine::ClassBuilder<ControllerVsRackPlayer>& c) {
    using P = ControllerVsRackPlayer;
    c.base<ControllerVsPlayer>()
        .field("timedCtrlr", &P::timedCtrlr)
        .field("leftPos", &P::leftPos)
        .field("spawnCd", &P::spawnCd)
        .field("spawnCdAfterThrow", &P::spawnCdAfterThrow)
        .method("InitMe", &P::InitMe)
        .method("NextBall", &P::NextBall)
        .method("hasFinished", &P::hasFinished)
        .method("OutOfTime", &P::OutOfTime)
        .method("GameEnd", &P::GameEnd);
}

}  // namespace swish
