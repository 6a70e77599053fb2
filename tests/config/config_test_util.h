#pragma once
// Shared set-up of the configuration tests: a World over a copy of a fixture content folder
// (with some tables replaced), and templates made in memory.
#include "src/common/register.h"
#include "src/config/orvo_game_config.h"
#include "src/config/register.h"

#include "engine/core/game_object.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace swish::testing {

inline std::filesystem::path MinimalFixture() {
    return std::filesystem::path(SWISH_FIXTURES_DIR) / "config" / "minimal";
}

// A copy of the minimal fixture with the given tables ("DotsData" -> text) or layouts
// ("levels/3" -> text) written over it.
inline std::filesystem::path FixtureWith(const std::map<std::string, std::string>& overrides) {
    static int counter = 0;
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "swish-config-fixtures" /
                   (std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(MinimalFixture(), dir, fs::copy_options::recursive);
    for (const auto& [name, text] : overrides) {
        fs::path file = dir / "resources" / "Config" / (name + ".json");
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    return dir;
}

inline std::shared_ptr<engine::Template> MakeTemplate(const std::string& name, Json components = Json::array()) {
    auto t = std::make_shared<engine::Template>();
    t->root = Json{{"name", name}, {"components", std::move(components)}};
    return t;
}

// A World with the configuration types registered and one OrvoGameConfig object.
struct ConfigWorld {
    explicit ConfigWorld(std::filesystem::path content = MinimalFixture())
        : world(engine::testing::WorldOptions{content}) {
        RegisterCommonTypes();
        RegisterConfigTypes();
        engine::GameObject* go = engine::GameObject::Create("GameConfig");
        config = go->AddComponent<OrvoGameConfig>();
    }
    // Runs the frame in which the component starts and reads everything.
    bool Start() {
        world.Frame();
        return config->FinishedLoad();
    }
    engine::testing::World world;
    OrvoGameConfig* config = nullptr;
};

}  // namespace swish::testing
