// LevelController: the rules of every judged ball (goal, clean goal, miss, collectables), the
// target and the limits, the bonus phase of collect levels, the end test and what a success
// pays. The round is decided once: Success and FailLast mark it, and every handler here (and the
// ball flow) does nothing afterwards.
#include "src/levels/level_controller.h"

#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_booking.h"
#include "src/data/data_challenge.h"
#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/data/sqlite_db.h"
#include "src/data/store_util.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_pole.h"
#include "src/game/dunker.h"
#include "src/game/shooter.h"
#include "src/levels/level_hud.h"
#include "src/levels/panel_level_complete.h"
#include "src/main/transformer.h"
#include "src/modes/game_controller.h"
#include "src/modes/site_info.h"
#include "src/progression/challenge_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <functional>
#include <cmath>
#include <string>

namespace swish {

using engine::GameObject;
using State = GameController::State;

namespace {

constexpr float BONUS_SOUND_DELAY = 0.4f;  // real seconds

// Null for a null object as well as for one without a Ball, so callers test a single result.
Ball* BallOf(GameObject* obj) { return obj ? obj->GetComponent<Ball>() : nullptr; }

bool Recapping(const engine::Ref<Dunker>& d) { return d && d->IsRecap(); }

}  // namespace

// ---- goal and miss -----------------------------------------------------------------------------

void LevelController::Goal(BallResultData r) {
    // Goals scored while the dunker is in its recap must not touch the score, the counters or the
    // collectables.
    if (!Judging() || Recapping(dunker)) return;
    engine::Log::Info("LevelController.Goal");
    _lastBallGoal = true;
    ++_goalNum;
    const LevelDataBall data = LayoutBallOf(r.ball.get());
    // The ball's id and the collectables are counted before AdvanceRoundState, because isPass
    // reads _targetProgress: the goal that completes the target must already be in it.
    CountCollect(data.ballId);
    ForEachCollectable([&](CollectItem& item) { ItemCollected(item, r.ball.get()); });
    if (r.clear) GiveBallBack();
    if (engine::Text* plus = plusScoreTxt.get()) {
        plus->text = "+" + std::to_string(data.score);
        ShowAfresh(plus->gameObject());
    }
    _baseScore += data.score;
    // By now _baseScore holds the ball's score and what ItemCollected added, so the text changes
    // once for the whole goal.
    UpdateScoreText();
    // Adds the running combo, so long streaks grow faster than their length: combo values of 1, 2
    // and 3 add up to 6, which Success turns into a bonus of 2.
    if (GameController* gc = gc_.get()) comboScore += gc->comboGoals;
    AdvanceRoundState();
    GameController* gc = gc_.get();
    // Once the level-wide collectables are all taken, a new set is laid out from the level's data.
    if (gc && !_levelData.collects.empty() && gc->isCollectsCompleted(true)) gc->CreateGlobalCollectObjs(_levelData.collects);
    if (auto* info = siteInfoNode ? siteInfoNode->GetComponent<SiteInfo>() : nullptr) info->ballComplete(r, true);
    // Takes this ball out of _numBallInAir. It has to run before EndIfShould, which decides
    // nothing while that count is above 0.
    BallComplete(r);
    if (isDunk()) return;
    // The end test runs first. The next ball comes only if the round goes on and the level waits
    // for a result before handing one out.
    if (!EndIfShould(r.ball.get()) && needResultToNextBall()) NextBall(true);
}

LevelDataBall LevelController::LayoutBallOf(GameObject* ballObj) const {
    // An object without a Ball, or an id that the layout does not hold, yields a default
    // LevelDataBall instead of an error.
    const Ball* ball = BallOf(ballObj);
    auto it = ball ? _levelBallDatas.find(ball->ballId) : _levelBallDatas.end();
    return it != _levelBallDatas.end() ? it->second : LevelDataBall{};
}

// One more of a collect target's id, shown on its cell; nothing for an id outside the target.
void LevelController::CountCollect(int32_t collectId) {
    auto it = _targetProgress.find(collectId);
    if (it == _targetProgress.end()) return;
    ++it->second;
    if (auto* strip = targetsBlock ? targetsBlock->GetComponent<LevelTargetsProgress>() : nullptr)
        strip->SetProgress(it->first, it->second);
}

// The ball's private collectables, then the level-wide ones (over copies of the lists).
void LevelController::ForEachCollectable(const std::function<void(CollectItem&)>& fn) {
    GameController* gc = gc_.get();
    if (!gc) return;
    for (auto list : {gc->collectObjs, gc->globalCollectObjs})
        for (auto& o : list)
            if (auto* item = o ? o->GetComponent<CollectItem>() : nullptr) fn(*item);
}

// A clean goal: one ball back, the count's icon pulses and a ball flies to it.
void LevelController::GiveBallBack() {
    // _clearNum is kept apart from the ball count, since Success pays it out as the clear bonus.
    ++_clearNum;
    ++_currentBallsCount;
    UpdateBallsCount();
    auto* block = ballCountBlock ? ballCountBlock->GetComponent<BallsCountBlock>() : nullptr;
    GameObject* icon = block ? block->ballIcon.get() : nullptr;
    if (!icon) return;
    if (auto* pulse = icon->GetComponent<Transformer>()) pulse->ScaleImpulse(engine::Vector3(1.3f, 1.3f, 1), 0.4f, 2);
    if (GameController* gc = gc_.get())
        gc->addBallAnimate(icon->transform()->position(), gc->overlayPanel ? gc->overlayPanel->transform() : nullptr);
}

// After a goal: the pass, the score bar, the bonus phase of a collect target and its ball cost.
void LevelController::AdvanceRoundState() {
    // The state only moves forward here. Since the PASS test below follows in the same call, a
    // collect level goes from PRE or INIT through PASS to BONUS on the very goal that completes
    // its target.
    if ((_levelState == LevelState::PRE || _levelState == LevelState::INIT) && isPass()) _levelState = LevelState::PASS;
    const int32_t targetNum = _levelCfg.target.targetNum;
    // The test keeps a level without a target number from dividing by zero. A score of 15 against
    // a target of 60 fills a quarter of the bar.
    if (targetNum > 0) SetFill(scoreTargetProgress.get(), static_cast<float>(_baseScore) / static_cast<float>(targetNum));
    if (scoreTargetComplete) scoreTargetComplete->SetActive(_baseScore >= targetNum);
    if (_levelState == LevelState::PASS && _levelCfg.target.isCollect()) {
        _levelState = LevelState::BONUS;
        if (LevelBonusHint* hint = bonusHint.get()) hint->Show();
        StartRoutine(PlaySoundAfter("bonusTime", BONUS_SOUND_DELAY));
    }
    // In the bonus phase goals cost a ball too, starting with the goal that opened it, so the
    // phase comes to an end. With 4 balls left a plain goal leaves 3; a clean goal was given one
    // back first, so the count goes 4, 5, 4.
    if (_levelCfg.isLimitMiss() && _levelState == LevelState::BONUS) {
        --_currentBallsCount;
        UpdateBallsCount();
    }
}

void LevelController::Miss(BallResultData r) {
    if (!Judging() || Recapping(dunker)) return;
    engine::Log::Info("LevelController.Miss");
    // Kept beyond this call: DoRevive hands it to NextBall when play resumes after a revive.
    _lastBallGoal = false;
    // A miss wipes the whole sum and not just the current streak, so the combo bonus is earned
    // only by goals after the last miss.
    comboScore = 0;
    // The count must fall before BallComplete and EndIfShould, as both ask RunOutOfBalls whether
    // any balls are left.
    if (_levelCfg.isLimitMiss()) {
        --_currentBallsCount;
        UpdateBallsCount();
    }
    BallComplete(r);
    if (auto* block = ballCountBlock ? ballCountBlock->GetComponent<BallsCountBlock>() : nullptr) block->RunSubBallAnim();
    if (auto* info = siteInfoNode ? siteInfoNode->GetComponent<SiteInfo>() : nullptr) info->ballComplete(r, false);
    ForEachCollectable([&](CollectItem& item) { ItemCollectReset(item, r.ball.get()); });
    // Unlike Goal, a miss runs the end test in dunk play too; only the call for the next ball is
    // left out there.
    if (!EndIfShould(r.ball.get()) && !isDunk() && needResultToNextBall()) NextBall(false);
}

void LevelController::ItemCollected(CollectItem& item, GameObject* ball) {
    // Only collectables that this ball touched, and that are not yet taken, react to its goal.
    if (item.isCollected() || !item.isInHitBalls(ball)) return;
    // An id of the target counts towards it and the item is sent to its cell in the strip. Other
    // items skip this block and only add their score below.
    if (_targetProgress.count(item.collectId)) {
        CountCollect(item.collectId);
        auto* strip = targetsBlock ? targetsBlock->GetComponent<LevelTargetsProgress>() : nullptr;
        item.Collect(strip ? strip->GetItemPosition(item.collectId) : engine::Vector3());
    }
    _baseScore += item.score;  // a collectable outside the target pays for every scoring ball
}

void LevelController::ItemCollectReset(CollectItem& item, GameObject* ball) {
    if (!item.isCollected() && item.isInHitBalls(ball)) item.CollectFail(ball);
}

void LevelController::BallComplete(const BallResultData& r) {
    if (Recapping(dunker)) return;
    engine::Log::Info("LevelController.BallComplete");
    // Held at 0, so a result that arrives with no ball counted in the air cannot make the number
    // negative and upset later end tests.
    _numBallInAir = std::max(_numBallInAir - 1, 0);
    const Ball* ball = BallOf(r.ball.get());
    const int32_t n = NumSites();
    if (!ball || n == 0) return;
    // Site numbers run on past the layout's list and wrap round it. The second modulo is for
    // negative numbers, whose remainder is negative in C++: with 4 sites, 5 gives 1 and -1 gives
    // 3.
    const LevelDataPos& site = _levelData.positions[static_cast<std::size_t>(((ball->siteIdx % n) + n) % n)];
    LevelLimitType type = LevelLimitType::NONE;
    // After the last ball of a site the next site is tried, unless a limit has been reached. In a
    // site of 3 balls that is the ball with idxInSite 2.
    if (ball->idxInSite + 1 >= static_cast<int32_t>(site.balls.size()) && !RunOutOfBalls(ball, type)) TryNewSiteInfo();
}

void LevelController::UpdateScoreText() {
    if (scoreTxt) scoreTxt->text = std::to_string(_baseScore);
    if (GameController* gc = gc_.get()) gc->_score = _baseScore;
    if (scoreTxt && !_levelCfg.target.isCollect() && _levelCfg.target.targetId == LevelConfig::LEVEL_TARGET_SCORE)
        PulseNumber(scoreTxt->transform(), [] { engine::Log::Info("scoreTxt Sequence Done"); });
}

// ---- target, limits and the end test ------------------------------------------------------------

bool LevelController::isPass() const {
    const LevelTargetConfig& t = _levelCfg.target;
    if (t.isCollect()) {
        // Every id of the target must have reached its number; an id without an entry in
        // _targetProgress counts as not reached.
        for (const auto& [id, need] : *t.collects) {
            auto it = _targetProgress.find(id);
            if (it == _targetProgress.end() || it->second < need) return false;
        }
        return true;
    }
    if (t.targetId == LevelConfig::LEVEL_TARGET_SCORE) return _baseScore >= t.targetNum;
    if (t.targetId == LevelConfig::LEVEL_TARGET_GOAL) return _goalNum >= t.targetNum;
    // A target of another kind is never passed, so such a round can only end through a limit and
    // as a failure.
    return false;
}

bool LevelController::RunOutOfBalls(const Ball* ball, LevelLimitType& type) const {
    type = LevelLimitType::NONE;
    // Tested before the site limit, so when both are reached the reported type is MISS.
    if (_levelCfg.isLimitMiss() && _currentBallsCount <= 0) {
        type = LevelLimitType::MISS;
        return true;
    }
    if (_levelCfg.isLimitSite()) {
        // Without a ball (the countdown ran out between balls) the controller's site stands in.
        const int32_t n = NumSites();
        const int32_t siteNumber = ball ? ball->siteIdx : SiteNumber();
        const int32_t idx = ball ? ball->idxInSite : _idxInSite;
        // The layout is looked up with the wrapped number, but the limit below uses the unwrapped
        // one. With 4 sites and a limit of 6, site 5 plays layout 1 and its last ball ends the
        // round, as 5 + 1 >= 6; after one revive the limit is 7 and play goes on.
        const LevelDataPos* site = n > 0 ? &_levelData.positions[static_cast<std::size_t>(((siteNumber % n) + n) % n)] : nullptr;
        // With no site layout at all, the ball counts as the last of its site, so the limit can
        // still end the round.
        const bool lastOfSite = !site || idx + 1 >= static_cast<int32_t>(site->balls.size());
        const GameController* gc = gc_.get();
        if (lastOfSite && siteNumber + 1 >= _levelCfg.getLimitSite() + (gc ? gc->reviveNum : 0)) {
            type = LevelLimitType::SITE;
            return true;
        }
    }
    return false;
}

bool LevelController::EndIfShould(GameObject* ballObj) {
    GameController* gc = gc_.get();
    // While the revive panel is up the state is Revive, so results that come in then cannot end
    // the round a second time.
    if (!Judging() || (gc && gc->gameState != State::InGame)) return false;
    // A ball still in the air may score and turn a failure into a success, so the decision waits
    // for the last one to be judged.
    if (_numBallInAir > 0) {
        engine::Log::Info("LevelController.EndIfShould _numBallInAir={0}", _numBallInAir);
        return false;
    }
    if (isDunk() && Recapping(dunker)) return false;
    const bool timeUp = _levelCfg.isLimitTime() && _currentTimeCd <= 0;
    // Time up ends every timed level, goal-to-proceed ones too (their countdown would otherwise
    // take the ball back every frame, for ever).
    bool over = timeUp || (_levelCfg.isGoalToProceed && isPass());
    // Time comes before the other limits and is the type reported even when the balls have run out
    // as well. A goal-to-proceed level that has met its target ends without a new limit type.
    if (timeUp) endLimitType = LevelLimitType::TIME;
    else if (!over) {
        LevelLimitType type = LevelLimitType::NONE;
        over = RunOutOfBalls(BallOf(ballObj), type);
        endLimitType = type;
    }
    if (!over) return false;
    // Reaching a limit is not a failure in itself: what counts is whether the target has been met
    // by then. The result is true either way, even if Fail only opens the revive panel, so callers
    // hand out no further ball.
    if (isPass()) Success();
    else Fail();
    return true;
}

// ---- success -------------------------------------------------------------------------------------

void LevelController::Success() {
    // Set before anything is paid, so a second call cannot book the rewards again.
    if (_decided) return;
    _decided = true;
    engine::Log::Info("LevelController.Success");
    GameController* gc = gc_.get();
    // One star for the pass and one for each bonus target achieved: two achieved targets give
    // three stars.
    _star = 1;
    for (const LevelTargetConfig& bonus : _levelCfg.bonusTargets)
        if (bonus.isAchieved()) ++_star;
    // Must be read before BookSuccess writes the pass; afterwards the level would count as passed
    // and the first-time rewards would be lost.
    _firstPass = !DataLevels::getInstance().hasPassedLevel(_level, StageDayMode::DAY);
    // Three stars give 300 experience on the first pass and 30 on a repeat.
    if (gc) gc->expAdd = _star * (_firstPass ? 100 : 10);
    _gemReward = _firstPass ? 5 : 1;
    // Thirds are rounded up: a combo score of 7 gives 3, and a score of 1 still gives 1.
    _comboBonus = static_cast<int32_t>(std::ceil(static_cast<float>(comboScore) / 3.f));
    _timeBonus = 0;
    _clearBonus = _clearNum;
    // With 2 clean goals, a combo bonus of 3 and a base score of 40 the total is 45.
    _totalScore = _clearBonus + _comboBonus + _baseScore;
    // Drawn before BookSuccess, which stores exactly these items. Only a first pass of a level
    // whose code is a multiple of GIFT_CYCLE draws any.
    giftItems = _firstPass && _level % PanelLevelComplete::GIFT_CYCLE == 0 ? DrawGiftItems() : std::vector<int32_t>{};
    // Booked before the win hint and the delayed panel, so the rewards do not depend on the player
    // waiting for them.
    BookSuccess();
    if (ChallengeController* challenges = ChallengeController::instance.get()) challenges->Post(ChallengeType::LEVEL, _level, 1);
    GameEnd(true);
    if (LevelWinHint* hint = winHint.get()) hint->Show();
    if (SoundController* snd = SoundController::instance.get()) snd->PlaySoundByName("cheerup", 1);
    StartRoutine(ShowCompleteAfter(COMPLETE_DELAY));
    if (Shooter* s = shooter.get()) s->SetAimMeterActive(false);
    if (Dunker* d = dunker.get()) d->HideAimMeter();
    if (siteInfoNode) siteInfoNode->SetActive(false);
}

// Up to two different items of the item table, drawn evenly.
std::vector<int32_t> LevelController::DrawGiftItems() const {
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    std::vector<int32_t> pool, drawn;
    if (cfg)
        for (const auto& [id, item] : cfg->ItemsConfig()) pool.push_back(id);
    // Each drawn id leaves the pool, so the same item cannot come twice. A table with one item
    // gives one gift, and a missing or empty table gives none.
    while (drawn.size() < 2 && !pool.empty()) {
        const int32_t id = RandomUtil::randEvenly(pool);
        drawn.push_back(id);
        pool.erase(std::find(pool.begin(), pool.end(), id));
    }
    return drawn;
}

// The level record, the gift and the gems in one transaction: all of them or none.
void LevelController::BookSuccess() {
    Transaction t(data::Con(), "LevelController.Success");
    DataLevels::getInstance().Pass(_level, _totalScore, _star);
    for (int32_t id : giftItems) DataItems::getInstance().Add(id, 1);
    // The booking note joins level and stars: level 12 with three stars reads 12_3.
    const std::string note = std::to_string(_level) + "_" + std::to_string(_star);
    DataPlayer::getInstance().AddGem(_gemReward, static_cast<int32_t>(BookingEventType::LEVEL_TRY), note, true);
    if (t.ok() && !t.Commit()) engine::Log::Error("LevelController.Success booking failed for {0}", _level);
}

engine::Routine LevelController::ShowCompleteAfter(float realSeconds) {
    co_await engine::WaitRealSeconds(realSeconds);
    // The hint is looked up after the wait, not before it, since the object may have gone in the
    // meantime.
    if (LevelWinHint* hint = winHint.get()) hint->Hide();
    ShowCompletePanel();
}

// Reached from Success after the win hint and from FailLast at once, there with zero stars. Both
// set _star before this call.
void LevelController::ShowCompletePanel() {
    GameObject* panel = completePanel.get();
    if (!panel) return;
    panel->SetActive(true);
    const GameController* gc = gc_.get();
    if (auto* result = panel->GetComponent<PanelLevelComplete>())
        result->Show(_star, gc ? gc->rackStatDatas : std::vector<RackStatData>{}, _comboBonus, _clearBonus, _timeBonus);
}

// The clip name is taken by value because the routine outlives the call that starts it; a
// reference to the caller's temporary string would dangle after the wait.
engine::Routine LevelController::PlaySoundAfter(std::string clip, float realSeconds) {
    co_await engine::WaitRealSeconds(realSeconds);
    SoundController* snd = SoundController::instance.get();
    if (!snd) co_return;
    if (clip == "bonusTime") snd->PlayOneShot(snd->bonusTime);
    else snd->PlaySoundByName(clip, 1);
}

// ---- failure and the end of the game --------------------------------------------------------------

void LevelController::Fail() {
    engine::Log::Info("LevelController.Fail");
    GameController* gc = gc_.get();
    // With no revive left, or no controller to run one, the failure is final at once.
    if (!gc || gc->reviveNum >= MAX_REVIVE) {
        FailLast();
        return;
    }
    // This state is what the revive buttons and DoRevive look for. _decided stays false, since the
    // round can still be won after a revive.
    gc->gameState = State::Revive;
    gc->isPlaying = false;
    const std::vector<GameObject*> nodes = PlayNodes();
    // The panel is told how many revives remain, not how many were used: with a maximum of 5 and 2
    // used it gets 3.
    gc->ShowRevivePanel(revivePanel.get(), nodes, MAX_REVIVE - gc->reviveNum);
    if (Dunker* d = dunker.get(); d && isDunk()) d->HideAimMeter();
    // Asked for as soon as the panel opens, so that loading can begin before the player chooses
    // the advertisement.
    if (AdController* ads = AdController::instance.get()) ads->RequestRewardedAd();
}

void LevelController::GameEnd(bool success) {
    SetObjectActive(opNode, false);
    showUINodes(false);
    GameController* gc = gc_.get();
    if (!gc) return;
    // Replaces the running base score that UpdateScoreText kept there. Success therefore works out
    // _totalScore and _star before calling this.
    gc->_score = _totalScore;
    gc->Complete(success ? _star : 0);
    // An animation speed of 0 freezes the figure in its current pose.
    if (BasketballPlayer* fig = gc->player.get())
        if (auto* anim = fig->animator()) anim->speed = 0;
    if (SoundController* snd = SoundController::instance.get()) snd->PauseMusic();
}

void LevelController::quitEarly() {
    if (!Judging()) return;
    if (GameController* gc = gc_.get()) gc->togglePause();
    SetObjectActive(pausePanel, false);
    // Leaving early skips the end test and the revive offer: a target already met pays as a normal
    // success, and anything else is a final failure.
    if (isPass()) Success();
    else FailLast();
}

}  // namespace swish
