/*
 * Ties a window and a scene renderer to the current runtime. InstallRenderModule stores both in a
 * per-runtime service, then registers an input backend, a pointer source, a glyph layout and a
 * render hook. The input backend and the hook keep no window pointer: they look the service up
 * through State() on each call and do nothing when it or its window is absent. Both pump window
 * events and pass the window size on; the hook then updates the canvases, draws and presents.
 */
#include "engine/render/register.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/log/log.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/sdl_audio.h"
#include "engine/render/ui_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/view/screen.h"

#include <chrono>

namespace engine::render {

namespace {

// Per-runtime state. The renderer goes before the window: its GL objects need the context.
struct RenderState {
    std::unique_ptr<Window> window;
    std::unique_ptr<SceneRenderer> renderer;
    RenderModuleOptions options;
    RenderTimings timings;
    // Set when the first BeginFrame or the renderer's Init fails. RenderFrame then returns at
    // once, while input polling through the window goes on.
    bool failed = false;
    ~RenderState() {
        Text::SetGlyphLayout(nullptr);  // texts made after the window go fall back to fixed metrics
        renderer.reset();
        window.reset();
    }
};

// Null both without a current runtime and without the service, so callers need only one test.
RenderState* State() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->FindService<RenderState>() : nullptr;
}

// Sizes the screen that cameras and the UI read to the window's drawable.
void FollowWindowSize(const Window& w) {
    // Poll and RenderFrame both come here in a frame; comparing first means an unchanged size sets
    // nothing.
    if (Screen::width() != w.width() || Screen::height() != w.height()) Screen::SetResolution(w.width(), w.height());
    if (UIScreen::width() != w.width() || UIScreen::height() != w.height()) UIScreen::SetSize(w.width(), w.height());
}

// The window as an input source: pumps SDL events when Input samples.
class WindowInputBackend final : public InputBackend {
public:
    void Poll(std::vector<InputEvent>& out) override {
        RenderState* s = State();
        if (!s || !s->window) return;
        s->window->PumpEvents();
        s->window->TakeInputEvents(out);
        FollowWindowSize(*s->window);
        if (s->window->closeRequested()) Runtime::Get().RequestQuit();
    }
};

// The mouse, as Input saw it this frame, as the UI event system's pointer -1.
class MousePointerSource final : public PointerSource {
public:
    std::vector<PointerSample> Sample() override {
        PointerSample s;
        s.id = -1;
        // Read from Input rather than the window, so the UI and game code see the same mouse state
        // within a frame.
        Vector3 p = Input::mousePosition();
        s.position = {p.x, p.y};
        s.pressed = Input::GetMouseButton(0);
        return {s};
    }
};

void RenderFrame() {
    RenderState* s = State();
    if (!s || !s->window || s->failed) return;
    Window& w = *s->window;
    // The clock starts before event pumping and canvas updates, so renderSeconds includes them as
    // well as drawing and presenting.
    const auto start = std::chrono::steady_clock::now();
    w.PumpEvents();  // keeps the window responsive even when no input module polls it
    if (w.closeRequested()) Runtime::Get().RequestQuit();
    FollowWindowSize(w);
    Canvas::ForceUpdateCanvases();
    // A frame that cannot begin leaves the timings alone, so framesDrawn counts presented frames
    // only.
    if (!w.BeginFrame()) return;
    s->renderer->Render(w.width(), w.height());
    w.Present();
    // GL queues work and returns early; glFinish waits for it, so the time below includes the
    // GPU's share.
    if (s->options.profile) glFinish();
    s->timings.renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++s->timings.framesDrawn;
}

}  // namespace

std::unique_ptr<Window> TryOpenWindow(const WindowOptions& options) { return Window::TryOpen(options); }

void InstallRenderModule(std::unique_ptr<Window> window, const RenderModuleOptions& options) {
    if (!window) {
        Log::Error("InstallRenderModule: no window (open one with TryOpenWindow first)");
        return;
    }
    Runtime& rt = Runtime::Get();
    RenderState& s = rt.Service<RenderState>();
    s.options = options;
    s.window = std::move(window);
    s.renderer = std::make_unique<SceneRenderer>();
    // The order matters: when BeginFrame fails, Init is not tried and no shader is built.
    if (!s.window->BeginFrame() || !s.renderer->Init()) {
        Log::Error("InstallRenderModule: the renderer cannot start; the window stays black");
        s.failed = true;
    }
    FollowWindowSize(*s.window);
    // The lambda holds its own reference to the font, so layouts stay valid apart from the
    // renderer's copy. Without a font the current layout stays in place.
    if (std::shared_ptr<Font> font = s.renderer->font())
        Text::SetGlyphLayout([font](const Text& t, const Rect& r) { return LayoutWithFont(*font, t, r); });
    // This and the steps below also run after a failed start, so a black window still delivers
    // input and close requests.
    Input::AddBackend("window", std::make_shared<WindowInputBackend>());
    ui::Router().SetSource(std::make_shared<MousePointerSource>());
    if (options.audio)
        if (auto audio = SdlAudioBackend::TryCreate()) AudioBackend::SetCurrent(std::move(audio));
    rt.AddPhaseHook(Phase::Render, "render", [] { RenderFrame(); });
}

Window* CurrentWindow() {
    RenderState* s = State();
    return s ? s->window.get() : nullptr;
}

RenderTimings LastTimings() {
    RenderState* s = State();
    return s ? s->timings : RenderTimings{};
}

bool SaveScreenshot(const std::filesystem::path& file) {
    RenderState* s = State();
    if (!s || !s->window) {
        Log::Error("SaveScreenshot: no window to read '{0}' from", file.string());
        return false;
    }
    // Only a warning: the file is still written.
    if (s->timings.framesDrawn == 0) Log::Warn("SaveScreenshot: no frame drawn yet; '{0}' is black", file.string());
    if (!WritePng(file, s->window->ReadPixels())) return false;
    Log::Info("SaveScreenshot: wrote {0}", file.string());
    return true;
}

}  // namespace engine::render
