#pragma once

namespace swish {
// Registers the single-player modes' classes, records and enums with the meta registry
// (idempotent): the scene controller, the mode controllers, their panels and widgets. Needs the
// engine's types, swish::RegisterConfigTypes() and swish::RegisterGameTypes() first.
void RegisterModesTypes();
}  // namespace swish
