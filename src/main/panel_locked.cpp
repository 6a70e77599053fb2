#include "src/main/panel_locked.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

#include <string>

namespace swish {

void PanelLocked::SetLevel(int32_t level) {
    levelLocked = level;
    std::string hint = HINT;
    hint.replace(hint.find("$1$"), 3, std::to_string(level));
    if (text) text->text = hint;
    gameObject()->SetActive(true);
}

void PanelLocked::Reflect(engine::ClassBuilder<PanelLocked>& c) {
    c.base<engine::Component>()
        .field("text", &PanelLocked::text)
        .field("levelLocked", &PanelLocked::levelLocked)
        .method("SetLevel", &PanelLocked::SetLevel);
}

}  // namespace swish
