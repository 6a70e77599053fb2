// The start-up chain: extraction, the version gate, the script order, the bundles and restarts.
#include "tests/startup/boot_fixture.h"
#include "tests/startup/fake_network.h"

#include "src/common/notification_center.h"
#include "src/config/const.h"
#include "src/startup/resource_manager.h"

#include "engine/platform/device.h"
#include "engine/scene/player_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;

// Indexes of the log lines equal to `text` (the scripts log their names as whole lines).
std::vector<int> LinesEqual(const engine::LogCapture& log, const std::string& text) {
    std::vector<int> at;
    auto lines = log.Lines();
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[i].text == text) at.push_back(i);
    return at;
}

// True when each fragment appears in a line after the line of the one before it.
::testing::AssertionResult InOrder(const engine::LogCapture& log, const std::vector<std::string>& fragments) {
    // A single cursor walks the log forward, and each fragment takes the earliest line it fits, so
    // lines in between are ignored and a failure names the first fragment that found no line.
    auto lines = log.Lines();
    std::size_t i = 0;
    for (const auto& f : fragments) {
        while (i < lines.size() && lines[i].text.find(f) == std::string::npos) ++i;
        if (i == lines.size()) return ::testing::AssertionFailure() << "'" << f << "' missing or out of order";
        // Steps past the matched line, so one line cannot serve two fragments: the plain
        // "GameManager.OnUpdateResource" takes its own line and the later "success" one needs
        // another.
        ++i;
    }
    return ::testing::AssertionSuccess();
}

class BootTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeNetworkManagerC::Register();
        engine::GameObject::Create("NetworkManagerC")->AddComponent<FakeNetworkManagerC>();
        // Serving the packed manifest itself makes server and package agree, so a boot in these
        // tests has nothing to download.
        boot.ServeManifest(boot.PackedManifest());
        boot.ServePackedFiles();
    }
    BootWorld boot;
};

TEST_F(BootTest, FirstRunExtractsThenRunsTheScriptsInOrder) {
    boot.StartHost();
    ASSERT_TRUE(boot.BootUntilInitialized());
    auto& log = boot.world.log();

    // Every packed file is in the data folder, and the version is stored.
    for (const char* f : {"files.txt", "lua/Main.lua", "lua/Logic/Load.lua", "fonts.bundle", "materials.bundle"})
        EXPECT_TRUE(fs::exists(boot.data() / f)) << f;
    EXPECT_EQ(engine::PlayerPrefs::GetString(Const::PREF_LAST_VERSION), engine::Device::AppVersion());

    EXPECT_TRUE(InOrder(log, {"GameManager.StartInit", "GameManager.OnExtractResource", "UPDATE_UNPATCHED",
                              "GameManager.OnUpdateResource", "LuaManager.InitLoad", "Logic/Load",
                              "GameManager.OnUpdateResource success", "GameManager.OnResourceInited fonts",
                              "GameManager.OnResourceInited textures", "GameManager.OnResourceInited materials",
                              "GameManager.OnInitialize", "Main.Main", "Logic/Game", "Logic/Network",
                              "NetworkManagerC.OnResInited", "Game.OnInitOK",
                              "TestObjectClass--->>>name=abcd value1=100 = value2=200"}));
    // "Logic/Load" runs twice, with the script observers of the bus cleared between the runs:
    // its second run registers its observers anew, once each.
    auto loads = LinesEqual(log, "Logic/Load");
    ASSERT_EQ(loads.size(), 2u);
    // One observer per event rules out both a clear without a new registration (0) and a leftover
    // from the first run (2).
    for (const char* e : {"UPDATE_DOWNLOAD_CHECK", "LOAD_AB_START", "LOAD_AB_PROGRESS"})
        EXPECT_EQ(NotificationCenter::getInstance().LuaObserverCount(e), 1) << e;
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "NotificationCenter.RegisterLua duplicate"));
    EXPECT_EQ(FakeNetworkManagerC::instance->resInited, 1);
    EXPECT_TRUE(GameManager::IsUnpacked());
    EXPECT_EQ(boot.game()->LoadSeq(), 1);
    EXPECT_EQ(boot.game()->stage(), GameManager::Stage::Initialized);
    // A matching manifest downloads nothing: the one request is the manifest itself.
    EXPECT_EQ(boot.http->requests().size(), 1u);
    EXPECT_EQ(boot.http->requests()[0].query, "ver=" + engine::Device::AppVersion());
}

