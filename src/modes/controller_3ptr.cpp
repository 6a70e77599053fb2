/*
 * Drives a timed run over racks of balls through two chains of callbacks. On the serving chain,
 * NextBall moves the indices, SpawnBall starts the figure's pick, OnPickBallGrab passes a rack
 * ball to the shooter, OnBallAdd records its data, and OnThrowBall restarts the timer that lets
 * LogicUpdate call NextBall again. On the result chain, Goal and Fail go through BallCompleted,
 * which lowers _numBallInAir and asks EndIfShould whether the run is over. Serving does not wait
 * for results, so a judged ball may be older than the one the indices describe; its points are
 * therefore looked up by ball id.
 */
#include "src/modes/controller_3ptr.h"

#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/data/data_achieve.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/levels/level_controller.h"
#include "src/levels/time_cd_block.h"
#include "src/main/transformer.h"
#include "src/modes/game_controller.h"
#include "src/modes/site_info.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;
using State = GameController::State;

namespace {

const Vector3 PULSE_SCALE{1.3f, 1.3f, 1};
constexpr float PULSE_SECONDS = 0.4f;
constexpr const char* WOW_CLIP = "audience/audience_wow";

void SetActive(const engine::Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

// Start and OnDestroy both build their delegate here, so registering and unregistering name the
// same owner and method.
DelegateNoti GrabHandler(Controller3Ptr* owner) { return DelegateNoti(owner, &Controller3Ptr::OnPickBallGrab); }

}  // namespace

// ---- creation, enabling, the first frame -------------------------------------------------------------

void Controller3Ptr::Awake() {
    // A GameController on the same object wins over the global instance. Both may be null, which
    // is why later methods test gc() before using it.
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    _siteIdx = 0;
    // Both start one before the first ball, because NextBall increments before it reads: its first
    // call gives 0 and 0.
    _ballIdx = _idxInSite = -1;
    _numBallInAir = 0;
    currentTimeCd = TimeLimit;
    ballTimer = 0;
    // The shooter has to be found before Subscribe runs, since its two events are hooked only when
    // the reference is set.
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    SetActive(siteInfoNode, false);
    SetActive(doubleScoreNode, false);
    UpdateTimeCd();
}

void Controller3Ptr::OnEnable() { Subscribe(true); }
void Controller3Ptr::OnDisable() { Subscribe(false); }

// One routine both adds and removes the hooks, so the two lists cannot drift apart. The goal and
// fail events belong to the Ball class rather than to one ball, so one hook covers the balls of
// all racks.
void Controller3Ptr::Subscribe(bool on) {
    Hook(Ball::OnGoal, this, &Controller3Ptr::Goal, on);
    Hook(Ball::OnFail, this, &Controller3Ptr::Fail, on);
    if (Shooter* s = shooter.get()) {
        Hook(s->_OnAddBall, this, &Controller3Ptr::OnBallAdd, on);
        Hook(s->_OnThrowBall, this, &Controller3Ptr::OnThrowBall, on);
    }
}

void Controller3Ptr::Start() {
    ResetData();
    SetActive(revivePanel, false);
    ReadLayout();
    BuildRacks();
    // Unlike the hooks in Subscribe, this registration lasts until OnDestroy; disabling the
    // component does not end it.
    NotificationCenter::getInstance().Register(NotificationCenter::PICK_BALL_GRAB, GrabHandler(this));
    // Must be set before the kept ChooseStart is run, or that call would only mark itself pending
    // again.
    started_ = true;
    if (chooseStartPending_) {
        chooseStartPending_ = false;
        ChooseStart();
    }
}

void Controller3Ptr::OnDestroy() {
    NotificationCenter::getInstance().UnRegister(NotificationCenter::PICK_BALL_GRAB, GrabHandler(this));
}

void Controller3Ptr::ResetData() {
    score = 0;
    if (engine::Text* t = scoreTxt.get()) t->text = "0";
    record.Reset(gc_ ? gc_->levelCode : 0, bestScoreTxt.get());
}

// The layout is unusable without a site, or with a site that has no ball: nothing is built or
// served then, and the clock alone ends the game.
void Controller3Ptr::ReadLayout() {
    if (!LevelData::LoadLevel(LAYOUT_NUMBER, _levelData)) {
        engine::Log::Error("Controller3Ptr.ReadLayout: no layout {0}; no ball will be served",
                           LevelData::ResourcePath(LAYOUT_NUMBER));
        // Empty positions are the signal for "nothing to serve": BuildRacks returns early,
        // CurrentSite gives null and NextBall returns false.
        _levelData.positions.clear();
        return;
    }
    const auto& sites = _levelData.positions;
    // One empty site is enough to reject the whole layout, because NextBall reads ball 0 of a new
    // site without checking its size.
    const bool emptySite = std::any_of(sites.begin(), sites.end(), [](const LevelDataPos& p) { return p.balls.empty(); });
    if (sites.empty() || emptySite) {
        engine::Log::Error("Controller3Ptr.ReadLayout: layout {0} has {1}; no ball will be served",
                           LevelData::ResourcePath(LAYOUT_NUMBER), sites.empty() ? "no site" : "a site without balls");
        _levelData.positions.clear();
    }
}

void Controller3Ptr::BuildRacks() {
    if (_levelData.positions.empty()) return;
    LevelController::CreateRacks(_levelData.positions);
}

// ---- start panel and the start of play ---------------------------------------------------------------

void Controller3Ptr::ShowStartPanel() {
    GameController* g = gc();
    if (!g) return;
    if (HelpKey::Hidden(HELP_TAG)) g->StartPlay();
    else SetActive(startPanel, true);
}

void Controller3Ptr::toggleNoShowAgain(bool) { HelpKey::Toggle(HELP_TAG); }

void Controller3Ptr::HideStartPanel() {
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
}

void Controller3Ptr::ChooseStart() {
    if (!started_) {
        // The help was hidden: play starts inside the scene controller's Start, before the racks exist.
        engine::Log::Info("Controller3Ptr.ChooseStart before the first frame; kept until the racks are built");
        chooseStartPending_ = true;
        return;
    }
    engine::Log::Info("Controller3Ptr.ChooseStart");
    // The figure is switched on before NextBall, whose SpawnBall sets its animator, places it and
    // starts the pick.
    if (GameController* g = gc(); g && g->player) g->player->gameObject()->SetActive(true);
    HideStartPanel();
    SetActive(siteInfoNode, true);
    NextBall();
    // NextBall refreshes the site panel only when it moves to another rack, so the first site has
    // to be announced here.
    TryNewSiteInfo();
}

// ---- serving -----------------------------------------------------------------------------------------

const LevelDataPos* Controller3Ptr::CurrentSite() const {
    // The returned pointer refers into _levelData, so it must not be kept across a change of
    // positions. With no sites, index 0 is already out of range and gives null.
    const auto& sites = _levelData.positions;
    if (_siteIdx < 0 || _siteIdx >= static_cast<int32_t>(sites.size())) return nullptr;
    return &sites[static_cast<std::size_t>(_siteIdx)];
}

Vector3 Controller3Ptr::RackPos(const LevelDataPos& site) { return {site.pos.x + SITE_OFFSET_X, 0, site.pos.z}; }

// Speaks of the ball the indices point at, not of one in flight: in a rack of five it is true at
// _idxInSite 4. Without a site it is false.
bool Controller3Ptr::IsRackLast() const {
    const LevelDataPos* site = CurrentSite();
    return site && _idxInSite == static_cast<int32_t>(site->balls.size()) - 1;
}

bool Controller3Ptr::IsLastOfLastSite(GameObject* ball) const { return LevelController::RunOutOfBalls(ball, _levelData.positions); }

// Moves to the next ball, changing racks when the current one is used up. With two racks of five,
// the call after _idxInSite 4 of site 0 finds 5 >= 5 and goes on to site 1, ball 0, while _ballIdx
// runs on to 5. It returns false when there is no site or no further rack.
bool Controller3Ptr::NextBall() {
    const LevelDataPos* site = CurrentSite();
    if (!site) {
        engine::Log::Warn("Controller3Ptr.NextBall: no site to serve from");
        return false;
    }
    _ballIdx += 1;
    engine::Log::Info("Controller3Ptr.NextBall {0}", _ballIdx);
    _idxInSite += 1;
    if (_idxInSite >= static_cast<int32_t>(site->balls.size())) {
        if (_siteIdx + 1 >= static_cast<int32_t>(_levelData.positions.size())) return false;
        _idxInSite = 0;
        _siteIdx += 1;
        engine::Log::Info("Controller3Ptr.NextBall site {0}", _siteIdx);
        site = CurrentSite();
        TryNewSiteInfo();
    }
    // Kept until the shooter reports the new ball, when OnBallAdd files it under that ball's id.
    _currentBallData = site->balls[static_cast<std::size_t>(_idxInSite)];
    SpawnBall();
    ShowMoneyMarker();
    return true;
}

void Controller3Ptr::ShowMoneyMarker() { SetActive(doubleScoreNode, IsRackLast()); }

void Controller3Ptr::SpawnBall() {
    engine::Log::Info("Controller3Ptr.SpawnBall {0}", _ballIdx);
    // Cleared before anything else, so LogicUpdate serves no further ball until this one has been
    // thrown.
    ballThrown = false;
    BasketballPlayer* fig = gc() ? gc()->player.get() : nullptr;
    const LevelDataPos* site = CurrentSite();
    if (!fig || !site) return;
    // A figure already holding a ball starts no second pick, so no further ball is taken from the
    // rack; it is only put back into its shooting stance.
    if (fig->ballInHand) {
        engine::Log::Info("Controller3Ptr.SpawnBall have ball In Hand");
        fig->ForceSetState(BasketballPlayer::StateNameShootStand);
        return;
    }
    fig->AnimatorSetInteger("shoot_id", SHOOT_ID);
    fig->SetPosition(RackPos(*site));
    // No ball has been handed over yet at this point. That happens in OnPickBallGrab, when the
    // notification comes.
    fig->PickBallRight();
}

void Controller3Ptr::OnPickBallGrab(const GenericDictionary&) {
    engine::Log::Info("Controller3Ptr.OnPickBallGrab");
    if (ended_) return;  // a pick still under way when the clock ended the game
    GameController* g = gc();
    const LevelDataPos* site = CurrentSite();
    // Racks are matched to sites by index. CurrentSite has already ruled out a negative _siteIdx,
    // so only the upper bound against ballHolders is left to check.
    if (!g || !site || _siteIdx >= static_cast<int32_t>(g->ballHolders.size())) {
        engine::Log::Warn("Controller3Ptr.OnPickBallGrab: no rack for site {0}; ignored", _siteIdx);
        return;
    }
    GameObject* rackObj = g->ballHolders[static_cast<std::size_t>(_siteIdx)].get();
    BallHolder* rack = rackObj ? rackObj->GetComponent<BallHolder>() : nullptr;
    GameObject* ball = rack ? rack->YieldBall() : nullptr;
    if (!ball) {
        engine::Log::Warn("Controller3Ptr.OnPickBallGrab: the rack of site {0} is empty; ignored", _siteIdx);
        return;
    }
    if (Shooter* s = shooter.get()) {
        // The ball keeps the site's height, while RackPos puts the figure at height 0: a site at
        // (4, 1, 7) gives a ball at (6, 1, 7) and a figure at (6, 0, 7). The position is set
        // before UseBall.
        s->newBallPosition = Vector3(site->pos.x + SITE_OFFSET_X, site->pos.y, site->pos.z);
        s->UseBall(ball, false);
    }
}

void Controller3Ptr::OnBallAdd(int64_t, GameObject* ball) {
    // _currentBallData will describe a later ball by the time this one is judged, so Goal needs
    // this entry to find the right points.
    if (Ball* b = ball ? ball->GetComponent<Ball>() : nullptr) _levelBallDatas[b->ballId] = _currentBallData;
    if (BasketballPlayer* fig = gc() ? gc()->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        fig->PushState(BPlayerState::ShootStand);
        fig->shootEndNext = IsRackLast() ? 0 : 1;  // the throw goes on into the next pick
    }
}

void Controller3Ptr::OnThrowBall(int64_t) {
    ballThrown = true;
    ballTimer = 0;
    // Paired with the decrement in BallCompleted; EndIfShould holds the game open while the count
    // is above 0.
    _numBallInAir += 1;
    // The mark is set at the throw, while the indices still describe this ball. After the next
    // NextBall, IsRackLast would answer for another one.
    if (GameObject* b = gc() ? gc()->getCurrentBall() : nullptr)
        if (Ball* ball = b->GetComponent<Ball>()) ball->SetSpecial(IsRackLast());
}

void Controller3Ptr::TryNewSiteInfo() {
    const LevelDataPos* site = CurrentSite();
    SiteInfo* info = Site();
    if (!site || !info) return;
    std::vector<int32_t> ids;
    for (const LevelDataBall& b : site->balls) ids.push_back(b.ballId);
    info->TryNewSite(_siteIdx, site->pos, ids);
    // The index counts from 0 and the label from 1, so site 0 of five reads "1/5".
    if (engine::Text* t = info->siteProgress.get())
        t->text = std::to_string(_siteIdx + 1) + "/" + std::to_string(_levelData.positions.size());
}

SiteInfo* Controller3Ptr::Site() const { return siteInfoNode ? siteInfoNode->GetComponent<SiteInfo>() : nullptr; }
TimeCdBlock* Controller3Ptr::Clock() const { return timeCdBlock ? timeCdBlock->GetComponent<TimeCdBlock>() : nullptr; }

// ---- the clock and the frame step ----------------------------------------------------------------

void Controller3Ptr::UpdateTimeCd() {
    if (TimeCdBlock* clock = Clock()) clock->SetSecond(currentTimeCd);
    // The remaining time is published in whole milliseconds: 12.5 s becomes 12500.
    if (GameController* g = gc()) g->numRemain = static_cast<int32_t>(currentTimeCd * 1000);
}

void Controller3Ptr::Update() { LogicUpdate(); }

void Controller3Ptr::LogicUpdate() {
    GameController* g = gc();
    if (!g || g->gameState != State::InGame || ended_) return;
    currentTimeCd -= engine::Time::unscaledDeltaTime();
    // Clamped so that neither the clock display nor numRemain goes below 0.
    if (currentTimeCd <= 0) currentTimeCd = 0;
    UpdateTimeCd();
    Shooter* s = shooter.get();
    if (currentTimeCd <= 0) {
        // A ball not yet thrown is taken back first, so only balls in the air can delay the end.
        // While some still fly, EndIfShould declines and this branch runs again on the next frame.
        if (s) s->resetCurrentBallIfNotThrow();
        EndIfShould(s ? s->currentBall.get() : nullptr);
        if (ended_) return;
    }
    ballTimer += engine::Time::deltaTime();
    // With the default 0.6 s, the next ball comes 0.6 s after a throw, or 1.6 s after the last
    // throw at a rack.
    const float period = spawnPeriod + (IsRackLast() ? RACK_LAST_EXTRA_SECONDS : 0.f);
    // When NextBall has nothing left to give, ballThrown is cleared so that it is not called again
    // on each following frame.
    if (ballThrown && ballTimer > period && currentTimeCd > 0 && !IsLastOfLastSite(s ? s->currentBall.get() : nullptr))
        if (!NextBall()) ballThrown = false;
}

bool Controller3Ptr::EndIfShould(GameObject* ball) {
    // Checked before the clock, so late shots still count. With the clock at 0 and two balls
    // flying, the first result leaves a count of 1 and the game goes on; the second leaves 0 and
    // ends it.
    if (_numBallInAir > 0) {
        engine::Log::Info("Controller3Ptr.EndIfShould _numBallInAir={0}", _numBallInAir);
        return false;
    }
    // The clock first: it ends the game whatever ball (if any) is at hand.
    if (currentTimeCd <= 0 || IsLastOfLastSite(ball)) {
        GameOver();
        return true;
    }
    return false;
}

// ---- results -------------------------------------------------------------------------------------

void Controller3Ptr::Goal(BallResultData rData) {
    if (ended_) return;
    comboGoals += 1;
    if (SoundController* snd = SoundController::instance.get()) {
        // The special sound needs a goal that is both clear and special; a special ball that is
        // not clear gets the ordinary one.
        if (!rData.clear) snd->playGoal();
        else if (rData.special) snd->playClearSpecialGoal();
        else snd->playClearGoal();
    }
    // Stands when the ball is gone or its id was never recorded.
    int32_t points = 1;
    if (Ball* b = rData.ball ? rData.ball->GetComponent<Ball>() : nullptr)
        if (auto it = _levelBallDatas.find(b->ballId); it != _levelBallDatas.end()) points = it->second.score;
    if (engine::Text* t = plusScoreTxt.get()) {
        t->text = "+" + std::to_string(points);
        ShowAfresh(t->gameObject());
    }
    if (engine::Text* t = scoreTxt.get())
        if (auto* pulse = t->GetComponent<Transformer>()) pulse->ScaleImpulse(PULSE_SCALE, PULSE_SECONDS, 1);
    // Has to precede BallCompleted, which may end the game: GameEnd reads the score for the
    // experience and the rating threshold.
    AddScore(points);
    BallCompleted(rData, true);
    // Grows with the streak: 0.2 for the first goal in a row, 0.3 for the second, and capped at
    // 1.0 from the ninth on.
    if (SoundController* snd = SoundController::instance.get())
        snd->PlaySoundByName(WOW_CLIP, std::min(0.1f + 0.1f * static_cast<float>(comboGoals), 1.0f));
}

void Controller3Ptr::Fail(BallResultData rData) {
    if (ended_) return;
    comboGoals = 0;
    BallCompleted(rData, false);
}

void Controller3Ptr::BallCompleted(const BallResultData& rData, bool goal) {
    // Held at 0, because a negative count would cancel out a later throw and let the game end with
    // that ball still in the air.
    _numBallInAir = std::max(_numBallInAir - 1, 0);
    if (SiteInfo* info = Site()) info->ballComplete(rData, goal);
    EndIfShould(rData.ball.get());
}

void Controller3Ptr::AddScore(int32_t dScore) {
    engine::Log::Info("Controller3Ptr.AddScore {0}", dScore);
    score += dScore;
    GameController* g = gc();
    if (g) g->SetScore(score);
    if (engine::Text* t = scoreTxt.get()) t->text = std::to_string(score);
    if (g) record.OnScore(*g, score, bestScoreTxt.get());
    DataAchieve& achieve = DataAchieve::getInstance();
    // The first entry receives the running score, the second only the points just gained; swapping
    // them would count earlier points again.
    achieve.Post(AchieveType::THREE, score);
    achieve.Post(AchieveType::THREE_TOTAL, dScore);
}

void Controller3Ptr::HitNewRecord() {
    if (GameController* g = gc()) ScoreRecord::HitNewRecord(*g, bestScoreTxt.get());
}

// ---- the end -------------------------------------------------------------------------------------

bool Controller3Ptr::MarkEnded() {
    // Also refuses when there is no GameController, which is what lets GameEnd dereference gc()
    // right after this check.
    if (ended_ || !gc()) return false;
    ended_ = true;
    return true;
}

// Playing to the end passes 1 whatever the score; GameEndEarly passes 0.
void Controller3Ptr::GameOver() { GameEnd(1); }

void Controller3Ptr::GameEnd(int32_t star) {
    if (!MarkEnded()) return;
    engine::Log::Info("Controller3Ptr.GameEnd {0} score {1}", star, score);
    GameController& g = *gc();
    // The last argument is true from rateMinScore on, so with the default of 15 a score of exactly
    // 15 qualifies.
    ModeEnd::Finish(g, revivePanel.get(), star, score * 2, {}, g.Score() >= rateMinScore);
}

void Controller3Ptr::Reflect(engine::ClassBuilder<Controller3Ptr>& c) {
    using T = Controller3Ptr;
    // The strings are the names by which members are reached from outside, so they must stay as
    // they are when a member is renamed. lastRecord sits inside record and is therefore exposed
    // through a getter.
    c.base<engine::Component>()
        .field("startPanel", &T::startPanel)
        .field("revivePanel", &T::revivePanel)
        .field("siteInfoNode", &T::siteInfoNode)
        .field("doubleScoreNode", &T::doubleScoreNode)
        .field("scoreTxt", &T::scoreTxt)
        .field("bestScoreTxt", &T::bestScoreTxt)
        .field("plusScoreTxt", &T::plusScoreTxt)
        .field("timeCdBlock", &T::timeCdBlock)
        .field("spawnPeriod", &T::spawnPeriod)
        .field("rateMinScore", &T::rateMinScore)
        .field("shooter", &T::shooter)
        .field("score", &T::score)
        .field("comboGoals", &T::comboGoals)
        .property("lastRecord", +[](const T& t) { return t.record.lastRecord; })
        .field("ballThrown", &T::ballThrown)
        .field("currentTimeCd", &T::currentTimeCd)
        .field("ballTimer", &T::ballTimer)
        .field("_siteIdx", &T::_siteIdx)
        .field("_ballIdx", &T::_ballIdx)
        .field("_idxInSite", &T::_idxInSite)
        .field("_numBallInAir", &T::_numBallInAir)
        .method("ShowStartPanel", &T::ShowStartPanel)
        .method("HideStartPanel", &T::HideStartPanel)
        .method("toggleNoShowAgain", &T::toggleNoShowAgain)
        .method("ChooseStart", &T::ChooseStart)
        .method("GameEndEarly", &T::GameEndEarly)
        .method("NextBall", &T::NextBall)
        .method("SpawnBall", &T::SpawnBall)
        .method("TryNewSiteInfo", &T::TryNewSiteInfo)
        .method("UpdateTimeCd", &T::UpdateTimeCd)
        .method("AddScore", &T::AddScore)
        .method("HitNewRecord", &T::HitNewRecord)
        .method("GameOver", &T::GameOver)
        .method("GameEnd", &T::GameEnd);
}

}  // namespace swish
