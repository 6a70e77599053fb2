/*
 * Runs an arcade match from set-up to the final result. SetUp derives the rules from the level,
 * registers the participants by uid with the local one at 0, and starts PlayStart, whose NextRound
 * call opens round 1. After that, results drive the loop: participants report decided balls
 * through BallComplete, and once no ball is open NextRound either ends the match or schedules
 * StartRound. StepRoundClock keeps the loop moving by failing balls held too long. These steps
 * share roundIdx, playersCtrls and the participants' isBallCompleted flags.
 */
#include "src/gamevs/controller_vs_arcade.h"

#include "src/common/common_util.h"
#include "src/config/const.h"
#include "src/config/enums.h"
#include "src/data/data_bplayer.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_pole.h"
#include "src/game/shooter.h"
#include "src/gamevs/ai_agent_arcade.h"
#include "src/gamevs/controller_vs_arcade_player.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_arcade_view.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_hud.h"
#include "src/gamevs/vs_player_data.h"
#include "src/gamevs/vs_items.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_select.h"
#include "src/startup/util.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace swish {

using engine::Vector3;

// Null when the scene has no match controller. SetUp tests for that once, and RegisterParticipants
// and PlacePoles use the result unchecked, so they may run only after that test.
GameVsController* ControllerVsArcade::Match() const { return GameVsController::instance.get(); }

// ---------------------------------------------------------------------------------------------
// Lifecycle

void ControllerVsArcade::Awake() {
    instance = this;
    if (tipUsedAllBalls) tipUsedAllBalls->SetActive(false);
}

void ControllerVsArcade::OnEnable() {
    if (GameVsController* m = gameObject()->GetComponent<GameVsController>()) {
        m->OnReplacePole.Add(this, &ControllerVsArcade::OnReplacePole);
        m->OnSimulateTimeSpan.Add(this, &ControllerVsArcade::SimulateTimeSpan);
        m->OnQuitEarly.Add(this, &ControllerVsArcade::QuitEarly);
        m->OnOpponentQuitEarly.Add(this, &ControllerVsArcade::OpponentQuitEarly);
        // A lambda cannot be found again by comparison, so it is registered under the key
        // "CalExp"; OnDisable has to pass the same key to remove it.
        m->OnCalExp.Add(this, "CalExp", [this, m] { m->matchExp = CalExp(); });
    }
}

void ControllerVsArcade::OnDisable() {
    if (GameVsController* m = gameObject()->GetComponent<GameVsController>()) {
        m->OnReplacePole.Remove(this, &ControllerVsArcade::OnReplacePole);
        m->OnSimulateTimeSpan.Remove(this, &ControllerVsArcade::SimulateTimeSpan);
        m->OnQuitEarly.Remove(this, &ControllerVsArcade::QuitEarly);
        m->OnOpponentQuitEarly.Remove(this, &ControllerVsArcade::OpponentQuitEarly);
        m->OnCalExp.Remove(this, std::string("CalExp"));
    }
}

void ControllerVsArcade::Start() { StartRoutine(SetUp()); }

