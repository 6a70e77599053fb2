/*
 * Exercises the platform services: asset bundles read from zip files, device facts, analytics,
 * local notifications, app rating and the decal component. Bundles are written to the world's data
 * folder, where tests also look for the files the services leave behind. Background loads and
 * rating answers need frames to complete, while the other calls are checked right after they
 * return. Each test starts with a fresh install of the platform module.
 */
#include "engine/platform/analytics.h"
#include "engine/platform/bundle.h"
#include "engine/platform/decal.h"
#include "engine/platform/device.h"
#include "engine/platform/notifications.h"
#include "engine/platform/rate_app.h"
#include "engine/platform/register.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zip.h>

#include <fstream>
#include <sstream>

namespace {
using namespace engine;
namespace fs = std::filesystem;

// Writes a zip whose entries are the given name and content pairs, replacing an existing file. The
// ASSERT macros need a void function, and a failure returns from this helper only, not from the
// test that called it.
void MakeZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // The final 0 tells libzip not to take ownership of the buffer. It reads the data when the
    // archive is closed, so the entries have to live until then, which the caller's argument does.
    for (const auto& [name, data] : entries)
        ASSERT_GE(zip_file_add(za, name.c_str(), zip_source_buffer(za, data.data(), data.size(), 0), 0), 0);
    // The archive is written to disk here; until this succeeds there is no complete bundle to
    // load.
    ASSERT_EQ(zip_close(za), 0);
}

// Returns the file's lines without their newlines. A newline at the end adds no empty entry, and a
// file that can't be opened gives an empty list.
std::vector<std::string> Lines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformTypes();
        InstallPlatformModule();
    }
    engine::testing::World world;
};

TEST_F(ServicesTest, BundleLoadsAssetsByNameAndReportsTheFoundTypeOnAMismatch) {
    fs::path file = world.dataDir() / "textures.bundle";
    MakeZip(file, {{"texts/Hello.txt", "hi there"}, {"ui/shop.prefab", R"({"name":"Shop"})"}});
    auto b = AssetBundle::LoadFromFile(file);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name(), "textures.bundle");
    // Listed names lose their extension but keep their folder and case.
    EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"texts/Hello", "ui/shop"}));

    auto text = b->LoadAsset<TextAsset>("hello");  // last part, any case
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "hi there");
    // The full path with its extension finds the same asset as the short name did.
    EXPECT_EQ(b->LoadAsset<TextAsset>("texts/Hello.txt"), text);
    auto shop = b->LoadAsset<Template>("ui/shop");
    ASSERT_TRUE(shop);
    // The name comes from the prefab's JSON, "Shop", and not from the entry, "shop".
    EXPECT_EQ(shop->name(), "Shop");

    // A type mismatch returns nothing, but reports the type it did find through this argument and
    // in the log.
    std::string found;
    EXPECT_FALSE(b->LoadAsset<Template>("Hello", &found));
    EXPECT_EQ(found, "text");
    EXPECT_TRUE(world.log().Contains("is a text, not a prefab"));
    EXPECT_FALSE(b->LoadAsset<TextAsset>("missing"));

    // Loaded bundles answer the packed-resource lookups too.
    EXPECT_EQ(Resources::Load<TextAsset>("texts/Hello"), text);

    b->Unload(true);
    EXPECT_FALSE(b->loaded());
    EXPECT_TRUE(AssetBundle::AllLoadedAssetBundles().empty());
    // The bundle object outlives its unloading and answers lookups with nothing.
    EXPECT_FALSE(b->LoadAsset<TextAsset>("hello"));
}

TEST_F(ServicesTest, BackgroundBundleLoadSpreadsOverFramesWithProgress) {
    fs::path file = world.dataDir() / "fonts.bundle";
    // Three entries of 614,400 bytes make about 1.8 MB, enough that one frame gets only part of
    // the way. The checks for progress strictly between 0 and 1 depend on this, so a larger amount
    // loaded per frame would need larger entries.
    std::string big(600 * 1024, 'f');
    MakeZip(file, {{"a.bytes", big}, {"b.bytes", big}, {"c.bytes", big}});
    auto req = AssetBundle::LoadFromFileAsync(file);
    EXPECT_FALSE(req->isDone());
    EXPECT_EQ(req->progress(), 0.f);
    world.Frame();
    EXPECT_FALSE(req->isDone());
    EXPECT_GT(req->progress(), 0.f);
    EXPECT_LT(req->progress(), 1.f);
    ASSERT_TRUE(world.RunUntil([&] { return req->isDone(); }, 10));
    ASSERT_TRUE(req->assetBundle);
    EXPECT_EQ(req->assetBundle->LoadAsset<TextAsset>("c")->text.size(), big.size());

    // A missing file still ends its wait, a frame later, with no bundle.
    auto missing = AssetBundle::LoadFromFileAsync(world.dataDir() / "none.bundle");
    EXPECT_FALSE(missing->isDone());
    world.Frame();
    EXPECT_TRUE(missing->isDone());
    EXPECT_FALSE(missing->assetBundle);

    // Loaded bundles are kept in a shared list, so this one is removed before the test ends.
    AssetBundle::UnloadAllAssetBundles(true);
    EXPECT_TRUE(AssetBundle::AllLoadedAssetBundles().empty());
}

