#pragma once

namespace swish {
// Registers the shot loop's classes, records and enums with the meta registry (idempotent).
// Needs the engine's core, physics, view, anim and UI types and swish::RegisterConfigTypes()
// first.
void RegisterGameTypes();
}  // namespace swish