void ControllerVsArcade::OnDestroy() {
    UnsubscribeThrowers();
    // Another controller may have taken over the instance by now, so it is cleared only while it
    // still points here.
    if (instance.get() == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Set-up

int32_t ControllerVsArcade::RoundsFor(int32_t L, const std::vector<int32_t>& nums) {
    // The clamp below needs at least one entry; without any, 0 rounds make the first NextRound
    // call end the match. With entries {10, 12, 15}, level 2 gives 12, level 0 gives 10 and level
    // 9 gives 15.
    if (nums.empty()) return 0;
    return nums[static_cast<std::size_t>(std::clamp(L - 1, 0, static_cast<int32_t>(nums.size()) - 1))];
}

// Level 3 gives 8 starting balls, an item limit of 5 and the third entry of maxRoundNums, or the
// last one if there are fewer.
void ControllerVsArcade::SetUpRules(int32_t L) {
    startBallsCount = StartBallsFor(L);
    maxRound = RoundsFor(L, maxRoundNums);
    if (maxRoundTxt) maxRoundTxt->text = "/" + std::to_string(maxRound);
    itemNumLimit = ItemLimitFor(L);
}

// The order matters: ResetPlayersData hands out startBallsCount, so the rules come first, and the
// score blocks are counted from playersCtrls, so registration precedes them. PlayStart runs
// alongside and waits START_DELAY_SECONDS, which leaves this routine time to finish its 0.1 second
// wait and subscribe to the throwers before round 1.
engine::Routine ControllerVsArcade::SetUp() {
    GameVsController* m = Match();
    if (!m) {
        engine::Log::Error("ControllerVsArcade.SetUp no match controller in the scene");
        // Leaving here means PlayStart is not started, so roundIdx stays 0 and the round clock
        // stands still.
        co_return;
    }
    const int32_t L = m->VsLevel();
    SetUpRules(L);
    BuildBallSequence();
    roundElapsedTime = 0;
    roundStartTime = m->GameTime();
    RegisterParticipants();
    DressFigures();
    if (scoresBlock) {
        // The blocks are given out in table order, so the local participant, registered first,
        // gets block 0.
        scoresBlock->InitNum(static_cast<int32_t>(playersCtrls.size()));
        int32_t i = 0;
        for (const auto& [uid, p] : playersCtrls)
            if (p) p->scoreBlock = scoresBlock->getScoreBlock(i++);
    }
    ResetPlayersData();
    PlacePoles();
    AdaptiveCamera::AdaptCam(Vector3(20, 0, 0), {}, 0);
    StartRoutine(PlayStart());
    CommonUtil::TutorialTryOnce("OnVsStart", engine::Value(engine::Array{engine::Value("ARCADE"), engine::Value(L)}));
    co_await engine::WaitRealSeconds(0.1);
    SendMatchStart();
    if (itemsOpNode)
        if (auto* bar = itemsOpNode->GetComponent<VsItemsNode>()) bar->InitWithItemIds({Const::ITEM_ID_VS_OBSTACLE});
    SubscribeThrowers();
}

// Fills this table and the match's own with the same participants. The local one takes uid 0 and
// index 0, which getOpponent, DressFigures and the participant's own code rely on to tell it from
// the others; opponents are numbered from 1 in record order. That index picks the court offset and
// the place of the opponent's board.
void ControllerVsArcade::RegisterParticipants() {
    GameVsController* m = Match();
    playersCtrls.clear();
    if (playerMe) {
        playerMe->uid = 0;
        playerMe->playerIdx = 0;
        playerMe->arcadeCtrlr = this;
        playersCtrls.Set(0, playerMe);
        m->playersCtrls[0] = playerMe.get();
        m->playerMe = playerMe.get();
        playerMe->InitMe();
        // The local figure is thrown by hand, so an agent that came with its object is removed.
        if (auto* ai = playerMe->gameObject()->GetComponent<AIAgentArcarde>()) engine::DestroyImmediate(ai);
    }
    int32_t k = 1;
    for (const VsPlayerData& record : m->getOtherPlayers()) {
        engine::GameObject* go = playerPrefab ? engine::Instantiate(playerPrefab, m->sceneObj ? m->sceneObj->transform() : nullptr) : nullptr;
        auto* p = go ? go->GetComponent<ControllerVsArcadePlayer>() : nullptr;
        if (!p) {
            engine::Log::Error("ControllerVsArcade.SetUp the participant template has no ControllerVsArcadePlayer");
            // The same template serves every record, so the remaining ones would fail in the same
            // way.
            break;
        }
        go->SetName("player_" + std::to_string(record.Uid));
        // The participant stands at its court point, so its obstacle and pole cover sit at its basket.
        if (!poleOffsetArr.empty())
            go->transform()->SetLocalPosition(poleOffsetArr[static_cast<std::size_t>(
                std::clamp(k, 0, static_cast<int32_t>(poleOffsetArr.size()) - 1))]);
        playersCtrls.Set(record.Uid, p);
        m->playersCtrls[record.Uid] = p;
        if (p->shooter) m->AddShooter(record.Uid, p->shooter.get());
        p->uid = record.Uid;
        p->playerIdx = k++;
        p->arcadeCtrlr = this;
        // InitWith comes last because it reads arcadeCtrlr and playerIdx to place the opponent's
        // board.
        p->InitWith(record);
    }
}

void ControllerVsArcade::PlacePoles() {
    Match()->PlacePoles([this](int32_t idx) {
        if (poleOffsetArr.empty()) return Vector3::zero();
        // With fewer offsets than participants, the surplus ones share the last offset. SpawnBall
        // clamps in the same way, so a participant's balls and pole stay together.
        return poleOffsetArr[std::clamp(idx, 0, static_cast<int32_t>(poleOffsetArr.size()) - 1)];
    });
}

// The local figure as the profile dresses it; every opponent in clothes of another colour.
void ControllerVsArcade::DressFigures() {
    BasketballPlayer* mine = playerMe ? playerMe->player.get() : nullptr;
    if (mine) BplayerSelect::ApplyDress(mine->gameObject(), VsController::LocalPlayerId());
    const int32_t localClothes = DataBplayerDressUse::getInstance().getClothes(VsController::LocalPlayerId());
    // Runs after registration, since playerIdx goes into the choice of clothes. A given value of 0
    // stands for a record without a clothes entry, and the figure is touched only when the chosen
    // id is positive and differs from what the record already gave.
    for (const auto& [uid, p] : playersCtrls) {
        if (uid == 0 || !p || !p->player) continue;
        auto* decor = p->player->GetComponent<BplayerDecorConfig>();
        if (!decor) continue;
        const VsPlayerData* record = p->PlayerData();
        int32_t given = 0;
        if (record)
            if (auto it = record->playerDresses.find(static_cast<int32_t>(BplayerDressType::CLOTHES));
                it != record->playerDresses.end())
                given = it->second;
        const int32_t wear = vs_arcade_view::OpponentClothes(given, localClothes, opponentClothes, p->playerIdx);
        if (wear > 0 && wear != given) decor->ChangeClothes(wear);
    }
}

// Every participant's next throwing spot (its figure stands under the ball) in view.
void ControllerVsArcade::FrameSpots() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || viewFill <= 0) return;
    if (!viewBaseSet_) {
        viewBasePos_ = cam->transform()->position();
        viewBaseRot_ = cam->transform()->rotation();
        viewBaseSet_ = true;
    }
    std::vector<Vector3> spots;
    for (const auto& [uid, p] : playersCtrls)
        if (p && p->shooter) spots.push_back(Vector3(p->shooter->newBallPosition.x, 1, p->shooter->newBallPosition.z));
    cam->transform()->SetPosition(
        vs_arcade_view::FrameSpots(viewBasePos_, viewBaseRot_, cam->fieldOfView, cam->aspect(), spots, viewFill));
}

