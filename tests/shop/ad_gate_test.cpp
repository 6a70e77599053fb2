// The interstitial gate: its outcome by the ads-removed flag, the two intervals on the device's
// clock (both start when the service is made), whether an interstitial is loaded, and what a
// check without showing leaves alone.
#include "shop_fixture.h"

#include <functional>

namespace shop_test {
namespace {

using swish::AdController;

// Each test sets the device clock to a chosen distance from the service's creation or from an ad's
// opening, then compares the code that TryShowInterstitial returns. Passing true asks only for the
// answer, which lets a test probe both sides of a limit on one service. Frames are run in between
// because requests, loads, openings and closings happen there and not inside the calls.
class AdGate : public ShopTest {
protected:
    // The device clock at local time `localMs` (the service keeps local times).
    static void SetLocalClock(int64_t localMs) { engine::WallClock::SetManual(localMs - kOffsetSeconds * 1000LL, kOffsetSeconds); }
    // Local time is UTC plus the offset. SetLocalClock subtracts the same offset again, because
    // SetManual takes UTC.
    static int64_t Local(int64_t msAfterStart) { return kStartUtcMs + kOffsetSeconds * 1000LL + msAfterStart; }
};

TEST_F(AdGate, OutcomeByFlagIntervalsAndLoadedInterstitial) {
    struct Case {
        const char* what;
        int32_t interstitialInterval, rewardedInterval;
        bool removed;
        bool loaded;        // the interstitial has loaded when the gate is asked
        int64_t atMs;       // device clock, ms after the service was made
        bool onlyCheck;
        int32_t want;
    };
    // The order of the checks shows here: removed ads win over an interval that has not passed,
    // and the interval wins over the load state. With 60 s, a gap of 59999 ms is too soon and
    // 60000 ms passes. A clock set back gives a negative gap, which also counts as too soon.
    const Case cases[] = {
        {"ads removed", 60, 30, true, true, 3600000, false, AdController::INTER_REMOVED},
        {"ads removed, only checking", 60, 30, true, true, 3600000, true, AdController::INTER_REMOVED},
        {"ads removed right after creation", 60, 30, true, true, 0, true, AdController::INTER_REMOVED},
        {"right after creation", 60, 30, false, true, 0, true, AdController::INTER_TOO_SOON},
        {"the rewarded interval passed, not the interstitial one", 60, 30, false, true, 30000, true, AdController::INTER_TOO_SOON},
        {"a millisecond short of the interval", 60, 30, false, true, 59999, true, AdController::INTER_TOO_SOON},
        {"a gap of exactly the interval passes", 60, 30, false, true, 60000, true, AdController::INTER_SHOWN},
        {"passed but nothing loaded", 60, 30, false, false, 60000, true, AdController::INTER_NOT_LOADED},
        {"both intervals 0, loaded", 0, 0, false, true, 0, false, AdController::INTER_SHOWN},
        {"both intervals 0, not loaded", 0, 0, false, false, 0, true, AdController::INTER_NOT_LOADED},
        {"the clock set back an hour", 60, 30, false, true, -3600000, true, AdController::INTER_TOO_SOON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh world, so the flag and the fill mode are set after SetUp and
        // before the service is made.
        TearDown();
        SetUp();
        swish::DataPlayer::getInstance().isRmAd = c.removed;
        if (!c.loaded) engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);
        AdController* ads = MakeService(c.interstitialInterval, c.rewardedInterval);
        const int64_t made = ads->lastInterstitialTime;
        EXPECT_EQ(made, Local(0));
        EXPECT_EQ(ads->lastRewardedShowTime, made) << "both times start at the creation";
        // The first frame sends the requests and the second lets them be answered.
        world->Frames(2);
        ASSERT_EQ(ads->isInterstitialLoaded(), c.loaded);
        SetLocalClock(made + c.atMs);
        EXPECT_EQ(ads->TryShowInterstitial(c.onlyCheck), c.want);
    }
}

TEST_F(AdGate, ARewardedOrShopRewardedOpeningBlocksInterstitialsForTheRewardedInterval) {
    ForEachRewardedUnit([&](bool shop) {
        AdController* ads = MakeLoadedService(60, 30);
        // 120 s is past both intervals, so the check that follows passes and a later refusal can
        // only come from the rewarded opening.
        SetLocalClock(ads->lastInterstitialTime + 120000);
        ASSERT_EQ(ads->TryShowInterstitial(true), AdController::INTER_SHOWN);
        ASSERT_TRUE(shop ? ads->ShowShopRewardedAd() : ads->ShowRewardedAd());
        world->Frame();  // the opening
        const int64_t opened = ads->lastRewardedShowTime;
        // Greater than the value minus 1 means at least 120000 ms here: the recorded time is that
        // of the opening, not of an earlier moment.
        EXPECT_GT(opened, ads->lastInterstitialTime + 120000 - 1);
        SetLocalClock(opened + 29999);
        EXPECT_EQ(ads->TryShowInterstitial(true), AdController::INTER_TOO_SOON);
        SetLocalClock(opened + 30000);
        EXPECT_EQ(ads->TryShowInterstitial(true), AdController::INTER_SHOWN);
    });
}

TEST_F(AdGate, OnlyCheckingShowsNothingAndKeepsTheTimeShowingRecordsItAndLoadsTheNext) {
    AdController* ads = MakeLoadedService(60, 30);
    const int64_t made = ads->lastInterstitialTime;
    SetLocalClock(made + 90000);
    engine::InterstitialAd* first = ads->normalInterstitial.get();
    EXPECT_EQ(ads->TryShowInterstitial(true), AdController::INTER_SHOWN);
    EXPECT_EQ(ads->lastInterstitialTime, made);
    EXPECT_EQ(LogCount("ShowInterstitial onlyCheck"), 1);
    world->Frames(2);
    EXPECT_FALSE(LogHas("HandleInterstitialOpened")) << "nothing was shown";
    EXPECT_TRUE(ads->isInterstitialLoaded());

    SetLocalClock(made + 90000);
    // The clock was set again after the two frames, so the time recorded here is exactly made +
    // 90000.
    EXPECT_EQ(ads->TryShowInterstitial(false), AdController::INTER_SHOWN);
    EXPECT_EQ(ads->lastInterstitialTime, made + 90000);
    // The call that only checked logged this line as well, so the count is 2 after one real
    // showing.
    EXPECT_EQ(LogCount("ShowInterstitial ret true"), 2);
    world->Frames(3);
    EXPECT_TRUE(LogHas("HandleInterstitialOpened event received"));
    EXPECT_TRUE(LogHas("HandleInterstitialClosed event received"));
    // One request comes from the start and one from the close.
    EXPECT_EQ(LogCount("AdController.RequestInterstitial"), 2) << "a close requests the next one";
    EXPECT_NE(ads->normalInterstitial.get(), first);
    EXPECT_TRUE(ads->isInterstitialLoaded());
    EXPECT_EQ(ads->TryShowInterstitial(true), AdController::INTER_TOO_SOON) << "the new interval runs";
}

}  // namespace
}  // namespace shop_test
