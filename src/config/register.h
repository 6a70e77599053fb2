#pragma once

namespace swish {
// Registers the configuration component, its scene-assigned records, the Const and CustomConfig
// constants and the shared enums with the meta registry. Idempotent.
void RegisterConfigTypes();
}  // namespace swish
