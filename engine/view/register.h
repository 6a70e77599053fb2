#pragma once

namespace engine {
// Registers the view classes (Camera, renderers, ParticleSystem, Light, RenderSettings and the
// Mesh, Material and Sprite assets) with the meta registry. Idempotent.
void RegisterViewTypes();
// Adds the .mesh, .mat, .png and .sprite loaders and the scene-file key "renderSettings".
void InstallViewModule();
}  // namespace engine
