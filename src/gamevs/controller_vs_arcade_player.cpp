/*
 * Plays one participant's side of an arcade match: its balls, score, combos, bonuses and the items
 * played on it. SpawnBall places the next ball of the shared sequence, OnBallAdd hooks its events,
 * and the outcome returns as Goal or Fail, which both end in BallDecided and from there in the
 * match controller's BallComplete. Items work one round ahead: UseItem queues an id on the target,
 * NewRoundResetItem ends the old effect, NewRoundBeUsedItemPre makes the queued id current and
 * NewRoundBeUsedItem switches it on. The controller calls those three in that order, and
 * arcadeCtrlr must be set before balls or items can be used.
 */
#include "src/gamevs/controller_vs_arcade_player.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/data/data_items.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_pole.h"
#include "src/game/shooter.h"
#include "src/gamevs/ai_agent_arcade.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_agent_shooter.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_items.h"
#include "src/modes/game_controller.h"
#include "src/network/network_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/cloth.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr int32_t kAimDotsFirst = 25, kAimDotsMin = 8, kAimDotsMax = 30, kBallsPerDot = 4;
constexpr float kBoardSpacing = 100;  // UI units between the opponents' boards
}  // namespace

// Null until an info board exists or if the object lacks the component, so callers test it and the
// match logic runs on without a display.
VsPlayerInfoArcade* ControllerVsArcadePlayer::board() const {
    return infoUi ? infoUi->GetComponent<VsPlayerInfoArcade>() : nullptr;
}

// For log lines; the local participant, uid 0, gets an empty label.
std::string ControllerVsArcadePlayer::UidLabel() const { return uid > 0 ? "uid_" + std::to_string(uid) : ""; }

// ---------------------------------------------------------------------------------------------
// Life of the component

void ControllerVsArcadePlayer::Awake() {
    usedItemThisRound.clear();
    numShoot = numGoal = numRemain = 0;
    // The item bar stays hidden until StartRoutine2 has asked the network settings whether items
    // are switched on.
    if (itemsNode) itemsNode->SetActive(false);
}

void ControllerVsArcadePlayer::OnEnable() {
    if (!shooter) return;
    shooter->_OnAddBall.Add(this, &ControllerVsArcadePlayer::OnBallAdd);
    shooter->_OnThrowBall.Add(this, &ControllerVsArcadePlayer::OnBallThrowEvent);
    // OnDisable unsubscribes from this stored thrower and not from the shooter field, which may
    // have changed in between.
    subscribed_ = shooter;
}

void ControllerVsArcadePlayer::OnDisable() {
    if (Shooter* s = subscribed_.get()) {
        s->_OnAddBall.Remove(this, &ControllerVsArcadePlayer::OnBallAdd);
        s->_OnThrowBall.Remove(this, &ControllerVsArcadePlayer::OnBallThrowEvent);
    }
    subscribed_ = nullptr;
}

void ControllerVsArcadePlayer::Start() { engine::Component::StartRoutine(StartRoutine2()); }

