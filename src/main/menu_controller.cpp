#include "src/main/menu_controller.h"

#include "src/main/panel_locked.h"

namespace swish {

void MenuController::Reflect(engine::ClassBuilder<MenuController>& c) {
    c.base<engine::Component>()
        .staticField("instance", &MenuController::instance)
        .field("panelOverlay", &MenuController::panelOverlay)
        .field("iconGemMoney", &MenuController::iconGemMoney)
        .field("panelLocked", &MenuController::panelLocked);
}

}  // namespace swish
