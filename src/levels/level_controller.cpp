// LevelController: its data, the set-up of a level, the scene messages, the HUD updates and the
// start of play.
#include "src/levels/level_controller.h"

#include "src/common/common_util.h"
#include "src/common/notification_center.h"
#include "src/common/sound_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_items.h"
#include "src/data/data_levels.h"
#include "src/game/ball.h"
#include "src/game/ball_holder.h"
#include "src/game/basketball_player.h"
#include "src/game/dunker.h"
#include "src/game/reverse_shooter.h"
#include "src/game/adaptive_camera.h"
#include "src/game/shooter.h"
#include "src/levels/level_booster.h"
#include "src/levels/level_hud.h"
#include "src/levels/panel_level_start.h"
#include "src/levels/time_cd_block.h"
#include "src/modes/game_controller.h"
#include "src/network/profile_controller.h"

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/render_settings.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

#include <string>

namespace swish {

using engine::GameObject;
using engine::Vector3;
using State = GameController::State;

namespace {


constexpr float NIGHT_DAYLIGHT = 0.4f;  // day lights' share of their intensity by night
constexpr float NIGHT_FOG_DENSITY = 0.015f;
constexpr float OPENING_MOVE_SECONDS = 2;

}  // namespace

LevelController::LevelController() { engine::Log::Info("LevelController constructor"); }

bool LevelController::isUseBallHolder() const {
    const GameController* gc = gc_.get();
    // Racks serve the figure's pick-up for the normal thrower: the reverse thrower and the dunker
    // put their own balls in play.
    return gc && gc->useBallHolder && !isDunk() && _levelData.playMode != LevelPlayMode::REVERSE;
}

// ---- when the scene object is created ----------------------------------------------------------

void LevelController::Awake() {
    instance = this;
    gc_ = GetComponent<GameController>();
    // The controller may sit on another object, in which case the shared instance serves.
    if (!gc_) gc_ = GameController::instance;
    const ProfileController* profile = ProfileController::instance.get();
    _level = profile ? profile->lastPlayedLevel : 0;
    _dayMode = LevelConfig::dayMode(_level);
    ResetRound();
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const LevelConfig* row = cfg ? cfg->GetLevelConfig(_level) : nullptr;
    _chapterCfg = row && cfg ? cfg->GetChapterConfig(row->chapter) : nullptr;
    if (!row || !_chapterCfg) {
        // The level entry refuses such codes; a scene loaded another way goes back home.
        engine::Log::Error("LevelController.Awake level {0} has no row or chapter", _level);
        // Leaving before _ready is set makes Start go to the menu and makes ChooseStart ignore
        // presses.
        return;
    }
    // Works on a copy, because LoadLevel may overwrite the proceed flags and that must not reach
    // the shared configuration row.
    _levelCfg = *row;
    _ready = true;
    SetObjectActive(opNode, false);
    showUINodes(false);
    SetObjectActive(reviveTextBall, false);
    SetObjectActive(reviveTextTime, false);
    // Needs the row copied above. It also has to follow the hiding of the two revive texts, since
    // it shows again the one whose limit the level has.
    SetUpLimitsAndTargets();
    SetObjectActive(completePanel, false);
    SetObjectActive(failPanel, false);
    SetObjectActive(siteInfoNode, false);
    SetObjectActive(skipRecapPanel, false);
    if (GameController* gc = gc_.get()) gc->levelCode = _level;
    if (GameObject* s = GameObject::Find("Shooter")) shooter = s->GetComponent<Shooter>();
    if (GameObject* d = GameObject::Find("Dunker")) dunker = d->GetComponent<Dunker>();
    // Unlike the other two throwers, this one is looked up by name only when the reference is
    // still empty.
    if (!rShooter)
        if (GameObject* r = GameObject::Find("ReverseShooter")) rShooter = r->GetComponent<ReverseShooter>();
    // The figure stays hidden until ChooseStart decides by the kind of thrower whether to show it.
    if (GameController* gc = gc_.get(); gc && gc->player) gc->player->gameObject()->SetActive(false);
}

void LevelController::ResetRound() {
    _goalNum = _clearNum = comboScore = _baseScore = 0;
    if (scoreTxt) scoreTxt->text = "0";
    _levelState = LevelState::PRE;
    _siteIdx = 0;
    // The site index starts on the first site, while both ball indexes start at -1, one before the
    // first ball.
    _idxInSite = -1;
    _numBallInAir = 0;
    _ballIdx = -1;
    _roundNum = 0;
    _allBalls.clear();
    SetFill(scoreTargetProgress.get(), 0);
    SetObjectActive(scoreTargetComplete, false);
    if (scoreProgress) scoreProgress->SetValue(0);
    _ballTimer = 0;
    _ballThrown = false;
    _levelBallDatas.clear();
    _hasBallData = false;
    usedHintForThisBall = false;
}

void LevelController::SetUpLimitsAndTargets() {
    SetObjectActive(timeCdBlock, _levelCfg.isLimitTime());
    if (_levelCfg.isLimitTime()) {
        // The time limit and the miss limit are tested separately, so a level can have either,
        // both or neither. The value is stored before the block is filled, because the block shows
        // the stored value.
        _currentTimeCd = static_cast<float>(_levelCfg.getLimitTime());
        if (auto* block = timeCdBlock ? timeCdBlock->GetComponent<TimeCdBlock>() : nullptr) block->SetSecond(_currentTimeCd);
        SetObjectActive(reviveTextTime, true);
    }
    SetObjectActive(ballCountBlock, _levelCfg.isLimitMiss());
    if (_levelCfg.isLimitMiss()) {
        _currentBallsCount = _levelCfg.getLimitMiss();
        UpdateBallsCount();
        SetObjectActive(reviveTextBall, true);
    }
    _targetProgress.clear();
    const bool collect = _levelCfg.target.isCollect();
    // The strip of items to collect and the score block exclude each other: one of them is shown
    // for any level.
    SetObjectActive(targetsBlock, collect);
    SetObjectActive(scoreBlock, !collect);
    // A score level must stop here, because the collects list read below belongs to collect
    // targets.
    if (!collect) return;
    if (auto* strip = targetsBlock ? targetsBlock->GetComponent<LevelTargetsProgress>() : nullptr)
        strip->InitWithTargets(*_levelCfg.target.collects);
    // Each wanted item gets an entry at 0, so the map also lists those of which nothing has been
    // collected yet.
    for (const auto& [id, n] : *_levelCfg.target.collects) _targetProgress[id] = 0;
}

// ---- configuration, layout and the scene's start -----------------------------------------------

bool LevelController::LoadLevel() {
    // A failed load returns before the court or the pole has been replaced.
    if (!LevelData::LoadLevel(_levelCfg.level, _levelData)) return false;
    _levelData.level = _levelCfg.level;
    if (GameController* gc = gc_.get()) {
        gc->ReplaceEnv(_chapterCfg->envId, GameController::EnvPlayMode::Game);
        gc->ReplacePole(_levelCfg.poleId);
    }
    mobileMode = static_cast<MobileMode>(_levelData.mobile);
    // The level's data may override the two flags of the configuration row; a value that is absent
    // there leaves the row's own in force.
    if (_levelData.goalToProceed) _levelCfg.isGoalToProceed = *_levelData.goalToProceed;
    if (_levelData.collectToProceed) _levelCfg.isCollectToProceed = *_levelData.collectToProceed;
    SetObjectActive(boosterHintNode, false);
    return true;
}

void LevelController::Start() {
    // The order of the tests matters: LoadLevel dereferences _chapterCfg, which is certain to be
    // set only when _ready is, and the positions are filled by LoadLevel itself.
    if (!_ready || !LoadLevel() || _levelData.positions.empty()) {
        engine::Log::Error("LevelController.Start level {0} cannot be set up", _level);
        CommonUtil::EnterScene("Menu");
        return;
    }
    _currentPosData = _levelData.positions.front();
    ChooseThrower();
    SetUpDunkPlay();
    GameController* gc = gc_.get();
    if (gc && gc->pole && gc->deadZone) {
        const engine::Quaternion back = engine::Quaternion::Inverse(gc->pole->transform()->rotation());
        // Stores the dead zone's place and turn in the pole's own frame, so they can be reapplied
        // wherever the pole goes. A zone one unit ahead of the pole is kept as (0, 0, 1) whichever
        // way the pole faces. This is measured after LoadLevel, which may have put in another
        // pole.
        deadZoneOffset_ = back * (gc->deadZone->transform()->position() - gc->pole->transform()->position());
        deadZoneTurn_ = back * gc->deadZone->transform()->rotation();
    }
    if (gc && (mobileMode != MobileMode::NONE || _levelData.playMode == LevelPlayMode::REVERSE) && gc->pole) {
        if (GameObject* p = CommonUtil::getChildByName(gc->pole.get(), "pole", true)) p->SetActive(false);
        if (auto* anim = gc->pole->GetComponent<engine::Animator>()) anim->SetEnabled(true);
    }
    // With no panel passed, the slot's own Touch opens nothing when none of the item is owned.
    if (boosterHintNode)
        if (auto* slot = boosterHintNode->GetComponentInChildren<LevelBooster>(true)) slot->InitWithId(4, nullptr);
    SetObjectActive(startPanel, false);
    // The panel is filled while hidden; PopupStartPanel shows it later.
    if (auto* start = startPanel ? startPanel->GetComponent<PanelLevelStart>() : nullptr) start->InitWithLevelCfg(_levelCfg);
    // The labels show only this remainder, so codes that differ by a multiple of REMAIDER read as
    // the same number. LevelNode and the log messages use the whole code.
    const int32_t n = _level % LevelConfig::REMAIDER;
    if (levelTextStart) levelTextStart->text = "Level " + std::to_string(n);
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    const EnvConfig* env = cfg ? cfg->GetEnvCfg(_chapterCfg->envId) : nullptr;
    if (levelText) levelText->text = (env ? env->name : std::string()) + "  " + std::to_string(n);
    PlaceBallsBeforePlay();
    if (gc) gc->CreateGlobalCollectObjs(_levelData.collects);
    if (GameObject* cam = targetCamera.get()) {
        const auto* c = cam->GetComponent<engine::Camera>();
        AdaptiveCamera::AdaptCamTime(OPENING_MOVE_SECONDS, c ? c->fieldOfView : 60.f, cam->transform()->position(),
                                     cam->transform()->rotation());
    }
    RegisterNotifications(true);
    SetUpLights();
    StartRoutine(ApplyRenderSettings(_dayMode == StageDayMode::NIGHT));
}

// Keeps the thrower that suits the play mode and switches the others off. Their references are
// cleared both here and in the GameController, so later null tests, such as the one on rShooter in
// ChooseStart, also tell the mode. Each object is hidden before its reference goes, as it could
// not be reached afterwards.
void LevelController::ChooseThrower() {
    GameController* gc = gc_.get();
    const bool timed = _levelCfg.isLimitTime();
    auto hide = [](engine::Component* c) {
        if (c) c->gameObject()->SetActive(false);
    };
    switch (_levelData.playMode) {
        case LevelPlayMode::SHOOT:
            hide(dunker.get());
            hide(rShooter.get());  // it would drag the pole under every touch
            rShooter = nullptr;
            dunker = nullptr;
            if (gc) gc->rShooter = nullptr, gc->dunker = nullptr;
            if (Shooter* s = shooter.get()) {
                // Slow motion is only ever switched off here; a level without a time limit keeps
                // the thrower's own setting.
                if (timed) s->enableSlomo = false;
                s->isSwing = _levelData.isSwing;
                s->camType = _levelData.shootCamType;
            }
            break;
        case LevelPlayMode::REVERSE:
            hide(shooter.get());
            hide(dunker.get());
            shooter = nullptr;
            dunker = nullptr;
            if (gc) gc->shooter = nullptr, gc->dunker = nullptr;
            UseReverseThrower(timed);
            break;
        // Only the other two throwers are removed here; Start calls SetUpDunkPlay right after this
        // method.
        case LevelPlayMode::DUNK:
            hide(shooter.get());
            hide(rShooter.get());
            shooter = nullptr;
            rShooter = nullptr;
            if (gc) gc->shooter = nullptr, gc->rShooter = nullptr;
            break;
    }
}

void LevelController::PlaceBallsBeforePlay() {
    if (isUseBallHolder()) {
        // With racks in use the balls stand in them, so no single display balls are made.
        CreateRacks(_levelData.positions);
        return;
    }
    const int32_t n = NumSites();
    for (int32_t i = 0; i < n; ++i) {
        const LevelDataPos& site = _levelData.positions[static_cast<std::size_t>(i)];
        if (site.balls.empty()) continue;
        // One ball stands for each site that has any, of the kind that comes first there.
        // ChooseStart hides them by switching off ballsNode.
        GameObject* ball = engine::Instantiate(Shooter::BallTemplateOf(site.balls.front().ballId),
                                               ballsNode ? ballsNode->transform() : nullptr);
        if (!ball) continue;
        ball->transform()->SetPosition(SiteWorldPos(site));
        ball->transform()->SetRotation(Shooter::GetRandomRot());
        // Kinematic, so that gravity does not pull the ball away from its site before play.
        if (auto* rb = ball->GetComponent<engine::Rigidbody>()) rb->isKinematic = true;
        _allBalls.emplace_back(ball);
        // The balls appear one after another over about two seconds: with four sites the delays
        // are 0.5, 1, 1.5 and 2 seconds.
        StartRoutine(ShowBallAfter(ball, 0.5f + (2.f / static_cast<float>(n)) * static_cast<float>(i)));
    }
}

void LevelController::CreateRacks(const std::vector<LevelDataPos>& positions) {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    std::vector<Vector3> list;
    for (const LevelDataPos& site : positions) {
        // The rack stands two units along x from the site and at height 0: a site at (1, 0, 5)
        // gets its rack at (3, 0, 5).
        const Vector3 p(site.pos.x + 2, 0, site.pos.z);
        list.push_back(p);
        gc->ballsNumPerRack = static_cast<int32_t>(site.balls.size());
        engine::Log::Info("LevelController.Start newBallPos {0}", p);
    }
    // The list may already hold racks, so the count before the call marks where this batch begins:
    // with three present, site 0 belongs to entry 3. The loop's second bound covers the case that
    // fewer racks were made than asked for.
    const std::size_t first = gc->ballHolders.size();
    gc->CreateHolders(list, 1);
    Shooter* s = gc->shooter.get();
    engine::Transform* parent = s && s->spawnedObjects ? s->spawnedObjects->transform() : nullptr;
    for (std::size_t i = 0; i < positions.size() && first + i < gc->ballHolders.size(); ++i) {
        GameObject* rack = gc->ballHolders[first + i].get();
        auto* holder = rack ? rack->GetComponent<BallHolder>() : nullptr;
        if (!holder) continue;
        std::vector<int32_t> ids;
        for (const LevelDataBall& b : positions[i].balls) ids.push_back(b.ballId);
        holder->Init(ids, static_cast<int32_t>(i), parent);
    }
}

bool LevelController::RunOutOfBalls(GameObject* ball, const std::vector<LevelDataPos>& positions) {
    const Ball* b = ball ? ball->GetComponent<Ball>() : nullptr;
    const auto n = static_cast<int32_t>(positions.size());
    if (!b || n == 0) return false;
    // Wraps the index into the list. The remainder of a negative number is negative in C++, hence
    // the added n: with three sites, -1 gives 2 and 4 gives 1.
    const LevelDataPos& site = positions[static_cast<std::size_t>(((b->siteIdx % n) + n) % n)];
    // True for the last ball of the last site. With three sites and five balls at the last one,
    // siteIdx 2 and idxInSite 4 give 5 >= 5 and 3 >= 3; the fourth ball there gives 4 >= 5 and
    // fails.
    return b->idxInSite + 1 >= static_cast<int32_t>(site.balls.size()) && b->siteIdx + 1 >= n;
}

// The reference is passed by value so that the coroutine owns it during the wait, and it is tested
// again afterwards because the ball may be gone by then.
engine::Routine LevelController::ShowBallAfter(engine::Ref<GameObject> ball, float seconds) {
    if (ball) ball->SetActive(false);
    co_await engine::WaitSeconds(seconds);
    if (ball) ball->SetActive(true);
}

void LevelController::SetUpLights() {
    const bool night = _dayMode == StageDayMode::NIGHT;
    for (auto& l : nightLights) SetObjectActive(l, night);
    if (!night) return;
    const uint32_t mask = engine::LayerMask::GetMask({"ball", "player", "basket"});
    for (auto& l : dayLights) {
        auto* light = l ? l->GetComponent<engine::Light>() : nullptr;
        if (!light) continue;
        // Scales the intensity the light has now, so this may run only once per scene: a second
        // pass would leave 0.4 x 0.4 = 0.16 of it.
        light->intensity *= NIGHT_DAYLIGHT;
        // By night the day lights reach only these three layers, which leaves the surroundings to
        // the night lights.
        light->cullingMask = mask;
    }
}

engine::Routine LevelController::ApplyRenderSettings(bool isNight) {
    // Counts real time, so the wait lasts a second whatever the time scale is.
    co_await engine::WaitRealSeconds(1);
    const OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
    // By day only the skybox is set, and the fog stays as the scene has it.
    if (isNight) {
        engine::RenderSettings::SetFog(true);
        engine::RenderSettings::SetFogColor(engine::Color(0, 0, 0, 1));
        engine::RenderSettings::SetFogMode(engine::FogMode::Exponential);
        engine::RenderSettings::SetFogDensity(NIGHT_FOG_DENSITY);
    }
    if (cfg) {
        // The cast gives null for an asset that is not a material, and the current sky is then
        // kept.
        auto sky = std::dynamic_pointer_cast<engine::Material>(isNight ? cfg->skyboxNight : cfg->skyboxDay);
        if (sky) engine::RenderSettings::SetSkybox(sky);
    }
}

GameObject* LevelController::LevelNode() const {
    return CommonUtil::getChildByName(missionsNode.get(), "level_" + std::to_string(_level), true);
}

// ---- events and notifications ------------------------------------------------------------------

void LevelController::OnEnable() { Subscribe(true); }
void LevelController::OnDisable() { Subscribe(false); }

// One list serves both for hooking and for unhooking, so the two cannot drift apart. The events of
// Ball and Dunker are static and outlive this object, which is why OnDisable has to take the
// handlers off again. The events of the other two throwers belong to an instance and are reached
// only while its reference is set.
void LevelController::Subscribe(bool on) {
    Hook(Ball::OnThrow, this, &LevelController::Thrown, on);
    Hook(Ball::OnGoal, this, &LevelController::Goal, on);
    Hook(Ball::OnFail, this, &LevelController::Miss, on);
    if (Shooter* s = shooter.get()) Hook(s->_OnAddBall, this, &LevelController::OnBallAdd, on);
    Hook(Dunker::OnAddBall, this, &LevelController::OnBallAdd, on);
    Hook(Dunker::_OnDunkFinish, this, &LevelController::OnDunkFinish, on);
    if (ReverseShooter* r = rShooter.get()) {
        Hook(r->_OnAddBall, this, &LevelController::OnReverseBallAdd, on);
        Hook(r->_OnThrowBall, this, &LevelController::OnReverseThrow, on);
    }
}

void LevelController::RegisterNotifications(bool on) {
    // A repeated call with the same value does nothing, so OnDestroy can call this even when Start
    // gave up before registering.
    if (on == notificationsOn_) return;
    notificationsOn_ = on;
    NotificationCenter& bus = NotificationCenter::getInstance();
    const DelegateNoti cam(this, &LevelController::CamFinishMove);
    const DelegateNoti grab(this, &LevelController::OnPickBallGrab);
    if (on) {
        bus.Register(NotificationCenter::CAM_FINISH_MOVE, cam);
        bus.Register(NotificationCenter::PICK_BALL_GRAB, grab);
    } else {
        bus.UnRegister(NotificationCenter::CAM_FINISH_MOVE, cam);
        bus.UnRegister(NotificationCenter::PICK_BALL_GRAB, grab);
    }
}

void LevelController::OnDestroy() {
    RegisterNotifications(false);
    revive.ad.Detach(this);
    // A newer controller may already have put itself here in its Awake, and its entry must survive
    // the end of the old one.
    if (instance.get() == this) instance = nullptr;
}

void LevelController::CamFinishMove(const GenericDictionary&) {
    // Only the first finished camera move opens the start panel. The state leaves PRE right away,
    // so notices from later moves are ignored.
    if (_levelState != LevelState::PRE) return;
    engine::Log::Info("LevelController.CamFinishMove frame {0}", engine::Time::frameCount());
    _levelState = LevelState::INIT;
    StartRoutine(PopupStartPanel());
}

engine::Routine LevelController::PopupStartPanel() {
    SetObjectActive(startPanel, true);
    // The trigger waits for the end of the frame, so that the panel is already active when its
    // animator gets it.
    co_await engine::WaitEndOfFrame();
    if (auto* anim = startPanel ? startPanel->GetComponent<engine::Animator>() : nullptr) anim->SetTrigger("popup");
}

// ---- scene messages --------------------------------------------------------------------------

void LevelController::ShowStartPanel() { SetObjectActive(startPanel, true); }

void LevelController::OnPause(bool paused) {
    showUINodes(!paused);
    // The countdown's sound is paused and not stopped, so it goes on from the same point when play
    // resumes.
    if (auto* src = timeCdBlock ? timeCdBlock->GetComponent<engine::AudioSource>() : nullptr) {
        if (paused) src->Pause();
        else src->UnPause();
    }
}

void LevelController::ChooseStart() {
    engine::Log::Info("LevelController.ChooseStart");
    if (!_ready) return;
    if (GameObject* panel = startPanel.get()) {
        if (auto* anim = panel->GetComponent<engine::Animator>()) anim->SetTrigger("close");
        panel->SetActive(false);
    }
    GameController* gc = gc_.get();
    if (gc && gc->player) gc->player->gameObject()->SetActive(!rShooter);  // no figure in reverse play
    // Applies to level 1 until it has been passed by day; played again after that, it shows opNode
    // like the other levels.
    const bool tutorial = _level == 1 && !DataLevels::getInstance().hasPassedLevel(_level, StageDayMode::DAY);
    SetObjectActive(opNode, !tutorial);
    showUINodes(true);
    // Comes before the first ball is called, so that play begins with the raised limits.
    ApplyBoosters();
    SetObjectActive(ballsNode, false);
    SetObjectActive(siteInfoNode, true);
    _lastBallGoal = true;
    NextBall(true);
    TryNewSiteInfo();
    if (SoundController* snd = SoundController::instance.get()) snd->PlayOneShot(snd->levelStart);
}

void LevelController::ApplyBoosters() {
    GameController* gc = gc_.get();
    auto* start = startPanel ? startPanel->GetComponent<PanelLevelStart>() : nullptr;
    if (!gc || !start) return;
    gc->boosters = start->getActiveBoosters();
    // Each active booster costs one item whatever its kind. Only the time and ball boosters act at
    // once by raising a limit; the rest are merely handed to the GameController in the list above.
    for (const auto& [id, uses] : gc->boosters) {
        if (id == OrvoGameConfig::ITEM_ID_BOOSTER_TIME) {
            _currentTimeCd += BOOSTER_SECONDS;
            UpdateTimeCd();
        } else if (id == OrvoGameConfig::ITEM_ID_BOOSTER_BALL) {
            _currentBallsCount += BOOSTER_BALLS;
            UpdateBallsCount();
        }
        DataItems::getInstance().Add(id, -1);
    }
}

// ---- HUD ------------------------------------------------------------------------------------------

void LevelController::showUINodes(bool show) {
    if (!show) {
        // Hiding covers the whole list, while showing goes through PlayNodes, which leaves out the
        // hint button when the level has no slot for it.
        for (auto& n : hideNodes) SetObjectActive(n, false);
        return;
    }
    for (engine::GameObject* n : PlayNodes()) n->SetActive(true);
}

std::vector<engine::GameObject*> LevelController::PlayNodes() const {
    std::vector<engine::GameObject*> nodes;
    for (auto& n : hideNodes)
        if (n && (n.get() != boosterHintNode.get() || hasHintSlot())) nodes.push_back(n.get());
    return nodes;
}

void LevelController::UpdateBallsCount() {
    if (ballsCountTxt) ballsCountTxt->text = std::to_string(_currentBallsCount);
    if (auto* block = ballCountBlock ? ballCountBlock->GetComponent<BallsCountBlock>() : nullptr)
        block->SetBallCount(_currentBallsCount);
    // In a level with a time limit numRemain carries the remaining time, written by UpdateTimeCd,
    // and the ball count must not overwrite it.
    if (_levelCfg.isLimitTime()) return;
    if (ballsCountTxt) PulseNumber(ballsCountTxt->transform());
    if (GameController* gc = gc_.get()) gc->numRemain = _currentBallsCount;
}

void LevelController::UpdateTimeCd() {
    if (auto* block = timeCdBlock ? timeCdBlock->GetComponent<TimeCdBlock>() : nullptr) block->SetSecond(_currentTimeCd);
    // Stored as whole milliseconds: 12.5 seconds become 12500.
    if (GameController* gc = gc_.get()) gc->numRemain = static_cast<int32_t>(_currentTimeCd * 1000);
}

// ---- buttons ------------------------------------------------------------------------------------

void LevelController::StartPanelPlay() {
    if (GameController* gc = gc_.get()) gc->StartPlay();
}

void LevelController::ShowTargetPanel() {
    SetObjectActive(targetPanel, true);
    if (GameController* gc = gc_.get()) gc->Pause(true);
}

void LevelController::TargetPanelPlay() {
    SetObjectActive(targetPanel, false);
    GameController* gc = gc_.get();
    // Only a paused game is resumed; in any other state the button just closes the panel.
    if (gc && gc->gameState == State::Paused) gc->Pause(false);
}

void LevelController::ShowAllBalls() {
    // This includes balls whose ShowBallAfter is still waiting; that routine then switches on a
    // ball that is already active, which changes nothing.
    for (auto& b : _allBalls) SetObjectActive(b, true);
}

}  // namespace swish
