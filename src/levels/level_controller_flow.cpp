// LevelController: the ball-by-ball flow. Which ball of the layout comes next and when, how it
// reaches the player (picked from the site's rack, or handed over with its aim dots), the throw,
// the site panel, and the frame's work: the moving pole, the countdown and the next ball of a
// timed level.
#include "src/levels/level_controller.h"

#include "src/common/common_util.h"
#include "src/config/orvo_game_config.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/shooter.h"
#include "src/modes/game_controller.h"
#include "src/modes/site_info.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;
using State = GameController::State;

namespace {

constexpr float AGAIN_HINT_SECONDS = 1;  // real time
constexpr float DUNK_HINT_SECONDS = 2;   // real time
constexpr float OLD_COLLECTS_SECONDS = 1;
constexpr float OLD_OBSTACLES_SECONDS = 0.1f;
constexpr float POLE_FADE_SECONDS = 1;
constexpr float POLE_SPEED = 0.5f;

// A null object or one without an Animator is passed over, so ClearBoolAfter can hand in a
// reference whose object has gone during its wait.
void SetShow(GameObject* obj, bool on) {
    if (auto* anim = obj ? obj->GetComponent<engine::Animator>() : nullptr) anim->SetBool("show", on);
}

// Lists the ball ids of a site from index "from" to its end. A negative index counts as 0 and one
// past the end gives an empty list; for a site of five balls, 3 gives the ids of balls 3 and 4.
std::vector<int32_t> BallIds(const LevelDataPos& site, int32_t from) {
    std::vector<int32_t> ids;
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0)); i < site.balls.size(); ++i)
        ids.push_back(site.balls[i].ballId);
    return ids;
}

// Null for a missing scene controller, an index outside the list or an empty slot, so callers need
// only the one test.
BallHolder* RackAt(const GameController* gc, int32_t idx) {
    if (!gc || idx < 0 || idx >= static_cast<int32_t>(gc->ballHolders.size())) return nullptr;
    GameObject* rack = gc->ballHolders[static_cast<std::size_t>(idx)].get();
    return rack ? rack->GetComponent<BallHolder>() : nullptr;
}

}  // namespace

// The gate for NextBall, Thrown, OnPickBallGrab, the countdown and the dunk steps: once the round
// is decided or complete, late calls do nothing. A missing scene controller does not close it.
// Revive is not tested here; DunkStepLive adds that test for dunk play.
bool LevelController::Judging() const {
    const GameController* gc = gc_.get();
    return _ready && !_decided && !(gc && gc->gameState == State::Complete);
}

// The last ball of a site gets one second more before its successor: with a spawnPeriod of 2 and
// five balls, indices 0 to 3 wait 2 s and index 4 waits 3 s.
float LevelController::SpawnPeriod() const {
    const auto n = static_cast<int32_t>(_currentPosData.balls.size());
    return _idxInSite + 1 >= n ? spawnPeriod + 1 : spawnPeriod;
}

// The first thrower that is set answers, even when it holds no ball: the others are not asked
// then, and the result may be null.
GameObject* LevelController::getCurrentBall() const {
    if (Shooter* s = shooter.get()) return s->currentBall.get();
    if (ReverseShooter* r = rShooter.get()) return r->currentBall.get();
    if (Dunker* d = dunker.get()) return d->currentBall.get();
    return nullptr;
}

// True when the next ball has to wait for the outcome of this one. False only in a timed level
// with neither private collects nor goal-to-proceed, where StepCountdown sends the balls by time
// alone.
bool LevelController::needResultToNextBall() const {
    const GameController* gc = gc_.get();
    return !_levelCfg.isLimitTime() || (gc && gc->hasPrivateCollects()) || _levelCfg.isGoalToProceed;
}

// ---- next ball -------------------------------------------------------------------------------

