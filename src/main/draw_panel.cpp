/*
 * Clears the swipe stroke from the panel's line renderer and registers the panel's fields by name
 * for reflection.
 */
#include "src/main/draw_panel.h"

#include "engine/core/game_object.h"
#include "engine/view/camera.h"
#include "engine/view/line_renderer.h"

namespace swish {

void DrawPanel::ClearLine() {
    engine::GameObject* go = line.get();
    // An unset `line`, or one without a LineRenderer, leaves nothing to clear.
    if (auto* renderer = go ? go->GetComponent<engine::LineRenderer>() : nullptr) renderer->SetPositionCount(0);
}

void DrawPanel::Reflect(engine::ClassBuilder<DrawPanel>& c) {
    c.base<engine::Component>()
        .field("colors", &DrawPanel::colors)
        .field("line", &DrawPanel::line)
        .field("uiCamera", &DrawPanel::uiCamera)
        .method("ClearLine", &DrawPanel::ClearLine);
}

}  // namespace swish
