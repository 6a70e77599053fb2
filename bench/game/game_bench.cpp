// A headless minute of the court scene with a throw every 1.5 s (touch held for a perfect aim):
// simulated seconds per wall-clock second (goal: at least 1000, i.e. under 16.7 us of CPU per
// 60 fps frame) and the peak memory of the process (goal: under 64 MB).
#include "src/common/random_util.h"
#include "src/common/register.h"
#include "src/config/register.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/seams/free_throw_stand_in.h"

#include "engine/core/game_object.h"
#include "src/game/register.h"

#include "engine/anim/register.h"
#include "engine/core/register.h"
#include "engine/input/register.h"
#include "engine/log/log.h"
#include "engine/physics/register.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/input_injector.h"
#include "engine/testing/world.h"
#include "engine/tween/register.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>

namespace {

constexpr int kFrames = 60 * 60;     // one minute at 60 fps
constexpr int kThrowEvery = 90;      // frames (1.5 s)
constexpr int kHoldFrames = 23;      // the error is closest to 0 after 23 held frames

// A high-water mark for the whole process: it includes the set-up and never falls between
// iterations.
double PeakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Each iteration builds a fresh world, loads the court and plays 3600 frames with scripted
// touches. Set-up and teardown fall outside both the library's timer and wallSeconds, from which
// the speed counters are computed.
void BM_CourtMinute(benchmark::State& state) {
    int goals = 0, results = 0;
    double wallSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::WorldOptions options;
        options.frameDelta = 1.0 / 60;
        auto world = std::make_unique<engine::testing::World>(options);
        engine::Log::SetLevel(engine::LogLevel::Warn);
        // Types and modules are in place before LoadScene, which has to build the scene's objects
        // from them.
        engine::RegisterCoreTypes();
        engine::RegisterViewTypes();
        engine::RegisterAnimTypes();
        engine::RegisterUITypes();
        engine::RegisterTweenTypes();
        engine::RegisterInputTypes();
        engine::RegisterPhysicsTypes();
        swish::RegisterCommonTypes();
        swish::RegisterConfigTypes();
        swish::RegisterGameTypes();
        engine::InstallSceneModule();
        engine::InstallViewModule();
        engine::InstallAnimModule();
        engine::InstallPhysicsModule();
        engine::InstallInputModule();
        engine::InstallUIModule();
        engine::InstallTweenModule();
        swish::InstallCommonModule();
        // The same seed in every iteration keeps the random choices, and so the work, comparable.
        swish::RandomUtil::Seed(1);
        if (!world->LoadScene("gameFree")) {
            state.SkipWithError("scene gameFree did not load");
            return;
        }
        engine::testing::InputInjector injector;
        auto* mode = engine::GameObject::Find("GameController")->GetComponent<swish::FreeThrowStandIn>();
        mode->nextBallDelay = 0.05f;  // the next ball right after the result, so throws come every 1.5 s
        swish::BasketballPlayer* figure = engine::GameObject::Find("player_1")->GetComponent<swish::BasketballPlayer>();
        // The address of goals and the name "bench" identify the handlers again for Remove. A goal
        // counts as a result too, so results is goals plus misses.
        swish::Ball::OnGoal.Add(&goals, "bench", [&](swish::BallResultData) { ++goals, ++results; });
        swish::Ball::OnFail.Add(&goals, "bench", [&](swish::BallResultData) { ++results; });
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        // Starting at -90 allows a throw in frame 0 if the figure is ready; upAt is -1 while no
        // touch is held.
        int lastThrow = -kThrowEvery, upAt = -1;
        for (int f = 0; f < kFrames; ++f) {
            bool ready = figure->ballInHand && !figure->shooting;
            // The interval runs from touch to touch, so a minute holds at most 3600 / 90 = 40
            // throws, and fewer when the figure is not ready in time.
            if (upAt < 0 && ready && f - lastThrow >= kThrowEvery) {
                injector.TouchDown(0, {540, 700});
                lastThrow = f;
                upAt = f + kHoldFrames;
            }
            // Released before the frame runs: a touch down at frame 0 is held through frames 0 to
            // 22, which makes 23, and goes up ahead of frame 23.
            if (f == upAt) {
                injector.TouchUp(0, {540, 700});
                upAt = -1;
            }
            world->Frame();
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        // The events are static and the handlers write to this function's locals, so they must be
        // removed before it returns, and before the next iteration adds them again.
        swish::Ball::OnGoal.Remove(&goals, "bench");
        swish::Ball::OnFail.Remove(&goals, "bench");
        world.reset();
        state.ResumeTiming();
    }
    double runs = static_cast<double>(state.iterations());
    // Each run simulates 60 s. Three runs in 0.18 s of wall time would give 180 / 0.18 = 1000, or
    // 16.7 us for each of the 10800 frames.
    state.counters["sim_s_per_wall_s"] = runs * kFrames / 60.0 / wallSeconds;
    state.counters["us_per_frame"] = wallSeconds / (runs * kFrames) * 1e6;
    state.counters["peak_rss_mb"] = PeakRssMb();
    state.counters["goals_per_minute"] = goals / runs;
    state.counters["results_per_minute"] = results / runs;
}
BENCHMARK(BM_CourtMinute)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
