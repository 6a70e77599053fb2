/*
 * Runs a timed versus match on top of GameVsController, from seating the participants to reporting
 * the results. Start builds the participants and their poles, and the PlayStart routine opens play
 * after the delay. From then on two paths move the match: FixedUpdate feeds StepClock, and
 * resolved balls arrive in BallComplete, which updates the leader and sends interim results. Both
 * paths can reach GameOver, so that method first checks whether the match controller is already
 * over. Mode classes plug in through the virtual hooks, whose place in the sequence matters.
 */
#include "src/gamevs/controller_vs_timed.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/config/enums.h"
#include "src/game/adaptive_camera.h"
#include "src/game/basketball_pole.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_rack_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_hud.h"
#include "src/levels/time_cd_block.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <cmath>

namespace swish {

GameVsController* ControllerVsTimed::Match() const { return GameVsController::instance.get(); }

ControllerVsRackPlayer* ControllerVsTimed::getPlayerCtrl(int64_t uid) const {
    const auto* p = playersCtrls.Find(uid);
    return p ? p->get() : nullptr;
}

// With a limit of 90 and timeElapsed at its initial -0.1 this gives 91, while SecondsLeftTrunc
// gives 90. The clamp to 0 matters on the step that passes the limit, because OnTimeUp and
// OutOfTime run there before timeUp is set.
int32_t ControllerVsTimed::SecondsLeftCeil() const {
    return timeUp ? 0 : std::max(0, static_cast<int32_t>(std::ceil(TimeLimit() - timeElapsed)));
}

int32_t ControllerVsTimed::SecondsLeftTrunc() const {
    return timeUp ? 0 : std::max(0, static_cast<int32_t>(TimeLimit() - timeElapsed));
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void ControllerVsTimed::OnEnable() {
    // GetComponent ties this to a match controller on the same game object. The CalExp handler is
    // a lambda, so it is added under the key "CalExp", and OnDisable must remove it by that same
    // key.
    if (GameVsController* m = GetComponent<GameVsController>()) {
        m->OnReplacePole.Add(this, &ControllerVsTimed::OnReplacePole);
        m->OnSimulateTimeSpan.Add(this, &ControllerVsTimed::SimulateTimeSpan);
        m->OnQuitEarly.Add(this, &ControllerVsTimed::QuitEarly);
        m->OnCalExp.Add(this, "CalExp", [this, m] { m->matchExp = CalExp(); });
    }
}

void ControllerVsTimed::OnDisable() {
    if (GameVsController* m = GetComponent<GameVsController>()) {
        m->OnReplacePole.Remove(this, &ControllerVsTimed::OnReplacePole);
        m->OnSimulateTimeSpan.Remove(this, &ControllerVsTimed::SimulateTimeSpan);
        m->OnQuitEarly.Remove(this, &ControllerVsTimed::QuitEarly);
        m->OnCalExp.Remove(this, std::string("CalExp"));
    }
}

void ControllerVsTimed::Start() {
    engine::Log::Info("{0}.Start", LogName());
    GameVsController* m = Match();
    if (!m) {
        engine::Log::Error("{0}.Start no match controller in the scene", LogName());
        return;
    }
    // The order matters: PlacePoles walks the match's participant table, which
    // RegisterParticipants fills, and HideOtherPole would hide every pole if no leader had been
    // chosen yet.
    RegisterParticipants();
    AfterRegister();
    ResetPlayersData();
    PlacePoles();
    maxScorePlayer = Local();
    HideOtherPole();
    AdaptiveCamera::AdaptCam(engine::Vector3(20, 0, 0), {}, 0);
    StartRoutine(PlayStart());
    if (VsController* session = VsController::instance.get()) session->StartReq(0, 0);
}

void ControllerVsTimed::RegisterParticipants() {
    GameVsController* m = Match();
    // One coin toss decides the sides for the whole match: the local player gets localLeft, each
    // opponent the opposite.
    const bool localLeft = RandomUtil::randHit(0.5f);
    playersCtrls.clear();
    if (ControllerVsRackPlayer* me = LocalFromScene()) {
        me->uid = 0;
        me->playerIdx = 0;
        me->timedCtrlr = this;
        playersCtrls.Set(0, me);
        me->InitMe();
        me->leftPos = localLeft;
    }
    int32_t k = 1;
    for (const VsPlayerData& record : m->getOtherPlayers()) {
        engine::Log::Info("{0}.Start Instantiate player {1}", LogName(), record.Uid);
        engine::GameObject* go = playerPrefab ? engine::Instantiate(playerPrefab, m->sceneObj ? m->sceneObj->transform() : nullptr) : nullptr;
        auto* p = go ? go->GetComponent<ControllerVsRackPlayer>() : nullptr;
        if (!p) {
            engine::Log::Error("{0}.Start the participant template has no participant", LogName());
            // The opponents share one template, so a template that failed once would fail for the
            // rest too.
            break;
        }
        go->SetName("player_" + std::to_string(record.Uid));
        playersCtrls.Set(record.Uid, p);
        // The shooter has to be in the match's table before PlacePoles runs, because ReplacePole
        // hands the new pole's ring and net only to a shooter it finds there.
        if (p->shooter) m->AddShooter(record.Uid, p->shooter.get());
        p->uid = record.Uid;
        p->playerIdx = k++;
        p->timedCtrlr = this;
        p->InitOtherPlayerWith(record);
        p->leftPos = !localLeft;
    }
    m->playerMe = Local();
    for (const auto& [uid, p] : playersCtrls) m->playersCtrls[uid] = p.get();
}

void ControllerVsTimed::PlacePoles() {
    Match()->PlacePoles([](int32_t) { return engine::Vector3::zero(); });
}

engine::Routine ControllerVsTimed::PlayStart() {
    co_await engine::WaitRealSeconds(START_DELAY_SECONDS);
    if (GameVsController* m = Match()) m->StartPlay();
    HideStartPanel();
    maxScorePlayer = Local();
    // isStarted also wants timeElapsed above 0, so play opens on the first clock step after this
    // reset and not at the reset itself.
    timeElapsed = 0;
    started_ = true;
    HideOtherPole();
}

void ControllerVsTimed::ShowStartPanel() {
    if (startPanel) startPanel->SetActive(true);
}

void ControllerVsTimed::HideStartPanel() {
    if (startPanel && startPanel->activeSelf()) startPanel->SetActive(false);
}

void ControllerVsTimed::ResetPlayersData() {
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->ResetData();
}

// ---------------------------------------------------------------------------------------------
// Clock

void ControllerVsTimed::FixedUpdate() { StepClock(engine::Time::fixedUnscaledDeltaTime(), engine::Time::fixedDeltaTime()); }

void ControllerVsTimed::StepClock(float unscaled, float scaled) {
    GameVsController* m = Match();
    // While the link is out of sync the match clock stands still, so a drop costs no playing time
    // here.
    if (!m || !m->isSync || m->isGameOver()) return;
    timeElapsed += unscaled;
    const float limit = TimeLimit();
    if (timeElapsed <= limit) {
        // At 22.5 s of a 90 s limit the ring is filled to 0.75 and the block shows 67.
        if (cdImage) cdImage->SetFillAmount(1 - timeElapsed / limit);
        if (timeCdBlock) timeCdBlock->SetSecond(static_cast<float>(static_cast<int32_t>(limit - timeElapsed)));
        if (!timeUp) Tick(unscaled, scaled);
        return;
    }
    if (!timeUp) {
        OnTimeUp();
        // The participants are collected first so that OutOfTime runs outside the walk over
        // playersCtrls. timeUp is still false during these calls, so a BallComplete raised from
        // one cannot end the match through the isAllBallsFinished check while others still hold a
        // ball.
        std::vector<ControllerVsRackPlayer*> holding;
        for (const auto& [uid, p] : playersCtrls)
            if (p && p->shooter && !p->shooter->isBallThrown) holding.push_back(p.get());
        for (auto* p : holding) p->OutOfTime();
        maxWaitAfterTimeUp = GRACE_SECONDS;
        timeUp = true;
    }
    // The step that starts the grace already counts against it: with a 0.02 s step, 5.98 s are
    // left after it.
    maxWaitAfterTimeUp -= unscaled;
    if (maxWaitAfterTimeUp < 0 && !m->isGameOver()) GameOver();
    OnGraceStep();
}

// ---------------------------------------------------------------------------------------------
// Balls, leader, poles

void ControllerVsTimed::UpdateLeader() {
    // Starting from the local player with a strict comparison settles ties among challengers: the
    // local player wins them, then whoever was registered first.
    ControllerVsRackPlayer* candidate = Local();
    for (const auto& [uid, p] : playersCtrls)
        if (p && (!candidate || p->score > candidate->score)) candidate = p.get();
    if (candidate && (!maxScorePlayer || candidate->score > maxScorePlayer->score)) maxScorePlayer = candidate;
}

void ControllerVsTimed::HideOtherPole() {
    GameVsController* m = Match();
    if (!m) return;
    // The test for a null participant is needed because a null entry would otherwise equal a null
    // leader and have its pole drawn.
    for (const auto& [uid, p] : playersCtrls)
        if (engine::GameObject* pole = m->getPole(uid))
            if (auto* bp = pole->GetComponent<BasketballPole>()) bp->SetShowRenderer(p && p.get() == maxScorePlayer.get());
}

// Compares resolved with thrown balls: 6 of 7 keeps the match open, while a participant who threw
// nothing counts as finished. Between throws the counts can be equal too, so BallComplete uses
// this only once timeUp is set.
bool ControllerVsTimed::isAllBallsFinished() const {
    for (const auto& [uid, p] : playersCtrls)
        if (p && p->numComplete < p->numShoot) return false;
    return true;
}

void ControllerVsTimed::BallComplete(int64_t uid, bool) {
    GameVsController* m = Match();
    if (m && m->isGameOver()) return;  // a ball landing after the end changes nothing
    // The mode's hook runs before the leader and the end are worked out, so score or progress
    // changes made in it count for this same ball.
    OnBallResolved(uid);
    UpdateLeader();
    HideOtherPole();
    if (AllFinished() || (timeUp && isAllBallsFinished())) {
        GameOver();
        return;
    }
    ControllerVsRackPlayer* p = getPlayerCtrl(uid);
    // A participant who is through goes to the mode's hook instead of the interim report below.
    if (p && p->hasFinished()) {
        OnFinishedBall(uid);
        return;
    }
    if (m && !m->isGameOver())
        if (VsController* session = VsController::instance.get()) session->InterResultReq(SecondsLeftCeil(), ResultsForReport());
}

std::vector<VsPlayerResult> ControllerVsTimed::ResultsForReport() const {
    std::vector<VsPlayerResult> out;
    const int32_t remain = SecondsLeftTrunc();
    for (const auto& [uid, p] : playersCtrls)
        if (p) out.emplace_back(uid, p->score, p->numShoot, p->numGoal, remain);
    return out;
}

// ---------------------------------------------------------------------------------------------
// End

void ControllerVsTimed::EndMatch(int32_t roundsRemain) {
    GameVsController::EndMatch(Match(), roundsRemain, ResultsForReport());
}

void ControllerVsTimed::GameOver() {
    // The clock and the last ball can both ask for the end; the second request stops here, so
    // results are not sent twice.
    if (GameVsController* m = Match(); m && m->isGameOver()) return;
    EndMatch(0);
    OnGameOver();
}

// Goes straight to EndMatch, without the GameOver check or the OnGameOver hook. Quitting at 30.4 s
// of 90 reports 60 rounds remaining, while each result row carries 59.
void ControllerVsTimed::QuitEarly() { EndMatch(SecondsLeftCeil()); }

int32_t ControllerVsTimed::CalExp() const {
    ControllerVsRackPlayer* me = Local();
    return me ? me->score : 0;
}

void ControllerVsTimed::Reflect(engine::ClassBuilder<ControllerVsTimed>& c) {
    using T = ControllerVsTimed;
    // playersCtrls and started_ are not registered; RegisterParticipants and PlayStart set them at
    // run time.
    c.base<engine::Component>()
        .field("startPanel", &T::startPanel)
        .field("otherPlayersInfo", &T::otherPlayersInfo)
        .field("opNode", &T::opNode)
        .field("scoresBlock", &T::scoresBlock)
        .field("cdImage", &T::cdImage)
        .field("timeCdBlock", &T::timeCdBlock)
        .field("playerPrefab", &T::playerPrefab)
        .field("playerNum", &T::playerNum)
        .field("bonusRingClearCombo", &T::bonusRingClearCombo)
        .field("bonusAimCombo", &T::bonusAimCombo)
        .field("bonusAimMinShootNum", &T::bonusAimMinShootNum)
        .field("bonusRingThrowsLimit", &T::bonusRingThrowsLimit)
        .field("bonusAimThrowsLimit", &T::bonusAimThrowsLimit)
        .field("timeElapsed", &T::timeElapsed).unit("seconds")
        .field("timeUp", &T::timeUp)
        .field("ticTimer", &T::ticTimer)
        .field("maxWaitAfterTimeUp", &T::maxWaitAfterTimeUp)
        .field("maxScorePlayer", &T::maxScorePlayer)
        .property("PlayerNum", &T::PlayerNum)
        .method("isStarted", &T::isStarted)
        .method("isTimeUp", &T::isTimeUp)
        .method("getPlayerCtrl", &T::getPlayerCtrl)
        .method("ShowStartPanel", &T::ShowStartPanel)
        .method("HideStartPanel", &T::HideStartPanel)
        .method("BallComplete", &T::BallComplete)
        .method("HideOtherPole", &T::HideOtherPole)
        .method("isAllBallsFinished", &T::isAllBallsFinished)
        .method("ResetPlayersData", &T::ResetPlayersData)
        .method("GameOver", &T::GameOver)
        .method("QuitEarly", &T::QuitEarly)
        .method("CalExp", &T::CalExp)
        .method("OnReplacePole", &T::OnReplacePole);
}

}  // namespace swish
