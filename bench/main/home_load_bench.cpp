// Loading the home scene "Menu" to its first frame, as every return from a mode does: the game is
// booted once against the in-process development servers (every service, the configuration and
// the saved game in place), then each iteration loads "Menu" and runs one frame, headless on the
// manual clock. Reports the CPU time per load. Goal: under 20 ms.
#include "tests/support/live_boot.h"

#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void HomeLoad(benchmark::State& state) {
    auto game = std::make_unique<swish::testing::LiveBoot>();
    if (!game->Boot()) {
        state.SkipWithError("the boot did not reach the login");
        return;
    }
    engine::Log::SetLevel(engine::LogLevel::Warn);
    double cpu = 0;
    for (auto _ : state) {
        const double began = CpuSeconds();
        engine::SceneManager::LoadSceneNow("Menu");
        game->world().Frame();
        cpu += CpuSeconds() - began;
        state.PauseTiming();
        game->WaitIdle();  // the home's requests are answered outside the measured time
        state.ResumeTiming();
    }
    state.counters["cpu_ms_per_load"] = benchmark::Counter(cpu * 1000 / static_cast<double>(state.iterations()));
}
BENCHMARK(HomeLoad)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
