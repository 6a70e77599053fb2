// The lucky-shot reminders: a batch of six at the starts of the next six server days, at most
// once every six days of server time, on the device's clock, and the launch from a reminder.
#include "tests/main/settings_fixture.h"

#include "src/main/game_notifications_manager.h"

#include "engine/platform/analytics.h"
#include "engine/platform/notifications.h"
#include "engine/time/wall_clock.h"

#include <vector>

namespace swish::testing {
namespace {

using engine::LocalNotifications;

// Sets the device clock and the server time separately, asks the manager for a batch of reminders
// and reads what was scheduled. Server time decides whether a batch is due and on which midnights
// it fires; the device clock decides how those moments are written for the platform. The time of
// the last batch is kept as text in the "lucky_noti_time" preference, so successive calls in a
// test depend on each other unless that key is reset. The manager is created in SetUp and given a
// frame, which completes its own start before a test begins.
class RemindersTest : public SettingsFixture {
protected:
    void SetUp() override {
        SettingsFixture::SetUp();
        manager = engine::GameObject::Create("GameNotificationsManager")->AddComponent<GameNotificationsManager>();
        world.Frame();
    }
    void TearDown() override {
        // The launch title is static; left set, it would make the next test's manager start as if
        // a reminder had been tapped.
        LocalNotifications::SetLaunchTitle(std::nullopt);
        SettingsFixture::TearDown();
    }
    // The device clock reads `device` (local, `offsetSeconds` east of UTC) and the server `server`.
    static void Clocks(DateTime device, DateTime server, int offsetSeconds = 0) {
        // The manual clock takes UTC, so the offset is taken off the local reading: 14:00 at 3600
        // s east is stored as 13:00 UTC.
        engine::WallClock::SetManual(device.ms - int64_t{offsetSeconds} * 1000, offsetSeconds);
        TimeManager::SetServerTime(server);
    }
    // Fire times of the scheduled reminders on the device's local clock.
    static std::vector<std::string> LocalFireTimes() {
        std::vector<std::string> out;
        // Fire times are kept in UTC, so the offset is added back before formatting. The order is
        // that of scheduling, which lets the tests index into a batch.
        for (const auto& n : LocalNotifications::Scheduled())
            out.push_back(engine::WallClock::Format(n.fireTimeMs + int64_t{engine::WallClock::LocalOffsetSeconds()} * 1000));
        return out;
    }
    // All dates lie in May 2024, so a test names just the day and the time.
    static DateTime At(int d, int h, int m = 0) { return DateTime::FromYmdHms(2024, 5, d, h, m, 0); }
    GameNotificationsManager* manager = nullptr;
};

TEST_F(RemindersTest, AFirstStartSchedulesSixOnTheChannelAndTheSameDayNothingMore) {
    Clocks(At(6, 12), At(6, 12));
    EXPECT_TRUE(manager->TrySendLuckyNotification());
    const auto scheduled = LocalNotifications::Scheduled();
    ASSERT_EQ(scheduled.size(), 6u);
    const char* titles[] = {"Lucky Shot Time", "Time For Lucky Shot", "Lucky shot is available"};
    const char* texts[] = {"Prize and hint dots grow everyday", "Come to try your luck",
                           "Shoot from halfcourt for amazing prize"};
    for (std::size_t i = 0; i < 6; ++i) {
        // Three titles and three texts take turns in step, so reminders 0 and 3 read the same.
        EXPECT_EQ(scheduled[i].title, titles[i % 3]) << i;
        EXPECT_EQ(scheduled[i].text, texts[i % 3]) << i;
        EXPECT_EQ(scheduled[i].channel, "channel_id") << i;
    }
    EXPECT_EQ(LocalFireTimes(), (std::vector<std::string>{"2024-05-07 00:00:00", "2024-05-08 00:00:00",
                                                          "2024-05-09 00:00:00", "2024-05-10 00:00:00",
                                                          "2024-05-11 00:00:00", "2024-05-12 00:00:00"}));
    // What is stored is the server time of the call, not the first fire time; the six days are
    // counted from noon here.
    EXPECT_EQ(engine::PlayerPrefs::GetString("lucky_noti_time"), "2024-05-06 12:00:00");
    EXPECT_EQ(LogCount("ScheduleNotification Lucky Shot Time 2024-05-07 00:00:00"), 1);

    Clocks(At(6, 20), At(6, 20));
    EXPECT_FALSE(manager->TrySendLuckyNotification());
    EXPECT_EQ(LocalNotifications::Scheduled().size(), 6u);
    // The refused call writes its line too, so the log counts attempts and not batches.
    EXPECT_EQ(LogCount("TrySendLuckyNotification"), 2);
}

TEST_F(RemindersTest, TheNextBatchComesSixDaysOfServerTimeLaterBesideTheFirst) {
    Clocks(At(6, 12), At(6, 12));
    ASSERT_TRUE(manager->TrySendLuckyNotification());
    Clocks(At(12, 11), At(12, 11));  // T + 5 d 23 h
    EXPECT_FALSE(manager->TrySendLuckyNotification());
    // The limit is inclusive: exactly six days after noon on the 6th is enough, while an hour less
    // was not.
    Clocks(At(12, 12), At(12, 12));  // T + 6 d
    EXPECT_TRUE(manager->TrySendLuckyNotification());
    const auto times = LocalFireTimes();
    ASSERT_EQ(times.size(), 12u) << "the first batch stays";
    // Entry 6 opens the second batch, at the first midnight after noon on the 12th. The first
    // batch ended at 00:00 on the 12th, so no midnight is used twice.
    EXPECT_EQ(times[6], "2024-05-13 00:00:00");
    EXPECT_EQ(times[11], "2024-05-18 00:00:00");
    EXPECT_EQ(engine::PlayerPrefs::GetString("lucky_noti_time"), "2024-05-12 12:00:00");
}

TEST_F(RemindersTest, RemindersFireAtServerMidnightOnTheDevicesClock) {
    struct Case {
        const char* what;
        DateTime device, server;
        int offsetSeconds;
        // The difference between the two clocks is added to server midnight. With the device at
        // 14:00 and the server at 12:00, 00:00 becomes 02:00; with the device at 09:00 it becomes
        // 21:00 the evening before. The UTC offset cancels out, as `device` is already local.
        const char* first;  // local device time of the first reminder
    } cases[] = {
        {"device 2 h ahead", At(6, 14), At(6, 12), 0, "2024-05-07 02:00:00"},
        {"device 2 h ahead, 1 h east of UTC", At(6, 14), At(6, 12), 3600, "2024-05-07 02:00:00"},
        {"device 3 h behind", At(6, 9), At(6, 12), -7200, "2024-05-06 21:00:00"},
        {"a batch at 23:59", At(6, 23, 59), At(6, 23, 59), 0, "2024-05-07 00:00:00"},
    };
    for (const Case& c : cases) {
        LocalNotifications::CancelAll();
        // Makes each case a first start. Otherwise the time stored by the case before would block
        // the batch, as all cases fall on the same day.
        engine::PlayerPrefs::DeleteKey("lucky_noti_time");
        Clocks(c.device, c.server, c.offsetSeconds);
        ASSERT_TRUE(manager->TrySendLuckyNotification()) << c.what;
        const auto times = LocalFireTimes();
        ASSERT_EQ(times.size(), 6u) << c.what;
        EXPECT_EQ(times.front(), c.first) << c.what;
    }
}

TEST_F(RemindersTest, WithoutTheServerTimeNothingIsStoredOrScheduled) {
    // An old date, so the six-day rule would allow a batch and the missing server time is the one
    // thing that stops it. The value must also survive the refused call.
    engine::PlayerPrefs::SetString("lucky_noti_time", "2000-01-01");
    EXPECT_FALSE(manager->TrySendLuckyNotification());
    EXPECT_TRUE(LocalNotifications::Scheduled().empty());
    EXPECT_EQ(engine::PlayerPrefs::GetString("lucky_noti_time"), "2000-01-01");
}

TEST_F(RemindersTest, AStoredTimeInAnyOtherFormCountsAsTheYear2000) {
    for (const char* stored : {"garbage", "5/6/2024 12:00:00 PM", "06.05.2024 12:00:00", ""}) {
        LocalNotifications::CancelAll();
        // Replaces the time written by the round before. Read as the year 2000, each of these
        // forms lies far more than six days back, so a batch is due.
        engine::PlayerPrefs::SetString("lucky_noti_time", stored);
        Clocks(At(6, 12), At(6, 12));
        EXPECT_TRUE(manager->TrySendLuckyNotification()) << stored;
        EXPECT_EQ(LocalNotifications::Scheduled().size(), 6u) << stored;
    }
    // The form written is the one read back: a start the same day schedules nothing.
    EXPECT_FALSE(manager->TrySendLuckyNotification());
}

TEST_F(RemindersTest, TheChannelIsRegisteredAndALaunchFromAReminderIsRecorded) {
    const auto channels = LocalNotifications::Channels();
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].id, "channel_id");
    EXPECT_EQ(channels[0].name, "Default Channel");
    EXPECT_EQ(channels[0].description, "Generic notifications");
    EXPECT_EQ(channels[0].importance, 3);
    EXPECT_EQ(engine::Analytics::Count("return_via_noti"), 0) << "a plain start";

