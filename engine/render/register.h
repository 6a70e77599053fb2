#pragma once
// The window build's module: opens the window, draws every frame in Phase::Render, feeds the
// window's mouse and keys to Input (and through Input to the UI event system), follows the
// window size, turns a close request into Runtime::RequestQuit, and plays sound through SDL.
// Nothing else in the engine or the game depends on it.
#include "engine/render/window.h"

#include <filesystem>
#include <memory>

namespace engine::render {

struct RenderModuleOptions {
    bool audio = true;     // replace the null audio backend with SDL output when a device exists
    bool profile = false;  // wait for the GPU after drawing so renderSeconds is the full cost
};

// What the module measured on the last frame.
struct RenderTimings {
    double renderSeconds = 0;  // drawing and presenting (real seconds)
    int64_t framesDrawn = 0;
};

// Opens the window; null when there is no display or no usable GL (the caller runs headless).
std::unique_ptr<Window> TryOpenWindow(const WindowOptions& options = {});

// Installs into the current runtime, which takes the window. Call after the input, UI and
// audio modules are installed (their hooks must run first in each phase).
void InstallRenderModule(std::unique_ptr<Window> window, const RenderModuleOptions& options = {});

// The current runtime's window (null when the module is not installed).
Window* CurrentWindow();
RenderTimings LastTimings();

// Writes the last drawn frame as a PNG; false (and an error log) without a window or on a
// write failure.
bool SaveScreenshot(const std::filesystem::path& file);

}  // namespace engine::render
