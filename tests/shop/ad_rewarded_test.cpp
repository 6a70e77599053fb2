// The rewarded protocol: the service's own close handling runs before the callers', the old
// object's handlers go with it, a handler is known by (owner, key) and a destroyed owner's is
// skipped, a failed show counts as a close without reward; the banner's words; and the members
// the scripts reach.
#include "rewarded_caller.h"
#include "shop_fixture.h"

#include "engine/script/lua_state.h"

#include <filesystem>

namespace shop_test {
namespace {

using swish::AdController;

// Drives rewarded and banner ads through load, show and close by stepping world frames, then reads
// back the handler counts, log lines and analytics events. A test starts from MakeLoadedService,
// or from MakeService when it needs to see the time before a load. Handlers go on before the show,
// since with a zero-length card the next frame delivers reward and close together. A further frame
// is then needed before the replacement object can be shown. The SDK's fill mode, show length and
// queued outcome steer which path the service takes.
class AdRewarded : public ShopTest {
protected:
    // gtest runs this before each test, so the component is registered anew each time, after the
    // base fixture's own set-up.
    void SetUp() override {
        ShopTest::SetUp();
        engine::RegisterComponent<RewardedTestCaller>("RewardedTestCaller");
    }
};

TEST_F(AdRewarded, OnACloseTheUnitAlreadyHoldsANewLoadingObjectWhenCallersHearIt) {
    // The flag picks between the shop and the ordinary accessors; the body must use one family
    // throughout, or it would show one unit and listen to the other. A failed ASSERT in here
    // leaves this lambda, not the whole test.
    ForEachRewardedUnit([&](bool shop) {
        AdController* ads = MakeLoadedService();
        GameObject* panel = GameObject::Create("Panel");
        // Kept for comparing addresses only: after the close the service holds another object, so
        // this pointer is not dereferenced.
        engine::RewardedAd* shown = shop ? ads->getShopRewardedAd() : ads->getRewardedAd();
        // The handlers capture this vector by reference, so the frames that may call them have to
        // be pumped before the lambda returns.
        std::vector<std::string> heard;
        auto earned = [&](engine::RewardedAd* sender, const engine::AdReward& r) {
            EXPECT_EQ(sender, shown);
            EXPECT_EQ(r.amount, 1);
            heard.push_back("earned");
        };
        auto closed = [&](engine::RewardedAd* sender) {
            EXPECT_EQ(sender, shown);
            engine::RewardedAd* now = shop ? ads->getShopRewardedAd() : ads->getRewardedAd();
            EXPECT_NE(now, nullptr);
            EXPECT_NE(now, shown) << "the service replaced the object first";
            // EXPECT_NE records a null and carries on, so null is tested again here before the
            // call.
            EXPECT_TRUE(now && now->loading());
            heard.push_back("closed");
        };
        if (shop) {
            ads->addShopRewardedAdOnUserEarnedReward(panel, "panel", earned);
            ads->addShopRewardedAdOnAdClosed(panel, "panel", closed);
            ASSERT_TRUE(ads->ShowShopRewardedAd());
        } else {
            ads->addRewardedAdOnUserEarnedReward(panel, "panel", earned);
            ads->addRewardedAdOnAdClosed(panel, "panel", closed);
            ASSERT_TRUE(ads->ShowRewardedAd());
        }
        world->Frame();  // opening, earned, closed (the card stays 0 s)
        EXPECT_EQ(heard, (std::vector<std::string>{"earned", "closed"}));
        EXPECT_FALSE(shop ? ads->isShopRewardedAdLoaded() : ads->isRewardedAdLoaded()) << "until the new one loads";
        // The replacement was requested during the close and finishes loading in this frame;
        // showing it any earlier would find nothing loaded.
        world->Frame();
        ASSERT_TRUE(shop ? ads->isShopRewardedAdLoaded() : ads->isRewardedAdLoaded());
        ASSERT_TRUE(shop ? ads->ShowShopRewardedAd() : ads->ShowRewardedAd());
        // No handlers were added for this second showing. Had the first pair carried over, the
        // list would hold four entries instead of two.
        world->Frames(2);
        EXPECT_EQ(heard.size(), 2u) << "the old object's handlers went with it";
    });
}

// A press adds the handlers again: the second copy of one identity is ignored, so one showing
// pays once; a handler whose owner is gone is skipped; a removal takes away what the add put on.
TEST_F(AdRewarded, HandlersAreKnownByOwnerAndKeyAndADestroyedOwnersAreSkipped) {
    AdController* ads = MakeLoadedService();
    GameObject* store = GameObject::Create("Store");
    // Held through a Ref so the test can ask later whether the object is gone; the other two
    // owners live on and need no such check.
    engine::Ref<GameObject> closedPanel(GameObject::Create("ClosedPanel"));
    GameObject* other = GameObject::Create("Other");
    int storePaid = 0, panelHeard = 0, otherHeard = 0;
    // Both rounds use the same owner and key, as a second press of a store button would. If both
    // copies were kept, one showing would bring storePaid to 2.
    for (int press = 0; press < 2; ++press) {
        ads->addRewardedAdOnUserEarnedReward(store, "free_gems", [&](engine::RewardedAd*, const engine::AdReward&) { ++storePaid; });
        ads->addRewardedAdOnAdClosed(store, "free_gems", [](engine::RewardedAd*) {});
    }
    ads->addRewardedAdOnAdClosed(closedPanel.get(), "revive", [&](engine::RewardedAd*) { ++panelHeard; });
    ads->addRewardedAdOnAdClosed(other, "a", [&](engine::RewardedAd*) { ++otherHeard; });
    // Adding 10 rather than 1 tells the two handlers of this owner apart: 10 means \"b\" alone
    // ran, 11 that \"a\" was not removed, 1 that the wrong one was.
    ads->addRewardedAdOnAdClosed(other, "b", [&](engine::RewardedAd*) { otherHeard += 10; });
    ads->removeRewardedAdOnAdClosed(other, "a");
    // Same owner, unknown key: this must leave \"b\" in place and not fail.
    ads->removeRewardedAdOnAdClosed(other, "never-added");
    engine::Destroy(closedPanel.get());
    // Destroy takes effect by the end of a frame, so one is pumped before the show; the Ref then
    // reads as empty.
    world->Frame();
    ASSERT_FALSE(closedPanel);
    ASSERT_TRUE(ads->ShowRewardedAd());
    world->Frame();
    EXPECT_EQ(storePaid, 1) << "one showing pays once";
    EXPECT_EQ(panelHeard, 0) << "a destroyed owner's handler is skipped";
    EXPECT_EQ(otherHeard, 10) << "only the handler that was not removed";
    // Calls are logged whether or not they change anything: the ignored second add is counted, and
    // so is the removal of a key that was not there.
    EXPECT_EQ(LogCount("AdController.addRewardedAdOnUserEarnedReward"), 2);
    EXPECT_EQ(LogCount("AdController.removeRewardedAdOnAdClosed"), 2);
}

// A showing that fails to show counts as a close without reward: the callers' closed handlers
// run with nothing earned, the object goes and a new one loads, and the unit is not stuck.
TEST_F(AdRewarded, AFailedShowClosesUnrewardedAndANewObjectIsRequested) {
    ForEachRewardedUnit([&](bool shop) {
        AdController* ads = MakeLoadedService();
        GameObject* panel = GameObject::Create("Panel");
        int earned = 0, closed = 0;
        // Called once per showing, because the handlers disappear with the object they were added
        // for. The counters live outside it, so they add up over both showings.
        auto attach = [&] {
            auto e = [&](engine::RewardedAd*, const engine::AdReward&) { ++earned; };
            auto c = [&](engine::RewardedAd*) { ++closed; };
            if (shop) {
                ads->addShopRewardedAdOnUserEarnedReward(panel, "unlock", e);
                ads->addShopRewardedAdOnAdClosed(panel, "unlock", c);
            } else {
                ads->addRewardedAdOnUserEarnedReward(panel, "revive", e);
                ads->addRewardedAdOnAdClosed(panel, "revive", c);
            }
        };
        auto show = [&] { return shop ? ads->ShowShopRewardedAd() : ads->ShowRewardedAd(); };
        engine::RewardedAd* failing = shop ? ads->getShopRewardedAd() : ads->getRewardedAd();
        attach();
        // The queued outcome is used up by one show: the showing further down has nothing queued
        // and pays as usual.
        engine::AdsSdk::QueueShow(engine::AdShowOutcome::FailToShow);
        // The call still returns true, since a loaded object was there to show; the failure
        // arrives afterwards as an event, during the next frame.
        ASSERT_TRUE(show());
        world->Frame();
        EXPECT_TRUE(LogHas(std::string(shop ? "HandleShopRewardedAdFailedToShow" : "HandleRewardedAdFailedToShow") +
                           " event received with message: Scripted failure to show"));
        EXPECT_EQ(closed, 1) << "the closed handlers run";
        EXPECT_EQ(earned, 0) << "nothing is paid";
        EXPECT_NE(shop ? ads->getShopRewardedAd() : ads->getRewardedAd(), failing);
        world->Frame();
        ASSERT_TRUE(shop ? ads->isShopRewardedAdLoaded() : ads->isRewardedAdLoaded()) << "a new object loaded";
        attach();
        ASSERT_TRUE(show());
        world->Frame();
        EXPECT_EQ(earned, 1);
        // One close from the failed showing and one from the good one, against a single reward.
        EXPECT_EQ(closed, 2);
    });
}

TEST_F(AdRewarded, ACallerFollowingTheProtocolIsPaidOnceAShowingAndActsAfterATenthOfASecond) {
    AdController* ads = MakeLoadedService();
    auto* caller = GameObject::Create("Caller")->AddComponent<RewardedTestCaller>();
    // A card that stays up for a second leaves time to press again while the first showing is
    // pending.
    engine::AdsSdk::SetShowSeconds(1);
    caller->Press();
    caller->Press();  // while pending: ignored
    world->Seconds(1.05);
    EXPECT_EQ(caller->paid, 0) << "the card is still up";
    ASSERT_TRUE(world->RunUntil([&] { return LogHas("HandleRewardedAdClosed event received"); }, 30));
    // The run stopped in the frame that logged the close, before the caller's delay could pass;
    // the 0.12 s that follow are just longer than that delay.
    EXPECT_EQ(caller->closes, 0) << "the close is acted on 0.1 s later";
    world->Seconds(0.12);
    EXPECT_EQ(caller->paid, 1);
    EXPECT_EQ(caller->closes, 1);
    ASSERT_TRUE(world->RunUntil([&] { return ads->isRewardedAdLoaded(); }, 5));
    // Set after the current object has loaded, so the next press can still show it; the request
    // made at its close is the one left unfilled.
    engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);  // the object after this one finds no fill
    caller->Press();
    ASSERT_TRUE(world->RunUntil([&] { return caller->closes == 2; }, 200));
    EXPECT_EQ(caller->paid, 2) << "the second press used the new object";
    EXPECT_FALSE(ads->isRewardedAdLoaded());
    caller->Press();
    EXPECT_EQ(caller->cantWatch, 1);
    EXPECT_EQ(EventNames("reward_ad_cant_watch"), std::vector<std::string>{"test_caller"});
    // Every press counts as a touch, whatever came of it: the two at the start, the one that used
    // the second object and the one that could not watch.
    EXPECT_EQ(engine::Analytics::Count("reward_ad_touch"), 4);
}

TEST_F(AdRewarded, TheBannerReportsRmErrCantOrShow) {
    // The delayed fill opens a gap between request and load, without which the \"cant\" answer
    // could not be observed.
    engine::AdsSdk::SetFillMode(engine::AdFillMode::AfterFrames, 5);
    AdController* ads = MakeService();
    ads->ShowBanner();  // before the first frame: no banner view
    world->Frame();
    ads->ShowBanner();  // requested, not loaded yet
    EXPECT_TRUE(ads->bannerView->visible()) << "told to show even so";
    ASSERT_TRUE(world->RunUntil([&] { return ads->_isBannerViewLoaded; }, 10));
    ads->HideBanner();
    EXPECT_FALSE(ads->bannerView->visible());
    ads->ShowBanner();
    EXPECT_TRUE(ads->bannerView->visible());
    // Hidden first, so that the next ShowBanner would be noticed if it touched the view after ads
    // were removed.
    ads->HideBanner();
    swish::DataPlayer::getInstance().isRmAd = true;
    ads->ShowBanner();
    EXPECT_FALSE(ads->bannerView->visible()) << "ads removed: the banner is not touched";
    // One word for each of the four ShowBanner calls, in order; HideBanner adds nothing to the
    // list.
    EXPECT_EQ(EventNames("banner_ad"), (std::vector<std::string>{"err", "cant", "show", "rm"}));
    EXPECT_TRUE(LogHas("HandleBannerLoaded event received."));
    // The rewarded units stay available with ads removed.
    EXPECT_TRUE(ads->isRewardedAdLoaded());
    EXPECT_TRUE(ads->ShowRewardedAd());
}

TEST_F(AdRewarded, ScriptsReachTheLiveServiceThroughItsInstance) {
    MakeLoadedService();
    engine::LuaState lua;
    ASSERT_TRUE(lua.Open(std::filesystem::absolute(world->dataDir())));
    auto r = lua.DoString(R"(
        local ads = AdController.instance
        ads:ShowBanner()
        ads:HideBanner()
        return ads:isRewardedAdLoaded(), ads:ShowRewardedAd()
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // Asserted before indexing: the script returns two values, the loaded flag and the result of
    // the show.
    ASSERT_EQ(r.values.size(), 2u);
    EXPECT_TRUE(r.values[0].asBool());
    EXPECT_TRUE(r.values[1].asBool());
    EXPECT_EQ(EventNames("banner_ad"), std::vector<std::string>{"show"});
    // The show started from Lua runs on in the world's frames, so its close is logged here and not
    // inside DoString.
    world->Frame();
    EXPECT_TRUE(LogHas("HandleRewardedAdClosed event received"));
}

}  // namespace
}  // namespace shop_test