void ControllerVsArcade::SendMatchStart() {
    // The answer may be missing or empty, for instance when nothing replies; both count as no
    // tutorial running.
    auto answer = Util::CallMethod("Tutorial", "isRunning", {});
    bool tutorial = answer && !answer->empty() && (*answer)[0].asBool();
    if (VsController* session = VsController::instance.get()) session->StartReq(0, tutorial ? 1 : 0);
}

void ControllerVsArcade::SubscribeThrowers() {
    for (const auto& [uid, p] : playersCtrls) {
        if (!p || !p->shooter) continue;
        p->shooter->_OnAddBall.Add(this, &ControllerVsArcade::OnBallAdd);
        p->shooter->_OnThrowBall.Add(this, &ControllerVsArcade::OnThrowBall);
        // Keeps the very thrower that was subscribed to, so that UnsubscribeThrowers reaches it
        // even if the participant's shooter field has changed since.
        subscribed_.emplace_back(p->shooter.get());
    }
}

void ControllerVsArcade::UnsubscribeThrowers() {
    for (auto& ref : subscribed_)
        if (auto* s = dynamic_cast<Shooter*>(ref.get())) {
            s->_OnAddBall.Remove(this, &ControllerVsArcade::OnBallAdd);
            s->_OnThrowBall.Remove(this, &ControllerVsArcade::OnThrowBall);
        }
    subscribed_.clear();
}

void ControllerVsArcade::OnThrowBall(int64_t uid) { OnShootThrown.Raise(uid); }

// ---------------------------------------------------------------------------------------------
// Ball sequence

