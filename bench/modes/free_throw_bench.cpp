// An hour of the court scene in one run, built as the app builds it (every module, the app's own
// log level, the manual clock of `swish --fast`), played by its free-throw mode (help hidden, a
// miss revived at once) with a throw every 3 s from an input script (a touch held 22 frames, a
// perfect aim). Reports the CPU time per 60 fps frame of the first and the
// last minute, the speed over the whole hour as a multiple of real time, and the resident memory
// of the process after the first minute and at the end; then, in the same process and so under
// the same load of a shared machine, bare Bullet stepping the same court for as long
// (bare_court.h), and the game's frame as a multiple of that.
// Goals: at least 3000x real time over the hour (5.5 us per frame), at most 2x bare Bullet, the
// last minute within 10 % of the first, resident memory growth under 1 MB. SWISH_BENCH_MINUTES
// shortens the session.
#include "bench/game/bare_court.h"

#include "app/engine_setup.h"
#include "bench/game/bench_app.h"
#include "src/config/custom_config.h"
#include "src/game/ball.h"
#include "src/modes/controller_free.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/layers.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using bench_game::CpuSeconds;
using bench_game::QuietStderr;

constexpr int kFps = 60;
constexpr int kMinute = 60 * kFps;
constexpr int kThrowEvery = 3 * kFps;  // frames
constexpr int kHoldFrames = 22;        // the perfect hold at 60 fps

int Minutes() {
    const char* env = std::getenv("SWISH_BENCH_MINUTES");
    int m = env ? std::atoi(env) : 60;
    return m >= 2 ? m : 2;
}


// Resident memory now (not the peak), megabytes.
double ResidentMb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

constexpr int kBlock = 10 * kFps;  // frames

// CPU seconds of one minute, and of its quietest 10 s block.
struct MinuteClock {
    double total = 0, best = 1e9, began = 0;
    void Begin() { began = CpuSeconds(); }
    void End() {
        double t = CpuSeconds() - began;
        total += t;
        best = std::min(best, t);
    }
};

// A throw every 3 s for the whole session, as a player's input script would hold it.
std::string ThrowScript(int frames) {
    std::ostringstream out;
    for (int f = 60; f + kHoldFrames < frames; f += kThrowEvery)
        out << "frame " << f << " touch down 0 540 700\nframe " << f + kHoldFrames << " touch up 0 540 700\n";
    return out.str();
}

void BM_CourtHour(benchmark::State& state) {
    const int frames = Minutes() * kMinute;
    for (auto _ : state) {
        // The app's default log level.
        bench_game::PrepareAsTheApp("swish_bench_game", std::getenv("SWISH_BENCH_WARN") ? engine::LogLevel::Warn : engine::LogLevel::Info);
        engine::Runtime runtime;
        swish_app::InstallAllModules();
        engine::InstallInputScript(engine::ParseInputScript(ThrowScript(frames), "throw every 3 s"));
        engine::PlayerPrefs::SetInt("freeHideHelp", 1);
        if (!engine::SceneManager::LoadSceneNow("gameFree")) {
            state.SkipWithError("scene gameFree did not load");
            return;
        }
        int throws = 0, goals = 0;
        bool missed = false;
        swish::Ball::OnThrow.Add(&throws, "bench", [&] { ++throws; });
        swish::Ball::OnGoal.Add(&goals, "bench", [&](swish::BallResultData) { ++goals; });
        swish::Ball::OnFail.Add(&goals, "bench", [&](swish::BallResultData) { missed = true; });
        auto* mode = engine::FindObjectOfType<swish::ControllerFree>();

        engine::ManualClock clock(1.0 / kFps);
        engine::FrameLoop loop(runtime, clock);
        // Each minute also in six 10 s blocks: on a shared machine the quietest block of a
        // minute says more about its frames than the whole minute does.
        MinuteClock first, last;
        double rssAfterFirst = 0;
        const double start = CpuSeconds();
        {
            QuietStderr quiet;
            for (int f = 0; f < frames; ++f) {
                MinuteClock* m = f < kMinute ? &first : f >= frames - kMinute ? &last : nullptr;
                if (m && (f % kBlock) == 0) m->Begin();
                loop.Step();
                if (missed && mode) mode->DoRevive();
                missed = false;
                if (m && (f % kBlock) == kBlock - 1) m->End();
                if (f == kMinute - 1) rssAfterFirst = ResidentMb();
            }
        }
        const double hour = CpuSeconds() - start;
        const double firstMinute = first.total, lastMinute = last.total;
        const double rssEnd = ResidentMb();
        std::size_t colliders = 0;
        const int bareSteps = Minutes() * bench_game::kStepsPerMinute;
        const double bare = bench_game::BareCourtSeconds(bareSteps, &colliders);
        const double bareUsPerFrame = bare / (bareSteps * bench_game::kFramesPerStep) * 1e6;
        swish::Ball::OnThrow.Remove(&throws, "bench");
        swish::Ball::OnGoal.Remove(&goals, "bench");
        swish::Ball::OnFail.Remove(&goals, "bench");
        runtime.Quit();

        state.counters["x_real_time"] = frames / static_cast<double>(kFps) / hour;
        state.counters["us_per_frame"] = hour / frames * 1e6;
        state.counters["us_per_frame_first_minute"] = firstMinute / kMinute * 1e6;
        state.counters["us_per_frame_last_minute"] = lastMinute / kMinute * 1e6;
        state.counters["last_vs_first_pct"] = (lastMinute / firstMinute - 1) * 100;
        state.counters["us_per_frame_first_minute_best"] = first.best / kBlock * 1e6;
        state.counters["us_per_frame_last_minute_best"] = last.best / kBlock * 1e6;
        state.counters["last_vs_first_best_pct"] = (last.best / first.best - 1) * 100;
        state.counters["rss_mb_first_minute"] = rssAfterFirst;
        state.counters["rss_mb_end"] = rssEnd;
        state.counters["rss_growth_mb"] = rssEnd - rssAfterFirst;
        state.counters["bare_bullet_us_per_frame"] = bareUsPerFrame;
        state.counters["vs_bare_bullet"] = hour / frames * 1e6 / bareUsPerFrame;
        state.counters["court_colliders"] = static_cast<double>(colliders);
        state.counters["throws"] = throws;
        state.counters["goals"] = goals;
    }
}
BENCHMARK(BM_CourtHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
