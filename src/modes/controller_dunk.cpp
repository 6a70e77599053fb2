/*
 * Runs a day's series of dunks, from the choice of a type through scoring and replays to the final
 * reward. NextDunk prepares a dunk, OnChooseDunk stores its type and angle, StartDunk hands them
 * to the Dunker, and OnDunkFinish leads to Goal, Fail or the next replay. FinishDunk books the
 * score and starts ShowScore, which plays one replay per camera type until EndDunkRecap leads back
 * to NextDunk. The index, types, scores and revives of the day sit in day, and the stored row _id
 * is updated along the way so that Resume can pick the series up again.
 */
#include "src/modes/controller_dunk.h"

#include "src/common/delegate_noti.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/time_manager.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_achieve.h"
#include "src/data/data_levels.h"
#include "src/data/data_mini_game.h"
#include "src/data/data_player.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_game_parts.h"
#include "src/progression/booking_controller.h"
#include "src/progression/challenge_controller.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include <algorithm>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;
using DunkActionState = Dunker::DunkActionState;

namespace {
const Vector3 kFinishCamOffset{-2, 1.5f, -2};  // from the figure, after each dunk
// An absolute height, so the view does not tilt with a figure that is off the ground.
constexpr float kFinishCamLookY = 1.5f;

// Registering and unregistering build the handler from the same object and method, so both name
// the same one.
DelegateNoti ChooseHandler(ControllerDunk* self) { return DelegateNoti(self, &ControllerDunk::OnChooseDunk); }
}  // namespace

ControllerDunk::ControllerDunk() {
    // Set on construction, so others can find the controller before Awake has run.
    instance = this;
    engine::Log::Info("ControllerDunk constructor");
}

// Counts the leading stages below the highest open level and stops at the first that is not, so
// the list must be in ascending order. Stages 5, 10 and 20 with level 11 open give 2; with level
// 10 open they give 1, as an equal stage does not count. Without a configuration the result is 0.
int32_t ControllerDunk::NumUnlockedDunk() {
    const int32_t open = DataLevels::getInstance().getMaxOpenLevel(StageDayMode::DAY);
    int32_t count = 0;
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get()) {
        for (int32_t stage : cfg->dunkStages) {
            if (stage >= open) break;
            ++count;
        }
    }
    engine::Log::Info("ControllerDunk.NumUnlockedDunk {0}", count);
    return std::min(count, MAX_DUNK);
}

// A configuration still loading is treated as none, so callers have a single null case to handle.
const OrvoGameConfig* ControllerDunk::Config() const {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    return cfg && cfg->finishedLoad ? cfg : nullptr;
}

// ---- creation ------------------------------------------------------------------------------------

void ControllerDunk::Awake() {
    gc_ = GetComponent<GameController>();
    if (!gc_) gc_ = GameController::instance;
    day.reviveNum.fill(0);
    // Must come before Resume, which writes the stored total over the zero set here.
    ResetData();
    for (GameObject* p : {revivePanel.get(), completePanel.get(), prePanel.get(), unlockPanel.get(), scorePanel.get()})
        MiniGameRun::SetActive(p, false);
    shootDatas.clear();
    if (GameObject* d = GameObject::Find("Dunker")) dunker = d->GetComponent<Dunker>();
    if (gc_) player = gc_->player;
    numUnlockedDunk = NumUnlockedDunk();
    Resume();
    // No id means Resume found no row of today, so a new one is added. The report is tied to this
    // branch: entering the scene again on the same day does not send it twice.
    if (_id <= 0) {
        const int32_t code = gc_ ? gc_->levelCode : MINI_GAME_CODE;
        _id = DataMiniGame::getInstance().Add(code, 1);
        engine::Log::Info("ControllerDunk.Awake row {0} for {1}", _id, code);
        if (BookingController* b = BookingController::instance.get()) b->TryReportMini();
    }
    if (SoundController* snd = SoundController::instance.get()) snd->PlayMusic(snd->dunkMusic);
}