engine::Routine ControllerVsArcadePlayer::StartRoutine2() {
    // If arcadeCtrlr is not set yet this gives 0 balls; the controller's SetUp resets every
    // participant again once the rules are known.
    ResetData();
    // Taken at the start, before a bonus can enlarge and shift the ring.
    if (shooter && shooter->Ring()) originRingPos = shooter->Ring()->transform()->localPosition();
    if (VsPlayerInfoArcade* b = board()) b->InitWithShooter(shooter.get());
    co_await engine::WaitEndOfFrame();
    if (itemsNode) {
        NetworkManagerC* net = NetworkManagerC::instance.get();
        // Without a network manager the bar stays hidden.
        itemsNode->SetActive(net && net->VsItemSwitch());
        if (auto* bar = itemsNode->GetComponent<VsItemsNode>())
            bar->SetNum(0, arcadeCtrlr ? arcadeCtrlr->ItemNumLimit() : 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Set-up

void ControllerVsArcadePlayer::InitWith(const VsPlayerData& playerData) {
    KeepPlayerData(playerData);
    if (!infoUi && infoUiPrefab) {
        engine::Transform* parent = arcadeCtrlr && arcadeCtrlr->otherPlayersInfo ? arcadeCtrlr->otherPlayersInfo->transform() : nullptr;
        GameObject* go = engine::Instantiate(infoUiPrefab, parent);
        if (go) {
            go->SetName("VsPlayerInfoArcade");
            // Opponents are numbered from 1, so the first board sits at height 0, the second at
            // -100 and the third at -200.
            go->transform()->SetLocalPosition(Vector3(0, -kBoardSpacing * static_cast<float>(playerIdx - 1), 0));
            infoUi = go;
        }
    }
    VsPlayerInfoArcade* b = board();
    ballIcon = b ? b->ballIcon : engine::Ref<GameObject>();
    if (shooter) {
        shooter->uid = playerData.Uid;
        shooter->isCameraFollow = playerData.Uid == 0;
    }
    if (b) b->InitWith(playerData);
    // Ball 1 is the fallback for a record that lists none.
    if (shooter) shooter->ChangeBall(playerData.ballIds.empty() ? 1 : playerData.ballIds.front());
    // A negative winingPower marks an opponent without an agent, so nothing here makes it throw.
    if (playerData.winingPower >= 0) {
        MakeAgent(playerData.winingPower);
        if (auto* ai = gameObject()->GetComponent<AIAgentArcarde>()) {
            ai->InitWithData(playerData);
            ai->emojiDialog = b ? b->emojiDialog : engine::Ref<GameObject>();
        }
    }
    CreateBasketballPlayer(&playerData);
}

void ControllerVsArcadePlayer::InitMe() {
    if (VsPlayerInfoArcade* b = board()) b->InitMe();
}

// The counters are set before the update calls, because UpdateAimDotsNum works from ballSeqIdx and
// UpdateBallsCount copies the ball count into numRemain.
void ControllerVsArcadePlayer::ResetData() {
    currentBallsCount = arcadeCtrlr ? arcadeCtrlr->StartBallsCount() : 0;
    ballSeqIdx = 0;
    score = 0;
    UpdateBallsCount();
    UpdateAimDotsNum();
    if (scoreBlock && scoreBlock->scoreText) scoreBlock->scoreText->text = std::to_string(score);
}

void ControllerVsArcadePlayer::UpdateBallsCount() {
    if (VsPlayerInfoArcade* b = board(); b && b->ballsCountTxt) {
        b->ballsCountTxt->text = std::to_string(currentBallsCount);
        // The red stays on for the rest of the match: at 0 SpawnBall hands out nothing, and only a
        // clean goal could raise the count again.
        if (currentBallsCount <= 0) b->ballsCountTxt->color = engine::Color(1, 0, 0, 1);
    }
    // Results reports numRemain, so every change of the count has to pass through here before the
    // controller is told.
    numRemain = currentBallsCount;
}

void ControllerVsArcadePlayer::UpdateAimDotsNum() {
    if (!shooter) return;
    // The guide shortens as the match goes on, by one dot per four balls: 25 at the start, 20
    // after 20 balls, and 8 from ball 68 on. An active aim bonus overrides this with
    // LONG_AIM_DOTS.
    shooter->aimDotsNum = bonusAimActive ? LONG_AIM_DOTS : std::clamp(kAimDotsFirst - ballSeqIdx / kBallsPerDot, kAimDotsMin, kAimDotsMax);
}

// ---------------------------------------------------------------------------------------------
// Balls

void ControllerVsArcadePlayer::SpawnBall() {
    if (currentBallsCount <= 0 || !shooter || !arcadeCtrlr) return;
    Vector3 pos = arcadeCtrlr->getBallSeqPos(ballSeqIdx);
    ballSeqIdx += 1;
    const auto& offsets = arcadeCtrlr->poleOffsetArr;
    if (!offsets.empty()) pos += offsets[std::clamp(playerIdx, 0, static_cast<int32_t>(offsets.size()) - 1)];
    // The ring is shifted while the bonus lasts, and the ball is moved by a shift of its own.
    if (bonusRingActive) pos.x += BONUS_BALL_SHIFT_X;
    shooter->newBallPosition = pos;
    shooter->spawnBall(0, 0);
    // Cleared only once a ball is out. A participant without balls returns above with the flag
    // still set and so does not block the round.
    isBallCompleted = false;
    engine::Log::Info("ControllerVsArcadePlayer.SpawnBall {0} idx {1} ({2}, {3}, {4})", UidLabel(), ballSeqIdx, pos.x,
                      pos.y, pos.z);
}

// Each ball brings its own events, so both outcomes are hooked for every new one; without this a
// ball's result would not reach the score or the round loop.
void ControllerVsArcadePlayer::OnBallAdd(int64_t, GameObject* ball) {
    if (Ball* b = ball ? ball->GetComponent<Ball>() : nullptr) {
        b->_OnGoal.Add(this, &ControllerVsArcadePlayer::Goal);
        b->_OnFail.Add(this, &ControllerVsArcadePlayer::Fail);
    }
}

// Uses up the aim bonus by throws, whether they hit or miss. With the default limit of 1 it covers
// one throw, and clearing the goal counter means the full run of goals is needed again.
void ControllerVsArcadePlayer::CountLongAimThrow() {
    if (!bonusAimActive) return;
    bonusAimThrows += 1;
    if (arcadeCtrlr && bonusAimThrows >= arcadeCtrlr->bonusAimThrowsLimit) {
        bonusAimThrows = 0;
        comboGoals_bonusAim = 0;
        bonusAimActive = false;
    }
}

void ControllerVsArcadePlayer::CountBonusRingThrow() {
    if (!bonusRingActive) return;
    bonusRingThrows += 1;
    if (arcadeCtrlr && bonusRingThrows >= arcadeCtrlr->bonusRingThrowsLimit) {
        comboGoals_bonusRing = 0;
        // bonusRingActive stays true until ResetRing has waited, so the clean goal being handled
        // right now does not count towards the next bonus ring.
        engine::Component::StartRoutine(ResetRing());
    }
}

// Books a hit on the current ball. Existing bonuses are charged for the throw first, then the ball
// count and combos are updated, then the points are added, and BallDecided comes last because it
// can start the next round and send the results.
void ControllerVsArcadePlayer::Goal(BallResultData rData) {
    if (!IsCurrentBall(rData, "ControllerVsArcadePlayer", "Goal")) return;
    VsPlayerInfoArcade* b = board();
    SoundController* snd = SoundController::instance.get();
    comboGoals += 1;
    if (bonusAimActive) {
        // The goal that earns the aim bonus is not charged as its throw, since charging happens
        // only when the bonus was active beforehand.
        CountLongAimThrow();
    } else if (arcadeCtrlr) {
        // ballSeqIdx already includes this ball. With the defaults of 10 and 5, counting starts
        // with the tenth ball, so the bonus can come with the fourteenth at the earliest.
        if (ballSeqIdx >= arcadeCtrlr->bonusAimMinShootNum) comboGoals_bonusAim += 1;
        if (comboGoals_bonusAim == arcadeCtrlr->bonusAimCombo) {
            bonusAimActive = true;
            if (b && b->plusDotsTxt) b->plusDotsTxt->SetActive(true);
            if (snd) snd->PlayOneShot(snd->bonusOpen, 1);
        }
    }
    CountBonusRingThrow();
    if (rData.clear) {
        currentBallsCount += 1;
        PulseObject(ballIcon.get(), 2);
        if (b && b->plusBallTxt) b->plusBallTxt->SetActive(true);
        comboClearGoals += 1;
        if (!bonusRingActive && arcadeCtrlr) {
            comboGoals_bonusRing += 1;
            // The exact comparison starts the ring once: further clean goals during the delay
            // carry the counter past the limit and do not start it again.
            if (comboGoals_bonusRing == arcadeCtrlr->bonusRingClearCombo) engine::Component::StartRoutine(GrowRing());
        }
        if (ballIcon && shooter && shooter->net) {
            Vector3 src = shooter->net->transform()->position() - Vector3(0, 1, 0);
            GameController::addBallAnimate(CommonUtil::WorldToScreenPoint(src),
                                           CommonUtil::WorldToScreenPoint(ballIcon->transform()->position()),
                                           ballIcon->transform()->parent());
        }
    } else {
        comboClearGoals = 0;
        // Only an unbroken run of clean goals earns the bonus ring, so a goal that was not clean
        // starts the count over while the ordinary combo goes on.
        comboGoals_bonusRing = 0;
    }
    // The throw's share is half its distance, cut to a whole number, and it piles up over the
    // combo. Goals from 10 and 13 add 5 and then 5 + 6 = 11, for 16 points in all.
    comboScore += static_cast<int32_t>(rData.distance * 0.5f);
    if (b) ShowPlusScore(b->plusScoreTxt.get(), comboScore, rData);
    if (scoreBlock && scoreBlock->scoreText) PulseObject(scoreBlock->scoreText->gameObject(), 1);
    AddScore(comboScore);
    BallDecided(rData);
}

// Ends every run and takes the ball. Active bonuses are still charged for the throw, so a miss
// uses them up as a goal would.
void ControllerVsArcadePlayer::Fail(BallResultData rData) {
    if (!IsCurrentBall(rData, "ControllerVsArcadePlayer", "Fail")) return;
    comboScore = comboGoals = comboClearGoals = comboGoals_bonusRing = comboGoals_bonusAim = 0;
    currentBallsCount -= 1;
    CountLongAimThrow();
    CountBonusRingThrow();
    BallDecided(rData);
}

// Common end of Goal and Fail. The flag and the counts are set before BallComplete, which checks
// the flags of all participants and may send the results at once.
void ControllerVsArcadePlayer::BallDecided(const BallResultData& rData) {
    isBallCompleted = true;
    UpdateBallsCount();
    UpdateAimDotsNum();
    if (arcadeCtrlr) arcadeCtrlr->BallComplete(uid, rData);
    if (VsPlayerInfoArcade* b = board(); b && b->comboNode) {
        // A single goal is not shown as a combo; the display appears from the second goal in a
        // row.
        b->comboNode->SetActive(comboGoals > 1);
        if (comboGoals > 1) {
            if (b->comboTxt) b->comboTxt->text = std::to_string(comboGoals);
            if (b->comboBonus) b->comboBonus->text = std::to_string(comboScore);
        }
    }
    GenericDictionary d;
    d.Add<int32_t>("goal", rData.goal ? 1 : 0);
    // Listeners receive 0 for the local participant and 1 for an opponent.
    d.Add<int32_t>("u", uid > 0 ? 1 : 0);
    NotificationCenter::getInstance().Notify("ball_result", &d);
}

void ControllerVsArcadePlayer::AddScore(int32_t dScore) {
    engine::Log::Info("ControllerVsArcadePlayer.AddScore_{0} {1}", uid, dScore);
    score += dScore;
    GameVsController* m = GameVsController::instance.get();
    if (m) m->Score = score;
    if (scoreBlock && scoreBlock->scoreText) scoreBlock->scoreText->text = std::to_string(score);
    if (GameObject* pole = m ? m->getPole(uid) : nullptr)
        if (auto* bp = pole->GetComponent<BasketballPole>()) bp->SetScore(score);
    if (uid == 0 && arcadeCtrlr) arcadeCtrlr->SetScoreSelf(score);
}

// Called by the round clock for a ball not yet thrown. The ball itself is failed, so the miss
// comes back through its event into Fail and is booked like any other. With no ball in hand
// nothing happens and no ball is lost.
void ControllerVsArcadePlayer::RoundOutOfTime() {
    const bool holds = shooter && shooter->currentBall;
    engine::Log::Info("ControllerVsArcadePlayer.RoundOutOfTime {0} {1}", UidLabel(), holds ? "" : "currentBall=null");
    if (!holds) return;
    if (Ball* ball = shooter->currentBall->GetComponent<Ball>()) ball->SetFailed(nullptr);
    if (uid == 0)
        if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->levelStart, 1);
}

// ---------------------------------------------------------------------------------------------
// Bonus ring

void ControllerVsArcadePlayer::SetRing(bool grown) { SetRingLook(grown, BONUS_RING_SCALE, BONUS_RING_SHIFT_X); }

// Waits so that the throw just decided is over before the ring changes. The flag is set together
// with the look, because SpawnBall shifts balls by the flag.
engine::Routine ControllerVsArcadePlayer::GrowRing() {
    co_await engine::WaitSeconds(BONUS_RING_DELAY);
    bonusRingActive = true;
    SetRing(true);
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->bonusOpen, 1);
}

engine::Routine ControllerVsArcadePlayer::ResetRing() {
    co_await engine::WaitSeconds(BONUS_RING_DELAY);
    bonusRingActive = false;
    SetRing(false);
    // The throw count is cleared only here, when the bonus has really ended.
    bonusRingThrows = 0;
}

// ---------------------------------------------------------------------------------------------
// Items

int32_t ControllerVsArcadePlayer::NumItemUsed() const {
    GameVsController* m = GameVsController::instance.get();
    const auto* tally = m ? m->GetUsedItems(uid) : nullptr;
    int32_t n = 0;
    if (tally)
        for (const auto& [id, count] : *tally) n += count;
    return n;
}

// Checks the match limit, the target, the target's free slot and, for the local player, the stock;
// a refusal changes nothing and opens a dialog only for the local player. On success the item is
// merely queued and takes effect on the target at the next round.
bool ControllerVsArcadePlayer::UseItem(int32_t itemId, int64_t targetUid) {
    engine::Log::Info("ControllerVsArcadePlayer.UseItem {0} {1}", uid, itemId);
    GameVsController* m = GameVsController::instance.get();
    auto refuse = [this](const std::string& text) {
        if (uid == 0)
            if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(text, 0);
        return false;
    };
    const int32_t limit = arcadeCtrlr ? arcadeCtrlr->ItemNumLimit() : 0;
    if (NumItemUsed() >= limit) return refuse("Can only use " + std::to_string(limit) + " items");
    ControllerVsArcadePlayer* target = arcadeCtrlr ? arcadeCtrlr->getPlayerCtrl(targetUid) : nullptr;
    if (!target) {
        engine::Log::Error("ControllerVsArcadePlayer.UseItem no participant {0}", targetUid);
        return false;
    }
    // A target takes one item per round whoever plays it, so a queued id is not overwritten.
    if (target->beUsedItemNextRound > 0) return refuse("Aready used item this round");
    // The stock is the local player's: opponents play from the match's limit alone.
    if (uid == 0 && m && m->GetUsedItem(0, itemId) >= DataItems::getInstance().getNum(itemId))
        return refuse("No Item Available");
    if (m) m->UseItem(uid, itemId);
    target->beUsedItemNextRound = itemId;
    // Keyed by target, and NewRoundUseItem turns each entry into a pause before the next round.
    usedItemThisRound[targetUid] = itemId;
    if (VsPlayerInfoArcade* b = board()) {
        if (b->itemToUseNode) b->itemToUseNode->SetActive(true);
        if (b->itemToUseIcon) CommonUtil::ChangeImageSprite(b->itemToUseIcon.get(), CommonUtil::ItemSpritePath(itemId));
    }
    if (itemsNode)
        if (auto* bar = itemsNode->GetComponent<VsItemsNode>()) {
            bar->SetNum(NumItemUsed(), limit);
            bar->UseItem(itemId);
        }
    return true;
}

// Returns how long this participant's items hold up the round: two items give 3 seconds, none
// gives 0. The list is emptied so that the same items do not cause a pause again.
float ControllerVsArcadePlayer::NewRoundUseItem(int32_t, float delay) {
    if (VsPlayerInfoArcade* b = board(); b && b->itemToUseNode) b->itemToUseNode->SetActive(false);
    int32_t a = 0;
    for (const auto& entry : usedItemThisRound) {
        (void)entry;
        engine::Component::StartRoutine(WaitItem(delay + ControllerVsArcade::ITEM_PAUSE_SECONDS * a));
        ++a;
    }
    usedItemThisRound.clear();
    return ControllerVsArcade::ITEM_PAUSE_SECONDS * static_cast<float>(a);
}

engine::Routine ControllerVsArcadePlayer::WaitItem(double seconds) {
    co_await engine::WaitSeconds(seconds);
}

// Switches off the effect of the ended round. It runs before the queued id becomes current, and if
// both are the same the effect is left on instead of being stopped and restarted.
void ControllerVsArcadePlayer::NewRoundResetItem() {
    if (beUsedItemThisRound == beUsedItemNextRound) return;
    engine::Log::Info("ControllerVsArcadePlayer.NewRoundResetItem {0}", beUsedItemThisRound);
    GameVsController* m = GameVsController::instance.get();
    switch (beUsedItemThisRound) {
        case Const::ITEM_ID_VS_OBSTACLE:
            if (itemObstacle) itemObstacle->SetActive(false);
            break;
        case Const::ITEM_ID_VS_POLE_HIDE:
            if (poleHideEff) poleHideEff->SetActive(false);
            break;
        case Const::ITEM_ID_VS_BOARD_MOVE:
            if (GameObject* pole = m ? m->getPole(uid) : nullptr)
                if (auto* bp = pole->GetComponent<BasketballPole>()) bp->StopMove();
            break;
        default: break;
    }
}

GameObject* ControllerVsArcadePlayer::NewRoundBeUsedItemPre(int32_t) {
    engine::Log::Info("ControllerVsArcadePlayer.NewRoundBeUsedItemPre item {0}", beUsedItemNextRound);
    beUsedItemThisRound = beUsedItemNextRound;
    // Emptying the slot lets UseItem accept a new item on this participant for the following
    // round.
    beUsedItemNextRound = 0;
    GameVsController* m = GameVsController::instance.get();
    switch (beUsedItemThisRound) {
        // The returned object is the one the item acts on: the obstacle itself, or the pole's ring
        // for the two pole items.
        case Const::ITEM_ID_VS_OBSTACLE: return itemObstacle.get();
        case Const::ITEM_ID_VS_BOARD_MOVE:
        case Const::ITEM_ID_VS_POLE_HIDE:
            if (GameObject* pole = m ? m->getPole(uid) : nullptr)
                if (auto* bp = pole->GetComponent<BasketballPole>()) return bp->getRing();
            return nullptr;
        default: return nullptr;
    }
}

void ControllerVsArcadePlayer::NewRoundBeUsedItem(int32_t itemId) {
    if (itemId == 0) return;  // nothing was played on this participant
    engine::Log::Info("ControllerVsArcadePlayer.NewRoundBeUsedItem item {0}", itemId);
    GameVsController* m = GameVsController::instance.get();
    // Counterpart of the switch in NewRoundResetItem: an item started here needs a matching case
    // there, or its effect would outlast the round.
    switch (itemId) {
        case Const::ITEM_ID_VS_OBSTACLE:
            if (itemObstacle) itemObstacle->SetActive(true);
            break;
        case Const::ITEM_ID_VS_POLE_HIDE:
            if (poleHideEff) poleHideEff->SetActive(true);
            break;
        case Const::ITEM_ID_VS_BOARD_MOVE:
            if (GameObject* pole = m ? m->getPole(uid) : nullptr)
                if (auto* bp = pole->GetComponent<BasketballPole>()) bp->StartMove(BasketballPole::MoveDirection::UPDOWN);
            break;
        default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// Catch-up (not wired into the match)

float ControllerVsArcadePlayer::SimulateSpawnBall() {
    if (currentBallsCount <= 0 || !shooter || !arcadeCtrlr) return -1;
    const Vector3 pos = arcadeCtrlr->getBallSeqPos(ballSeqIdx);
    ballSeqIdx += 1;
    shooter->newBallPosition = pos;
    GameObject* ring = shooter->Ring();
    return pos.x - (ring ? ring->transform()->position().x : 0);
}

// Decides a throw from the agent's aiming error instead of physics. Below 0.2 it is a clean goal,
// below 0.4 a plain one, so 0.3 scores without earning a ball; without an agent the error is 1 and
// the throw misses.
bool ControllerVsArcadePlayer::SimulateShoot(float dist, GameObject* ball) {
    GameObject* ring = shooter ? shooter->Ring() : nullptr;
    const Vector3 p = ball ? ball->transform()->position()
                           : (ring ? ring->transform()->position() : Vector3::zero()) + Vector3(dist, 0, 0);
    const float mistake = agent ? std::abs(agent->shootForceOffsetX(p)) : 1.f;
    engine::Log::Info("ControllerVsArcadePlayer.SimulateShoot mistake {0}", mistake);
    BallResultData r;
    r.ball = ball;
    r.distance = dist;
    r.maxHeight = dist * 0.5f;
    r.clear = mistake < 0.2f;
    r.goal = mistake < 0.4f;
    Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    // A real ball is decided through its own methods; without one the result goes straight to Goal
    // or Fail.
    if (r.goal) b ? b->SetGoaled(nullptr) : Goal(r);
    else b ? b->SetFailed(nullptr) : Fail(r);
    return false;
}

void ControllerVsArcadePlayer::Reflect(engine::ClassBuilder<ControllerVsArcadePlayer>& c) {
    using P = ControllerVsArcadePlayer;
    // The quoted names are independent of the C++ ones, so renaming a member does not change the
    // name it is registered under.
    c.base<ControllerVsPlayer>()
        .field("arcadeCtrlr", &P::arcadeCtrlr)
        .field("ballSeqIdx", &P::ballSeqIdx)
        .field("currentBallsCount", &P::currentBallsCount)
        .field("comboGoals_bonusRing", &P::comboGoals_bonusRing)
        .field("bonusRingActive", &P::bonusRingActive)
        .field("bonusRingThrows", &P::bonusRingThrows)
        .field("comboGoals_bonusAim", &P::comboGoals_bonusAim)
        .field("bonusAimActive", &P::bonusAimActive)
        .field("bonusAimThrows", &P::bonusAimThrows)
        .field("beUsedItemNextRound", &P::beUsedItemNextRound)
        .field("beUsedItemThisRound", &P::beUsedItemThisRound)
        .field("ballIcon", &P::ballIcon)
        .field("itemsNode", &P::itemsNode)
        .field("poleHideEff", &P::poleHideEff)
        .field("itemObstacle", &P::itemObstacle)
        .property("BallsCount", &P::BallsCount)
        .property("ComboGoals", &P::ComboGoals)
        .property("BeUsedItemNextRound", &P::BeUsedItemNextRound)
        .property("BeUsedItemThisRound", &P::BeUsedItemThisRound)
        .method("InitMe", &P::InitMe)
        .method("NewRound", &P::NewRound)
        .method("SpawnBall", &P::SpawnBall)
        .method("RoundOutOfTime", &P::RoundOutOfTime)
        .method("UpdateAimDotsNum", &P::UpdateAimDotsNum)
        .method("NumItemUsed", &P::NumItemUsed)
        .method("UseItem", &P::UseItem)
        .method("BeUsedItem", &P::BeUsedItem)
        .method("NewRoundResetItem", &P::NewRoundResetItem)
        .method("NewRoundUseItem", &P::NewRoundUseItem)
        .method("NewRoundBeUsedItemPre", &P::NewRoundBeUsedItemPre)
        .method("NewRoundBeUsedItem", &P::NewRoundBeUsedItem)
        .method("SimulateSpawnBall", &P::SimulateSpawnBall)
        .method("SimulateShoot", &P::SimulateShoot)
        .method("SimulateOutOfTime", &P::SimulateOutOfTime)
        .method("GameEnd", &P::GameEnd);
}

}  // namespace swish
