#pragma once

namespace engine {
// Registers DecalProjector with the meta registry. Safe to call more than once.
void RegisterPlatformTypes();
// Adds the ads frame counter (Input phase), the bundle loader step (FrameEnd) and the
// bundles' Resources provider to the current runtime, and starts the stand-ins afresh
// (scripted ads outcomes, rate answers, analytics memory, notifications re-read from the
// data folder, bundles unloaded). Safe to call more than once.
void InstallPlatformModule();
}  // namespace engine