void LevelController::NextBall(bool goal) {
    engine::Log::Info("LevelController.NextBall {0}", _ballIdx);
    if (!Judging() || _levelData.positions.empty()) return;
    // The current ball was never thrown, so it is handed out again with all indices as they are.
    // Going on would skip a ball of the layout.
    if (_ballIdx >= 0 && !_ballThrown) {
        SpawnBall();
        return;
    }
    _lastBallGoal = false;
    // Without an advance both indices stay, and the steps below hand out the same ball again.
    const bool advance = AdvanceDecision(goal);
    if (advance) {
        ++_ballIdx;
        ++_idxInSite;
    }
    // Past the site's last ball the next site begins, and past the last site the layout starts
    // over as a new lap. With two sites of three balls, leaving ball 2 of site 1 makes _idxInSite
    // 3, then _siteIdx 2, which wraps to site 0 and raises _roundNum. _ballIdx is not reset, so it
    // counts through all laps.
    if (_idxInSite >= static_cast<int32_t>(_currentPosData.balls.size())) {
        ++_siteIdx;
        _idxInSite = 0;
        if (_siteIdx >= NumSites()) {
            _siteIdx = 0;
            ++_roundNum;
        }
        _currentPosData = _levelData.positions[static_cast<std::size_t>(_siteIdx)];
        // The site may have been emptied on an earlier lap, so its rack is filled with the full
        // list on arrival.
        if (isUseBallHolder())
            if (BallHolder* rack = RackAt(gc_.get(), _siteIdx)) rack->Init(0, BallIds(_currentPosData, 0), SiteNumber(), nullptr);
        TryNewSiteInfo();
    }
    MovePoleForBall();
    _currentBallData = _currentPosData.balls[static_cast<std::size_t>(_idxInSite)];
    _hasBallData = true;
    SpawnBall();
    // A repeated ball keeps the collectibles and obstacles already placed for it.
    if (advance) RefreshBallObjects();
}

// Whether the round moves on to the next ball of the layout, with the hints of a held-back ball.
bool LevelController::AdvanceDecision(bool goal) {
    // Private collects are looked at first and settle the matter alone: with them, the goal flag
    // and isGoalToProceed have no say.
    GameController* gc = gc_.get();
    if (gc && gc->hasPrivateCollects()) {
        const bool go = !_levelCfg.isCollectToProceed || gc->isCollectsCompleted(false);
        // DestroyAfter takes the list by value, so it holds the objects of the ball just played,
        // whatever the controller's list becomes during the wait.
        if (go) StartRoutine(DestroyAfter(gc->collectObjs, OLD_COLLECTS_SECONDS));
        return go;
    }
    if (!_levelCfg.isGoalToProceed) return true;
    if (goal) {
        if (isDunk() && dunkRoundHint) {
            SetShow(dunkRoundHint.get(), true);
            StartRoutine(ClearBoolAfter(dunkRoundHint, DUNK_HINT_SECONDS));
        }
        return true;
    }
    if (hintAgain) {
        SetShow(hintAgain.get(), true);
        StartRoutine(ClearBoolAfter(hintAgain, AGAIN_HINT_SECONDS));
    }
    return false;
}

// The level node may hold a child named after the ball index, such as "4" for _ballIdx 4, whose
// pose the basket takes. Without one the pole stays where the last ball left it.
void LevelController::MovePoleForBall() {
    GameObject* node = LevelNode();
    GameObject* pose = node ? CommonUtil::getChildByName(node, std::to_string(_ballIdx), true) : nullptr;
    if (!pose) return;
    basketPos = pose->transform()->position();
    basketRotation = pose->transform()->rotation();
    GameController* gc = gc_.get();
    if (!gc) return;
    if (GameObject* pole = gc->pole.get()) {
        pole->transform()->SetPosition(basketPos);
        pole->transform()->SetRotation(basketRotation);
    }
    if (GameObject* zone = gc->deadZone.get()) {
        // The offset is turned with the basket to keep the zone in the same place relative to the
        // pole: after a half turn about the vertical axis, an offset of (0, 0, -1) becomes (0, 0,
        // 1).
        zone->transform()->SetPosition(basketPos + basketRotation * deadZoneOffset_);
        zone->transform()->SetRotation(basketRotation * deadZoneTurn_);
    }
}

void LevelController::RefreshBallObjects() {
    GameController* gc = gc_.get();
    if (!gc) return;
    const Vector3 at = SiteWorldPos(_currentPosData);
    gc->CreateCollectObjs(at, _currentBallData.collects);
    // The old obstacles are copied into the routine before the new ones are created; in the other
    // order the delayed destroy could take the new ones.
    StartRoutine(DestroyAfter(gc->obstacleObjs, OLD_OBSTACLES_SECONDS));
    gc->CreateObstacles(at, _currentBallData.obstacles);
    // Lets StartMovingPole choose the pole's movement anew for this ball.
    basketMove = false;
}

engine::Routine LevelController::DestroyAfter(std::vector<engine::Ref<GameObject>> objs, float seconds) {
    co_await engine::WaitSeconds(seconds);
    for (auto& o : objs)
        if (o) engine::Destroy(o.get());
}

engine::Routine LevelController::ClearBoolAfter(engine::Ref<GameObject> obj, float realSeconds) {
    co_await engine::WaitRealSeconds(realSeconds);
    SetShow(obj.get(), false);
}

// ---- hand-out ------------------------------------------------------------------------------------

