// The service's loads: what it asks for at its start, the retries after failed loads (10, 20,
// 30, 30 s of real time, one analytics event a unit and run), the rewarded unit's due time on
// its own unscaled counter, and the rewarded unit's refusal while loaded or loading.
#include "shop_fixture.h"

#include "src/config/custom_config.h"

#include <map>
#include <vector>

namespace shop_test {
namespace {

using swish::AdController;

class AdLoads : public ShopTest {
protected:
    // Runs frames for `seconds` of clock time and notes when each line first appears again:
    // the clock time of every new occurrence of each watched line.
    std::map<std::string, std::vector<double>> Watch(const std::vector<std::string>& lines, double seconds) {
        std::map<std::string, std::vector<double>> at;
        // Counts start at 0, so lines that were logged before the call are noted in the first
        // frame.
        std::map<std::string, int> seen;
        const double end = engine::Time::realtimeSinceStartupAsDouble() + seconds;
        while (engine::Time::realtimeSinceStartupAsDouble() < end) {
            world->Frame();
            for (const auto& line : lines) {
                const int n = LogCount(line);
                // One time is stored for each new occurrence. Lines from the same frame get the
                // same time, so the times are only as fine as a frame.
                for (; seen[line] < n; ++seen[line]) at[line].push_back(engine::Time::realtimeSinceStartupAsDouble());
            }
        }
        return at;
    }
    int RewardedRequests() const { return world->log().Count("AdController.RequestRewardedAd"); }
};

TEST_F(AdLoads, TheFirstFrameStartsTheSdkAndRequestsTheFourUnitsInOrder) {
    AdController* ads = MakeService();
    EXPECT_EQ(ads->rewardedAd, nullptr) << "nothing before the first frame";
    EXPECT_EQ(ads->bannerView, nullptr);
    world->Frame();
    EXPECT_TRUE(engine::AdsSdk::initialized());
    std::vector<std::string> order;
    // rfind with position 0 matches only at the start of the text, so it works as a prefix test.
    for (const auto& l : world->log().Lines())
        if (l.text.rfind("AdController.", 0) == 0) order.push_back(l.text);
    // The lines are compared whole, so the space after RequestRewardedAd belongs to the expected
    // text.
    const std::vector<std::string> want = {"AdController.Start", "AdController.RequestBanner",
                                           "AdController.RequestInterstitial", "AdController.RequestRewardedAd ",
                                           "AdController.RequestShopRewardedAd"};
    EXPECT_EQ(order, want);
    const engine::AdUnit* units[] = {ads->bannerView.get(), ads->normalInterstitial.get(), ads->rewardedAd.get(),
                                     ads->shopRewardedAd.get()};
    const std::string ids[] = {swish::CustomConfig::adBanner, swish::CustomConfig::adInterstitial,
                               swish::CustomConfig::adRewardAd, swish::CustomConfig::adShopRewardAd};
    // Both arrays follow the order banner, interstitial, rewarded, shop rewarded, so one index
    // pairs a unit with its id.
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(units[i], nullptr);
        EXPECT_EQ(units[i]->unitId(), ids[i]);
        EXPECT_EQ(units[i]->lastRequest().keywords, std::vector<std::string>{"game"});
        const std::vector<std::pair<std::string, std::string>> extras = {{"color_bg", "9B30FF"}};
        EXPECT_EQ(units[i]->lastRequest().extras, extras);
    }
    EXPECT_EQ(ads->bannerView->position(), engine::AdPosition::Bottom);
    EXPECT_FALSE(ads->bannerView->visible()) << "hidden until ShowBanner";
    world->Frame();
    EXPECT_TRUE(ads->isRewardedAdLoaded());
    EXPECT_TRUE(ads->isShopRewardedAdLoaded());
    EXPECT_TRUE(ads->isInterstitialLoaded());
    EXPECT_FALSE(ads->bannerView->visible()) << "a loaded banner stays hidden";
}

TEST_F(AdLoads, FourFailuresOfEachUnitWait10_20_30_30SecondsAndAreReportedOnce) {
    engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);
    // A frame of 0.05 s covers the 100 s in about 2000 frames, and the slack of 0.2 s below is
    // then four frames.
    world->SetFrameDelta(0.05);
    MakeService();
    const std::vector<std::string> lines = {"AdController.RequestBanner", "AdController.RequestInterstitial",
                                            "AdController.RequestShopRewardedAd", "AdController.RequestRewardedAd "};
    // The four waits add up to 10 + 20 + 30 + 30 = 90 s, and with the largest slack of 1.2 s each
    // to 94.8 s, so the fifth request falls inside 100 s.
    auto at = Watch(lines, 100);
    const double delays[] = {10, 20, 30, 30};
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        // The rewarded unit's due time is looked at about once a second.
        const double slack = line == "AdController.RequestRewardedAd " ? 1.2 : 0.2;
        // Four gaps need five times, and the fatal assert keeps the loop from reading past the
        // end.
        ASSERT_GE(at[line].size(), 5u);
        for (int i = 0; i < 4; ++i) {
            const double gap = at[line][i + 1] - at[line][i];
            // A retry may be late by the slack but not early.
            EXPECT_GE(gap, delays[i]) << "retry " << i + 1;
            EXPECT_LE(gap, delays[i] + slack) << "retry " << i + 1;
        }
    }
    for (const char* wait : {"RequestBannerLater after 10 seconds", "RequestBannerLater after 20 seconds",
                             "RequestInterstitialLater after 30 seconds", "RequestShopRewardedAdLater after 20 seconds"})
        EXPECT_TRUE(LogHas(wait)) << wait;
    EXPECT_TRUE(LogHas("HandleBannerFailedToLoad event received with message: No fill"));
    EXPECT_TRUE(LogHas("HandleRewardedAdFailedToLoad event received with message: No fill"));
    const std::vector<std::string> names = {"banner", "interstitial", "reward", "reward_shop"};
    // Each unit fails at least four times in this run, yet only one event for each may appear, in
    // the order of the requests.
    EXPECT_EQ(EventNames("ad_fail_load"), names) << "the first failure of each unit only";
    for (const auto& e : engine::Analytics::Events())
        if (e.name == "ad_fail_load") EXPECT_EQ(e.params.at(1).second.asInt(), 1) << "the count sent is 1";
}