// Clears the controller's score and its label together and rereads the best score for this level
// code.
void ControllerDunk::ResetData() {
    if (!gc_) return;
    gc_->SetScore(0);
    MiniGameRun::SetText(totalScoreTxt.get(), "0");
    record.Reset(gc_->levelCode, bestScoreTxt.get());
}

// The day's row of this scene's own code: a contest played as 9913 never takes over the
// mini-game's row (nor the other way round), so each keeps its five dunks a day.
void ControllerDunk::Resume() {
    if (!gc_) return;
    const auto rows = DataMiniGame::getInstance().queryLatestItems(gc_->levelCode, 1);
    // Only the latest row is looked at. One from an earlier day is left alone, and Awake then adds
    // a new one.
    if (rows.empty() || !DunkDay::SameDay(TimeManager::getDateTime(), rows.front().startTime)) return;
    const DataMiniGameItem& row = rows.front();
    _id = row.id;
    // An unreadable note is only logged; the row's id and score are still taken over.
    if (!day.Resume(row.stage, row.note)) engine::Log::Warn("ControllerDunk.Resume row {0}: the note does not parse", _id);
    SetTotal(row.score);
    engine::Log::Info("ControllerDunk.Resume row {0} stage {1} score {2}", _id, row.stage, row.score);
}

void ControllerDunk::Start() {
    // The time scale is global, so a slowed value left from before would carry over into this
    // scene.
    engine::Time::SetTimeScale(1);
    // dunkIdx counts from 0, the label from 1.
    MiniGameRun::SetText(idxTxt.get(), std::to_string(day.dunkIdx + 1));
}

void ControllerDunk::OnEnable() { Subscribe(true); }

void ControllerDunk::OnDisable() {
    Subscribe(false);
    // Once unsubscribed, OnStartAim can no longer bring the music back, so it is done here.
    RestoreMusic();
}

void ControllerDunk::OnDestroy() {
    // Has no effect if OnDisable has already restored the volume.
    RestoreMusic();
    revive.ad.Detach(this);
    // A newer controller may have taken over the instance, and it must not be cleared by an older
    // one going away.
    if (instance.get() == this) instance = nullptr;
}

// The Dunker events are static and the notification center is shared, so every registration made
// on enabling is undone on disabling.
void ControllerDunk::Subscribe(bool on) {
    Hook(Dunker::OnAddBall, this, &ControllerDunk::OnAddBall, on);
    Hook(Dunker::_OnPreAim, this, &ControllerDunk::OnPrepareAim, on);
    Hook(Dunker::_OnStartAim, this, &ControllerDunk::OnStartAim, on);
    Hook(Dunker::_OnFailAim, this, &ControllerDunk::OnFailAim, on);
    Hook(Dunker::_OnDunkFinish, this, &ControllerDunk::OnDunkFinish, on);
    NotificationCenter& bus = NotificationCenter::getInstance();
    if (on) bus.Register(NotificationCenter::DUNK_CHOOSE, ChooseHandler(this));
    else bus.UnRegister(NotificationCenter::DUNK_CHOOSE, ChooseHandler(this));
}

// ---- start ---------------------------------------------------------------------------------------

void ControllerDunk::ShowStartPanel() {
    GameController* gc = gc_.get();
    if (!gc) return;
    GameObject* panel = startPanel.get();
    // A scene without a start panel starts play at once, as it does when the help is hidden.
    if (!panel || HelpKey::Hidden(HELP_TAG)) gc->StartPlay();
    else panel->SetActive(true);
}

// The argument is unused; the tag alone tells which setting is toggled.
void ControllerDunk::toggleNoShowAgain(bool) { HelpKey::Toggle(HELP_TAG); }

void ControllerDunk::ChooseStart() {
    engine::Log::Info("ControllerDunk.ChooseStart");
    if (GameObject* p = startPanel.get(); p && p->activeSelf()) p->SetActive(false);
    if (ChallengeController* c = ChallengeController::instance.get())
        c->Post(ChallengeType::MINI, gc_ ? gc_->levelCode : MINI_GAME_CODE, 1);
    // Steps on from the index that Resume may have restored: with dunkIdx 1 from earlier today,
    // this opens the third dunk.
    NextDunk(1);
}

