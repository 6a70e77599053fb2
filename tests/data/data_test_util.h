/*
 * Gives each test its own World, a manual clock and a configuration built in code, and leaves the
 * database closed until the test asks for it. SetUp publishes the configuration through
 * OrvoGameConfig::instance, so a test that needs other content calls Configure before Start. Start
 * opens the file, makes the tables and loads the stores, and Restart does so again over the same
 * file. The query helpers read through the open connection, past the stores' caches. TearDown
 * resets the process-wide state, which the next test would otherwise inherit.
 */
#pragma once
// Shared set-up of the saved-state tests: a World with its temporary data folder, a small
// configuration built in memory (levels, chapters, poles, players, courts, achievements), the
// device and server clocks pinned, and helpers to start, restart and read the database.
#include "src/common/notification_center.h"
#include "src/common/register.h"
#include "src/common/time_manager.h"
#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"
#include "src/config/register.h"
#include "src/data/db_controller.h"
#include "src/data/register.h"
#include "src/data/sqlite_db.h"
#include "src/shop/bplayer_config.h"
#include "src/shop/pole_config.h"

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace swish::testing {

// 2024-05-06 10:00:00 device time.
inline int64_t DeviceStartMs() { return DateTime::FromYmdHms(2024, 5, 6, 10, 0, 0).ms; }

// The defaults hold no achievements, so a test about them has to fill in achieves itself.
struct ConfigSpec {
    std::vector<int> chapterSizes = {10, 10, 10, 10, 10, 10};  // 60 levels
    std::vector<int> poles = {1, 4};
    std::vector<int> players = {1, 2};
    std::vector<AchieveConfig> achieves;
};

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any store loads, so the times written on a first start are known in advance
        // and can be compared as text.
        engine::WallClock::SetManual(DeviceStartMs());
        TimeManager::ResetForTests();
        RegisterCommonTypes();
        RegisterConfigTypes();
        RegisterDataTypes();
        engine::GameObject* go = engine::GameObject::Create("GameConfig");
        config = go->AddComponent<OrvoGameConfig>();
        OrvoGameConfig::instance = config;
        Configure(ConfigSpec{});
    }
    void TearDown() override {
        // Closes the file while the World, and the data folder it lies in, still exist: members
        // are destroyed after TearDown.
        DBController::CloseForTests();
        OrvoGameConfig::instance = nullptr;
        TimeManager::ResetForTests();
        engine::WallClock::SetSystem();
    }

    static AchieveConfig Achieve(AchieveType type, AchieveCountType count, bool hide = false) {
        AchieveConfig a;
        a.type = type;
        a.countType = count;
        a.hide = hide;
        a.subList = {{0, "t", "d", 10, 5}, {1, "t", "d", 20, 10}};
        return a;
    }

    // Clears each collection before filling it, so a test can call this again to replace the
    // defaults from SetUp.
    void Configure(const ConfigSpec& spec) {
        OrvoGameConfig& c = *config;
        c.chapterConfigs.clear();
        c.levelConfigs.clear();
        int level = 0;
        for (std::size_t ch = 0; ch < spec.chapterSizes.size(); ++ch) {
            auto chapter = std::make_shared<ChapterConfig>();
            chapter->chapter = static_cast<int>(ch) + 1;
            for (int i = 0; i < spec.chapterSizes[ch]; ++i) {
                auto l = std::make_shared<LevelConfig>();
                // Level numbers run on across chapters: with sizes of 10, chapter 2 gets levels 11
                // to 20. The same object goes to the level table and to its chapter.
                l->level = ++level;
                l->chapter = chapter->chapter;
                c.levelConfigs.Set(l->level, l);
                chapter->AddLevel(l);
            }
            c.chapterConfigs.push_back(chapter);
        }
        c.polesCfg.clear();
        for (int id : spec.poles) {
            auto p = std::make_shared<PoleConfig>();
            p->poleId = id;
            c.polesCfg.Set(id, p);
        }
        c.levelPolesCfg.clear();
        c.levelPolesCfg.Set(9901, {{4, 0}, {1, 0}});
        c.levelPolesCfg.Set(9902, {{1, 0}});
        c.defaultPoles = {4, 1};
        c.levelEnvsCfg.clear();
        c.levelEnvsCfg.Set(9901, {{3, "court3", 0, 0, 1}, {5, "court5", 0, 100, 1}});
        c.levelEnvsCfg.Set(9902, {{7, "court7", 0, 0, 1}});
        c.bplayersConfig.clear();
        for (int id : spec.players) {
            auto p = std::make_shared<BplayerConfig>();
            p->playerId = id;
            c.bplayersConfig.push_back(p);
        }
        c.AchievesConfig = spec.achieves;
        c.finishedLoad = true;
    }

    // The start sequence over the World's data folder.
    void Start() {
        // A failed ASSERT leaves Start at that step, so the stores are not loaded without tables.
        // It does not end the calling test.
        ASSERT_TRUE(DBController::Open(world.dataDir())) << world.log().Text();
        ASSERT_TRUE(DBController::saving()) << world.log().Text();
        ASSERT_TRUE(DBController::initTables()) << world.log().Text();
        InitDataStores();
    }
    // A new run over the same file: every store reads the file again.
    void Restart() {
        DBController::CloseForTests();
        Start();
    }

    // Needs an open connection, as getCon() gives null without one.
    Database& db() { return *DBController::getCon(); }
    // The first column of every row, as text.
    std::vector<std::string> QueryTexts(const std::string& sql, const std::string& column) {
        std::vector<std::string> out;
        Statement st(db(), sql, "test");
        while (st.Next()) out.push_back(st.row().Text(column));
        return out;
    }
    int64_t Count(const std::string& table) {
        // The table name becomes part of the statement because SQL cannot bind names, so pass
        // fixed names only.
        Statement st(db(), "SELECT COUNT(*) AS n FROM " + table, "test");
        // -1 tells a query without a result from an empty table, which counts 0.
        return st.Next() ? st.row().Int64("n") : -1;
    }
    int64_t Scalar(const std::string& sql) {  // the query's column must be named "v"
        Statement st(db(), sql, "test");
        return st.Next() ? st.row().Int64("v") : -1;
    }
    std::string ScalarText(const std::string& sql) {
        Statement st(db(), sql, "test");
        // The marker tells a missing row from a row with an empty text.
        return st.Next() ? st.row().Text("v") : std::string("<none>");
    }
    void Exec(const std::string& sql) { ASSERT_TRUE(db().Exec(sql, "test")) << world.log().Text(); }

    // Records the names of the bus events posted while it lives.
    struct BusRecorder {
        std::vector<std::string> names;
        std::vector<std::string> watched;
        // The callbacks keep the address of this recorder, so it must not be copied or moved while
        // registered.
        explicit BusRecorder(std::vector<std::string> events) : watched(std::move(events)) {
            for (const auto& e : watched)
                NotificationCenter::getInstance().Register(
                    e, DelegateNoti(this, e, [this, e](const GenericDictionary&) { names.push_back(e); }));
        }
        // Without this, a later post would call into a recorder that is gone.
        ~BusRecorder() {
            for (const auto& e : watched)
                NotificationCenter::getInstance().UnRegister(e, DelegateNoti(this, e, nullptr));
        }
    };

    engine::testing::World world;
    OrvoGameConfig* config = nullptr;
};

}  // namespace swish::testing
