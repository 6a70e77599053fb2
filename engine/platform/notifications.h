#pragma once
// Local-notification stand-in: channels and scheduled notifications, kept in
// "notifications.json" in the data folder so they survive a restart. Nothing is displayed.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 1 (min) .. 5 (max)
};

struct ScheduledNotification {
    int id = 0;
    std::string title;
    std::string text;
    int64_t fireTimeMs = 0;  // WallClock UTC milliseconds
    std::string channel;
};

class LocalNotifications {
public:
    static void RegisterChannel(const NotificationChannel& channel);
    static std::vector<NotificationChannel> Channels();
    // Replaces a notification with the same id.
    static void Schedule(const std::string& title, const std::string& text, int64_t fireTimeMs, int id,
                         const std::string& channel = "default");
    static void Cancel(int id);
    static void CancelAll();
    static std::vector<ScheduledNotification> Scheduled();  // by fire time
    // Forgets memory so the next call reads the data folder again (a new World, a restart).
    static void Reload();
};

}  // namespace engine
