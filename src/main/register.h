#pragma once

namespace swish {
// Registers the home menu's shared widgets and helpers (and, until the shop folder has its own
// register file, the advertisement service) with the meta registry; idempotent. Needs the
// engine's core, UI, view and audio types, swish::RegisterConfigTypes() and
// swish::RegisterGameTypes() first.
void RegisterMainTypes();
}  // namespace swish
