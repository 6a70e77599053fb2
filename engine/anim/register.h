#pragma once

namespace engine {
// Registers Animator, AnimatorStateInfo and the controller asset with the meta registry. Idempotent.
void RegisterAnimTypes();
// Adds the .controller loader (kind "controller") and steps animators in Phase::Animation of the
// current runtime on scaled time.
void InstallAnimModule();
}  // namespace engine
