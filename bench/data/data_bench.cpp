// Saved-state benchmarks: a durable gem change (ledger row plus balance in one transaction)
// against a bare SQLite insert plus update in one transaction on the same file settings (goal:
// within 1.3x), the same pair without waiting for the disk (the CPU cost of the statement layer
// alone), and a first start over a fresh file (goal: under 100 ms) with its number of commits.
#include "src/common/register.h"
#include "src/config/orvo_game_config.h"
#include "src/config/register.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/register.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/pole_config.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/testing/world.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace swish;
namespace fs = std::filesystem;

// A configuration the size of the game's: 60 levels in 6 chapters, 8 poles, 6 players and 30
// achievement types.
void Configure(OrvoGameConfig& c) {
    for (int ch = 1, level = 0; ch <= 6; ++ch) {
        auto chapter = std::make_shared<ChapterConfig>();
        chapter->chapter = ch;
        for (int i = 0; i < 10; ++i) {
            auto l = std::make_shared<LevelConfig>();
            l->level = ++level;
            l->chapter = ch;
            c.levelConfigs.Set(l->level, l);
            chapter->AddLevel(l);
        }
        c.chapterConfigs.push_back(chapter);
    }
    for (int id = 1; id <= 8; ++id) {
        auto p = std::make_shared<PoleConfig>();
        p->poleId = id;
        c.polesCfg.Set(id, p);
    }
    for (int id = 1; id <= 6; ++id) {
        auto p = std::make_shared<BplayerConfig>();
        p->playerId = id;
        c.bplayersConfig.push_back(p);
    }
    for (int i = 0; i < 30; ++i) {
        AchieveConfig a;
        a.type = static_cast<AchieveType>(1000 + i);
        c.AchievesConfig.push_back(a);
    }
    c.finishedLoad = true;
}

struct Env {
    engine::testing::World world;
    OrvoGameConfig* config = nullptr;
    Env() {
        engine::Log::SetLevel(engine::LogLevel::Warn);
        RegisterCommonTypes();
        RegisterConfigTypes();
        RegisterDataTypes();
        config = engine::GameObject::Create("GameConfig")->AddComponent<OrvoGameConfig>();
        OrvoGameConfig::instance = config;
        Configure(*config);
    }
    ~Env() {
        DBController::CloseForTests();
        OrvoGameConfig::instance = nullptr;
    }
    // The start sequence over a new folder: initTables then InitDataStores, as the account
    // component calls them, or InitDataStores alone (tables and rows in one transaction).
    void StartFresh(const fs::path& folder, bool tablesFirst = true) {
        DBController::CloseForTests();
        fs::remove_all(folder);
        DBController::Open(folder);
        if (auto* db = DBController::getCon()) sqlite3_commit_hook(db->handle(), CountCommit, this);
        if (tablesFirst) DBController::initTables();
        InitDataStores();
    }
    static int CountCommit(void* self) {
        ++static_cast<Env*>(self)->commits;
        return 0;
    }
    int64_t commits = 0;
};

Env& TheEnv() {
    static Env env;
    return env;
}

