/*
 * Holds what the versus modes share: match state, link and server clock, poles, court, item
 * tallies and the local player's goal feedback. Its tables are keyed by participant uid, with 0
 * for the local player, and a mode must fill the shooters and participants before it calls
 * PlacePoles. Each Update first watches the link and then, if synced and not paused, moves the
 * clock. A lost link clears isSync until OnResync accepts the reply, and the time missed is passed
 * to the mode through OnSimulateTimeSpan. Modes also learn of new poles by event, while shop and
 * connection requests arrive over the notification bus.
 */
#include "src/gamevs/game_vs_controller.h"

#include "src/common/common_util.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/common/event_controller.h"
#include "src/config/enums.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_player.h"
#include "src/data/data_pole_dress.h"
#include "src/game/adaptive_camera.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/basketball_pole.h"
#include "src/game/shooter.h"
#include "src/gamevs/controller_vs_player.h"
#include "src/gamevs/controller_vs_timed.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_panels.h"
#include "src/network/network_manager.h"
#include "src/shop/ad_controller.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/view/camera.h"

#include <algorithm>
#include <cmath>

namespace swish {

using engine::GameObject;
using engine::Vector3;

namespace {
constexpr const char* kConnLost = "CONN_LOST";
constexpr const char* kSceneChangeEnv = "scene_change_env";
constexpr const char* kSceneChangePole = "scene_change_pole";
constexpr const char* kPoleChooseDressItem = "pole_choose_dress_item";
constexpr const char* kShopUse = "shop_use";

// The 64-bit "uid" of a bag (a 32-bit one is read too); 0 when absent.
int64_t UidOf(const GenericDictionary& d) {
    if (!d.ContainKeys("uid")) return 0;
    try {
        return d.GetValue<int64_t>("uid");
    } catch (const InvalidCastError&) {
        return d.GetValueInt("uid");
    }
}

// A missing network manager counts as a lost link, and a synced link without a login does too.
bool NetSynced() {
    NetworkManagerC* net = NetworkManagerC::instance.get();
    return net && net->isSynced() && net->IsLoggedin();
}
}  // namespace

GameVsController::GameVsController() {
    engine::Log::Info("GameVsController constructor");
    VsController* session = VsController::instance.get();
    // The list is shared with the session rather than copied, and an empty one stands in when
    // there is no session, so getOtherPlayerData can dereference it without a check.
    otherPlayers = session ? session->SharedOtherPlayers() : std::make_shared<std::vector<VsPlayerData>>();
    // Indexing creates an empty tally for each participant known now, so GetUsedItems returns an
    // empty map instead of null for someone who has used nothing.
    usedItems[0];
    for (const auto& d : *otherPlayers) usedItems[d.Uid];
}

GameVsController::~GameVsController() = default;

// ---------------------------------------------------------------------------------------------
// Lifecycle

void GameVsController::Awake() {
    instance = this;
    engine::Log::Info("GameVsController.Awake");
    vsLevel = 1;
    // Without a config, or a row for level 1, vsLevelCfg keeps the values it already has, and
    // Start takes the court from it.
    if (OrvoGameConfig* cfg = OrvoGameConfig::instance.get())
        if (const VsLevelConfig* row = cfg->getVsLevelCfg(1)) vsLevelCfg = *row;
    gameState = State::StartUp;
    // The time scale is global and WatchLink sets it to 0 on a drop, so a match sets it explicitly
    // at its start.
    engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
    // This replaces the whole table, so opponents' shooters have to be added after Awake.
    if (localShooter) shooterTable = {{0, localShooter}};
    comboGoals = 0;
    Score = 0;
    beginTime = TimeManager::DateTimeLocal();
    // Starting at the server's stamp keeps the first AdvanceClock from seeing a false lag.
    if (TimeManager* tm = TimeManager::instance.get()) gameTime = tm->timestamp;
    if (AdController* ads = AdController::instance.get()) ads->HideBanner();
    if (completePanel) completePanel->SetActive(false);
    if (tipQuitedGame) tipQuitedGame->gameObject()->SetActive(false);
    NetworkManagerC* net = NetworkManagerC::instance.get();
    if (emojiDialog) emojiDialog->SetActive(net && net->EmojiSwitch());
    if (itemsNode) itemsNode->SetActive(net && net->VsItemSwitch());
    // Balls on these two layers pass through each other. The call is made only when both names
    // resolve to a layer index.
    int ball = engine::LayerMask::NameToLayer("ball"), vs = engine::LayerMask::NameToLayer("ball_vs_1");
    if (ball >= 0 && vs >= 0) engine::Physics::IgnoreLayerCollision(ball, vs, true);
}

void GameVsController::OnEnable() {
    // Only the local shooter is subscribed, which is why GoalSelf and FailSelf react to the local
    // player's balls and not to an opponent's.
    if (localShooter) localShooter->_OnAddBall.Add(this, &GameVsController::OnBallAdd);
}

void GameVsController::Start() {
    activeShooter = localShooter;
    if (levelCode > 0)
        if (EventController* ev = EventController::instance.get()) ev->levelStart(levelCode);
    // Relies on Awake having filled vsLevelCfg.
    ReplaceEnv(vsLevelCfg.env);
    if (StoreLayerManager* store = shopPanel ? shopPanel->GetComponent<StoreLayerManager>() : nullptr)
        store->InitLevel(levelCode);
    RegisterObservers();
}

void GameVsController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) togglePause();
    // Must run before the early return: while isSync is false, this call is what notices that the
    // link is back and asks for the resync.
    WatchLink();
    if (!isSync || gameState == State::Paused) return;
    AdvanceClock();
}

