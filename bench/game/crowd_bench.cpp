// The crowd of a court: the harbor court's stands with more rows at the back, 400 seats, seen from
// the shot camera of a free throw (6 m), 60 s at 60 fps on the manual clock, built as the app
// builds it (every module, the app's log level). The combo the crowd follows climbs from 0 to 8.
// Two runs: the camera still, and the camera switching between the left and right shot poses
// every 10 s (detail levels change). Reports the crowd's CPU time per frame (the frames with the
// seats less the same frames without them: its components, animators and models), the model
// instances made and the (spectator, level) pairs ever shown at the end of a frame. Each run also
// by its quietest 10 s block.
// Goals: under 50 us per frame; no model made for a level that was never shown.
// SWISH_BENCH_NO_POLL=1 skips the per-frame count of the levels shown (outside the timing).
#include "app/engine_setup.h"
#include "bench/game/bench_app.h"
#include "src/config/custom_config.h"
#include "src/config/orvo_game_config.h"
#include "src/game/audience.h"
#include "src/game/basketball_player.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/layers.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"
#include "engine/view/camera.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <algorithm>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace {

using bench_game::CpuSeconds;
using bench_game::QuietStderr;

constexpr int kFps = 60;
constexpr int kFrames = 60 * kFps;
constexpr int kSeats = 400;
constexpr int kMoveEvery = 10 * kFps;
// The shot camera of a free throw 6 m out, from the right and from the left of the shooter.
const engine::Vector3 kRightPose{8.76f, 2.1f, 2.07f}, kLeftPose{8.76f, 2.1f, -2.07f};


// The court without a crowd: a camera, a scene controller with a figure and a pole, and the
// configuration with the four spectator templates.
void BuildCourt() {
    using engine::GameObject;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition(kRightPose);
    auto* cfg = GameObject::Create("OrvoGameConfig")->AddComponent<swish::OrvoGameConfig>();
    for (int i = 1; i <= 4; ++i)
        cfg->audiencePrefabs.push_back(engine::Resources::Load<engine::Template>("Templates/Audience/audience_" + std::to_string(i)));
    auto* gc = GameObject::Create("GameController")->AddComponent<swish::GameController>();
    gc->pole = GameObject::Create("pole");
    GameObject* figure = engine::Instantiate(engine::Resources::Load<engine::Template>("Templates/Players/player_1"));
    figure->transform()->SetPosition({6, 0, 0});
    gc->player = figure->GetComponent<swish::BasketballPlayer>();
}

// The harbor court's seats, and rows high at the back up to 400.
int BuildSeats() {
    engine::GameObject* court = engine::Instantiate(engine::Resources::Load<engine::Template>("Templates/Envs/env_harbor"));
    int seats = static_cast<int>(court->GetComponentsInChildren<swish::AudienceSeat>().size());
    auto seat = engine::Resources::Load<engine::Template>("Templates/Audience/seat");
    for (int i = 0; seats < kSeats; ++i, ++seats) {
        engine::GameObject* s = engine::Instantiate(seat);
        const int row = i / 28;
        s->transform()->SetPosition({-14.2f - 0.85f * row, 4.3f + 0.5f * row, (i % 28) * 0.7f - 9.45f});
    }
    return seats;
}

constexpr int kBlock = 10 * kFps;  // frames

struct Run {
    double cpu = 0;  // seconds in the frame steps
    double bestBlock = 1e9;  // seconds of the quietest 10 s block (a shared machine is noisy)
    int models = 0;
    std::size_t shown = 0;
    int seats = 0;
    int atLevel[4] = {};  // spectators shown at each level at the end
};

Run Session(bool crowd, bool moving) {
    Run out;
    engine::Runtime runtime;
    swish_app::InstallAllModules();
    swish::AudiencePerson::SeedRandom(1);
    BuildCourt();
    if (crowd) out.seats = BuildSeats();
    engine::ManualClock clock(1.0 / kFps);
    engine::FrameLoop loop(runtime, clock);
    std::set<std::pair<const void*, int>> shown;
    engine::GameObject* cam = engine::GameObject::Find("Main Camera");
    {
        QuietStderr quiet;
        double block = 0;
        for (int f = 0; f < kFrames; ++f) {
            if (moving && f % kMoveEvery == 0) cam->transform()->SetPosition((f / kMoveEvery) % 2 ? kLeftPose : kRightPose);
            swish::GameController::instance->comboGoals = f * 9 / kFrames;
            const double t = CpuSeconds();
            loop.Step();
            const double dt = CpuSeconds() - t;
            out.cpu += dt;
            block += dt;
            if (f % kBlock == kBlock - 1) {
                out.bestBlock = std::min(out.bestBlock, block);
                block = 0;
            }
            if (!crowd || std::getenv("SWISH_BENCH_NO_POLL")) continue;
            for (auto* p : engine::FindObjectsOfType<swish::AudiencePerson>())
                if (p->lod > 0) shown.emplace(p, p->lod);
        }
    }
    for (auto* p : engine::FindObjectsOfType<swish::AudiencePerson>(true)) {
        for (const auto& o : p->objects) out.models += static_cast<bool>(o);
        if (p->gameObject()->activeInHierarchy() && p->lod >= 1 && p->lod <= 3) ++out.atLevel[p->lod];
    }
    out.shown = shown.size();
    runtime.Quit();
    return out;
}

void BM_Crowd400(benchmark::State& state) {
    bench_game::PrepareAsTheApp("swish_bench_crowd", engine::LogLevel::Info);  // the app's log level
    for (auto _ : state) {
        for (bool moving : {false, true}) {
            const Run bare = Session(false, moving);
            const Run full = Session(true, moving);
            const std::string run = moving ? "moving_" : "still_";
            state.counters[run + "crowd_us_per_frame"] = (full.cpu - bare.cpu) / kFrames * 1e6;
            state.counters[run + "crowd_us_per_frame_best_10s"] = (full.bestBlock - bare.bestBlock) / kBlock * 1e6;
            state.counters[run + "frame_us_without"] = bare.cpu / kFrames * 1e6;
            state.counters[run + "models_made"] = full.models;
            state.counters[run + "levels_shown"] = static_cast<double>(full.shown);
            state.counters["seats"] = full.seats;
            for (int l = 1; l <= 3; ++l) state.counters[run + "at_level_" + std::to_string(l)] = full.atLevel[l];
        }
    }
}
BENCHMARK(BM_Crowd400)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