void BM_AddGem(benchmark::State& state) {
    Env& env = TheEnv();
    env.StartFresh(env.world.dataDir() / "addgem");
    auto& p = DataPlayer::getInstance();
    for (auto _ : state) {
        if (!p.AddGem(1, 1, "bench")) state.SkipWithError("AddGem failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddGem)->Unit(benchmark::kMicrosecond);

// Without the wait for the disk: what the statements themselves cost.
void BM_AddGemNoSync(benchmark::State& state) {
    Env& env = TheEnv();
    env.StartFresh(env.world.dataDir() / "addgem-nosync");
    DBController::getCon()->Exec("PRAGMA synchronous=OFF", "bench");
    auto& p = DataPlayer::getInstance();
    for (auto _ : state) {
        if (!p.AddGem(1, 1, "bench")) state.SkipWithError("AddGem failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddGemNoSync)->Unit(benchmark::kMicrosecond);

// The floor: the same two statements, prepared once, in one transaction, WAL and FULL.
struct Bare {
    sqlite3* db = nullptr;
    sqlite3_stmt *insert = nullptr, *update = nullptr;
    explicit Bare(const fs::path& folder, bool sync = true) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        sqlite3_open((folder / "bare.db").string().c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, sync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        sqlite3_exec(db,
                     "CREATE TABLE t_booking (id INTEGER PRIMARY KEY AUTOINCREMENT, server_id INT DEFAULT 0, uid INT "
                     "DEFAULT 0, device INT DEFAULT 0, event INT, type INT, delta INT, result INT, note VARCHAR(128) "
                     "DEFAULT '', time DATETIME DEFAULT '1970-01-01', time_local DATETIME DEFAULT '1970-01-01', "
                     "version VARCHAR(16) NOT NULL, checksum VARCHAR(32));"
                     "CREATE TABLE t_player (name VARCHAR(128) NOT NULL UNIQUE, val INT DEFAULT 0, str VARCHAR(128) "
                     "DEFAULT ''); INSERT INTO t_player (name) VALUES ('gem');",
                     nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db,
                           "INSERT INTO t_booking (uid, device, event, type, delta, result, version, note, checksum, "
                           "time, time_local) VALUES (0, 0, 1, 1, 1, ?, '0.1.0', 'bench', "
                           "'0123456789ABCDEF0123456789ABCDEF01234567', '1970-01-01 00:00:00', '2024-05-06 10:00:00')",
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(db, "UPDATE t_player SET val = ? WHERE name = 'gem'", -1, &update, nullptr);
    }
    ~Bare() {
        sqlite3_finalize(insert);
        sqlite3_finalize(update);
        sqlite3_close(db);
    }
    void Step(int64_t balance) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int64(insert, 1, balance);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_bind_int64(update, 1, balance);
        sqlite3_step(update);
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
};

void BM_BareInsertUpdate(benchmark::State& state) {
    Bare bare(TheEnv().world.dataDir() / "bare");
    int64_t balance = 0;
    for (auto _ : state) bare.Step(++balance);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareInsertUpdate)->Unit(benchmark::kMicrosecond);

void BM_BareInsertUpdateNoSync(benchmark::State& state) {
    Bare bare(TheEnv().world.dataDir() / "bare-nosync", false);
    int64_t balance = 0;
    for (auto _ : state) bare.Step(++balance);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareInsertUpdateNoSync)->Unit(benchmark::kMicrosecond);

void BM_FirstStart(benchmark::State& state) {
    Env& env = TheEnv();
    int n = 0;
    env.commits = 0;
    for (auto _ : state) {
        // Closing the last run (its checkpoint) and clearing the folder are not part of a start.
        state.PauseTiming();
        const fs::path folder = env.world.dataDir() / ("first" + std::to_string(n++));
        DBController::CloseForTests();
        fs::remove_all(folder);
        state.ResumeTiming();
        env.StartFresh(folder, state.range(0) == 1);
    }
    state.counters["commits"] = static_cast<double>(env.commits) / static_cast<double>(state.iterations());
}
// 1: initTables, then InitDataStores; 0: InitDataStores alone.
BENCHMARK(BM_FirstStart)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The ratio, measured in alternating rounds so that disk noise hits both sides alike.
void ReportRatio() {
    Env& env = TheEnv();
    env.StartFresh(env.world.dataDir() / "ratio");
    Bare bare(env.world.dataDir() / "ratio-bare");
    auto& p = DataPlayer::getInstance();
    using clock = std::chrono::steady_clock;
    clock::duration ours{}, floor{};
    int64_t balance = 0;
    for (int round = 0; round < 10; ++round) {
        auto t0 = clock::now();
        for (int i = 0; i < 50; ++i) p.AddGem(1, 1, "bench");
        auto t1 = clock::now();
        for (int i = 0; i < 50; ++i) bare.Step(++balance);
        auto t2 = clock::now();
        ours += t1 - t0;
        floor += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(ours) / std::chrono::duration<double>(floor);
    std::printf("AddGem / bare insert+update: %.2fx (goal: at most 1.3x); AddGem %.1f us per call\n", ratio,
                std::chrono::duration<double, std::micro>(ours).count() / 500);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    ReportRatio();
    benchmark::Shutdown();
    return 0;
}