void GameVsController::OnDestroy() {
    UnregisterObservers();
    // Another controller may have taken over the instance in its own Awake, so it is cleared only
    // if it still points here.
    if (instance.get() == this) instance = nullptr;
}

// Acts on changes of the link, not on its level, by comparing with the previous frame. unSyncIdx
// numbers the drops and SyncIdxReq holds the last drop a resync was asked for. After a second drop
// they stand at 2 and 1; the next rise sets SyncIdxReq to 2 and sends one request.
void GameVsController::WatchLink() {
    const bool netSynced = NetSynced();
    engine::Log::Debug("GameVsController.Update isSync {0} netSynced {1}", isSync, netSynced);
    if (!netSynced && lastNetSynced_) {
        // Every fall counts and freezes, also one during a resync that is still awaited.
        if (gameState != State::Complete) engine::Time::SetTimeScale(0);
        isSync = false;
        unSyncIdx += 1;
        // A new drop restarts this time, so getUnsyncSeconds measures from the latest drop, not
        // the first.
        unsyncSince_ = engine::Time::realtimeSinceStartupAsDouble();
        engine::Log::Info("GameVsController.Update isSync false {0}", unSyncIdx);
    } else if (netSynced && !lastNetSynced_) {
        engine::Log::Info("GameVsController.Update reconnected SyncIdxReq {0} unSyncIdx {1}", SyncIdxReq, unSyncIdx);
        if (SyncIdxReq < unSyncIdx) {
            SyncIdxReq = unSyncIdx;
            // Game time runs again as soon as the link is back, but isSync stays false until
            // OnResync, so the match clock waits for the reply.
            engine::Time::SetTimeScale(OrvoGameConfig::gameTimeScale);
            if (VsController* session = VsController::instance.get()) session->SyncReq();
        }
    }
    lastNetSynced_ = netSynced;
    // The panel therefore stays up after the link returns, until the resync reply is accepted.
    if (connPanel) CommonUtil::SetActiveIfNeccessary(connPanel.get(), !isSync && gameState != State::Complete);
}