TEST_F(BootTest, EachBundlePostsItsProgressAtLeastOnce) {
    // Both observers append to one list, which keeps the relative order of starts and progress
    // posts; the pairing loop below depends on that.
    struct Recorder {
        std::vector<std::string> events;
    } rec;
    auto& bus = NotificationCenter::getInstance();
    DelegateNoti onStart(&rec, "start", [&](const GenericDictionary& bag) {
        rec.events.push_back("start " + *bag.GetValueStr("name"));
    });
    DelegateNoti onProgress(&rec, "progress", [&](const GenericDictionary& bag) {
        rec.events.push_back("progress " + std::to_string(bag.GetValueInt("progress")));
    });
    // Registered ahead of StartHost so that the first bundle's events are recorded too.
    bus.Register(NotificationCenter::LOAD_AB_START, onStart);
    bus.Register(NotificationCenter::LOAD_AB_PROGRESS, onProgress);
    boot.StartHost();
    ASSERT_TRUE(boot.BootUntilInitialized());
    // The bus is a singleton that outlives this test, while the callbacks refer to the local rec,
    // so they have to come off before it goes.
    bus.UnRegister(NotificationCenter::LOAD_AB_START, onStart);
    bus.UnRegister(NotificationCenter::LOAD_AB_PROGRESS, onProgress);

    std::vector<std::string> starts;
    // Looks at the event right after each start: "start fonts", "start textures" would fail at
    // index 0, because the fonts load posted nothing before the next one began.
    for (std::size_t i = 0; i < rec.events.size(); ++i) {
        if (!rec.events[i].starts_with("start ")) continue;
        starts.push_back(rec.events[i]);
        ASSERT_LT(i + 1, rec.events.size());
        EXPECT_TRUE(rec.events[i + 1].starts_with("progress ")) << rec.events[i] << " posted no progress";
    }
    EXPECT_EQ(starts, (std::vector<std::string>{"start fonts", "start textures", "start materials"}));
}

