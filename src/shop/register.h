#pragma once

namespace swish {
// Registers the shop's classes built so far (the player dress applier and showcase) with the
// meta registry; idempotent. Needs the engine's core and view types first.
void RegisterShopTypes();
}  // namespace swish
