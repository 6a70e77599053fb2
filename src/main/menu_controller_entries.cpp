// The mode, mini-game and versus entries of the home controller.
#include "src/main/menu_controller.h"

#include "src/common/common_util.h"
#include "src/common/event_controller.h"
#include "src/common/game_links.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/main/button_mini_game.h"
#include "src/main/panel_locked.h"
#include "src/main/panel_mini_game_cd.h"
#include "src/network/network_manager.h"

#include "engine/log/log.h"
#include "engine/scene/scene_loader.h"

#include <map>

namespace swish {
namespace {

// An unknown code gives an empty string, which the callers treat as "no scene";
// SingleModeScene(9908), for example, returns "".
std::string SceneOf(const std::map<int32_t, const char*>& table, int32_t code) {
    auto it = table.find(code);
    return it == table.end() ? std::string() : std::string(it->second);
}

// This test is what makes StartSingleMode and StartFunkyMode ignore a code outside their tables.
void Enter(const std::string& scene) {
    if (!scene.empty()) CommonUtil::EnterScene(scene);
}

}  // namespace

std::string MenuController::SingleModeScene(int32_t code) {
    // Built on the first call and kept for later ones. A code added here is at once accepted by
    // StartSingleMode, which has no list of its own.
    static const std::map<int32_t, const char*> scenes = {
        {9901, "gameArcade"}, {9902, "gameTimeAttack"}, {9903, "gameDistance"}, {9904, "gamePerimeter"},
        {9905, "gameFree"},   {9906, "game3PtrEndless"}, {9907, "game3Ptr"}};
    return SceneOf(scenes, code);
}

std::string MenuController::FunkyModeScene(int32_t code) {
    static const std::map<int32_t, const char*> scenes = {{9911, "gameMobile"}, {9912, "gameReverse"},
                                                          {9913, "gameDunk"}};
    return SceneOf(scenes, code);
}

std::string MenuController::MiniGameScene(int32_t code) {
    // The dunk mini-game shares the dunk contest's scene.
    static const std::map<int32_t, const char*> scenes = {{9801, "gameLuckyshot"}, {9802, "gameLong"},
                                                          {9803, "gamePyramid"},   {9804, "gameStair"},
                                                          {9805, "gameDunk"}};
    return SceneOf(scenes, code);
}

void MenuController::StartSingleMode(int32_t code) { Enter(SingleModeScene(code)); }

void MenuController::StartFunkyMode(int32_t code) { Enter(FunkyModeScene(code)); }

void MenuController::StartMiniGame(int32_t code) {
    // The table is asked first, so an unknown code returns before any status check and can open no
    // panel or message. Of the four statuses below, only OK leads to the scene.
    const std::string scene = MiniGameScene(code);
    if (scene.empty()) return;
    switch (ButtonMiniGame::checkCouldStatus(code)) {
        case MiniGameCouldStatus::LEVEL: {
            OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
            // Without a config instance the level falls back to 0, and the locked panel or the log
            // line then shows that 0.
            const int32_t level = cfg ? cfg->getStageLimit(code) : 0;
            // The scripts may call this from any scene; the locked panel lives at home only.
            PanelLocked* locked = instance ? instance->panelLocked.get() : nullptr;
            if (!locked) {
                engine::Log::Warn("MenuController.StartMiniGame {0} locked until level {1}; no home panel", code, level);
                return;
            }
            locked->gameObject()->SetActive(true);
            locked->SetLevel(level);
            return;
        }
        // The time left is handed on in milliseconds, the unit ShowMiniGameCd wraps in its
        // TimeSpan.
        case MiniGameCouldStatus::TIME: ShowMiniGameCd(ButtonMiniGame::getCdTime(code)); return;
        case MiniGameCouldStatus::NET:
            if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(MSG_NO_SERVER, 0);
            return;
        case MiniGameCouldStatus::OK: Enter(scene); return;
    }
}

// Makes a fresh panel from the UI controller's template on each call; no panel is kept for reuse.
// If the UI controller or the template is missing, the player sees nothing and the log gets an
// error.
void MenuController::ShowMiniGameCd(int64_t cdMs) {
    UIController* ui = UIController::instance.get();
    if (!ui || !ui->miniGameCdPanelTemplate) {
        engine::Log::Error("MenuController.ShowMiniGameCd: no cooldown panel template");
        return;
    }
    engine::GameObject* go = engine::Instantiate(ui->miniGameCdPanelTemplate, nullptr);
    if (!go) return;
    // The panel is created without a parent, so its scale and position are set outright instead of
    // relying on the values saved in the template.
    go->transform()->SetLocalScale(engine::Vector3::one());
    go->transform()->SetLocalPosition(engine::Vector3::zero());
    if (auto* panel = go->GetComponent<PanelMiniGameCd>()) panel->InitCd(TimeSpan{cdMs});
}

void MenuController::touchLuckyshot() {
    // Uses the same condition as the automatic pop-up, including the minimum profile age. When it
    // fails, the touch does nothing and gives no message.
    if (ifCouldLuckyShot()) CommonUtil::EnterScene("gameLuckyshot");
}

void MenuController::touchDunk() { CommonUtil::EnterScene("gameLuckyshot"); }

void MenuController::touchTestBtn() {
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    CommonUtil::EnterScene("gameLuckyShot");
}

void MenuController::touchVs() {
    // The event and the click sound come before the checks, so a touch that ends in the version
    // message or the loading mask is counted and heard as well.
    if (EventController* ev = EventController::instance.get()) ev->openUI("vs");
    if (SoundController* s = SoundController::instance.get()) s->playButton();
    NetworkManagerC* net = NetworkManagerC::instance.get();
    // A missing network manager is handled like an outdated version: both end in the
    // MSG_NEW_VERSION dialog.
    if (!net || !net->VersionSatisfy()) {
        if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(MSG_NEW_VERSION, 0);
        return;
    }
    // Only a connected client goes on to doOpenVs, which is passed as a member pointer for
    // OpenWithFade to run. Otherwise the scripts are asked for a loading mask, and the home panels
    // and the status stay as they are.
    if (net->isClientConnected()) OpenWithFade(&MenuController::doOpenVs);
    else GameLinks::CallLua("LoadingCtrl", "CreateLoadingMask");
}

void MenuController::doOpenVs() {
    // The home panels are hidden before the scripts show the versus panel, and the status changes
    // to VS last.
    hideAll();
    GameLinks::CallLua("VsCtrl", "ShowVsHomePanel");
    status = Status::VS;
}

void MenuController::BackFromVs() {
    engine::Log::Info("MenuController.BackFromVs");
    openMain(false);
}

}  // namespace swish
