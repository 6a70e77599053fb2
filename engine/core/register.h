#pragma once

namespace engine {
// Registers the core classes (Component, GameObject, Transform) with the meta registry.
// Safe to call more than once.
void RegisterCoreTypes();
}  // namespace engine
