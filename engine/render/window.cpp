/*
 * Opens an SDL window with an OpenGL context and carries traffic between them and the engine.
 * TryOpen completes the whole set-up or returns null, and the destructor undoes however much of it
 * was reached. PumpEvents feeds SDL events to HandleEvent, which either updates the window's own
 * state or converts the event and queues it in pending_ for TakeInputEvents. A frame is
 * BeginFrame, drawing into target_, then Present. The size kept by UpdateDrawableSize serves both
 * paths: it sizes the target and scales mouse positions.
 */
#include "engine/render/window.h"

#include "engine/log/log.h"
#include "engine/render/gl.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace engine::render {

namespace {
// Enough for several seconds of frantic input; beyond that the oldest events go.
constexpr size_t kMaxPendingEvents = 4096;
}

// SDL gives these printable and control keys their ASCII codes ('a' is 97), and the cast needs
// KeyCode to use the same numbers. Keys that match nothing give None, which HandleEvent drops.
KeyCode KeyFromSdl(int k) {
    if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9') || k == SDLK_BACKSPACE || k == SDLK_TAB ||
        k == SDLK_RETURN || k == SDLK_ESCAPE || k == SDLK_SPACE || k == SDLK_DELETE)
        return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_AC_BACK: return KeyCode::Escape;  // the phone's back button
        default: break;
    }
    // F1 to F12 are consecutive in SDL, so F5 becomes KeyCode::F1 + 4; KeyCode must keep them
    // consecutive too.
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

std::unique_ptr<Window> Window::TryOpen(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Info("Window.TryOpen: no video ({0})", SDL_GetError());
        return nullptr;
    }
    // Created only after SDL_InitSubSystem has succeeded, because the destructor calls
    // SDL_QuitSubSystem; the early returns below clean up through it.
    std::unique_ptr<Window> w(new Window());
    const char* driver = SDL_GetCurrentVideoDriver();
    w->driver_ = driver ? driver : "";
    if (!options.allowOffscreen && (w->driver_ == "offscreen" || w->driver_ == "dummy")) {
        Log::Info("Window.TryOpen: no display (video driver '{0}')", w->driver_);
        return nullptr;  // the destructor closes the video subsystem
    }
    // SDL applies these attributes when it creates the window and context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
    if (!w->window_) {
        Log::Info("Window.TryOpen: cannot create a window ({0})", SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Info("Window.TryOpen: no OpenGL 3.3 core context ({0})", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // epoxy asks the current context for its version, hence SDL_GL_MakeCurrent first. It reports
    // major * 10 + minor, so 4.1 is 41 and passes.
    if (epoxy_gl_version() < 33) {
        Log::Info("Window.TryOpen: OpenGL {0}.{1} is older than 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    SDL_StartTextInput();  // typed characters arrive as SDL_TEXTINPUT (layouts and IMEs applied)
    // width_ and height_ are 0 until this call, and the target needs the real size.
    w->UpdateDrawableSize();
    if (!w->target_->Resize(w->width_, w->height_)) return nullptr;
    Log::Info("Window.TryOpen: {0} x {1} on '{2}', {3}", w->width_, w->height_, w->driver_,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return w;
}

Window::~Window() {
    // Tear-down runs in reverse order of creation. After a failed TryOpen the later pointers are
    // still null, hence the checks.
    target_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::UpdateDrawableSize() {
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    // Sizes are at least 1, so the target is never asked for a zero dimension. If a 540-point-wide
    // window has 1080 pixels, pointScaleX_ is 2.
    width_ = pw > 0 ? pw : 1;
    height_ = ph > 0 ? ph : 1;
    pointScaleX_ = ww > 0 ? static_cast<float>(width_) / ww : 1.f;
    pointScaleY_ = wh > 0 ? static_cast<float>(height_) / wh : 1.f;
}

// With height_ 1920 and both scales 2, point (10, 0) in the top row becomes (20, 1919).
Vector2 Window::ToScreen(int x, int y) const {
    // SDL counts rows from the top; the game's screen from the bottom.
    return {static_cast<float>(x) * pointScaleX_, static_cast<float>(height_ - 1) - y * pointScaleY_};
}

// Cases that return queue nothing; those that break go on to the push at the end.
void Window::HandleEvent(const SDL_Event& e) {
    InputEvent ev;
    switch (e.type) {
        case SDL_QUIT: closeRequested_ = true; return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED)
                UpdateDrawableSize();
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                       : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
            if (button < 0) return;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
            ev.id = button;
            ev.position = ToScreen(e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEMOTION:
            ev.type = InputEvent::Type::MouseMove;
            ev.position = ToScreen(e.motion.x, e.motion.y);
            break;
        case SDL_TEXTINPUT:
            ev.type = InputEvent::Type::Text;
            ev.text = e.text.text;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) {
                // A held Backspace keeps deleting, as a text box does; other repeats are noise.
                if (e.type != SDL_KEYDOWN || e.key.keysym.sym != SDLK_BACKSPACE) return;
                // The first press went out as KeyDown; while the key is held, each repeat becomes
                // a backspace character in the text stream.
                ev.type = InputEvent::Type::Text;
                ev.text = "\b";
                break;
            }
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            ev.id = static_cast<int>(k);
            break;
        }
        default: return;
    }
    // Dropping one event for each one added holds the queue at its limit when nobody collects it.
    if (pending_.size() >= kMaxPendingEvents) pending_.erase(pending_.begin());
    pending_.push_back(ev);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Appends, so whatever out already holds stays in front; the queue is then empty.
void Window::TakeInputEvents(std::vector<InputEvent>& out) {
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

// A resize noted by HandleEvent reaches the target here, at the start of the next frame. On false
// nothing was bound, so the caller must not draw.
bool Window::BeginFrame() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    if (!target_->Resize(width_, height_)) return false;
    target_->Bind();
    return true;
}

// The copy must come before the swap, which puts the window's back buffer on screen.
void Window::Present() {
    target_->BlitToDefault(width_, height_);
    SDL_GL_SwapWindow(window_);
}

}  // namespace engine::render
