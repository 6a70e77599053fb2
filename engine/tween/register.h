#pragma once

namespace engine {
// Registers the tween enums (Ease, LoopType, PathType) with the meta registry. Idempotent.
void RegisterTweenTypes();
// Adds the tween update to the Tween phase of the current runtime.
void InstallTweenModule();
}  // namespace engine