// ---- choosing and starting a dunk ----------------------------------------------------------------

void ControllerDunk::OnChooseDunk(const GenericDictionary& param) {
    const int32_t id = param.GetValueInt("id", 0);
    const int32_t effect = param.GetValueInt("effect", 0);
    const OrvoGameConfig* cfg = Config();
    const DunkConfig* dunk = cfg ? cfg->getDunkCfg(id) : nullptr;
    if (cfg && DunkDay::isLocked(*cfg, id)) {
        if (UIController* ui = UIController::instance.get())
            ui->ShowMsgDialog("Finish Mission " + std::to_string(dunk->missionLimit) + " to Unlock", 0);
        return;
    }
    // A choice without effect leaves the current type and angle as they were. The locked message
    // above is shown regardless of effect.
    if (effect < 1) return;
    if (!dunk) {
        engine::Log::Warn("ControllerDunk.OnChooseDunk {0}: no such dunk in the configuration", id);
        return;
    }
    _dunkId = id;
    // The angle is drawn once per choice and kept, so a revived dunk is repeated from the same
    // angle.
    _dunkAngle = dunk->randomAngle();
    engine::Log::Info("ControllerDunk.OnChooseDunk {0} angle {1}", id, _dunkAngle);
}

// Preselects a type by sending the same notification as a choice by hand, so OnChooseDunk and
// other listeners all learn of it. It relies on Subscribe having registered the handler.
void ControllerDunk::ChooseFirst() {
    const OrvoGameConfig* cfg = Config();
    const int32_t first = cfg ? day.FirstChoice(*cfg) : 0;
    if (first <= 0) {
        engine::Log::Warn("ControllerDunk.NextDunk no dunk type left to choose");
        return;
    }
    GenericDictionary bag;
    bag.Add("id", first);
    // Needed for the choice to count: OnChooseDunk ignores an effect below 1.
    bag.Add("effect", 1);
    NotificationCenter::getInstance().Notify(NotificationCenter::DUNK_CHOOSE, bag);
}

// With 0 the current dunk is repeated at once; another value moves on by exactly one, whatever its
// size.
void ControllerDunk::NextDunk(int32_t addIdx) {
    engine::Time::SetTimeScale(1);
    // Each dunk gets its full round of replays. Types left in this list would be skipped by
    // ShowScore.
    recapTypes.clear();
    // While this is set, ShowScore stops after its wait and finished replays are ignored, so it
    // must be cleared before the next dunk.
    endingRecap_ = false;
    if (Dunker* d = dunker.get()) d->ResetDunk();
    if (addIdx == 0) {
        StartDunk();
        return;
    }
    const int32_t next = day.dunkIdx + 1;
    engine::Log::Info("ControllerDunk.NextDunk {0} of {1} open", next + 1, numUnlockedDunk);
    // The index is not advanced here. With 3 types unlocked, a next index of 3 shows the unlock
    // panel and dunkIdx stays at 2, so a later call tries the same step again.
    if (next >= numUnlockedDunk && next < MAX_DUNK) {
        MiniGameRun::SetActive(unlockPanel.get(), true);
        MiniGameRun::SetActive(prePanel.get(), false);
        return;
    }
    // Reached only when the whole series is played, since the test above took the smaller indices.
    // dunkIdx stays on the last dunk, which GameEnd still reads.
    if (next >= numUnlockedDunk) {
        GameEnd();
        return;
    }
    day.dunkIdx = next;
    MiniGameRun::SetText(idxTxt.get(), std::to_string(next + 1));
    MiniGameRun::SetActive(prePanel.get(), true);
    ChooseFirst();
}

