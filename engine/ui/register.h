#pragma once

namespace engine {
// Registers the UI classes (RectTransform, Canvas, widgets, layout, event system) with the meta
// registry. Safe to call more than once.
void RegisterUITypes();
// Adds the UI phase hooks (layout and pointer routing in Input, layout before Render) to the
// current runtime.
void InstallUIModule();
}  // namespace engine
