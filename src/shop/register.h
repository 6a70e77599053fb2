#pragma once

namespace swish {
// Registers the shop's classes built so far with the meta registry; idempotent. Needs the
// engine's core and view types and swish::RegisterConfigTypes() first.
void RegisterShopTypes();
}  // namespace swish