void ControllerDunk::StartDunk() {
    const OrvoGameConfig* cfg = Config();
    Dunker* d = dunker.get();
    // The index range is tested first because later steps use it on fixed arrays. A revived dunk
    // can pass CanStart because its type is recorded as used only in FinishDunk.
    if (!d || !cfg || day.dunkIdx < 0 || day.dunkIdx >= MAX_DUNK || !day.CanStart(*cfg, _dunkId)) {
        engine::Log::Warn("ControllerDunk.StartDunk refused: dunk {0} type {1} is not a configured, open type unused today",
                          day.dunkIdx + 1, _dunkId);
        return;
    }
    engine::Log::Info("ControllerDunk.StartDunk {0} type {1} angle {2}", day.dunkIdx + 1, _dunkId, _dunkAngle);
    // EndDunkRecapAfter froze the figure at speed 0; without this it would stand still through the
    // dunk.
    if (BasketballPlayer* p = player.get()) p->SetAnimatorSpeed(1);
    // The ball is asked for, at the chosen angle, before the run begins.
    d->spawnBall(_dunkAngle);
    MiniGameRun::SetActive(prePanel.get(), false);
    d->StartDunk(_dunkId);
}

// ---- during a dunk -------------------------------------------------------------------------------

void ControllerDunk::OnAddBall(int64_t, GameObject*) {
    // The event's arguments do not matter; any new ball puts the figure into its idle pose with
    // the ball.
    if (BasketballPlayer* p = player.get()) p->PushState(BPlayerState::IdleWithBall_1);
}

// The music source alone is lowered: the player's stored music setting stays as it was.
void ControllerDunk::OnPrepareAim(float) {
    SoundController* snd = SoundController::instance.get();
    if (!snd || !snd->bgAudioSource) return;
    // The volume to return to is read only when the music is not already lowered. A repeated event
    // computes from the same bgVolume, so the music does not get quieter each time.
    if (!musicDucked_) bgVolume = snd->getBgVolume();
    snd->bgAudioSource->SetVolume(bgVolume * MUSIC_DUCK);
    musicDucked_ = true;
}

void ControllerDunk::OnStartAim(Vector3) {
    // Written before the dunk is decided: the row gets its number, while the total is still the
    // one from before it.
    if (gc_) DataMiniGame::getInstance().Update(_id, day.dunkIdx + 1, gc_->Score(), std::nullopt, std::nullopt, 1);
    RestoreMusic();
}

void ControllerDunk::RestoreMusic() {
    // The flag makes repeated calls harmless, since several paths lead here. A volume that was
    // never lowered is not touched.
    if (!musicDucked_) return;
    musicDucked_ = false;
    SoundController* snd = SoundController::instance.get();
    if (snd && snd->bgAudioSource) snd->bgAudioSource->SetVolume(bgVolume);
}

void ControllerDunk::OnDunkFinish() {
    Dunker* d = dunker.get();
    if (!d) return;
    if (BasketballPlayer* p = player.get()) {
        if (engine::Camera* cam = engine::Camera::main()) {
            const Vector3 at = p->transform()->position();
            cam->transform()->SetPosition(at + kFinishCamOffset);
            cam->transform()->LookAt(Vector3(at.x, kFinishCamLookY, at.z));
        }
    }
    // Recorded before the branches below, so replays and failed dunks add an entry too. GameEnd
    // turns the list into the row's replay text.
    ShootData shot;
    shot.angle = d->transform()->eulerAngles().z;
    shootDatas.push_back(shot);
    // A replay must not be scored again, so its end only moves on to the next camera type, or does
    // nothing once the replays are being ended.
    if (d->IsRecap()) {
        if (!endingRecap_) showScore_ = StartRoutine(ShowScore());
    } else if (d->IsGoal()) {
        Goal();
    } else {
        Fail();
        if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("ohno", 1);
    }
}

// ---- the result of a dunk ------------------------------------------------------------------------

void ControllerDunk::Goal() {
    DataAchieve::getInstance().Post(AchieveType::DUNK_NUM, 1);
    if (SoundController* snd = SoundController::instance.get()) snd->playGoal();
    FinishDunk(true);
}