    // The old manager has to be gone at once, since a second one beside it would be removed.
    engine::DestroyImmediate(manager->gameObject());
    // Set before the new manager is created, because the title is looked up while it starts.
    LocalNotifications::SetLaunchTitle("Time For Lucky Shot");
    engine::GameObject::Create("GameNotificationsManager")->AddComponent<GameNotificationsManager>();
    world.Frame();
    ASSERT_EQ(engine::Analytics::Count("return_via_noti"), 1);
    // The count above guarantees that there is an event to read; this one must also be the latest
    // recorded.
    const auto& e = engine::Analytics::Events().back();
    EXPECT_EQ(e.name, "return_via_noti");
    ASSERT_EQ(e.params.size(), 1u);
    EXPECT_EQ(e.params[0].first, "title");
    EXPECT_EQ(e.params[0].second.asString(), "Time For Lucky Shot");
}

TEST_F(RemindersTest, ASecondManagerGivesWay) {
    // The reference turns false when its object is destroyed, which shows that the whole second
    // object goes and not just its component.
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("Second"));
    second->AddComponent<GameNotificationsManager>();
    world.Frame();
    EXPECT_FALSE(second);
    EXPECT_EQ(GameNotificationsManager::instance.get(), manager);
}

}  // namespace
}  // namespace swish::testing
