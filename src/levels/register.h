#pragma once

namespace swish {
// Registers the campaign's classes built so far with the meta registry; idempotent. Needs the
// engine's core types first.
void RegisterLevelsTypes();
}  // namespace swish