// A failed dunk is not booked yet while revives remain: the panel leads either to DoRevive, which
// repeats it, or to PressGiveupButton, which scores it as failed.
void ControllerDunk::Fail() {
    const int32_t idx = std::clamp(day.dunkIdx, 0, MAX_DUNK - 1);
    // Revives are counted per dunk, so those used on one dunk do not reduce the next one's.
    if (day.reviveNum[idx] >= MAX_REVIVE || !gc_) {
        FinishDunk(false);
        return;
    }
    engine::Log::Info("ControllerDunk.Fail dunk {0}: revive offered", idx + 1);
    // The panel is told how many are left: after one revive of this dunk, MAX_REVIVE minus 1.
    gc_->ShowRevivePanel(revivePanel.get(), std::vector<GameObject*>{opNode.get()}, MAX_REVIVE - day.reviveNum[idx]);
    if (Dunker* d = dunker.get()) d->HideAimMeter();
}

// The only place where a new dunk's score joins the total. It must run once per dunk, after a
// goal, a refused revive or a used-up allowance.
void ControllerDunk::FinishDunk(bool goal) {
    if (!gc_ || day.dunkIdx < 0 || day.dunkIdx >= MAX_DUNK) return;
    const OrvoGameConfig* cfg = Config();
    const DunkConfig* dunk = cfg ? cfg->getDunkCfg(_dunkId) : nullptr;
    Dunker* d = dunker.get();
    // A lasting empty list, so that the expression below has something to refer to when there is
    // no dunker.
    static const std::vector<float> kNoAim;
    const int32_t score = DunkDay::Score(goal, dunk ? dunk->difficulty : 0, d ? d->AimErrors() : kNoAim);
    engine::Log::Info("ControllerDunk.FinishDunk {0} type {1} goal={2} score {3}", day.dunkIdx + 1, _dunkId, goal, score);
    MiniGameRun::SetText(dunkScoreText.get(), std::to_string(score));
    // Type and score go into day first, because Note below is built from it. Likewise SetTotal
    // comes before OnScore and Update, which read the new total: 120 and a dunk of 45 store 165.
    day.dunkIds[day.dunkIdx] = _dunkId;
    day.scores[day.dunkIdx] = score;
    SetTotal(gc_->Score() + score);
    record.OnScore(*gc_, gc_->Score(), bestScoreTxt.get());
    DataMiniGame::getInstance().Update(_id, day.dunkIdx + 1, gc_->Score(), day.Note(), std::nullopt, 2);
    showScore_ = StartRoutine(ShowScore());
}

// Keeps the controller's score and the label in step, for resumed totals as well as new ones.
void ControllerDunk::SetTotal(int32_t total) {
    if (gc_) gc_->SetScore(total);
    MiniGameRun::SetText(totalScoreTxt.get(), std::to_string(total));
}

void ControllerDunk::HitNewRecord() {
    if (gc_) ScoreRecord::HitNewRecord(*gc_, bestScoreTxt.get());
}

// ---- score and replays ---------------------------------------------------------------------------

engine::Routine ControllerDunk::ShowScore() {
    Dunker* d = dunker.get();
    if (!d || d->ActionState() != DunkActionState::FINISH) co_return;
    // The first pass after the real dunk shows the score panel for SCORE_SECONDS; passes after a
    // replay only wait for a short gap.
    if (d->State() == Dunker::DunkState::INIT || d->State() == Dunker::DunkState::DUNK) {
        MiniGameRun::SetActive(scorePanel.get(), true);
        co_await engine::WaitSeconds(SCORE_SECONDS);
        MiniGameRun::SetActive(scorePanel.get(), false);
    } else {
        co_await engine::WaitSeconds(RECAP_GAP_SECONDS);
    }
    // Read again because the dunker may have gone during the wait, and a skip may have begun
    // meanwhile.
    d = dunker.get();
    if (!d || endingRecap_) co_return;
    // Starts at most one replay per run of this routine. With two camera types, the first run
    // plays one and its end calls OnDunkFinish, which starts the second run for the other. The
    // third finds none left and ends the replays.
    for (AdaptiveCamera::CamType cam : recapCamTypes) {
        if (std::find(recapTypes.begin(), recapTypes.end(), cam) != recapTypes.end()) continue;
        recapTypes.push_back(cam);
        MiniGameRun::SetActive(skipRecapPanel.get(), true);
        engine::Log::Info("ControllerDunk.ShowScore replay {0}", static_cast<int32_t>(cam));
        d->Recap(cam);
        // Calls the Dunker directly. The controller's own StartDunk would refuse, as FinishDunk
        // has already marked this type as used.
        d->StartDunk(_dunkId);
        co_return;
    }
    showScore_ = {};  // this routine: not to be stopped from inside itself
    EndDunkRecap(0);
}