// gameTime is not advanced while unsynced or paused, so the first call afterwards finds the whole
// gap in behind and offers it to the mode for simulation. Without a TimeManager the server time
// equals gameTime and nothing is corrected.
void GameVsController::AdvanceClock() {
    gameTime += engine::Time::unscaledDeltaTime();
    const double server = TimeManager::instance ? TimeManager::instance->timestamp : gameTime;
    const double behind = server - gameTime;
    if (behind >= SIMULATE_BEHIND_SECONDS && !OnSimulateTimeSpan.empty()) OnSimulateTimeSpan.Raise(behind);
    // The difference is taken afresh instead of reusing behind, so any change the handlers made to
    // gameTime counts. What is still too far off, in either direction, is snapped to the server.
    if (std::abs(server - gameTime) > SNAP_SECONDS) gameTime = server;
}

double GameVsController::getUnsyncSeconds() const {
    // A negative unsyncSince_ means no drop is being timed. Real time is used because the drop
    // sets the time scale to 0.
    if (isSync || unsyncSince_ < 0) return 0;
    return engine::Time::realtimeSinceStartupAsDouble() - unsyncSince_;
}

// ---------------------------------------------------------------------------------------------
// Queries

bool GameVsController::canShoot() const {
    // StartUp does not refuse a throw here; in the timed modes isStarted tells whether play has
    // opened.
    if (gameState == State::Paused || gameState == State::Complete) return false;
    // The timed modes (three-point, time attack) stop every throw once their time is up.
    if (auto* timed = GetComponent<ControllerVsTimed>()) return !timed->isTimeUp();
    return true;
}

// The local pole comes from the player's own dress data, the others from the opponents' records.
// offsetOf receives the playerIdx, while the poles are stored by uid. An opponent without a record
// gets no pole.
void GameVsController::PlacePoles(const std::function<engine::Vector3(int32_t playerIdx)>& offsetOf) {
    const int32_t pole = DataDressUse::getInstance().getDress(DressType::POLE, levelCode);
    const engine::Vector3 me = offsetOf(0);
    ReplacePole(0, pole, me.x, me.y, me.z, DataPoleDressUse::getInstance().getColor(pole));
    for (const auto& [uid, p] : playersCtrls) {
        if (uid == 0 || !p) continue;
        const VsPlayerData* record = getOtherPlayerData(uid);
        if (!record) continue;
        const engine::Vector3 at = offsetOf(p->playerIdx);
        ReplacePole(uid, record->poleId, at.x, at.y, at.z, record->poleColor);
    }
}

GameObject* GameVsController::getPole(int64_t uid) const {
    auto it = poles.find(uid);
    return it == poles.end() ? nullptr : it->second.get();
}

ControllerVsPlayer* GameVsController::getVsPlayerCtrl(int64_t uid) const {
    auto it = playersCtrls.find(uid);
    if (it != playersCtrls.end()) return it->second.get();
    // The local player can be found through playerMe even before the table has an entry for uid 0;
    // other unknown uids give null.
    return uid == 0 ? playerMe.get() : nullptr;
}

const VsPlayerData* GameVsController::getOtherPlayerData(int64_t uid) const {
    // The returned pointer leads into the shared list, so it must not be kept across a change to
    // that list.
    for (const auto& d : *otherPlayers)
        if (d.Uid == uid) return &d;
    return nullptr;
}

GameObject* GameVsController::getRing() const { return localShooter ? localShooter->Ring() : nullptr; }

GameObject* GameVsController::getCurrentBall() const {
    return activeShooter ? activeShooter->currentBall.get() : nullptr;
}

const std::map<int32_t, int32_t>* GameVsController::GetUsedItems(int64_t uid) const {
    auto it = usedItems.find(uid);
    return it == usedItems.end() ? nullptr : &it->second;
}