// Which start-ups extract again: the folder, its lua/ tree, files.txt and the stored version.
TEST_F(BootTest, ExtractionConditions) {
    boot.StartHost();
    ASSERT_TRUE(boot.BootUntilInitialized());
    // Each change is made to a complete, initialized install, and extracts says whether the next
    // StartInit has to unpack again. A stored version that is higher, lower or unreadable leads to
    // extraction just as a missing lua/ or files.txt does.
    struct Case {
        const char* name;
        std::function<void(const fs::path& data)> change;
        bool extracts;
    };
    const std::string app = engine::Device::AppVersion();
    const Case cases[] = {
        {"same version, all present", [](const fs::path&) {}, false},
        {"lua/ missing", [](const fs::path& d) { fs::remove_all(d / "lua"); }, true},
        {"files.txt missing", [](const fs::path& d) { fs::remove(d / "files.txt"); }, true},
        {"downgrade (stored newer)", [](const fs::path&) { engine::PlayerPrefs::SetString("last_version", "99.0"); }, true},
        {"older stored version", [](const fs::path&) { engine::PlayerPrefs::SetString("last_version", "0.0"); }, true},
        {"unreadable stored version", [](const fs::path&) { engine::PlayerPrefs::SetString("last_version", "1.x"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, since the search for OnExtractResource below would otherwise find the
        // line of an earlier start-up.
        boot.world.log().Clear();
        c.change(boot.data());
        boot.game()->StartInit();
        ASSERT_TRUE(boot.BootUntilInitialized());
        EXPECT_EQ(boot.world.log().Contains("GameManager.OnExtractResource"), c.extracts);
        EXPECT_TRUE(fs::exists(boot.data() / "lua/Main.lua"));
        EXPECT_EQ(engine::PlayerPrefs::GetString("last_version"), app);
    }
}

TEST_F(BootTest, ExtractionWipesDownloadedFiles) {
    boot.StartHost();
    ASSERT_TRUE(boot.BootUntilInitialized());
    // This file is not among the packed ones, so copying over the old tree would leave it in
    // place; it goes only if the folder is emptied first.
    WriteText(boot.data() / "lua/Extra.lua", "-- left over");
    engine::PlayerPrefs::SetString("last_version", "0.0");
    boot.game()->StartInit();
    ASSERT_TRUE(boot.BootUntilInitialized());
    EXPECT_FALSE(fs::exists(boot.data() / "lua/Extra.lua"));
}

TEST_F(BootTest, VersionGateHoldsTheChainUntilItOpens) {
    bool open = false;
    // The hook captures open by reference, so the assignment further down opens the gate for the
    // chain already waiting.
    GameManager::versionGateForTests = [&] { return open; };
    boot.StartHost();
    boot.world.Seconds(5);
    EXPECT_TRUE(GameManager::IsUnpacked());  // the state exists and "Logic/Load" ran once
    EXPECT_FALSE(GameManager::IsInitialized());
    EXPECT_EQ(boot.game()->stage(), GameManager::Stage::WaitingForVersion);
    EXPECT_EQ(boot.game()->LoadSeq(), 0);
    // At least four reports in five seconds show that the waiting chain keeps asking instead of
    // giving up after one refusal.
    EXPECT_GE(boot.world.log().Count("Not VersionSatisfy"), 4);
    EXPECT_TRUE(boot.http->requests().empty());
    EXPECT_EQ(LinesEqual(boot.world.log(), "Logic/Load").size(), 1u);

    open = true;
    ASSERT_TRUE(boot.BootUntilInitialized());
    EXPECT_EQ(boot.game()->LoadSeq(), 1);
}

TEST_F(BootTest, RestartRunsExactlyOneChain) {
    boot.StartHost();
    ASSERT_TRUE(boot.BootUntilInitialized());
    boot.world.log().Clear();
    // With answers held back, both restarts get as far as waiting for their manifest, which makes
    // them overlap.
    boot.http->Hold(true);
    boot.game()->StartUpdateResource();
    // The flag drops inside the call, before a frame has run, so the wait further down cannot
    // succeed on the finished first boot.
    EXPECT_FALSE(GameManager::IsInitialized());
    boot.world.Frames(3);  // the first restart waits for its manifest
    boot.game()->StartUpdateResource();
    boot.world.Frames(3);
    boot.http->Hold(false);
    // Both waits can now end; the chain of the first restart has to stay abandoned even if its
    // answer arrives.
    boot.http->Release();
    ASSERT_TRUE(boot.BootUntilInitialized());
    // Extra frames after the boot give a surviving second chain time to show up in the log counts.
    boot.world.Frames(30);
    EXPECT_EQ(LinesEqual(boot.world.log(), "Game.OnInitOK").size(), 1u);
    EXPECT_EQ(boot.world.log().Count("GameManager.OnResourceInited fonts"), 1);
    // One boot plus two restarts: the sequence counts load chains started, not chains finished.
    EXPECT_EQ(boot.game()->LoadSeq(), 3);
    EXPECT_TRUE(GameManager::IsUnpacked());
}

TEST_F(BootTest, RestartWhileABundleLoadsLoadsEachBundleOnce) {
    boot.StartHost();
    ASSERT_TRUE(boot.world.RunUntil([&] { return boot.game() && boot.game()->stage() == GameManager::Stage::LoadingBundles; }));
    boot.game()->StartUpdateResource();
    ASSERT_TRUE(boot.BootUntilInitialized());
    EXPECT_FALSE(boot.world.log().Contains("a background load is pending"));
    auto* res = AppFacade::Instance().GetManager<ResourceManager>("ResourceManager");
    for (const char* b : {"fonts", "textures", "materials"}) EXPECT_TRUE(res->isAssetBundleLoaded(b)) << b;
    // This list belongs to the engine, not to the manager, so a copy left by the abandoned chain
    // would raise the number above three.
    EXPECT_EQ(engine::AssetBundle::AllLoadedAssetBundles().size(), 3u);
}

}  // namespace
}  // namespace swish::testing
