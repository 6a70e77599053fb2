#pragma once
// MenuController: the home scene's controller. For now the live instance, the scene objects that
// other screens reach through it, and the class-wide mode entries that the go-to shortcuts of
// achievements and challenges use; the home menu issue builds its screens and state machine.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <cstdint>
#include <string>

namespace swish {

class PanelLocked;

class MenuController : public engine::Component {
public:
    static constexpr const char* MSG_NO_SERVER = "Server unreachable, please check your network";

    // The live home controller; null outside the home scene.
    static inline engine::Ref<MenuController> instance;

    engine::Ref<engine::GameObject> panelOverlay;  // overlay layer: parent of flying prize icons
    engine::Ref<engine::GameObject> iconGemMoney;  // the gem icon, target of flying gems
    engine::Ref<PanelLocked> panelLocked;          // the locked-mode panel

    // ---- mode entries (through the scripts' scene entry; a code outside the table does nothing) ----
    // Single modes 9901-9907.
    static void StartSingleMode(int32_t code);
    // Funky modes 9911-9913.
    static void StartFunkyMode(int32_t code);
    // Mini-games 9801-9805, after the daily limit: locked by the campaign shows the locked panel
    // with the mode's stage limit, no server the message MSG_NO_SERVER, played out for today
    // logs the time left (the cooldown panel comes with the home menu).
    static void StartMiniGame(int32_t code);
    // The scene of a mode code, "" for none.
    static std::string SingleModeScene(int32_t code);
    static std::string FunkyModeScene(int32_t code);
    static std::string MiniGameScene(int32_t code);

    void Awake() override { instance = this; }
    // Each start of the home scene asks for the lucky-shot reminders.
    void Start() override;
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    static void Reflect(engine::ClassBuilder<MenuController>& c);
};

}  // namespace swish
