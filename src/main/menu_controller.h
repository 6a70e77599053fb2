#pragma once
// MenuController: the home scene's controller. For now only the live instance and the scene
// objects that other screens reach through it; the home menu issue builds its screens, state
// machine and mode entries.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace swish {

class PanelLocked;

class MenuController : public engine::Component {
public:
    // The live home controller; null outside the home scene.
    static inline engine::Ref<MenuController> instance;

    engine::Ref<engine::GameObject> panelOverlay;  // overlay layer: parent of flying prize icons
    engine::Ref<engine::GameObject> iconGemMoney;  // the gem icon, target of flying gems
    engine::Ref<PanelLocked> panelLocked;          // the locked-mode panel

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance.get() == this) instance = nullptr;
    }

    static void Reflect(engine::ClassBuilder<MenuController>& c);
};

}  // namespace swish