Vector3 ControllerVsArcade::GenRandomPosForBall(int32_t idx) const {
    auto& g = RandomUtil::Generator();
    const int32_t h = idx / 2;
    const float upper = 14.0f + static_cast<float>(std::clamp(h, 0, 14));
    const float x = std::uniform_real_distribution<float>(0, upper)(g);
    float lower = (x - 3) * 0.1f;
    lower = lower < 0 ? 0 : std::min(lower, 1.f);
    const float y = std::uniform_real_distribution<float>(lower, 2)(g);
    return {x + 3, y + 3, 0};
}

void ControllerVsArcade::BuildBallSequence() {
    // Taken before the forced positions go in, so they do not advance the difficulty: with two of
    // them on an empty list, the generated ball in third place is still drawn for index 0.
    const int32_t base = static_cast<int32_t>(ballSeqPosArr.size());
    if (CommonUtil::HasNewBallPosition()) {
        for (const Vector3& p : CommonUtil::NewBallPositionList()) ballSeqPosArr.push_back(p);
        CommonUtil::ClearNewBallPositionList();
    }
    for (int32_t i = 0; i < SEQUENCE_LENGTH; ++i) ballSeqPosArr.push_back(GenRandomPosForBall(base + i));
}

// Positions still queued at this moment go ahead of the sequence, and each call uses one up.
// Otherwise an index past the end repeats the last position, and an empty sequence gives the
// origin.
Vector3 ControllerVsArcade::getBallSeqPos(int32_t i) {
    if (CommonUtil::HasNewBallPosition()) return CommonUtil::ConsumeNewBallPosition();
    if (ballSeqPosArr.empty()) return Vector3::zero();
    return ballSeqPosArr[std::clamp(i, 0, static_cast<int32_t>(ballSeqPosArr.size()) - 1)];
}

// ---------------------------------------------------------------------------------------------
// Rounds

engine::Routine ControllerVsArcade::PlayStart() {
    co_await engine::WaitRealSeconds(START_DELAY_SECONDS);
    if (GameVsController* m = Match()) m->StartPlay();
    HideStartPanel();
    NextRound();
    // Raised after NextRound, so listeners find roundIdx already moved on from 0.
    OnGameBegan.Raise();
}

void ControllerVsArcade::FixedUpdate() {
    // The step's own unscaled time: a round lasts roundTimeLimit seconds at any frame rate.
    StepRoundClock(engine::Time::fixedUnscaledDeltaTime(), engine::Time::fixedDeltaTime());
}

// Fills the countdown image while time remains; with a limit of 9, after 6 seconds it shows a
// third. At the limit it fails the balls still held and starts over with a full limit, so a round
// that waits for a ball in flight simply gets another span.
void ControllerVsArcade::StepRoundClock(double stepSeconds, float scaledSeconds) {
    GameVsController* m = Match();
    if (!m || !m->isSync || m->gameState == GameVsController::State::Complete) return;
    if (roundIdx < 1) return;  // the clock runs from the first round on
    roundElapsedTime += stepSeconds;
    const double remaining = roundTimeLimit - roundElapsedTime;
    if (remaining > 0) {
        if (cdImage) cdImage->SetFillAmount(static_cast<float>(remaining / roundTimeLimit));
    } else {
        const double now = m->GameTime();
        // Failing a ball can lead through BallComplete into NextRound, which changes the
        // participants' state. The late ones are therefore picked out before any of them is
        // failed.
        std::vector<ControllerVsArcadePlayer*> late;
        for (const auto& [uid, p] : playersCtrls)
            if (p && p->shooter && !p->shooter->isBallThrown) late.push_back(p.get());
        for (auto* p : late) p->RoundOutOfTime();
        roundElapsedTime = 0;
        roundStartTime = now;
    }
    const bool meThrown = playerMe && playerMe->shooter && playerMe->shooter->isBallThrown;
    // The warning sound plays during the last three seconds until the local player throws. It is
    // spaced in scaled game time, unlike the clock itself, and is silent while the match is
    // paused.
    if (remaining < TICK_BELOW_SECONDS && m->gameState != GameVsController::State::Paused && !meThrown) {
        ticTimer += scaledSeconds;
        if (ticTimer > TICK_EVERY_SECONDS) {
            if (auto* src = GetComponent<engine::AudioSource>()) src->Play();
            ticTimer = 0;
        }
    }
}

