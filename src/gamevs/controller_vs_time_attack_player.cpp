/*
 * Plays one participant through the time-attack route: three balls at a site, then a new rack at
 * the next one. NextBall advances the ball and site counters and NewSite builds the rack, from
 * which the base class takes balls through TakeRackBall. Goal and Fail keep two separate streaks,
 * one that raises the points per goal and one of clear goals that opens the bonus ring. The ring
 * then stays grown for a limited number of resolved balls, counted by CountRingBall, and the two
 * routines change its look after a delay.
 */
#include "src/gamevs/controller_vs_time_attack_player.h"

#include "src/common/sound_controller.h"
#include "src/config/const.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_time_attack.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_hud_modes.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

namespace swish {

using engine::Vector3;

// Null when no mode is set or when the mode isn't time attack; callers check for it.
ControllerVsTimeAttack* ControllerVsTimeAttackPlayer::timeAttackCtrlr() const {
    return dynamic_cast<ControllerVsTimeAttack*>(timedCtrlr.get());
}

void ControllerVsTimeAttackPlayer::InitOtherPlayerWith(const VsPlayerData& playerData) {
    ControllerVsRackPlayer::InitOtherPlayerWith(playerData);
    // The boards are stacked downwards: playerIdx 1 sits at y 0 and playerIdx 2 one BOARD_SPACING
    // lower.
    if (infoUi) infoUi->transform()->SetLocalPosition(Vector3(0, -BOARD_SPACING * static_cast<float>(playerIdx - 1), 0));
}

// ---------------------------------------------------------------------------------------------
// Sites and balls

bool ControllerVsTimeAttackPlayer::NextBall() {
    // Cleared first, so that Update doesn't ask for another ball before this one is thrown.
    ballThrown = false;
    _ballIdx += 1;
    _idxInSite += 1;
    // From the starting values the first call gives ball 0, site 0, place 0. The fourth gives ball
    // 3 and place 3, which is past the last place 2 and becomes place 0 of site 1.
    if (_idxInSite > ControllerVsTimeAttack::NUM_PER_SITE - 1) {
        _idxInSite = 0;
        _siteIdx += 1;
    }
    engine::Log::Info("[{0}]ControllerVsTimeAttackPlayer.NextBall {1} {2}_{3}", uid, _ballIdx, _siteIdx, _idxInSite);
    // The rack has to exist before the figure reaches for it, since the grab takes its ball from
    // currentBallRack.
    if (_idxInSite == 0) NewSite();
    if (player) player->PickBallRight();
    // There is always a next ball: the site index may grow past the route, and the lookup clamps
    // it.
    return true;
}

void ControllerVsTimeAttackPlayer::NewSite() {
    engine::Log::Info("[{0}]ControllerVsTimeAttackPlayer.NewSite {1}", uid, _siteIdx);
    ControllerVsTimeAttack* mode = timeAttackCtrlr();
    const Vector3 P = mode ? mode->getBallSeqPos(_siteIdx) : Vector3::zero();
    engine::GameObject* ring = shooter ? shooter->Ring() : nullptr;
    const Vector3 R = ring ? ring->transform()->position() : Vector3::zero();
    const Vector3 v = P - R;
    const float L = v.magnitude();
    // A site that coincides with the ring would divide by zero, so it gets no direction and hence
    // no side offset.
    const Vector3 d = L > 0.00001f ? Vector3(v.x / L, 0, v.z / L) : Vector3::zero();
    const Vector3 side = Beside(d, RACK_SIDE);
    const Vector3 Q(R.x + P.x + side.x, 0, R.z + P.z + side.z);
    const int32_t look = getBallId();
    // The ball id is read once, so the two ordinary balls look the same, and the special one comes
    // last. The list must hold NUM_PER_SITE entries, or the place counter and the rack would drift
    // apart.
    currentBallRack = CreateRack(Q.x, 0, Q.z, {look, look, Const::SPECIAL_BALL});
    if (player) player->SetPosition(Q);
}

engine::GameObject* ControllerVsTimeAttackPlayer::TakeRackBall() {
    return currentBallRack ? currentBallRack->YieldBall() : nullptr;
}

void ControllerVsTimeAttackPlayer::OnBallTaken() {
    // Set when a ball is taken, so the figure knows before the throw ends whether another ball
    // waits in this rack (1) or not (0).
    if (player) player->shootEndNext = isLastBallInRack() ? 0 : 1;
}

void ControllerVsTimeAttackPlayer::OnThrown() {
    if (ControllerVsTimeAttack* mode = timeAttackCtrlr()) mode->BallThrow(uid, _ballIdx);
    const bool money = isLastBallInRack();
    if (Ball* ball = shooter && shooter->currentBall ? shooter->currentBall->GetComponent<Ball>() : nullptr)
        ball->SetSpecial(money);
    // The rack goes once its last ball is thrown. The reference is cleared with it, so
    // TakeRackBall gives null until NewSite makes the next rack.
    if (money && currentBallRack) {
        engine::Destroy(currentBallRack->gameObject());
        currentBallRack = nullptr;
    }
}

bool ControllerVsTimeAttackPlayer::IsMoneyBall(const BallResultData& rData) const {
    const Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    // Asks the ball for its place, not the participant: the next ball can be prepared while this
    // one is still in flight, and _idxInSite would then already have moved on.
    return ball && isLastBallInRack(ball->idxInSite);
}

void ControllerVsTimeAttackPlayer::BeforeBallCompleted(const BallResultData& rData) {
    const Ball* ball = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr;
    engine::Log::Info("ControllerVsTimeAttackPlayer.BallCompleted idxInSite={0} moneyBall={1}", ball ? ball->idxInSite : -1,
                      rData.moneyBall);
}

// ---------------------------------------------------------------------------------------------
// Goals and the bonus ring

void ControllerVsTimeAttackPlayer::CountRingBall() {
    if (!bonusRingActive) return;
    bonusRingThrows += 1;
    ControllerVsTimeAttack* mode = timeAttackCtrlr();
    // The test is for equality so that the reset starts just once; balls resolved during the
    // routine's delay push the count past the limit.
    if (mode && bonusRingThrows == mode->bonusRingThrowsLimit) {
        comboGoals_bonusRing = 0;
        StartRoutine(ResetRing());
    }
}

void ControllerVsTimeAttackPlayer::Goal(BallResultData rData) {
    comboGoals += 1;
    // Counted before the ring can open below, so the goal that opens it isn't charged as one of
    // its throws.
    CountRingBall();
    ControllerVsTimeAttack* mode = timeAttackCtrlr();
    if (rData.clear) {
        AddScore(1);
        if (!bonusRingActive) {
            comboGoals_bonusRing += 1;
            // A bonusRingClearCombo of 0 or less turns the ring off. The active flag is set here
            // and not left to the routine, so balls resolved during the delay already count as
            // ring throws and can't open it twice.
            if (mode && mode->bonusRingClearCombo > 0 && comboGoals_bonusRing == mode->bonusRingClearCombo) {
                bonusRingActive = true;
                StartRoutine(GrowRing());
            }
        }
    } else {
        comboGoals_bonusRing = 0;
    }
    // Half the distance, rounded down, is added to a running value, and that whole value is
    // scored. Goals from 7.3 and then 5.0 raise it by 3 and 2, so they score 3 and then 5. A clear
    // goal has already earned 1 more.
    comboScore += static_cast<int32_t>(rData.distance * 0.5f);
    if (VsPlayerInfoTimed* b = board()) ShowPlusScore(b->plusScoreTxt.get(), comboScore, rData);
    AddScore(comboScore);
    // Comes after the scoring because it reports to the mode, whose displays read the
    // participant's score.
    BallCompleted(rData, true);
}

void ControllerVsTimeAttackPlayer::Fail(BallResultData rData) {
    // A miss ends both streaks before the ball is reported, but the ring's throw count goes on, so
    // misses use up the ring too.
    comboGoals_bonusRing = comboScore = comboGoals = 0;
    CountRingBall();
    BallCompleted(rData, false);
}

engine::Routine ControllerVsTimeAttackPlayer::GrowRing() {
    co_await engine::WaitSeconds(BONUS_RING_DELAY);
    bonusRingActive = true;
    SetRingLook(true, BONUS_RING_SCALE, BONUS_RING_SHIFT_X);
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
}

engine::Routine ControllerVsTimeAttackPlayer::ResetRing() {
    co_await engine::WaitSeconds(BONUS_RING_DELAY);
    bonusRingActive = false;
    SetRingLook(false, BONUS_RING_SCALE, BONUS_RING_SHIFT_X);
    // The count returns to zero only now, together with the ring, so a later bonus ring starts
    // with its full number of throws.
    bonusRingThrows = 0;
}

void ControllerVsTimeAttackPlayer::Reflect(engine::ClassBuilder<ControllerVsTimeAttackPlayer>& c) {
    using P = ControllerVsTimeAttackPlayer;
    c.base<ControllerVsRackPlayer>()
        .property("timeAttackCtrlr", +[](P& p) { return static_cast<engine::Object*>(p.timeAttackCtrlr()); })
        .field("currentBallRack", &P::currentBallRack)
        .field("bonusRingActive", &P::bonusRingActive)
        .field("comboGoals_bonusRing", &P::comboGoals_bonusRing)
        .field("bonusRingThrows", &P::bonusRingThrows)
        .method("NewSite", &P::NewSite)
        .method("isLastBallInRack", +[](P* p) { return p->isLastBallInRack(); });
}

}  // namespace swish
