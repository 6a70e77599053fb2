#pragma once

namespace engine {
// Registers Input, Touch, TouchPhase and KeyCode with the meta registry. Idempotent.
void RegisterInputTypes();
// Samples input in Phase::Input of the current runtime.
void InstallInputModule();
}  // namespace engine
