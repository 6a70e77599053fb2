// Window build benchmark: frame time of the court scene at 540 x 960 under whatever GL the
// machine has (Mesa's software rasteriser in CI), in ms per frame, and the share of the frame
// the renderer takes against the engine's own phases. SWISH_RENDER_BENCH_SHOT=FILE writes the
// last frame as a PNG to look at.
#include "engine/audio/register.h"
#include "engine/core/register.h"
#include "engine/input/register.h"
#include "engine/render/register.h"
#include "engine/testing/world.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

void BM_CourtFrame(benchmark::State& state) {
    engine::RegisterCoreTypes();
    engine::RegisterViewTypes();
    engine::RegisterUITypes();
    engine::RegisterInputTypes();
    engine::RegisterAudioTypes();
    engine::testing::WorldOptions o;
    o.content = SWISH_BENCH_CONTENT_DIR;
    engine::testing::World world(o);
    engine::InstallViewModule();
    engine::InstallInputModule();
    engine::InstallUIModule();
    engine::InstallAudioModule();
    engine::render::WindowOptions wo;
    wo.hidden = true;
    wo.allowOffscreen = true;
    auto window = engine::render::TryOpenWindow(wo);
    if (!window) {
        state.SkipWithError("no display or OpenGL 3.3 context");
        return;
    }
    // profile: wait for the GPU each frame so the render time is the whole cost.
    engine::render::InstallRenderModule(std::move(window), {.audio = false, .profile = true});
    if (!world.LoadScene("court")) {
        state.SkipWithError("court scene did not load");
        return;
    }
    world.Frames(5);  // warm caches: meshes, textures, the font atlas

    double frameSeconds = 0, renderSeconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        world.Frame();
        frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        renderSeconds += engine::render::LastTimings().renderSeconds;
        ++frames;
    }
    state.counters["ms_per_frame"] = frames ? 1000.0 * frameSeconds / frames : 0;
    state.counters["render_ms"] = frames ? 1000.0 * renderSeconds / frames : 0;
    state.counters["engine_ms"] = frames ? 1000.0 * (frameSeconds - renderSeconds) / frames : 0;
    state.counters["render_share"] = frameSeconds > 0 ? renderSeconds / frameSeconds : 0;
    if (const char* shot = std::getenv("SWISH_RENDER_BENCH_SHOT")) engine::render::SaveScreenshot(shot);
}
BENCHMARK(BM_CourtFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
