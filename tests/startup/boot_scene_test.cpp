// End to end: a fresh data folder, the boot scene, the packed content and the local version
// gate of the build settings.
#include "tests/startup/boot_fixture.h"

#include "src/config/const.h"
#include "src/startup/boot.h"

#include "engine/platform/device.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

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

// The splash shows the boot's work: the status line names each step and the loading bar fills
// as the listed files are checked and the bundles load; both go once the chain is done.
TEST(BootScene, TheStatusLineAndTheLoadingBarFollowTheBoot) {
    BootWorld boot;
    GameManager::versionGateForTests = [] { return true; };
    boot.ServeManifest(boot.PackedManifest());
    boot.ServePackedFiles();
    ASSERT_TRUE(boot.world.LoadScene("boot"));
    engine::Ref<engine::GameObject> generator(engine::GameObject::Find("GlobalGenerator"));
    ASSERT_TRUE(generator);
    std::vector<std::string> lines;
    std::vector<float> fills;
    ASSERT_TRUE(boot.world.RunUntil([&] {
        auto* label = generator->transform()->Find("StatusCanvas/Status")->gameObject()->GetComponent<engine::Text>();
        auto* fill = generator->transform()->Find("StatusCanvas/Progress/Fill")->gameObject()->GetComponent<engine::Image>();
        if (lines.empty() || lines.back() != label->text) lines.push_back(label->text);
        if (fills.empty() || fills.back() != fill->fillAmount()) fills.push_back(fill->fillAmount());
        return GameManager::IsInitialized();
    }, 5000));
    auto seen = [&](const std::string& start) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(start); });
    };
    EXPECT_TRUE(seen("Unpacking lua/")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(seen("Content unpacked"));
    EXPECT_TRUE(seen("Checking files 1 / "));
    EXPECT_TRUE(seen("Loading fonts"));
    EXPECT_TRUE(seen("Loading materials"));
    ASSERT_GE(fills.size(), 5u) << "the bar moved in steps";
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << ::testing::PrintToString(fills);
    EXPECT_EQ(fills.front(), 0.f);
    boot.world.Frame();
    EXPECT_FALSE(generator->transform()->Find("StatusCanvas")->gameObject()->activeSelf()) << "hidden once done";
    // The home scene opens on its own time; the status view lives on across the load.
    ASSERT_TRUE(boot.world.RunUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 2000));
    EXPECT_TRUE(generator);
}

// The host's message texts, worded for the player (the game's font has no CJK glyphs).
TEST(BootScene, StatusMessagesReadForThePlayer) {
    const std::pair<std::string, std::string> cases[] = {
        {"正在解包文件:>lua/Main.lua", "Unpacking lua/Main.lua"},
        {"解包完成!!!", "Content unpacked"},
        {"更新失败!>lua/New.lua", "Update failed lua/New.lua"},
        {"downloading>>http://h/rimcast_shooter_res/streamingassets/lua/a.lua?ver=0.1.0", "Downloading lua/a.lua"},
        {"42.500000", "Downloading 42%"},
        {"Checking files 3 / 9", "Checking files 3 / 9"},
        {"bad\x1b[2Jtext", "bad\\x1b[2Jtext"},
    };
    for (const auto& [sent, shown] : cases) EXPECT_EQ(AppView::Readable(sent), shown) << sent;
}

}  // namespace
}  // namespace swish::testing