TEST_F(ServicesTest, UnsafeBundleIsRefused) {
    fs::path file = world.dataDir() / "bad.bundle";
    // One bad entry condemns the whole bundle, even though the other is fine.
    MakeZip(file, {{"ok.txt", "x"}, {"../escape.txt", "y"}});
    EXPECT_FALSE(AssetBundle::LoadFromFile(file));
    // Where "../escape.txt" would land if the bundle were unpacked into a folder directly under
    // .cache.
    EXPECT_FALSE(fs::exists(world.dataDir() / ".cache" / "escape.txt"));
    EXPECT_TRUE(world.log().Contains("refused"));
}

TEST_F(ServicesTest, DeviceFacts) {
    std::string id = Device::UniqueId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(Device::UniqueId(), id) << "made once, then read back";
    EXPECT_TRUE(fs::exists(world.dataDir() / "device_id"));
    EXPECT_STREQ(Device::Platform(), "linux");
    EXPECT_FALSE(Device::AppVersion().empty());
    EXPECT_FALSE(Device::Model().empty());
    EXPECT_EQ(Device::PersistentDataPath(), world.dataDir());
    Device::SetReachability(NetworkReachability::NotReachable);
    EXPECT_EQ(Device::Reachability(), NetworkReachability::NotReachable);
    // Drops the override set above, which brings back the default reachability.
    Device::ResetForTests();
    EXPECT_EQ(Device::Reachability(), NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_EQ(Device::ScreenWidth(), 1080);
}

TEST_F(ServicesTest, AnalyticsKeepsEventsInMemoryAndAsJsonLines) {
    Analytics::LogEvent("ad_fail_load", {{"name", "banner"}, {"count", 1}});
    Analytics::LogEvent("level_start", {{"level", 3}, {"mode", "arcade"}, {"ratio", 0.5}});
    ASSERT_EQ(Analytics::Events().size(), 2u);
    EXPECT_EQ(Analytics::Count("ad_fail_load"), 1);
    // One line is written per event, in the order logged, so lines[1] is level_start.
    auto lines = Lines(world.dataDir() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    auto j = nlohmann::ordered_json::parse(lines[1]);
    EXPECT_EQ(j["event"], "level_start");
    // 0.5 has an exact binary form, so it prints back unchanged and the text can be compared
    // whole.
    EXPECT_EQ(j["params"].dump(), R"({"level":3,"mode":"arcade","ratio":0.5})") << "parameter order is kept";
}

TEST_F(ServicesTest, NotificationsPersistInTheDataFolder) {
    LocalNotifications::RegisterChannel({"daily", "Daily gift", "A gift every day", 4});
    LocalNotifications::Schedule("Gift", "Your gift is ready", 2000, 7, "daily");
    LocalNotifications::Schedule("Spin", "Free spin", 1000, 8, "daily");
    LocalNotifications::Schedule("Gift", "Still ready", 3000, 7, "daily");  // replaces id 7
    // Reads the state back from the file, so the checks below see what was saved and not just what
    // was in memory.
    LocalNotifications::Reload();
    auto list = LocalNotifications::Scheduled();
    ASSERT_EQ(list.size(), 2u);
    // Three calls leave two entries: id 8 with 1000 comes first, then id 7 with its replaced text
    // and 3000.
    EXPECT_EQ(list[0].id, 8);
    EXPECT_EQ(list[1].text, "Still ready");
    EXPECT_EQ(LocalNotifications::Channels().at(0).importance, 4);
    LocalNotifications::Cancel(8);
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    LocalNotifications::CancelAll();
    // Reloading after the cancel shows that the removal reached the file too.
    LocalNotifications::Reload();
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
}

// The notification the app was opened from is a fact of the run: a reload of the file keeps it,
// a fresh install of the module (a new run) starts without one.
TEST_F(ServicesTest, TheLaunchTitleOutlivesAReloadButNotAFreshModule) {
    EXPECT_EQ(LocalNotifications::LaunchTitle(), std::nullopt);
    LocalNotifications::SetLaunchTitle("Lucky Shot Time");
    LocalNotifications::Schedule("Gift", "Your gift is ready", 2000, 7);
    LocalNotifications::Reload();
    EXPECT_EQ(LocalNotifications::LaunchTitle(), "Lucky Shot Time");
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 1u);
    InstallPlatformModule();
    EXPECT_EQ(LocalNotifications::LaunchTitle(), std::nullopt);
}

TEST_F(ServicesTest, RateAppAnswersFromTheQueueThenTheStandingAnswer) {
    RateApp::SetAnswer({false, 0});
    RateApp::QueueAnswer({true, 5});
    // The callbacks write to this list by reference during a later frame, so it has to outlive
    // that frame.
    std::vector<std::pair<bool, int>> got;
    RateApp::Show([&](bool act, int star) { got.emplace_back(act, star); });
    RateApp::Show([&](bool act, int star) { got.emplace_back(act, star); });
    EXPECT_TRUE(got.empty()) << "answers come in a later frame";
    world.Frame();
    // The first call uses up the queued {true, 5}; the second finds the queue empty and gets the
    // standing {false, 0}. Both arrive in the same frame, in call order.
    EXPECT_EQ(got, (std::vector<std::pair<bool, int>>{{true, 5}, {false, 0}}));
    EXPECT_EQ(RateApp::shownCount(), 2);
}

TEST_F(ServicesTest, DecalProjectorIsARegisteredDataComponent) {
    auto* go = GameObject::Create("Shadow");
    auto* decal = go->AddComponent<DecalProjector>();
    ASSERT_TRUE(decal);
    EXPECT_EQ(decal->size, Vector3(1, 1, 1));
    // Looks the class up by its C++ type, which finds it only if it has been registered.
    const ClassInfo* info = Registry::Get().Find<DecalProjector>();
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->isComponent);
}

}  // namespace
