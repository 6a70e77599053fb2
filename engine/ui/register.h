#pragma once

namespace engine {
// Registers the UI classes (RectTransform, Canvas, widgets, layout, event system) with the meta
// registry. Safe to call more than once.
void RegisterUITypes();
// Adds the UI phase hooks (layout and pointer routing in Input, layout before Render) to the
// current runtime. Pointers come from engine::Input (ui::InputPointerSource) unless a source is
// already set; the window module and the test UIDriver set their own. Install the input module
// first so the UI reads this frame's input.
void InstallUIModule();
}  // namespace engine
