/*
 * Provides the base that versus participants share: setting up an opponent, tallying throws,
 * keeping the score, changing the ring's look and building ball racks. InitOtherPlayerWith stores
 * the opponent's data first, then prepares the board, shooter, optional agent and figure. Results
 * flow through OnBallThrow and BallCompleted into counters that Awake clears, while ResetData
 * clears just the score and the position in the ball sequence. Most methods work through the
 * shooter and skip that work when it is absent.
 */
#include "src/gamevs/controller_vs_player.h"

#include "src/common/random_util.h"
#include "src/config/enums.h"
#include "src/data/data_dress_use.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_agent_shooter.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_hud.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <random>

namespace swish {

void ControllerVsPlayer::Awake() {
    numShoot = numGoal = numClear = streak = maxStreak = 0;
    numMoneyBall = numAirBall = numRemain = numComplete = 0;
}

// ResetData is virtual, so a derived class's version runs here. The ring's local position is
// recorded as the base for SetRingLook and must be taken before the ring is first moved.
void ControllerVsPlayer::Start() {
    ResetData();
    if (shooter) {
        if (engine::GameObject* ring = shooter->Ring()) originRingPos = ring->transform()->localPosition();
        shooter->isCameraFollow = uid == 0;
    }
}

void ControllerVsPlayer::InitOtherPlayerWith(const VsPlayerData& playerData) {
    engine::Log::Info("ControllerVsPlayer.InitOtherPlayerWith");
    KeepPlayerData(playerData);
    if (!infoUi && infoUiPrefab) infoUi = engine::Instantiate(infoUiPrefab);
    if (shooter) {
        shooter->uid = playerData.Uid;
        shooter->ChangeBall(playerData.ballIds.empty() ? 1 : playerData.ballIds.front());
    }
    // A negative winingPower leaves the opponent without an agent; the figure is still created
    // below.
    if (playerData.winingPower >= 0) {
        engine::Log::Info("ControllerVsPlayer.InitOtherPlayerWith create agent");
        if (VsAgentShooter* a = MakeAgent(playerData.winingPower)) {
            // The speed factor grows by 0.5 per 1000 points of winingPower: 400 gives 1 + 400 *
            // 0.5 / 1000 = 1.2.
            a->shootSpeedMul = 1 + playerData.winingPower * 0.5f / 1000;
            // Drawn separately for each opponent, from 1.0 up to 1.5, so two opponents of equal
            // winingPower can still differ.
            std::uniform_real_distribution<float> dev(1.0f, 1.5f);
            a->shootSpeedStdDev = dev(RandomUtil::Generator());
        }
    }
    CreateBasketballPlayer(&playerData);
}

// Returns null for a negative winingPower or when no VsAgentShooter can be had from the template;
// the agent field then keeps its previous value. Callers must test the result before tuning it.
VsAgentShooter* ControllerVsPlayer::MakeAgent(int32_t winingPower) {
    if (winingPower < 0) return nullptr;
    engine::GameObject* go = agentPrefab ? engine::Instantiate(agentPrefab, transform()) : nullptr;
    VsAgentShooter* a = go ? go->GetComponent<VsAgentShooter>() : nullptr;
    if (!a) {
        engine::Log::Error("ControllerVsPlayer.MakeAgent uid {0}: the agent template has no VsAgentShooter", uid);
        return nullptr;
    }
    agent = a;
    a->InitShooter(this, winingPower);
    return a;
}

// The two ball indices start at -1, one before the first ball, so a single increment gives 0. The
// throw tallies are not touched and survive a reset.
void ControllerVsPlayer::ResetData() {
    _siteIdx = 0;
    _ballIdx = -1;
    _idxInSite = -1;
    score = 0;
}

void ControllerVsPlayer::OnBallThrow(int64_t) { numShoot += 1; }

// rData.clear is read in two ways: on a goal it counts a clean one, on a miss an air ball. Three
// goals, a miss and two goals leave streak at 2 and maxStreak at 3, with numComplete at 6.
void ControllerVsPlayer::BallCompleted(BallResultData rData, bool goal) {
    if (goal) {
        numGoal += 1;
        if (rData.clear) numClear += 1;
        streak += 1;
        maxStreak = std::max(maxStreak, streak);
        if (rData.moneyBall) numMoneyBall += 1;
    } else {
        streak = 0;
        if (rData.clear) numAirBall += 1;
    }
    isBallCompleted = true;
    numComplete += 1;
}

void ControllerVsPlayer::AddScore(int32_t dScore) {
    engine::Log::Info("ControllerVsPlayer.AddScore_{0} {1}", uid, dScore);
    score += dScore;
    if (GameVsController* m = GameVsController::instance.get()) m->Score = score;
}

void ControllerVsPlayer::UseBooster(int32_t bId) { boosters[bId] += 1; }

// Position and scale are computed from originRingPos and 1, not from the ring's present state, so
// repeated calls do not add up. When grown is false, scale and shiftX are ignored.
void ControllerVsPlayer::SetRingLook(bool grown, float scale, float shiftX) {
    engine::GameObject* ring = shooter ? shooter->Ring() : nullptr;
    if (!ring) return;
    // The ring is inactive while it is moved and scaled, and is switched on again with the new
    // values in place. It ends up active even if it was inactive before the call.
    ring->SetActive(false);
    ring->transform()->SetLocalPosition(grown ? originRingPos + engine::Vector3(shiftX, 0, 0) : originRingPos);
    const float s = grown ? scale : 1;
    ring->transform()->SetLocalScale(engine::Vector3(s, s, s));
    ring->SetActive(true);
}

// An opponent uses the first ball of its stored data, or ball 1 when there is no data or the list
// is empty. The local player's ball comes from the dress data instead.
int32_t ControllerVsPlayer::getBallId() const {
    if (uid != 0) return playerData_ && !playerData_->ballIds.empty() ? playerData_->ballIds.front() : 1;
    return DataDressUse::getInstance().getDress(DressType::BALL, 0);
}

// An id that is not in the list gives the list's size, not -1: with ids 3 and 7, asking for 7
// gives 1 and asking for 9 gives 2. Compare with the size before using the result as an index.
int32_t ControllerVsPlayer::getBallIdxById(int32_t ballId) const {
    auto it = std::find(ballIds.begin(), ballIds.end(), ballId);
    return static_cast<int32_t>(it - ballIds.begin());
}

void ControllerVsPlayer::CreateBasketballPlayer(const VsPlayerData* playerData) {
    BasketballPlayer* figure = VsController::CreateBasketballPlayer(playerData);
    // Assigned before the null test, so a failed creation also clears any earlier figure.
    player = figure;
    if (!figure) return;
    if (GameVsController* m = GameVsController::instance.get(); m && m->sceneObj)
        figure->transform()->SetParent(m->sceneObj->transform(), true);
    figure->shooter = shooter;
}

// Returns null without building anything when there is no shooter, and also when the rack has no
// BallHolder. If the ring is missing, the world origin is passed in place of its position.
BallHolder* ControllerVsPlayer::CreateRack(float x, float y, float z, const std::vector<int32_t>& rackBallIds) {
    (void)y;  // racks stand on the floor
    const engine::Vector3 at(x, 0, z);
    engine::Log::Info("ControllerVsPlayer.CreateRack {0}", engine::Vector3(x, y, z));
    if (!shooter) return nullptr;
    engine::GameObject* ring = shooter->Ring();
    const engine::Vector3 ringPos = ring ? ring->transform()->position() : engine::Vector3::zero();
    // The shooter's next ball position moves to the rack's floor point as a side effect.
    shooter->newBallPosition = at;
    GameVsController* m = GameVsController::instance.get();
    engine::Transform* root = m && m->sceneObj ? m->sceneObj->transform() : nullptr;
    engine::GameObject* rack = GameController::CreateRack(1, at, ringPos, root);
    BallHolder* holder = rack ? rack->GetComponent<BallHolder>() : nullptr;
    if (holder) holder->Init(uid, rackBallIds, _siteIdx, shooter->SpawnedObjects() ? shooter->SpawnedObjects()->transform() : nullptr);
    return holder;
}

void ControllerVsPlayer::Reflect(engine::ClassBuilder<ControllerVsPlayer>& c) {
    using P = ControllerVsPlayer;
    c.base<engine::Component>()
        .field("uid", &P::uid)
        .field("playerIdx", &P::playerIdx)
        .field("shooter", &P::shooter)
        .field("originRingPos", &P::originRingPos)
        .field("isBallCompleted", &P::isBallCompleted)
        .field("comboScore", &P::comboScore)
        .field("comboGoals", &P::comboGoals)
        .field("comboClearGoals", &P::comboClearGoals)
        .field("score", &P::score)
        .field("numShoot", &P::numShoot)
        .field("numGoal", &P::numGoal)
        .field("numClear", &P::numClear)
        .field("streak", &P::streak)
        .field("maxStreak", &P::maxStreak)
        .field("numMoneyBall", &P::numMoneyBall)
        .field("numAirBall", &P::numAirBall)
        .field("numRemain", &P::numRemain)
        .field("numComplete", &P::numComplete)
        .field("player", &P::player)
        .field("infoUi", &P::infoUi)
        .field("scoreBlock", &P::scoreBlock)
        .field("infoUiPrefab", &P::infoUiPrefab)
        .field("agentPrefab", &P::agentPrefab)
        .field("debugAim", &P::debugAim)
        .field("agent", &P::agent)
        .field("ballIds", &P::ballIds)
        .property("BallSeqIdx", &P::BallSeqIdx)
        .property("Quited", &P::Quited)
        .property("Score", &P::Score)
        .property("PlayerData", +[](P& p) { return p.PlayerData() ? engine::ToValue(*p.PlayerData()) : engine::Value(); })
        .property("boosters", +[](P& p) {
            engine::Map m;
            // Booster ids are integers but the map's keys are strings, so each id is converted: id
            // 3 appears under "3".
            for (const auto& [id, n] : p.boosters) m.emplace_back(std::to_string(id), engine::Value(n));
            return engine::Value(std::move(m));
        })
        .method("getBallId", &P::getBallId)
        .method("InitOtherPlayerWith", &P::InitOtherPlayerWith)
        .method("CreateBasketballPlayer", +[](P* p, engine::Value record) {
            if (record.isNil()) return p->CreateBasketballPlayer(nullptr);
            VsPlayerData d;
            std::string err;
            // A record that cannot be converted throws here, before any figure has been created or
            // the player field changed.
            if (!engine::FromValue(record, d, &err)) throw std::runtime_error("CreateBasketballPlayer: " + err);
            p->CreateBasketballPlayer(&d);
        })
        .method("CreateRack", &P::CreateRack)
        .method("getBallIdxById", &P::getBallIdxById)
        .method("isMe", &P::isMe)
        .method("isAllBallCompleted", &P::isAllBallCompleted)
        .method("ResetData", &P::ResetData)
        .method("AddScore", &P::AddScore)
        .method("UseBooster", &P::UseBooster)
        .constant("RingPosX", engine::Value(RingPosX));
}

bool ControllerVsPlayer::IsCurrentBall(const BallResultData& rData, const char* cls, const char* what) const {
    engine::GameObject* current = shooter ? shooter->currentBall.get() : nullptr;
    // A result that names no ball is accepted as belonging to the current one. A result that does
    // name a ball is rejected when the shooter has moved on to another or holds none, which keeps
    // late events from being scored twice or against the wrong ball.
    if (!rData.ball || rData.ball.get() == current) return true;
    auto idOf = [](engine::GameObject* go) {
        Ball* b = go ? go->GetComponent<Ball>() : nullptr;
        // -1 appears in the log for a missing object or one without a Ball component.
        return b ? b->ballId : -1;
    };
    engine::Log::Info("{0}.{1} not right ball {2} current {3}", cls, what, idOf(rData.ball.get()), idOf(current));
    return false;
}

}  // namespace swish