std::vector<VsPlayerResult> ControllerVsArcade::Results() const {
    std::vector<VsPlayerResult> out;
    for (const auto& [uid, p] : playersCtrls)
        if (p) out.emplace_back(uid, p->score, p->numShoot, p->numGoal, p->numRemain);
    return out;
}

// Called by a participant after its own flag, score and ball count are up to date. SpawnBall
// clears the flag only when it really hands out a ball, so someone without balls does not hold the
// others up.
void ControllerVsArcade::BallComplete(int64_t uid, BallResultData rData) {
    bool all = true;
    for (const auto& [u, p] : playersCtrls)
        if (p && !p->isBallCompleted) all = false;
    if (all) {
        NextRound();
        GameVsController* m = Match();
        if (m && m->gameState != GameVsController::State::Complete)
            if (VsController* session = VsController::instance.get())
                session->InterResultReq(maxRound - roundIdx + 1, Results());
    }
    RefreshPoleScore(uid);
    UpdateScoreBar(uid);
    OnShootResult.Raise(uid, rData);
}

void ControllerVsArcade::UpdateScoreBar(int64_t uid) {
    if (!scoresPk) return;
    int64_t sum = 0;
    for (const auto& [u, p] : playersCtrls)
        if (p) sum += p->score;
    const int32_t mine = playerMe ? playerMe->score : 0;
    // The bar shows the local share of all points, so 300 against 100 gives 0.75. Before anyone
    // has scored it stands in the middle, which also avoids dividing by zero.
    scoresPk->UpdateBar(sum <= 0 ? 0.5f : static_cast<float>(mine) / static_cast<float>(sum));
    if (ControllerVsArcadePlayer* p = getPlayerCtrl(uid)) scoresPk->UpdateScore(uid, p->score);
}

// Moves on by one round, or ends the match when the rounds are used up or nobody has a ball. If
// only the local player has run out, play continues and the camera is handed to the opponents who
// still throw.
void ControllerVsArcade::NextRound() {
    GameVsController* m = Match();
    if (!m || m->gameState == GameVsController::State::Complete) return;
    if (roundIdx >= maxRound) {
        GameOver();
        return;
    }
    if (playerMe && playerMe->BallsCount() <= 0) {
        if (tipUsedAllBalls) tipUsedAllBalls->SetActive(true);
        bool anyBalls = false;
        for (const auto& [uid, p] : playersCtrls) {
            if (!p || p->BallsCount() <= 0) continue;
            anyBalls = true;
            if (!p->Quited() && p->shooter) p->shooter->isCameraFollow = true;
        }
        if (!anyBalls) {
            GameOver();
            return;
        }
    }
    roundIdx += 1;
    // Must come before StartRound shifts the queued items, because it compares the item of the
    // ended round with the one to come.
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->NewRoundResetItem();
    float delay = 0;
    // Each participant gets the pause built up before it and adds its own. If two participants
    // played one item each, the second is passed 1.5 and the round starts after 3 seconds.
    for (const auto& [uid, p] : playersCtrls)
        if (p) delay += p->NewRoundUseItem(roundIdx, delay);
    StartRoutine(StartRound(delay));
}

engine::Routine ControllerVsArcade::StartRound(double delay) {
    if (delay > 0) co_await engine::WaitSeconds(delay);
    GameVsController* m = Match();
    // The match can end during the item pause, for example by a surrender, and then no new balls
    // may be handed out.
    if (!m || m->gameState == GameVsController::State::Complete) co_return;
    // The clock starts afresh after the pause, so the time spent on items is not taken from the
    // throw.
    roundElapsedTime = 0;
    roundStartTime = m->GameTime();
    // The items played in the round that ended take effect on their targets for this one.
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->NewRoundBeUsedItemPre(roundIdx);
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->NewRoundBeUsedItem(p->BeUsedItemThisRound());
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->NewRound();
    // Reads newBallPosition, which SpawnBall sets, so it has to follow the handing out of balls.
    FrameSpots();
    if (roundTxt) roundTxt->text = std::to_string(roundIdx);
    engine::Log::Info("ControllerVsArcade.NextRound startTime {0}", static_cast<int64_t>(roundStartTime));
}

