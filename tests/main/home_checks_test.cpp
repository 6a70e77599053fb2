// The home controller's version check, lucky-shot pop-up and free gems.
#include "tests/main/home_fixture.h"

#include "src/common/dialogs.h"
#include "src/data/data_booking.h"

#include "engine/core/transform.h"
#include "engine/time/wall_clock.h"

#include <cstdlib>
#include <optional>

namespace swish::testing {
namespace {

// Loads the home scene with chosen versions, clocks, profiles and advertisements, then checks what
// it shows, pays and reports to analytics. Player data, preferences and the advertisement fill
// mode are set before LoadHome where a test depends on them, because the home already acts on them
// while loading. Tests with a table load the home again for each case in the same world, so they
// first reset what the previous case left. Later steps let time pass in frames or call the menu's
// advertisement methods directly.
const std::string U = "/MenuUI/";

class HomeChecks : public HomeFixture {
protected:
    // The type check comes before asString, so parameters that hold no string are passed over.
    int Reminds(const std::string& kind) {
        int n = 0;
        for (const auto& e : engine::Analytics::Events()) {
            if (e.name != "update") continue;
            for (const auto& [k, v] : e.params) n += k == "name" && v.isString() && v.asString() == kind;
        }
        return n;
    }
    // The device clock moved by `ms` from the fixture's start.
    static void DeviceAt(int64_t ms) { engine::WallClock::SetManual(DeviceStartMs() + ms); }
    // Counts booking rows, not gems: one payment of 12 gives 1, and a payment made twice would
    // give 2.
    int64_t Gems(BookingEventType reason) {
        return Scalar("SELECT COUNT(*) AS v FROM t_booking WHERE event = " + std::to_string(static_cast<int>(reason)));
    }
    // Each flying gem is a child of the overlay, so the child count is the number in flight.
    int Flying() { return menu->panelOverlay->transform()->childCount(); }
};

TEST_F(HomeChecks, AForcedUpdateBlocksTheHomeAtEveryCheck) {
    DataPlayer::getInstance().lastestVersion = "99.0.0";
    DataPlayer::getInstance().isForceUpdate = true;
    LoadHome();
    EXPECT_TRUE(Shown(U + "PanelUpdate"));
    EXPECT_TRUE(Shown(U + "NodeRightTop/ButtonUpdate"));
    EXPECT_EQ(Reminds("force"), 1);
    // Hidden by hand, so the next check has to bring the panel back.
    Find(U + "PanelUpdate")->SetActive(false);
    world.Seconds(3.2);  // the first timed check (frames count 16 ms of the 16.7 they take)
    EXPECT_TRUE(Shown(U + "PanelUpdate"));
    EXPECT_EQ(Reminds("force"), 2);
    // 5.3 s are 318 frames, counted as 318 * 16 = 5088 ms. The exact count of 3 shows that one
    // more check ran, not two.
    world.Seconds(5.3);
    EXPECT_EQ(Reminds("force"), 3);
}

TEST_F(HomeChecks, NoLatestVersionNoButton) {
    DataPlayer::getInstance().lastestVersion = "";
    LoadHome();
    EXPECT_FALSE(Shown(U + "NodeRightTop/ButtonUpdate"));
    EXPECT_FALSE(Shown(U + "PanelUpdate"));
}

TEST_F(HomeChecks, AnOptionalUpdateIsOfferedAtMostOnceIn20Hours) {
    DataPlayer::getInstance().lastestVersion = "99.0.0";
    const int64_t hour = 3600000;
    struct Case {
        const char* what;
        std::optional<int64_t> agoMs;  // "update_hint_time" this long before now; none: unset
        const char* text;              // or this text
        bool shown;
        bool replaced;  // the preference now holds the device's now
    } cases[] = {
        {"never shown (1970)", std::nullopt, nullptr, true, true},
        {"20 h and a second ago", 20 * hour + 1000, nullptr, true, true},
        {"a second short of 20 h", 20 * hour - 1000, nullptr, false, false},
        {"ahead of the device clock", -hour, nullptr, false, false},
        {"no date", std::nullopt, "yesterday", false, true},
    };
    // A stored time an hour ahead counts as recent: no offer, and the preference stays. A text
    // that is no date is replaced by now without an offer, so the 20 hours start from there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PlayerPrefs::DeleteKey("update_hint_time");
        // Subtracting the negative agoMs of -hour gives a time one hour ahead.
        if (c.agoMs) engine::PlayerPrefs::SetString("update_hint_time", DateTime{DateTime::NowLocal().ms - *c.agoMs}.ToString());
        if (c.text) engine::PlayerPrefs::SetString("update_hint_time", c.text);
        LoadHome();
        EXPECT_EQ(Shown(U + "PanelUpdate"), c.shown);
        EXPECT_TRUE(Shown(U + "NodeRightTop/ButtonUpdate"));
        const auto stored = DateTime::Parse(engine::PlayerPrefs::GetString("update_hint_time", ""));
        // Two seconds cover the time between storing and checking, yet stay far below the nearest
        // other stored time, an hour away.
        const bool replaced = stored && std::llabs(stored->ms - DateTime::NowLocal().ms) < 2000;
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST_F(HomeChecks, ThePopUpNeedsAnOldEnoughProfileAndAnAdvertisementOrTheEvening) {
    PassLevels(2);
    struct Case {
        const char* what;
        int profileAgeMinutes, hour, minute;
        bool adReady, push, fires;
    } cases[] = {
        {"a fresh install", 9, 21, 0, true, true, false},
        {"ten minutes old", 10, 21, 0, false, true, true},
        {"19:59 without an advertisement", 60, 19, 59, false, true, false},
        {"20:00 without an advertisement", 60, 20, 0, false, true, true},
        {"an advertisement at noon", 60, 12, 0, true, true, true},
        {"the server does not ask", 60, 21, 0, true, false, false},
    };
    // Both limits are inclusive: 10 minutes and 20:00 fire, 9 minutes and 19:59 do not. An
    // advertisement stands in for the evening, but neither helps a profile that is too young or a
    // player whose isPushLuckyShot is off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The checks below expect exactly one entry and one event, so records of the previous case
        // must not remain.
        lua.clear();
        engine::Analytics::Clear();
        DataPlayer& player = DataPlayer::getInstance();
        player.createTime = DateTime::NowLocal().AddDays(0);
        // The age is set against the device's local now, while the hour under test comes from the
        // server time. Ten minutes become 600000 ms.
        player.createTime.ms -= static_cast<int64_t>(c.profileAgeMinutes) * 60000;
        player.isPushLuckyShot = c.push;
        SetServerNow(DateTime::FromYmdHms(2024, 5, 6, c.hour, c.minute, 0));
        engine::AdsSdk::SetFillMode(c.adReady ? engine::AdFillMode::Always : engine::AdFillMode::Never);
        // Drops an advertisement held from before, so that readiness follows this case's fill
        // mode; the assertion below confirms it.
        ads->shopRewardedAd.reset();
        if (c.adReady) {
            ads->Start();
            world.Frames(3);
        }
        ASSERT_EQ(ads->isShopRewardedAdLoaded(), c.adReady);
        LoadHome();
        EXPECT_EQ(Entered() == std::vector<std::string>{"gameLuckyshot"}, c.fires);
        // When nothing should fire, the line above only shows that the entries differ from a lone
        // lucky shot; the count of 0 shows that no pop-up was reported.
        EXPECT_EQ(engine::Analytics::Count("pop_luckyshot"), c.fires ? 1 : 0);
    }
}

TEST_F(HomeChecks, FreeGemsPayTwelveOnceWithAMessageAndAFlight) {
    LoadHome();
    ASSERT_TRUE(ads->isShopRewardedAdLoaded());
    world.Frame();
    EXPECT_TRUE(Shown(U + "TopBottomUI/BottomBar/ButtonFreeGem")) << "the badge shows while an advertisement is ready";
    const int64_t gems = DataPlayer::getInstance().NumGem();
    // One Earn is queued although watchAd is called twice: a second payer would raise the balance
    // by 24 and leave two bookings.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    // Two confirmations before the advertisement opens hang one payer on it.
    menu->watchAd();
    menu->watchAd();
    world.Seconds(0.5);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 12);
    EXPECT_EQ(Gems(BookingEventType::SHOP_REWARDED_AD), 1);
    EXPECT_EQ(Message(), "Received 12 Gems");
    EXPECT_EQ(Flying(), 0) << "the gems fly when the message closes";
    for (MessageDialog* d : engine::FindObjectsOfType<MessageDialog>()) d->Close();
    world.Frame();
    EXPECT_EQ(Flying(), 12);
    // Each of the 12 gems is drawn at a scale of 0.3 * 1.6 = 0.48.
    for (int i = 0; i < menu->panelOverlay->transform()->childCount(); ++i)
        EXPECT_NEAR(menu->panelOverlay->transform()->GetChild(i)->localScale().x, 0.3f * 1.6f, 1e-4f);
    EXPECT_EQ(engine::Analytics::Count("reward_ad_complete"), 1);
}

TEST_F(HomeChecks, ALateRewardPaysSilentlyAndAClosedAdvertisementPaysNothing) {
    LoadHome();
    const int64_t gems = DataPlayer::getInstance().NumGem();
    // Closed without a reward.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    menu->watchAd();
    world.Seconds(0.5);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    EXPECT_EQ(Message(), "");
    // The reward after the close's 0.1 s: paid, no message, no flight.
    menu->HandleRewardedAdClosed(nullptr);
    // The handlers are called directly to fix their order. 0.2 s are 12 frames, counted as 192 ms,
    // so the reward comes well after the 100 ms.
    world.Seconds(0.2);
    menu->HandleRewardedAdWatchComplete(nullptr, engine::AdReward{});
    world.Seconds(0.5);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 12);
    EXPECT_EQ(Message(), "");
    EXPECT_EQ(Flying(), 0);
}

TEST_F(HomeChecks, WithoutAnAdvertisementTheHomeSaysItIsLooking) {
    engine::AdsSdk::SetFillMode(engine::AdFillMode::Never);
    // Reset before the home loads, so that no advertisement loaded earlier is left for watchAd to
    // open.
    ads->shopRewardedAd.reset();
    LoadHome();
    menu->watchAd();
    world.Frame();
    EXPECT_EQ(Message(), MenuController::MSG_FINDING_AD);
    EXPECT_EQ(engine::Analytics::Count("reward_ad_cant_watch"), 1);
    // 2.2 s are 132 frames, counted as 2112 ms, just past the 2 s.
    world.Seconds(2.2);
    EXPECT_EQ(Message(), "") << "it closes itself after 2 s";
}

}  // namespace
}  // namespace swish::testing