class RewardedRetry : public AdLoads {
protected:
    // Only the rewarded unit's first load fails (the four start loads answer in this order).
    AdController* MakeWithFailingRewarded() {
        // Answers are used up in request order: banner, interstitial, rewarded, shop rewarded. The
        // third one, NoFill, therefore meets the rewarded unit, and the queue has to be filled
        // before the first frame.
        for (engine::AdFill f : {engine::AdFill::Fill, engine::AdFill::Fill, engine::AdFill::NoFill, engine::AdFill::Fill})
            engine::AdsSdk::QueueLoad(f);
        AdController* ads = MakeService();
        world->Frames(2);
        return ads;
    }
};

TEST_F(RewardedRetry, TheDueTimeRunsOnUnscaledTimeAlsoWhenTheGameIsStopped) {
    // At scale 0 scaled time stands still, so a due time counted on it would never come.
    engine::Time::SetTimeScale(0);
    AdController* ads = MakeWithFailingRewarded();
    ASSERT_FALSE(ads->isRewardedAdLoaded());
    EXPECT_FALSE(ads->_isRewardedAdRequesting);
    // Due 10 s after the failure on the service's own counter.
    const int32_t due = ads->_toRequestRewardedAdTime;
    // The due time is the counter at the failure plus 10000. Taking 10000 off must give a moment
    // between 0 and the present counter.
    EXPECT_GE(due - 10000, 0);
    EXPECT_LE(due - 10000, ads->_cntMs);
    EXPECT_TRUE(LogHas("_toRequestRewardedAdTime: " + std::to_string(due)));
    while (ads->_cntMs < due - 100) world->Frame();
    // The loop above stops about 100 ms before the due time, so the only request so far is the one
    // from the start.
    EXPECT_EQ(RewardedRequests(), 1) << "not before the due time";
    // The due time is looked at about once a second and the load needs a frame to answer, so 120
    // frames, about 2 s, leave room for both.
    ASSERT_TRUE(world->RunUntil([&] { return ads->isRewardedAdLoaded(); }, 120));
    EXPECT_EQ(RewardedRequests(), 2);
    EXPECT_EQ(ads->_toRequestRewardedAdTime, 0) << "cleared when the request went out";
    // Every frame adds its whole milliseconds: 16 of each 16.67 ms frame.
    EXPECT_EQ(ads->_cntMs % 16, 0);
}

