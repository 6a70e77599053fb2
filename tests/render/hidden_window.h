#pragma once
// The render tests' window: hidden, offscreen when there is no display, the render module
// installed on the current runtime without sound. False when no GL 3.3 context can be made.
#include "engine/render/register.h"

inline bool InstallHiddenWindow() {
    engine::render::WindowOptions options;
    options.hidden = true;
    options.allowOffscreen = true;
    auto window = engine::render::TryOpenWindow(options);
    if (!window) return false;
    engine::render::InstallRenderModule(std::move(window), {.audio = false});
    return engine::render::CurrentWindow() != nullptr;
}