int32_t LevelController::AimDots(const LevelDataBall& ball, int32_t previousDots) const {
    // The dots shrink by a tenth of the ball's number per lap, but not below 8, or below the
    // ball's own number if that is smaller. At _roundNum 5, 20 dots become 10, 12 stay at 8
    // instead of 6, and 5 stay 5.
    const int32_t n = ball.numDots;
    const float lapShare = 1.f - 0.1f * static_cast<float>(_roundNum);
    int32_t dots = std::max(std::min(8, n), static_cast<int32_t>(lapShare * static_cast<float>(n)));
    const GameController* gc = gc_.get();
    if (gc && gc->boosters.Find(OrvoGameConfig::ITEM_ID_BOOSTER_DOTS))
        dots += std::max(1, static_cast<int32_t>(0.1f * static_cast<float>(previousDots)));
    return dots;
}

void LevelController::SpawnBall() {
    engine::Log::Info("LevelController.SpawnBall {0}", _ballIdx);
    _ballThrown = false;
    if (isDunk()) {
        StartNewDunk();  // the dunk cycle hands its own balls out
        return;
    }
    GameController* gc = gc_.get();
    BasketballPlayer* fig = gc ? gc->player.get() : nullptr;
    const Vector3 at = SiteWorldPos(_currentPosData);
    if (isUseBallHolder()) {
        const Ball* held = fig && fig->ballInHand ? fig->ballInHand->GetComponent<Ball>() : nullptr;
        // An unthrown ball in hand is kept; another pick would take one more ball from the rack
        // than the layout allows.
        if (held && !held->thrown) {
            engine::Log::Info("LevelController.SpawnBall have ball In Hand");
            if (auto* anim = fig->animator()) anim->Play("shoot_stand");
            return;
        }
        // The rack holds exactly the site's balls from the current one on, also when this ball
        // is handed again after a miss: its site and index then stay those of the layout.
        BallHolder* rack = RackAt(gc, _siteIdx);
        const std::vector<int32_t> rest = BallIds(_currentPosData, _idxInSite);
        // If ball 2 of five is repeated and the rack holds only balls 3 and 4, the sizes 2 and 3
        // differ and it is refilled with balls 2, 3 and 4.
        if (rack && rack->balls.size() != rest.size()) rack->Init(0, rest, SiteNumber(), nullptr);
        if (fig) {
            fig->AnimatorSetInteger("shoot_id", 2);
            fig->transform()->SetPosition(Vector3(at.x, 0, at.z));
            // Only the animation starts here. The thrower gets the ball in OnPickBallGrab.
            fig->AnimatorSetTrigger("pick_ball_right");
        }
        return;
    }
    if (fig) {
        fig->PushState(BPlayerState::Idle);
        fig->PushState(BPlayerState::ReceiveBall);
    }
    if (Shooter* s = shooter.get()) {
        // Read before spawnBall, so that the bonus rests on the count of the ball before.
        const int32_t dots = AimDots(_currentBallData, s->aimDotsNum);
        s->newBallPosition = at;
        s->BallPrefab = Shooter::BallTemplateOf(_currentBallData.ballId);
        s->spawnBall(SiteNumber(), _idxInSite);
        s->aimDotsNum = dots;
    } else if (rShooter) {
        SpawnReverseBall(at);
    } else {
        engine::Log::Warn("LevelController.SpawnBall no thrower for play mode {0}", static_cast<int>(_levelData.playMode));
    }
}

void LevelController::OnPickBallGrab(const GenericDictionary&) {
    GameController* gc = gc_.get();
    Shooter* s = shooter.get();
    BallHolder* rack = RackAt(gc, _siteIdx);
    if (!s || !rack || !Judging()) return;
    GameObject* ball = rack->YieldBall();
    if (!ball) return;
    // The marks go on before the thrower takes the ball, since RunOutOfBalls later reads the site
    // and index from the ball itself.
    if (Ball* b = ball->GetComponent<Ball>()) {
        b->siteIdx = SiteNumber();
        b->idxInSite = _idxInSite;
    }
    s->aimDotsNum = AimDots(_currentBallData, s->aimDotsNum);
    s->newBallPosition = SiteWorldPos(_currentPosData);
    s->UseBall(ball, false);
}

void LevelController::OnBallAdd(int64_t, GameObject* ball) {
    Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    // Kept per ball because _currentBallData moves on with the next ball, while this one may still
    // be in the air.
    if (b && _hasBallData) _levelBallDatas[b->ballId] = _currentBallData;
    usedHintForThisBall = false;
    GameController* gc = gc_.get();
    if (_level == 1 && shooter && _levelState != LevelState::BONUS && gc) gc->ShowGuide();
    if (isDunk()) StampDunkBall(ball);
    if (_level == 3 && dunker) dunker->showGuide = _levelState != LevelState::BONUS;
    // With racks the figure is already in its picking animation, so no states are pushed.
    if (isUseBallHolder()) return;
    if (BasketballPlayer* fig = gc ? gc->player.get() : nullptr) {
        fig->PushState(BPlayerState::IdleWithBall_1);
        if (!isDunk()) fig->PushState(BPlayerState::ShootStand);
    }
}

