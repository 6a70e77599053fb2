#pragma once
// GameNotificationsManager: the lucky-shot reminders. Each home-scene start asks it to schedule
// reminders; at most once every six days of server time it schedules six local notifications,
// one at the start of each of the next six server days (the device-clock instant of server
// midnight), titles and texts taking turns. It records an analytics event when the app was
// opened from a notification. One instance for the whole run, kept across scene loads (a second
// one destroys itself). Main thread only.
//
// "lucky_noti_time" holds the server date-time of the last batch as "yyyy-MM-dd HH:mm:ss"
// (the same whatever the device's language); text in any other form counts as 2000-01-01, so a
// batch is due. A reminder's id is the day since 1970 nearest its fire time (the platform
// replaces a notification of the same id): a batch never replaces a reminder of another day,
// and one day never gets two.
#include "src/common/time_manager.h"

#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <array>
#include <cstdint>
#include <string>

namespace swish::Assets::Scripts {

class GameNotificationsManager : public engine::Component {
public:
    static inline engine::Ref<GameNotificationsManager> instance;

    static constexpr int32_t LUCKY_NOTI_DAYS = 6;  // days between two batches
    static constexpr const char* CHANNEL_ID = "channel_id";
    static constexpr const char* CHANNEL_NAME = "Default Channel";
    static constexpr const char* CHANNEL_DESCRIPTION = "Generic notifications";
    static constexpr int CHANNEL_IMPORTANCE = 3;  // the platform's default
    static constexpr const char* NEVER = "2000-01-01";  // "lucky_noti_time" before any batch

    // Entry i of LuckyTexts belongs to entry i of LuckyTitles.
    std::array<std::string, 3> LuckyTitles;
    std::array<std::string, 3> LuckyTexts;

    GameNotificationsManager();

    // Schedules a batch when due; true when it did. Nothing is read, stored or scheduled while
    // the server date is unknown.
    bool TrySendLuckyNotification();
    // One notification on the channel at `time` (device local time).
    void ScheduleNotification(const std::string& title, const std::string& text, DateTime time);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<GameNotificationsManager>& c);

private:
    static DateTime LastBatchTime();
    // The device-clock instant of the start of the server's current day.
    static DateTime ServerMidnightOnDevice(DateTime server, DateTime deviceNow);
    void ScheduleBatch(DateTime server, DateTime deviceNow);
};

}  // namespace swish::Assets::Scripts

namespace swish {
using Assets::Scripts::GameNotificationsManager;
}
