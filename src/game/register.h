#pragma once

namespace swish {
// Registers the shot loop's classes, records and enums with the meta registry (idempotent),
// and the shot-loop fields of the single-player controller seam. Needs the engine's core,
// physics, view, anim and UI types and swish::RegisterConfigTypes() first.
void RegisterGameTypes();
}  // namespace swish
