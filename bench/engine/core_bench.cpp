// Engine core benchmarks: the per-component cost of the Update phase and instantiating a
// 50-object template. Goals: under 20 ns per component per frame, under 200 us per instantiate.
#include "engine/core/game_object.h"
#include "engine/core/register.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/world.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

class EmptyUpdate : public engine::Component {
public:
    void Update() override {}
};

class BenchTag : public engine::Component {
public:
    int value = 0;
    static void Reflect(engine::ClassBuilder<BenchTag>& c) { c.field("value", &BenchTag::value); }
};

// The floor: a plain loop of virtual calls over the same number of objects. Two classes, and
// pointers the optimiser cannot see through, so the calls stay virtual.
struct Plain {
    virtual ~Plain() = default;
    virtual void Update() {}
};
struct PlainB : Plain {
    void Update() override {}
};

constexpr int kComponents = 10000;

std::vector<std::unique_ptr<Plain>> MakePlain() {
    std::vector<std::unique_ptr<Plain>> objs;
    for (int i = 0; i < kComponents; ++i) {
        if (i % 2) objs.push_back(std::make_unique<PlainB>());
        else objs.push_back(std::make_unique<Plain>());
    }
    return objs;
}

void PlainFrame(std::vector<std::unique_ptr<Plain>>& objs) {
    for (auto& o : objs) {
        Plain* p = o.get();
        benchmark::DoNotOptimize(p);
        p->Update();
    }
}

// ns per call of the plain loop, measured outside the benchmark timer for the ratio counter.
double PlainNsPerCall() {
    auto objs = MakePlain();
    const int reps = 200;
    auto t0 = std::chrono::steady_clock::now();
    for (int r = 0; r < reps; ++r) PlainFrame(objs);
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / (reps * double(kComponents));
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    auto objs = MakePlain();
    for (auto _ : state) PlainFrame(objs);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(kComponents) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

// A whole frame of the loop; the counter divides the frame by the component count.
void BM_FrameWith10kUpdates(benchmark::State& state) {
    engine::testing::World world({.content = SWISH_BENCH_CONTENT_DIR});
    engine::RegisterComponent<EmptyUpdate>("EmptyUpdate");
    for (int i = 0; i < kComponents; ++i) engine::GameObject::Create("c")->AddComponent<EmptyUpdate>();
    world.Frames(2);  // Starts done, call lists built
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) world.Frame();
    auto t1 = std::chrono::steady_clock::now();
    double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / (double(kComponents) * state.iterations());
    state.counters["ns_per_component"] = ns;
    state.counters["ratio_to_virtual_loop"] = ns / PlainNsPerCall();
}
BENCHMARK(BM_FrameWith10kUpdates)->Unit(benchmark::kMicrosecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    engine::testing::World world({.content = SWISH_BENCH_CONTENT_DIR});
    engine::RegisterComponent<BenchTag>("BenchTag");
    auto t = engine::Resources::Load<engine::Template>("Bench/bench50");
    if (!t) {
        state.SkipWithError("template Bench/bench50 missing");
        return;
    }
    std::vector<engine::GameObject*> made;
    for (auto _ : state) {
        made.push_back(engine::Instantiate(t));
        if (made.size() == 64) {
            state.PauseTiming();
            for (auto* g : made) engine::DestroyImmediate(g);
            made.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate50ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
