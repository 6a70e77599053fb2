#pragma once
// Window: the SDL2 window with its OpenGL 3.3 core context and the offscreen target each frame
// draws into. It turns SDL events into engine input events (mouse as pixels with the origin at
// the bottom left, keys as KeyCode) and notes close requests and resizes; the render module
// hands those on to Input, the screen size and Runtime::RequestQuit.
#include "engine/input/input.h"
#include "engine/render/image.h"
#include "engine/render/render_target.h"

#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine::render {

struct WindowOptions {
    int width = 540;   // pixels
    int height = 960;  // pixels
    std::string title = "Swish";
    bool resizable = true;
    bool hidden = false;          // tests and screenshots draw without showing a window
    bool allowOffscreen = false;  // accept SDL's offscreen driver when there is no display
    bool vsync = false;           // frame pacing comes from the frame clock
};

class Window {
public:
    // Opens the window and its GL context; null (with the reason logged) when there is no
    // display, no GL 3.3 core, or the context cannot draw offscreen.
    static std::unique_ptr<Window> TryOpen(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Reads every pending SDL event; input events queue until TakeInputEvents.
    void PumpEvents();
    // Moves the queued input events into out (in arrival order).
    void TakeInputEvents(std::vector<InputEvent>& out);
    // The user asked to close the window (close button, SDL_QUIT).
    bool closeRequested() const { return closeRequested_; }

    // Drawable size in pixels (follows resizes).
    int width() const { return width_; }
    int height() const { return height_; }
    // Binds the offscreen target at the current drawable size for this frame's drawing.
    bool BeginFrame();
    // Shows the offscreen target in the window.
    void Present();
    // The last drawn frame, top row first.
    Bitmap ReadPixels() const { return target_->ReadPixels(); }
    const std::string& videoDriver() const { return driver_; }

    // Handles one SDL event (PumpEvents calls this; tests may push events with SDL_PushEvent).
    void HandleEvent(const SDL_Event& e);

private:
    Window() = default;
    void UpdateDrawableSize();
    Vector2 ToScreen(int x, int y) const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<RenderTarget> target_ = std::make_unique<RenderTarget>();  // freed before the context
    int width_ = 0, height_ = 0;
    float pointScaleX_ = 1, pointScaleY_ = 1;  // drawable pixels per window point
    bool closeRequested_ = false;
    std::vector<InputEvent> pending_;
    std::string driver_;
};

// Maps an SDL key symbol to the game's KeyCode (None when the game has no name for it).
KeyCode KeyFromSdl(int sdlKey);

}  // namespace engine::render