void ControllerVsArcade::EndMatch(int32_t roundsRemain) {
    GameVsController::EndMatch(Match(), roundsRemain, Results());
}

void ControllerVsArcade::GameOver() {
    EndMatch(0);
    if (tipUsedAllBalls) tipUsedAllBalls->SetActive(false);
}

// The round in progress counts as remaining: quitting in round 4 of 10 reports 7.
void ControllerVsArcade::QuitEarly() { EndMatch(maxRound - roundIdx + 1); }

// A tenth of the score up to 2000, then a flattening curve that joins on at 200. A score of 1999
// gives 199 and 3000 gives 200 + 100^0.85, cut to 250.
int32_t ControllerVsArcade::CalExp(int32_t s) {
    if (s < 2000) return static_cast<int32_t>(0.1f * static_cast<float>(s));
    return static_cast<int32_t>(200.0f + std::pow(0.1f * static_cast<float>(s - 2000), 0.85f));
}

int32_t ControllerVsArcade::CalExp() const { return CalExp(playerMe ? playerMe->score : 0); }

// The first opponent in table order settles the answer: it must have fewer points and no balls
// left, so a lead alone is not yet a win.
bool ControllerVsArcade::isWin(int64_t uid) const {
    ControllerVsArcadePlayer* p = getPlayerCtrl(uid);
    if (!p) return false;
    for (const auto& [u, q] : playersCtrls) {
        if (u == uid || !q) continue;
        return p->score > q->score && q->BallsCount() < 1;
    }
    return false;  // no opponent: nobody has been beaten
}

// ---------------------------------------------------------------------------------------------
// Poles, items, HUD

void ControllerVsArcade::RefreshPoleScore(int64_t uid) {
    GameVsController* m = Match();
    engine::GameObject* pole = m ? m->getPole(uid) : nullptr;
    ControllerVsArcadePlayer* p = getPlayerCtrl(uid);
    if (!pole || !p) return;
    if (auto* bp = pole->GetComponent<BasketballPole>()) bp->SetScore(p->score);
}

// A replacement pole knows nothing of the match, so the current score is copied onto it before its
// board is shown; without a participant it shows 0.
void ControllerVsArcade::OnReplacePole(int64_t uid) {
    GameVsController* m = Match();
    engine::GameObject* pole = m ? m->getPole(uid) : nullptr;
    if (!pole) return;
    if (auto* bp = pole->GetComponent<BasketballPole>()) {
        ControllerVsArcadePlayer* p = getPlayerCtrl(uid);
        bp->SetScore(p ? p->score : 0);
        bp->ShowScoreBoard();
    }
}

// Expects an array of item id and target uid. Anything shorter or of another type is ignored, and
// an unknown target is refused here before the local participant spends an item.
void ControllerVsArcade::MsgUseItem(engine::Value pair) {
    const auto* a = pair.get<engine::Array>();
    if (!a || a->size() < 2) return;
    const int32_t itemId = static_cast<int32_t>((*a)[0].asInt());
    const int64_t target = (*a)[1].asInt();
    engine::Log::Info("ControllerVsArcade.MsgUseItem {0} to {1}", itemId, target);
    if (!getPlayerCtrl(target)) {
        engine::Log::Error("ControllerVsArcade.MsgUseItem no participant {0}: the item is refused", target);
        return;
    }
    if (playerMe) playerMe->UseItem(itemId, target);
}

void ControllerVsArcade::ResetPlayersData() {
    for (const auto& [uid, p] : playersCtrls)
        if (p) p->ResetData();
}

ControllerVsArcadePlayer* ControllerVsArcade::getPlayerCtrl(int64_t uid) const {
    const auto* p = playersCtrls.Find(uid);
    return p ? p->get() : nullptr;
}

// Skips key 0, the local participant, and gives the first opponent in table order, or null when
// there is none.
engine::GameObject* ControllerVsArcade::getOpponent() const {
    for (const auto& [uid, p] : playersCtrls)
        if (uid != 0 && p) return p->gameObject();
    return nullptr;
}

void ControllerVsArcade::ShowStartPanel() {
    if (startPanel) startPanel->SetActive(true);
}

void ControllerVsArcade::HideStartPanel() {
    if (startPanel && startPanel->activeSelf()) startPanel->SetActive(false);
}

}  // namespace swish