TEST_F(RewardedRetry, ACallersRequestBeforeTheDueTimeLoadsAtOnceAndClearsIt) {
    AdController* ads = MakeWithFailingRewarded();
    ASSERT_GT(ads->_toRequestRewardedAdTime, 0);
    // Two seconds are well short of the 10 s wait, so the next request can only be the caller's.
    world->Seconds(2);
    ads->RequestRewardedAd();
    EXPECT_TRUE(ads->_isRewardedAdRequesting);
    EXPECT_EQ(ads->_toRequestRewardedAdTime, 0);
    world->Frame();
    EXPECT_TRUE(ads->isRewardedAdLoaded());
    // 2 + 12 = 14 s is past the old due time of 10 s. A due time left in place would have sent a
    // third request by now.
    world->Seconds(12);
    EXPECT_EQ(RewardedRequests(), 2) << "no request left due";
}

TEST_F(AdLoads, ARewardedRequestWhileLoadingOrLoadedOnlyLogs) {
    // A delay of 30 frames keeps the load open long enough to ask again in the middle of it.
    engine::AdsSdk::SetFillMode(engine::AdFillMode::AfterFrames, 30);
    AdController* ads = MakeService();
    world->Frame();
    engine::RewardedAd* loading = ads->rewardedAd.get();
    ASSERT_TRUE(ads->_isRewardedAdRequesting);
    ads->RequestRewardedAd();
    EXPECT_EQ(LogCount("AdController.RequestRewardedAd  requesting"), 1);
    // The same object is still there, so the refused request did not drop the load under way.
    EXPECT_EQ(ads->rewardedAd.get(), loading);
    ASSERT_TRUE(world->RunUntil([&] { return ads->isRewardedAdLoaded(); }, 40));
    EXPECT_FALSE(ads->_isRewardedAdRequesting);
    ads->RequestRewardedAd();
    EXPECT_EQ(LogCount("AdController.RequestRewardedAd exists "), 1);
    EXPECT_EQ(ads->rewardedAd.get(), loading);
    EXPECT_TRUE(ads->isRewardedAdLoaded());
}

// What a person at the game gets (the app's start), and the two settings that try the others.
TEST_F(AdLoads, TheAppsStandInFillsAfter60FramesAndEarnsOrAsSwishAdsSays) {
    struct Case {
        const char* mode;
        bool fills;
        bool earns;
    };
    // An unset mode and an unknown one behave alike: they fill and earn. The unknown one also logs
    // a line, which is checked after the loop.
    for (const Case& c : {Case{nullptr, true, true}, Case{"never", false, true}, Case{"close", true, false},
                          Case{"sometimes", true, true}}) {
        SCOPED_TRACE(c.mode ? c.mode : "(unset)");
        TearDown();
        SetUp();
        swish_app::ConfigureAdsStandIn(c.mode);
        AdController* ads = MakeService();
        world->Frames(60);
        EXPECT_FALSE(ads->isRewardedAdLoaded()) << "not before 60 frames";
        // The requests go out in the first of the 60 frames, so the answer falls just after them,
        // and two more frames cover it.
        world->Frames(2);
        ASSERT_EQ(ads->isRewardedAdLoaded(), c.fills);
        if (!c.fills) {
            EXPECT_TRUE(LogHas("HandleRewardedAdFailedToLoad event received with message: No fill"));
            // With nothing loaded there is no ad to show, so the earning part does not apply.
            continue;
        }
        GameObject* panel = GameObject::Create("Panel");
        int earned = 0;
        ads->addRewardedAdOnUserEarnedReward(panel, "p", [&](engine::RewardedAd*, const engine::AdReward&) { ++earned; });
        ASSERT_TRUE(ads->ShowRewardedAd());
        world->Frames(2);
        EXPECT_TRUE(LogHas("HandleRewardedAdClosed event received"));
        // The ad closes in both modes, so a close alone does not mean that a reward was earned.
        EXPECT_EQ(earned, c.earns ? 1 : 0);
    }
    EXPECT_TRUE(LogHas("swish: SWISH_ADS 'sometimes' is not 'never' or 'close'"));
}

TEST_F(AdLoads, ASecondServiceGivesWayToTheFirst) {
    AdController* first = MakeLoadedService();
    SetDeviceClock(3600000);
    // The Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<AdController> second(MakeService());
    world->Frame();
    EXPECT_FALSE(second) << "destroyed itself";
    EXPECT_EQ(AdController::instance.get(), first);
    // The second service never reached its start, so it sent no loads of its own.
    EXPECT_EQ(LogCount("AdController.Start"), 1);
}

}  // namespace
}  // namespace shop_test
