// End to end: a fresh data folder, the boot scene, the packed content and the local version
// gate of the build settings.
#include "tests/startup/boot_fixture.h"

#include "src/config/const.h"

#include "engine/platform/device.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;

bool Ordered(engine::LogCapture& log, const std::vector<std::string>& lines) {
    auto all = log.Lines();
    std::size_t i = 0;
    for (const auto& want : lines) {
        while (i < all.size() && all[i].text != want) ++i;
        if (i == all.size()) {
            ADD_FAILURE() << "missing or out of order: " << want;
            return false;
        }
        ++i;
    }
    return true;
}

// Boots the boot scene in `boot`; true once the chain has called Game.OnInitOK.
bool Boot(BootWorld& boot) {
    // A local version gate: the game server's list is another module's test.
    GameManager::versionGateForTests = [] { return true; };
    boot.ServeManifest(boot.PackedManifest());
    boot.ServePackedFiles();
    if (!boot.world.LoadScene("boot")) return false;
    return boot.BootUntilInitialized();
}

TEST(BootScene, FreshDataFolderBootsIntoTheMenuAndTheSecondBootDoesNotExtract) {
    fs::path kept;
    {
        engine::testing::WorldOptions o;
        o.keepDataFolder = true;
        BootWorld boot(o);
        kept = boot.world.dataDir();
        ASSERT_TRUE(Boot(boot));
        auto& log = boot.world.log();
        EXPECT_TRUE(log.Contains("GameManager.OnExtractResource"));
        EXPECT_TRUE(fs::exists(boot.data() / "lua/Logic/Load.lua"));
        EXPECT_TRUE(Ordered(log, {"GameManager.StartInit", "GameManager.OnExtractResource", "GameManager.OnUpdateResource",
                                  "Logic/Load", "Logic/Load", "GameManager.OnResourceInited", "GameManager.OnInitialize",
                                  "Main.Main", "Logic/Game", "Logic/Network", "Game.OnInitOK"}));
        EXPECT_TRUE(GameManager::IsInitialized());
        // The splash opens the home scene; the start-up object lives on across the load.
        ASSERT_TRUE(boot.world.RunUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 2000));
        boot.world.Frames(5);
        EXPECT_NE(engine::GameObject::Find("GameManager"), nullptr);
        EXPECT_EQ(engine::PlayerPrefs::GetString(Const::PREF_LAST_VERSION), engine::Device::AppVersion());
        engine::PlayerPrefs::Save();
    }
    {
        BootWorld boot;
        engine::DataPaths::SetPersistentDataPath(kept);
        engine::PlayerPrefs::Reset();
        engine::PlayerPrefs::SetFile(kept / "prefs.json");
        ASSERT_TRUE(Boot(boot));
        EXPECT_FALSE(boot.world.log().Contains("GameManager.OnExtractResource"));
        EXPECT_TRUE(boot.world.log().Contains("Game.OnInitOK"));
    }
    std::error_code ec;
    fs::remove_all(kept, ec);
}

}  // namespace
}  // namespace swish::testing
