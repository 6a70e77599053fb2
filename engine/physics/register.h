#pragma once

namespace engine {
// Registers the physics classes, records and enums with the meta registry (idempotent).
void RegisterPhysicsTypes();
// Adds the physics step to the current runtime's fixed step and the .physicmat loader.
void InstallPhysicsModule();
}  // namespace engine
