#pragma once

namespace engine {
// Registers AudioClip, AudioSource and AudioListener with the meta registry. Idempotent.
void RegisterAudioTypes();
// Adds the .wav and .clip loaders (kind "clip") and advances the current runtime's audio
// backend on the unscaled clock at the start of each frame (Phase::Input).
void InstallAudioModule();
}  // namespace engine
