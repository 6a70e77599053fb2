/*
 * Keeps one lasting instance that schedules lucky-shot reminders for the next LUCKY_NOTI_DAYS
 * server midnights. TrySendLuckyNotification decides from the stored time of the last batch
 * whether a new one is due, and ScheduleBatch turns server days into device times for
 * ScheduleNotification. Start registers the channel those notifications name and passes a launch
 * title, if there is one, to EventController.
 */
#include "src/main/game_notifications_manager.h"

#include "src/common/event_controller.h"
#include "src/config/const.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/platform/notifications.h"
#include "engine/scene/player_prefs.h"
#include "engine/time/wall_clock.h"

namespace swish::Assets::Scripts {

namespace {
constexpr int64_t kDayMs = 86400000;
}

GameNotificationsManager::GameNotificationsManager()
    : LuckyTitles{"Lucky Shot Time", "Time For Lucky Shot", "Lucky shot is available"},
      LuckyTexts{"Prize and hint dots grow everyday", "Come to try your luck", "Shoot from halfcourt for amazing prize"} {}

void GameNotificationsManager::Awake() {
    if (instance && instance.get() != this) {
        // A second copy removes itself and returns before it can replace the instance or be kept
        // across loads.
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
}

void GameNotificationsManager::OnDestroy() {
    // The destruction of a second copy must not clear the reference to the kept one.
    if (instance.get() == this) instance = nullptr;
}

void GameNotificationsManager::Start() {
    engine::Log::Info("GameNotificationsManager.Start register channel {0}", CHANNEL_ID);
    engine::LocalNotifications::RegisterChannel({CHANNEL_ID, CHANNEL_NAME, CHANNEL_DESCRIPTION, CHANNEL_IMPORTANCE});
    if (auto title = engine::LocalNotifications::LaunchTitle()) {
        if (EventController* events = EventController::instance.get()) events->ReturnViaNoti(*title);
    }
}

DateTime GameNotificationsManager::LastBatchTime() {
    const std::string stored = engine::PlayerPrefs::GetString(Const::PREF_LUCKY_NOTI_TIME, NEVER);
    // Text that does not parse counts as a batch sent in 2000, so the next one is due at once.
    return DateTime::Parse(stored).value_or(DateTime::FromYmdHms(2000, 1, 1));
}

DateTime GameNotificationsManager::ServerMidnightOnDevice(DateTime server, DateTime deviceNow) {
    // The difference of the clocks shifts the midnight: with the server at 10:00 and the device at
    // 13:00, server midnight is 03:00 on the device.
    return DateTime{server.Date().ms + (deviceNow.ms - server.ms)};
}

bool GameNotificationsManager::TrySendLuckyNotification() {
    engine::Log::Info("TrySendLuckyNotification");
    if (!TimeManager::IsServerTimeKnown()) return false;
    const DateTime last = LastBatchTime();
    const DateTime server = TimeManager::getDateTime();
    const DateTime now = DateTime::NowLocal();
    if (server < last.AddDays(LUCKY_NOTI_DAYS)) return false;
    // Once this time is stored, calls within LUCKY_NOTI_DAYS return false and do not schedule the
    // same days twice.
    engine::PlayerPrefs::SetString(Const::PREF_LUCKY_NOTI_TIME, server.ToString());
    ScheduleBatch(server, now);
    return true;
}

void GameNotificationsManager::ScheduleBatch(DateTime server, DateTime deviceNow) {
    const DateTime base = ServerMidnightOnDevice(server, deviceNow);
    for (int i = 0; i < LUCKY_NOTI_DAYS; ++i) {
        // Titles and texts pair by index and start over after the third, so i = 3 uses the first
        // pair again. LuckyTitles alone bounds the index, so LuckyTexts must be at least as long.
        const std::size_t k = static_cast<std::size_t>(i) % LuckyTitles.size();
        ScheduleNotification(LuckyTitles[k], LuckyTexts[k], base.AddDays(i + 1));
    }
}

// The id is a day number, rounded by adding half a day before dividing: a server midnight that
// falls at 21:00 on the device gets the number of the coming day, where plain division would give
// the day before.
void GameNotificationsManager::ScheduleNotification(const std::string& title, const std::string& text, DateTime time) {
    engine::Log::Info("ScheduleNotification {0} {1}", title, time.ToString());
    // The nearest day is the server day while the device clock is within half a day of it.
    const int id = static_cast<int>((time.ms + kDayMs / 2) / kDayMs);
    // The platform takes UTC; `time` is on the device's local clock.
    const int64_t utcMs = time.ms - static_cast<int64_t>(engine::WallClock::LocalOffsetSeconds()) * 1000;
    engine::LocalNotifications::Schedule(title, text, utcMs, id, CHANNEL_ID);
}

void GameNotificationsManager::Reflect(engine::ClassBuilder<GameNotificationsManager>& c) {
    using G = GameNotificationsManager;
    c.base<engine::Component>()
        .staticField("instance", &G::instance)
        .constant("LUCKY_NOTI_DAYS", engine::Value(static_cast<int64_t>(G::LUCKY_NOTI_DAYS)))
        .method("TrySendLuckyNotification", &G::TrySendLuckyNotification);
}

}  // namespace swish::Assets::Scripts