// Looks up with find, so asking about an unknown participant or item gives 0 and adds no entry.
// After two calls of UseItem(0, 5), GetUsedItem(0, 5) is 2.
int32_t GameVsController::GetUsedItem(int64_t uid, int32_t itemId) const {
    const auto* tally = GetUsedItems(uid);
    if (!tally) return 0;
    auto it = tally->find(itemId);
    return it == tally->end() ? 0 : it->second;
}

Shooter* GameVsController::shooter() const { return localShooter.get(); }

std::vector<Shooter*> GameVsController::shooters() const {
    std::vector<Shooter*> out;
    for (const auto& [uid, s] : shooterTable)
        if (s) out.push_back(s.get());
    return out;
}

BasketballPlayer* GameVsController::getVsPlayer(int64_t uid) const {
    ControllerVsPlayer* p = getVsPlayerCtrl(uid);
    return p ? p->player.get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Commands

void GameVsController::AddShooter(int64_t uid, Shooter* s) { shooterTable[uid] = s; }
void GameVsController::addVsPlayer(int64_t uid, ControllerVsPlayer* p) { playersCtrls[uid] = p; }

void GameVsController::UseItem(int64_t uid, int32_t itemId) { usedItems[uid][itemId] += 1; }

void GameVsController::UseItemOn(int32_t itemId, int64_t targetUid) {
    // Receivers depend on this order: the item first, the target second. The tally is not touched
    // here; UseItem does the counting.
    engine::Array pair{engine::Value(itemId), engine::Value(targetUid)};
    gameObject()->SendMessage("MsgUseItem", engine::Value(std::move(pair)));
}

void GameVsController::StartPlay() {
    gameState = State::InGame;
    isPlaying = true;
    if (AdaptiveCamera* cam = AdaptiveCamera::instance.get()) cam->extraMode = false;
    // The aim meter is switched on only for a shooter that is active in the scene.
    if (localShooter && localShooter->gameObject()->activeInHierarchy()) localShooter->SetAimMeterActive(true);
}

void GameVsController::GameOver(bool pause) {
    engine::Log::Info("GameVsController.GameOver");
    // The argument affects isPlaying alone; the state becomes Complete either way. From then on
    // canShoot refuses, LostConnect is ignored and a drop no longer freezes time.
    if (pause) isPlaying = false;
    gameState = State::Complete;
}

// The number is cast without a range check, so callers must pass a valid State value. It can set
// any state, not just a pause.
void GameVsController::SetTutorialPause(int32_t p) { gameState = static_cast<State>(p); }

// The same lag test as in AdvanceClock, on demand, but gameTime is neither advanced nor snapped
// here.
void GameVsController::Simulate() {
    const double server = TimeManager::instance ? TimeManager::instance->timestamp : gameTime;
    if (server - gameTime >= SIMULATE_BEHIND_SECONDS) OnSimulateTimeSpan.Raise(server - gameTime);
}

void GameVsController::OnResync() {
    engine::Log::Info("GameVsController.OnResync");
    // A reply that comes while the link is down again belongs to an older drop: the rise after
    // the new drop asks again.
    if (!NetSynced() || SyncIdxReq < unSyncIdx) {
        engine::Log::Info("GameVsController.OnResync stale reply: drop {0} asked {1}", unSyncIdx, SyncIdxReq);
        return;
    }
    isSync = true;
    unsyncSince_ = -1;
}

void GameVsController::LostConnect() {
    // After the end a lost connection must not overwrite Complete with ForceQuit or bring up the
    // connection panel over the results.
    if (gameState == State::Complete) {
        engine::Log::Info("GameVsController.LostConnect but GameOver");
        return;
    }
    engine::Log::Info("GameVsController.LostConnect");
    gameState = State::ForceQuit;
    if (connPanel) {
        connPanel->SetActive(true);
        if (auto* p = connPanel->GetComponent<ConnErrPanel>()) p->LostConnection();
    }
}

void GameVsController::ReplaceEnv(int32_t envId) {
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const EnvConfig* row = cfg ? cfg->GetEnvCfg(envId) : nullptr;
    if (!row || !sceneObj) {
        engine::Log::Info("GameVsController.ReplaceEnv no court {0}", envId);
        return;
    }
    // The old court is looked up before the new one is created, so the search by tag cannot hit
    // the new one.
    if (GameObject* old = CommonUtil::getChildByTag(sceneObj.get(), "env", false)) engine::Destroy(old);
    if (auto t = cfg->getEnvByName(row->prefab)) engine::Instantiate(t, sceneObj->transform());
    // Courts with the prefab names 1, 2 and 3 use an orthographic camera, others a perspective
    // one. The flag is kept even when there is no main camera to set.
    isOrthographic = row->prefab == "1" || row->prefab == "2" || row->prefab == "3";
    if (engine::Camera* cam = engine::Camera::main()) cam->orthographic = isOrthographic;
    // The adaptive camera re-frames the current ball here once it exists.
    if (!row->musics.empty())
        if (SoundController* snd = SoundController::instance.get())
            snd->PlayBgMusicWithName(RandomUtil::randEvenly(row->musics));
    if (auto audience = cfg->GetVsAudienceGroupPrefab(vsLevel)) engine::Instantiate(audience, sceneObj->transform());
}

// Puts up a participant's pole or swaps an existing one. The coordinates count only for a first
// pole: a replacement takes over the local position of the old one, so callers that merely change
// the look can pass zeros.
void GameVsController::ReplacePole(int64_t uid, int32_t poleId, float x, float y, float z, int32_t colorId) {
    engine::Log::Info("GameVsController.ReplacePole uid {0} pole {1} color {2}, ({3}, {4}, {5})", uid, poleId, colorId,
                      x, y, z);
    if (!sceneObj) return;
    const std::string name = "pole_" + std::to_string(uid);
    Vector3 position(x, y, z);
    if (GameObject* old = CommonUtil::getChildByName(sceneObj.get(), name, false)) {
        position = old->transform()->localPosition();
        old->SetName(name + "_old");  // the new pole takes the name at once; the old one goes at frame end
        engine::Destroy(old);
    }
    OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // Templates are tried in order: the loaded config, the resource with this id, then pole_1 as
    // the last resort.
    auto t = cfg && cfg->finishedLoad ? cfg->getPoleById(poleId) : nullptr;
    if (!t) t = engine::Resources::Load<engine::Template>("Templates/Poles/pole_" + std::to_string(poleId));
    if (!t) t = engine::Resources::Load<engine::Template>("Templates/Poles/pole_1");
    GameObject* pole = t ? engine::Instantiate(t, sceneObj->transform()) : nullptr;
    if (!pole) {
        engine::Log::Error("GameVsController.ReplacePole no pole template {0}", poleId);
        return;
    }
    pole->transform()->SetLocalPosition(position);
    pole->SetName(name);
    // The table entry must be set before ChangePoleColor, which finds the pole through it.
    poles[uid] = pole;
    if (auto it = shooterTable.find(uid); it != shooterTable.end() && it->second)
        if (auto* bp = pole->GetComponent<BasketballPole>()) {
            // The shooter still refers to the old pole's ring and net, which go away with that
            // pole, so both are renewed on each swap.
            it->second->SetRing(bp->getRing());
            it->second->SetNet(bp->getNetCloth());
        }
    ChangePoleColor(uid, colorId);
    // Raised last, so handlers find the new pole already registered, connected to its shooter and
    // coloured.
    if (!OnReplacePole.empty()) OnReplacePole.Raise(uid);
}

void GameVsController::ChangePoleColor(int64_t uid, int32_t colorId) {
    if (GameObject* pole = getPole(uid))
        if (auto* bp = pole->GetComponent<BasketballPole>()) bp->ChangeColor(colorId);
}

void GameVsController::ShowPoleName(int64_t uid) {
    GameObject* pole = getPole(uid);
    auto* bp = pole ? pole->GetComponent<BasketballPole>() : nullptr;
    if (!bp) return;
    bp->ShowUnameBoard();
    const VsPlayerData* record = uid == 0 ? nullptr : getOtherPlayerData(uid);
    // An opponent without a record gets an empty name on the board.
    bp->SetUname(uid == 0 ? DataPlayer::getInstance().Uname() : (record ? record->nickname : std::string()));
    bp->SetUid(uid);
}

void GameVsController::ChangeDress(int32_t playerIdx, int32_t type, int32_t id) {
    // Only the ball is changed here; pole changes come in through their own notifications.
    if (type != static_cast<int32_t>(DressType::BALL)) return;
    if (auto it = shooterTable.find(playerIdx); it != shooterTable.end() && it->second) it->second->ChangeBall(id);
}

void GameVsController::switchMaxHeightUI() {
    if (!maxHeightTxt) return;
    // Toggles the text's parent so that whatever surrounds the number disappears with it. The
    // display follows the camera's extraMode, which StartPlay turns off.
    if (engine::Transform* p = maxHeightTxt->transform()->parent())
        p->gameObject()->SetActive(AdaptiveCamera::instance && AdaptiveCamera::instance->extraMode);
}

// ---------------------------------------------------------------------------------------------
// Goal feedback of the local player

void GameVsController::OnBallAdd(int64_t, GameObject* ball) {
    if (Ball* b = ball ? ball->GetComponent<Ball>() : nullptr) {
        b->_OnGoal.Add(this, &GameVsController::GoalSelf);
        b->_OnFail.Add(this, &GameVsController::FailSelf);
    }
}

// The goal effect is reached by its messages, so a scene without one (or before its class
// exists) places nothing.
void GameVsController::PlaceGoalEffect(const BallResultData& r) {
    if (!goalEffect) return;
    GameObject* ring = getRing();
    const Vector3 rp = ring ? ring->transform()->position() : Vector3::zero();
    // Clamping the x difference at 0 keeps the angle within a quarter turn to either side. A throw
    // from 5 m out and 5 m across gives about 0.785 radians; one from behind the ring with a
    // positive z offset gives a right angle.
    const float angle = std::atan2(r.startPos.z - rp.z, std::max(0.f, r.startPos.x - rp.x));
    goalEffect->SendMessage("setAngle", engine::Value(angle));
    // The effect shrinks for short throws: 10 m gives 1 - 0.02 * 10 = 0.8, and from 20 m on it
    // stays at 1.
    const float scale = r.distance < 20 ? 1 - 0.02f * (20 - r.distance) : 1;
    goalEffect->SendMessage("setScale", engine::Value(scale));
}

void GameVsController::GoalSelf(BallResultData r) {
    engine::Log::Info("GameVsController.GoalSelf");
    // The effect is placed before PlayGoal, so it plays with this throw's angle and scale.
    PlaceGoalEffect(r);
    comboGoals += 1;
    SoundController* snd = SoundController::instance.get();
    if (r.clear) {
        if (snd) r.special ? snd->playClearSpecialGoal() : snd->playClearGoal();
        // Counted outside the sound check, so clean goals add up even without a sound controller.
        clearBallNum += 1;
    } else if (snd) {
        snd->playGoal();
    }
    // The streak already includes this goal, so the cheers cycle yeah, cool, great: goal 1 gives k
    // = 1, goal 2 gives 2, goal 3 gives 0 and goal 4 starts over.
    const int k = comboGoals % 3;
    if (goalEffect) goalEffect->SendMessage("PlayGoal", engine::Value(k));
    if (snd) {
        if (k == 2) snd->playCool(-1);
        else if (k == 1) snd->playYeah(-1);
        else snd->playGreat(-1);
    }
    if (comboGoals > 1 && goalEffect) goalEffect->SendMessage("PlayCombo", engine::Value(comboGoals));
}

void GameVsController::FailSelf(BallResultData r) {
    PlaceGoalEffect(r);
    // Only a streak of two or more gets the loss sound and miss effect, so this test has to come
    // before the reset below.
    if (comboGoals > 1) {
        if (SoundController* snd = SoundController::instance.get()) snd->playLoss();
        if (goalEffect) goalEffect->SendMessage("PlayMiss");
    }
    comboGoals = 0;
}

// ---------------------------------------------------------------------------------------------
// Bus observers (the in-match shop's and the lost link's)

void GameVsController::RegisterObservers() {
    // Keep this list in step with UnregisterObservers: an entry missing there would leave the bus
    // holding a delegate to a destroyed controller.
    auto& bus = NotificationCenter::getInstance();
    bus.Register(kConnLost, DelegateNoti(this, &GameVsController::NotifyConnLost));
    bus.Register(kSceneChangeEnv, DelegateNoti(this, &GameVsController::NotifySceneChangeEnv));
    bus.Register(kSceneChangePole, DelegateNoti(this, &GameVsController::NotifySceneChangePole));
    bus.Register(kPoleChooseDressItem, DelegateNoti(this, &GameVsController::NotifyApplyPoleDress));
    bus.Register(kShopUse, DelegateNoti(this, &GameVsController::NotifyShopUse));
    observers_ = true;
}

void GameVsController::UnregisterObservers() {
    // The object can be destroyed before its Start has run, and then there is nothing to remove.
    if (!observers_) return;
    auto& bus = NotificationCenter::getInstance();
    bus.UnRegister(kConnLost, DelegateNoti(this, &GameVsController::NotifyConnLost));
    bus.UnRegister(kSceneChangeEnv, DelegateNoti(this, &GameVsController::NotifySceneChangeEnv));
    bus.UnRegister(kSceneChangePole, DelegateNoti(this, &GameVsController::NotifySceneChangePole));
    bus.UnRegister(kPoleChooseDressItem, DelegateNoti(this, &GameVsController::NotifyApplyPoleDress));
    bus.UnRegister(kShopUse, DelegateNoti(this, &GameVsController::NotifyShopUse));
    observers_ = false;
}

void GameVsController::NotifyConnLost(const GenericDictionary&) {
    // Only starts the reconnect; WatchLink notices its success and asks for the resync.
    if (NetworkManagerC* net = NetworkManagerC::instance.get()) net->Reconnect();
}

void GameVsController::NotifySceneChangeEnv(const GenericDictionary& d) { ReplaceEnv(d.GetValueInt("env", 0)); }

void GameVsController::NotifySceneChangePole(const GenericDictionary& d) {
    const int32_t pole = d.GetValueInt("pole", 0);
    // The zeros matter only if the local player has no pole yet; otherwise ReplacePole keeps the
    // present position.
    ReplacePole(0, pole, 0, 0, 0, DataPoleDressUse::getInstance().getColor(pole));
}

void GameVsController::NotifyApplyPoleDress(const GenericDictionary& d) {
    engine::Log::Info("GameVsController.NotifyApplyPoleDress");
    // A notification without a uid yields 0 and so recolours the local player's pole.
    const int64_t uid = UidOf(d);
    GameObject* pole = getPole(uid);
    if (!pole) return;
    if (d.GetValueInt("type", 0) == static_cast<int32_t>(PoleDressType::COLOR))
        if (auto* bp = pole->GetComponent<BasketballPole>()) bp->ChangeColor(d.GetValueInt("id", 0));
}

void GameVsController::NotifyShopUse(const GenericDictionary& d) {
    // Shop use applies to the local player, hence the fixed 0; types other than the ball are
    // dropped in ChangeDress.
    ChangeDress(0, d.GetValueInt("type", 0), d.GetValueInt("id", 0));
}

}  // namespace swish