void ControllerDunk::SkipRecap() {
    // A second press would start another EndDunkRecapAfter, and its extra NextDunk(1) would pass
    // over a dunk.
    if (endingRecap_) return;
    engine::Log::Info("ControllerDunk.SkipRecap");
    EndDunkRecap(SKIP_SECONDS);
}

// A skip stops the pending replay and keeps a replay still running from starting another.
void ControllerDunk::EndDunkRecap(float waitTime) {
    // Set before the wait begins, so that a replay finishing meanwhile does not start ShowScore
    // again.
    endingRecap_ = true;
    if (showScore_) StopRoutine(showScore_);
    showScore_ = {};
    MiniGameRun::SetActive(skipRecapPanel.get(), false);
    StartRoutine(EndDunkRecapAfter(waitTime));
}

// Closes the replays in two steps: motion and ball are settled at once, while the replay mode is
// left only after the wait. Until then OnDunkFinish still sees a replay and cannot score it as a
// new dunk.
engine::Routine ControllerDunk::EndDunkRecapAfter(float waitTime) {
    engine::Time::SetTimeScale(1);
    if (Dunker* d = dunker.get()) d->EndSlowMotion();
    // A ball still active from the replay is put to an end here, before the next dunk asks for its
    // own.
    if (GameController* gc = gc_.get())
        if (GameObject* b = gc->getCurrentBall(); b && b->activeInHierarchy())
            if (Ball* ball = b->GetComponent<Ball>()) ball->SetFailed(nullptr);
    // Counted in real time, so the pause keeps its length whatever the time scale.
    co_await engine::WaitRealSeconds(waitTime);
    if (Dunker* d = dunker.get()) d->EndRecap();
    if (BasketballPlayer* p = player.get()) p->SetAnimatorSpeed(0);  // still until the next StartDunk
    NextDunk(1);
}

// ---- revives -------------------------------------------------------------------------------------

void ControllerDunk::PressReviveButtonGem() {
    if (gc_) revive.PressGem(*gc_, [this] { DoRevive(); });
}

void ControllerDunk::PressReviveButton() {
    // The callback holds this object, which is why OnDestroy detaches the ad from it.
    if (gc_) revive.PressAd(this, *gc_, revivePanel.get(), [this] { DoRevive(); });
}

// Play controls come back before the dunk is booked as failed, and the series then goes on through
// ShowScore.
void ControllerDunk::PressGiveupButton() {
    MiniGameRun::SetActive(revivePanel.get(), false);
    MiniGameRun::SetActive(opNode.get(), true);
    FinishDunk(false);
}

void ControllerDunk::DoRevive() {
    if (!gc_ || day.dunkIdx < 0 || day.dunkIdx >= MAX_DUNK) return;
    engine::Log::Info("ControllerDunk.DoRevive dunk {0}", day.dunkIdx + 1);
    // Counted on the current dunk before it restarts, so another failure offers one revive fewer.
    day.reviveNum[day.dunkIdx] += 1;
    ReviveOffer::Revive(*gc_, revivePanel.get(), opNode.get());
    // Repeats the dunk with the same index, type and angle, and without the choice panel.
    NextDunk(0);
}

// ---- the end of the day's run --------------------------------------------------------------------

