// The yardstick of the hour-long court session on its own: bare Bullet stepping the gameFree
// court's bodies for an hour of simulated time (bare_court.h). Reported: CPU microseconds per
// 60 fps frame, for comparison with the game's own frame (bench_game runs the same yardstick
// right after its hour and reports the ratio).
#include "bench/game/bare_court.h"

#include "app/engine_setup.h"
#include "src/common/register.h"

#include "engine/anim/register.h"
#include "engine/log/log.h"
#include "engine/physics/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/world.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kSteps = 60 * bench_game::kStepsPerMinute;  // one hour

// The court scene loaded by the engine, for its colliders and the ring's place; only the
// modules a scene file needs are installed (nothing runs: no step is taken).
struct Court {
    std::unique_ptr<engine::testing::World> world;
    Court() {
        world = std::make_unique<engine::testing::World>(engine::testing::WorldOptions{});
        engine::Log::SetLevel(engine::LogLevel::Warn);
        swish_app::RegisterAllTypes();
        engine::InstallSceneModule();
        engine::InstallViewModule();
        engine::InstallPhysicsModule();
        engine::InstallAnimModule();
        engine::InstallUIModule();
        swish::InstallCommonModule();
    }
};

void BM_BareBulletHour(benchmark::State& state) {
    Court court;
    if (!court.world->LoadScene("gameFree")) {
        state.SkipWithError("scene gameFree did not load");
        return;
    }
    double cpu = 0;
    std::size_t statics = 0;
    for (auto _ : state) cpu += bench_game::BareCourtSeconds(kSteps, &statics);
    const double steps = static_cast<double>(state.iterations()) * kSteps;
    state.counters["cpu_us_per_frame"] = cpu / (steps * bench_game::kFramesPerStep) * 1e6;
    state.counters["court_colliders"] = static_cast<double>(statics);
    state.counters["cpu_us_per_step"] = cpu / steps * 1e6;
}
BENCHMARK(BM_BareBulletHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