void LevelController::Thrown() {
    // The throw of a dunk replay does not count as a ball.
    if (!Judging() || (dunker && dunker->IsRecap())) return;
    engine::Log::Info("LevelController.Thrown");
    _ballTimer = 0;
    // From here NextBall may move on, and StepCountdown measures the wait from the timer just
    // reset.
    _ballThrown = true;
    ++_numBallInAir;
    if (_idxInSite + 1 == static_cast<int32_t>(_currentPosData.balls.size()))
        if (GameObject* cur = gc_ ? gc_->getCurrentBall() : nullptr)
            if (Ball* b = cur->GetComponent<Ball>()) b->SetSpecial(true);
}

void LevelController::TryNewSiteInfo() {
    const int32_t s = SiteNumber();
    engine::Log::Info("LevelController.TryNewSiteInfo siteIdx {0}", s);
    auto* info = siteInfoNode ? siteInfoNode->GetComponent<SiteInfo>() : nullptr;
    if (!info) return;
    info->TryNewSite(s, _currentPosData.pos, BallIds(_currentPosData, 0));
    if (!info->siteProgress) return;
    // Without a site limit the panel counts sites alone: "-1" is no total.
    const GameController* gc = gc_.get();
    std::string text = std::to_string(s + 1);
    // Each revive raises the total shown: site index 2 with a limit of 5 and one revive reads
    // "3/6".
    if (_levelCfg.isLimitSite()) text += "/" + std::to_string(_levelCfg.getLimitSite() + (gc ? gc->reviveNum : 0));
    info->siteProgress->text = text;
}

// ---- each frame ----------------------------------------------------------------------------------

void LevelController::Update() {
    if (!_ready) return;
    StartMovingPole();
    GameController* gc = gc_.get();
    if (!gc || gc->gameState != State::InGame || !_levelCfg.isLimitTime() || !Judging()) return;
    StepCountdown();
}

void LevelController::StartMovingPole() {
    GameController* gc = gc_.get();
    Shooter* s = shooter.get();
    // basketMove makes this a single start per ball; without it the cross-fade would begin again
    // each frame.
    if (mobileMode == MobileMode::NONE || basketMove || !s || !s->currentBall || !gc || !gc->pole) return;
    std::string state = "Base Layer.pole_updown";
    if (mobileMode == MobileMode::AUTO) {
        const bool side = std::fabs(_currentPosData.pos.z) > 0.5f;
        // AUTO goes through three movements by ball index, and the added 3 keeps a negative index
        // in range. Ball 4 gives 1: pole_forwardback, or pole_side when the site lies more than
        // 0.5 off the z centre.
        switch (((_ballIdx % 3) + 3) % 3) {
            case 2: state = side ? "Base Layer.pole_round_side" : "Base Layer.pole_round"; break;
            case 1: state = side ? "Base Layer.pole_side" : "Base Layer.pole_forwardback"; break;
            default: break;
        }
    }
    if (auto* anim = gc->pole->GetComponent<engine::Animator>()) {
        anim->CrossFadeInFixedTime(state, POLE_FADE_SECONDS, 0);
        anim->speed = POLE_SPEED;
    }
    basketMove = true;
}

void LevelController::StepCountdown() {
    // The clock runs on unscaled time, so slow motion does not stretch the round, while the ball
    // timer below follows the scaled time.
    _currentTimeCd -= engine::Time::unscaledDeltaTime();
    UpdateTimeCd();
    if (_currentTimeCd <= 0) {
        _currentTimeCd = 0;
        // A ball still in hand is dealt with before the end test.
        ResetBallIfNotThrown();
        EndIfShould(getCurrentBall());
        return;
    }
    if (needResultToNextBall()) return;
    _ballTimer += engine::Time::deltaTime();
    if (!_ballThrown || _ballTimer <= SpawnPeriod()) return;
    GameObject* cur = getCurrentBall();
    LevelLimitType type = LevelLimitType::NONE;
    // The false flag cannot hold the ball back: needResultToNextBall has ruled out private
    // collects and goal-to-proceed, so AdvanceDecision returns true.
    if (!RunOutOfBalls(cur ? cur->GetComponent<Ball>() : nullptr, type)) NextBall(false);
}

}  // namespace swish