void ControllerDunk::GameEnd() {
    // The flag keeps the gems, the play stamp and the completion to one time per scene.
    if (ended_ || !gc_) return;
    ended_ = true;
    engine::Log::Info("ControllerDunk.GameEnd total {0}", gc_->Score());
    // A contest run under another code does not use up the mini-game's play time.
    if (gc_->levelCode == MINI_GAME_CODE) MiniGameRun::StampPlayTime(MINI_GAME_CODE);
    DataPlayer::getInstance().AddGem(_numGem, static_cast<int32_t>(BookingEventType::MINI_DUNK), "", true);
    MiniGameRun::SetActive(completePanel.get(), true);
    // The replay text is stored only here, with the complete list of shots, and before Complete
    // closes the run.
    DataMiniGame::getInstance().Update(_id, day.dunkIdx + 1, gc_->Score(), std::nullopt,
                                       MiniGameRun::ReplayText(shootDatas), 2);
    gc_->Complete(1);
    MiniGameRun::OfferRate();
}

void ControllerDunk::Reflect(engine::ClassBuilder<ControllerDunk>& c) {
    using F = ControllerDunk;
    // Copies a fixed array into a vector for the property getters. They capture this helper by
    // value, so it remains usable after Reflect returns.
    auto array = [](const std::array<int32_t, MAX_DUNK>& a) { return std::vector<int32_t>(a.begin(), a.end()); };
    c.base<engine::Component>()
        .field("startPanel", &F::startPanel)
        .field("prePanel", &F::prePanel)
        .field("scorePanel", &F::scorePanel)
        .field("unlockPanel", &F::unlockPanel)
        .field("skipRecapPanel", &F::skipRecapPanel)
        .field("revivePanel", &F::revivePanel)
        .field("completePanel", &F::completePanel)
        .field("opNode", &F::opNode)
        .field("dunkScoreText", &F::dunkScoreText)
        .field("totalScoreTxt", &F::totalScoreTxt)
        .field("bestScoreTxt", &F::bestScoreTxt)
        .field("idxTxt", &F::idxTxt)
        .field("textWinGem", &F::textWinGem)
        .property("dunkIdx", +[](const F& f) { return f.day.dunkIdx; })
        .property("dunkIds", [array](const F& f) { return array(f.day.dunkIds); })
        .property("scores", [array](const F& f) { return array(f.day.scores); })
        .property("reviveNum", [array](const F& f) { return array(f.day.reviveNum); })
        .field("_dunkId", &F::_dunkId)
        .field("_dunkAngle", &F::_dunkAngle)
        .field("numUnlockedDunk", &F::numUnlockedDunk)
        .field("_id", &F::_id)
        .field("_numGem", &F::_numGem)
        .property("lastRecord", +[](const F& f) { return f.record.lastRecord; })
        .field("bgVolume", &F::bgVolume)
        .field("dunker", &F::dunker)
        .field("player", &F::player)
        .property("isRewardedAdFinished", +[](const F& f) { return f.revive.ad.isRewardedAdFinished; })
        .property("DunkIdx", &F::DunkIdx)
        .method("CurrentDunkId", &F::CurrentDunkId)
        .method("usedDunk", &F::usedDunk)
        .method("getDunkScore", &F::getDunkScore)
        .method("ShowStartPanel", &F::ShowStartPanel)
        .method("toggleNoShowAgain", &F::toggleNoShowAgain)
        .method("ChooseStart", &F::ChooseStart)
        .method("StartDunk", &F::StartDunk)
        .method("SkipRecap", &F::SkipRecap)
        .method("PressReviveButtonGem", &F::PressReviveButtonGem)
        .method("PressReviveButton", &F::PressReviveButton)
        .method("PressGiveupButton", &F::PressGiveupButton)
        .method("DoRevive", &F::DoRevive)
        .method("HitNewRecord", &F::HitNewRecord)
        .method("ResetData", &F::ResetData)
        .method("NextDunk", &F::NextDunk)
        .method("FinishDunk", &F::FinishDunk)
        .method("EndDunkRecap", &F::EndDunkRecap)
        .method("GameEnd", &F::GameEnd)
        .staticMethod("NumUnlockedDunk", &F::NumUnlockedDunk)
        .staticField("instance", &F::instance);
}

}  // namespace swish
