#include "src/main/menu_controller.h"

#include "src/common/common_util.h"
#include "src/common/ui_controller.h"
#include "src/config/orvo_game_config.h"
#include "src/main/button_mini_game.h"
#include "src/main/game_notifications_manager.h"
#include "src/main/panel_locked.h"

#include "engine/log/log.h"

#include <map>

namespace swish {
namespace {

std::string SceneOf(const std::map<int32_t, const char*>& table, int32_t code) {
    auto it = table.find(code);
    return it == table.end() ? std::string() : std::string(it->second);
}

void Enter(const std::string& scene) {
    if (!scene.empty()) CommonUtil::EnterScene(scene);
}

}  // namespace

std::string MenuController::SingleModeScene(int32_t code) {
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
    const std::string scene = MiniGameScene(code);
    if (scene.empty()) return;
    switch (ButtonMiniGame::checkCouldStatus(code)) {
        case MiniGameCouldStatus::LEVEL: {
            PanelLocked* locked = instance ? instance->panelLocked.get() : nullptr;
            OrvoGameConfig* cfg = OrvoGameConfig::instance.get();
            if (locked) locked->SetLevel(cfg ? cfg->getStageLimit(code) : 0);
            return;
        }
        case MiniGameCouldStatus::TIME:
            engine::Log::Info("MenuController.StartMiniGame {0} played out for today, {1} ms left", code,
                              ButtonMiniGame::getCdTime(code));
            return;
        case MiniGameCouldStatus::NET:
            if (UIController* ui = UIController::instance.get()) ui->ShowMsgDialog(MSG_NO_SERVER, 0);
            return;
        case MiniGameCouldStatus::OK: Enter(scene); return;
    }
}

void MenuController::Start() {
    if (GameNotificationsManager* reminders = GameNotificationsManager::instance.get())
        reminders->TrySendLuckyNotification();
}

void MenuController::Reflect(engine::ClassBuilder<MenuController>& c) {
    c.base<engine::Component>()
        .staticField("instance", &MenuController::instance)
        .field("panelOverlay", &MenuController::panelOverlay)
        .field("iconGemMoney", &MenuController::iconGemMoney)
        .field("panelLocked", &MenuController::panelLocked)
        .staticMethod("StartSingleMode", &MenuController::StartSingleMode)
        .staticMethod("StartFunkyMode", &MenuController::StartFunkyMode)
        .staticMethod("StartMiniGame", &MenuController::StartMiniGame);
}

}  // namespace swish
