#pragma once

namespace swish {
// Registers the shop's classes (the advertisement service, the pole and player configuration
// and appliers, the showcase, the store's layer manager) with the meta registry; idempotent.
// Needs the engine's core, view and platform types, swish::RegisterConfigTypes() and the data
// module's enums first.
void RegisterShopTypes();
}  // namespace swish
