/*
 * Drives rewarded, interstitial and banner ads through a scripted ads SDK and checks which events
 * arrive, in what order and on which frame. A test queues the outcome of a load or show, or sets a
 * standing fill mode, before it makes the call that consumes it. The world is then stepped,
 * because loads and shows are answered during frames and not inside the call.
 */
#include "engine/platform/ads.h"
#include "engine/platform/register.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

namespace {
using namespace engine;

// Records the events of one rewarded ad in order.
struct RewardedLog {
    std::vector<std::string> events;
    // Only its address is used, as the key the handlers are added under; the value is never read.
    int owner = 0;  // identity for the handlers
    // The handlers capture this log by pointer, so it must stay in place while the ad can still
    // raise events.
    void Attach(RewardedAd& ad) {
        ad.loaded.Add(&owner, "log", [this] { events.push_back("loaded"); });
        ad.failedToLoad.Add(&owner, "log", [this](const std::string& m) { events.push_back("failedToLoad:" + m); });
        ad.opening.Add(&owner, "log", [this] { events.push_back("opening"); });
        ad.earnedReward.Add(&owner, "log", [this](const AdReward& r) { events.push_back("earned:" + r.type); });
        ad.closed.Add(&owner, "log", [this] { events.push_back("closed"); });
        // The message is dropped, so tests compare the bare name here, unlike failedToLoad.
        ad.failedToShow.Add(&owner, "log", [this](const std::string& m) { events.push_back("failedToShow"); });
    }
};

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformTypes();
        InstallPlatformModule();
        // Keeps shows short enough for the waits below, two of which give up after 200 frames.
        AdsSdk::SetShowSeconds(0.5);
    }
    engine::testing::World world;
};

TEST_F(AdsTest, RewardedShowThatEarnsThenCloses) {
    RewardedAd ad("reward-unit");
    RewardedLog log;
    log.Attach(ad);
    AdsSdk::QueueLoad(AdFill::Fill, 3);
    AdsSdk::QueueShow(AdShowOutcome::Earn);
    ad.Load(AdRequest().AddKeyword("game").AddExtra("color_bg", "9B30FF"));
    world.Frames(2);
    EXPECT_FALSE(ad.IsLoaded()) << "fills after 3 frames";
    world.Frame();
    EXPECT_TRUE(ad.IsLoaded());
    ad.Show();
    world.Frame();
    EXPECT_TRUE(AdsSdk::cardVisible());
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "opening"}));
    EXPECT_TRUE(world.RunUntil([&] { return !AdsSdk::cardVisible(); }));
    // The reward comes before the close.
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "opening", "earned:reward", "closed"}));
    EXPECT_FALSE(ad.IsLoaded()) << "a shown ad is used up";
}

TEST_F(AdsTest, RewardedShowClosedWithoutEarning) {
    RewardedAd ad("reward-unit");
    RewardedLog log;
    log.Attach(ad);
    AdsSdk::QueueShow(AdShowOutcome::Close);
    // No load outcome is queued, so the standing fill mode answers, here with a fill within one
    // frame.
    ad.Load({});
    world.Frame();
    ad.Show();
    world.RunUntil([&] { return log.events.size() >= 3; }, 200);
    EXPECT_EQ(log.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(AdsTest, LoadFailuresAndFailedShows) {
    RewardedAd ad("reward-unit");
    RewardedLog log;
    log.Attach(ad);
    AdsSdk::QueueLoad(AdFill::NoFill);
    ad.Load({});
    world.Frame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"failedToLoad:No fill"}));
    EXPECT_FALSE(ad.IsLoaded());

    ad.Show();  // not loaded
    world.Frame();
    EXPECT_EQ(log.events.back(), "failedToShow");

    // With nothing queued, the standing mode decides, and it fails with the same message as a
    // queued NoFill.
    AdsSdk::SetFillMode(AdFillMode::Never);
    ad.Load({});
    world.Frame();
    EXPECT_EQ(log.events.back(), "failedToLoad:No fill");

    AdsSdk::SetFillMode(AdFillMode::AfterFrames, 5);
    AdsSdk::QueueShow(AdShowOutcome::FailToShow);
    ad.Load({});
    // With a delay of 5, four frames leave the ad unloaded and the fifth fills it.
    world.Frames(4);
    EXPECT_FALSE(ad.IsLoaded());
    world.Frame();
    EXPECT_TRUE(ad.IsLoaded());
    ad.Show();
    world.Frame();
    EXPECT_EQ(log.events.back(), "failedToShow");
    EXPECT_TRUE(ad.IsLoaded()) << "a failed show keeps the ad";
}

TEST_F(AdsTest, InterstitialBannerAndAUnitDestroyedByAHandler) {
    auto inter = std::make_unique<InterstitialAd>("inter-unit");
    auto second = std::make_unique<InterstitialAd>("other-unit");
    int loadedCount = 0, closed = 0;
    // The first answer destroys the other unit, whose answer is due in the same frame.
    inter->loaded.Add(&loadedCount, "x", [&] {
        ++loadedCount;
        // Both loads were requested before the same frame, so the SDK has to cope with a unit that
        // vanishes while answers are being given out.
        second.reset();
    });
    inter->closed.Add(&closed, "x", [&] { ++closed; });
    inter->Load({});
    second->Load({});
    world.Frame();
    EXPECT_EQ(loadedCount, 1);
    EXPECT_TRUE(inter->IsLoaded());
    inter->Show();
    world.RunUntil([&] { return closed == 1; }, 200);
    EXPECT_EQ(closed, 1);

    BannerView banner("banner-unit", AdSize::Banner, AdPosition::Bottom);
    bool bannerLoaded = false;
    banner.loaded.Add(&bannerLoaded, "x", [&] { bannerLoaded = true; });
    banner.Load({});
    // Hidden before its load is answered: the loaded event still comes, but the fill must not make
    // the banner visible.
    banner.Hide();
    world.Frame();
    EXPECT_TRUE(bannerLoaded);
    EXPECT_FALSE(banner.visible());
    banner.Show();
    EXPECT_TRUE(banner.visible());

    bool initDone = false;
    AdsSdk::Initialize([&] { initDone = true; });
    EXPECT_FALSE(initDone);
    world.Frame();
    EXPECT_TRUE(initDone);
}

}  // namespace
