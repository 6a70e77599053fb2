/*
 * Stages a test in three steps: SetUp builds a world with a small campaign, the test writes
 * records and preferences through static helpers, and Open brings up the level select that reads
 * them. The screen helpers all go through the panel that Open stores, so they mean something only
 * after it has run. Levels entered through the start button come back in a list filled by a
 * callback, while the log and dialog helpers expose what the screen reported. TearDown clears the
 * process-wide state so that one test's records don't reach the next.
 */
#pragma once
// Shared set-up of the level-select tests: a headless World (frames of 0.05 s) with every module
// the app installs, a campaign of 3 chapters of 5 levels built in memory (the night half opens
// after day level 5), campaign records set directly in DataLevels, the dialog and sound services
// from their templates, and the real level-select template.
#include "app/engine_setup.h"
#include "src/common/dialogs.h"
#include "src/common/game_links.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/const.h"
#include "src/config/level_config.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_levels.h"
#include "src/data/db_controller.h"
#include "src/levels/earth.h"
#include "src/levels/level_grid_item.h"
#include "src/levels/levels_layer_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/view/material.h"
#include "engine/view/render_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace levels_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using swish::DataLevels;
using swish::LevelsLayerManager;
using swish::OrvoGameConfig;
using swish::StageDayMode;

// Day codes run from 1 to 15 (3 x 5), and the matching night codes are 1000 higher. Tests spell
// out such codes and star totals (15 levels x 3 stars = 45), so changing a size here breaks their
// literals.
constexpr int kChapters = 3;
constexpr int kLevelsPerChapter = 5;
constexpr int kNightUnlock = 5;
constexpr int kDunkLevel = 4;  // a dunk level, also of chapter 1
constexpr int kHardLevel = 3;
// These three arrays run in parallel and are indexed by chapter number minus 1: chapter 2 is Old
// Bridge, Europe, env_bridge.
inline const char* const kCities[kChapters] = {"Harbor City", "Old Bridge", "Sand Dunes"};
inline const char* const kContinents[kChapters] = {"North America", "Europe", "Africa"};
inline const char* const kCourts[kChapters] = {"env_harbor", "env_bridge", "env_dunes"};

class LevelsTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 0.05;

    // MakeConfig runs before the service templates are instantiated, so the config instance is
    // already set when they and the screen look for it.
    void SetUp() override {
        engine::testing::WorldOptions options;
        options.frameDelta = kFrame;
        world = std::make_unique<engine::testing::World>(options);
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        engine::UIScreen::SetSize(1080, 1920);
        MakeConfig();
        engine::Instantiate("Services/UIController");
        sound = engine::Instantiate("Services/SoundController")->GetComponent<swish::SoundController>();
        sound->homeLevelMusic = engine::AudioClip::Create("home_level", 30);
        // The level entry records the level through this slot (the account component's, in the game).
        swish::GameLinks::Get().setLastPlayedLevel = [this](int32_t level) { entered.push_back(level); };
    }
    // The world goes first, taking its objects down while the config pointer and data stores are
    // still in place. The config object lived in that world, so its static pointer is cleared
    // straight after.
    void TearDown() override {
        world.reset();
        OrvoGameConfig::instance = nullptr;
        swish::DBController::CloseForTests();
        swish::ResetDataStoresForTests();
    }

    void MakeConfig() {
        GameObject* go = GameObject::Create("OrvoGameConfig");
        config = go->AddComponent<OrvoGameConfig>();
        config->SetEnabled(false);  // no loading pass: the tables are the ones made here
        OrvoGameConfig::instance = config;
        config->nightModeUnlockStage = kNightUnlock;
        // Three distinct materials let a test tell which sky is on: levelsSky with the screen open
        // by day, nightSky at night, daySky once the screen is closed.
        daySky = engine::Material::Create("home_day");
        levelsSky = engine::Material::Create("levels_day");
        nightSky = engine::Material::Create("levels_night");
        config->skyboxDay = daySky;
        config->skyboxDefault = levelsSky;
        config->skyboxNight = nightSky;
        // Declared outside the chapter loop so that numbering runs on: chapter 1 gets levels 1 to
        // 5, chapter 2 gets 6 to 10, chapter 3 gets 11 to 15.
        int level = 0;
        for (int ch = 1; ch <= kChapters; ++ch) {
            auto chapter = std::make_shared<swish::ChapterConfig>();
            chapter->chapter = ch;
            chapter->name = kCities[ch - 1];
            chapter->continent = kContinents[ch - 1];
            // Must equal the id of the environment row stored below, since this number is the
            // chapter's link to its court prefab.
            chapter->envId = ch;
            swish::EnvConfig env;
            env.id = ch;
            env.prefab = kCourts[ch - 1];
            config->envsCfg.Set(ch, env);
            for (int i = 0; i < kLevelsPerChapter; ++i) {
                auto row = std::make_shared<swish::LevelConfig>();
                row->level = ++level;
                row->chapter = ch;
                if (level == kDunkLevel) row->playMode = swish::LevelPlayMode::DUNK;
                if (level == kHardLevel) row->hard = 1;
                // The same row goes into the table by level number and into its chapter's list, so
                // both describe one level.
                config->levelConfigs.Set(level, row);
                chapter->AddLevel(row);
            }
            config->chapterConfigs.push_back(chapter);
        }
        // Set by hand because the disabled component never runs the loading that would otherwise
        // report the tables as ready.
        config->finishedLoad = true;
    }

    // ---- saved state ----
    static void Pass(int code, int stars = 3) { DataLevels::getInstance().items[code] = swish::DataLevel{code, 100, stars}; }
    // Both ends are included: PassDay(1, 7) finishes chapter 1 and passes levels 6 and 7, leaving
    // 8 as the next. Passing a code again replaces its record.
    static void PassDay(int first, int last, int stars = 3) {
        for (int code = first; code <= last; ++code) Pass(code, stars);
    }
    // The fallback is -99 rather than -1 because the game itself stores -1 as the shown chapter
    // after the highest open level is entered.
    static int Pref(const char* key, int fallback = -99) { return engine::PlayerPrefs::GetInt(key, fallback); }
    static void SetPref(const char* key, int value) { engine::PlayerPrefs::SetInt(key, value); }

    // ---- the screen ----
    // The level select from its template, active, after its first frame.
    LevelsLayerManager* Open() {
        // A further call instantiates another panel and points the helpers at it, without
        // destroying the earlier one.
        panel = engine::Instantiate("UI/Levels/PanelLevels");
        EXPECT_TRUE(panel) << world->log().Text();
        world->Frame();
        return screen();
    }
    LevelsLayerManager* screen() const { return panel ? panel->GetComponent<LevelsLayerManager>() : nullptr; }
    swish::Earth* earth() const { return screen()->earth->GetComponent<swish::Earth>(); }
    // The path is relative to the panel's root; the result is null when nothing matches.
    GameObject* Find(const std::string& path) const {
        engine::Transform* t = panel->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // Reads the object's own flag, not its parents', so a child of a hidden node can still count
    // as shown. A missing object counts as not shown.
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeSelf(); }
    // Follows the order of the list's children. Cells of a replaced grid stay until the end of the
    // frame, so run a frame after changing chapter before reading them.
    std::vector<swish::LevelGridItem*> Cells() const {
        std::vector<swish::LevelGridItem*> out;
        for (engine::Transform* child : screen()->listParent->children())
            if (child->gameObject()->activeSelf()) out.push_back(child->gameObject()->GetComponent<swish::LevelGridItem>());
        return out;
    }
    std::vector<int> CellCodes() const {
        std::vector<int> out;
        for (auto* cell : Cells()) out.push_back(cell->_level);
        return out;
    }

    // ---- the log ----
    int LogCount(const std::string& line) const {
        // Lines must match in full, not by prefix, and the count covers the world's whole life; to
        // test one action, compare the counts before and after it.
        int n = 0;
        for (const auto& l : world->log().Lines()) n += l.text == line;
        return n;
    }
    // Empty both when no dialog is found and when the dialog has no message text.
    std::string DialogText() const {
        auto* d = engine::FindObjectOfType<swish::MessageDialog>();
        return d && d->message ? d->message->text : "";
    }

    std::unique_ptr<engine::testing::World> world;
    std::vector<int32_t> entered;  // the levels entered, in order
    // This pointer, like sound and panel below, doesn't own its object: the world does, so none of
    // them may be used after the world is reset.
    OrvoGameConfig* config = nullptr;
    swish::SoundController* sound = nullptr;
    std::shared_ptr<engine::Material> daySky, levelsSky, nightSky;
    GameObject* panel = nullptr;
};

}  // namespace levels_test
