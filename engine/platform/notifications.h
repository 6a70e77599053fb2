#pragma once
// Local-notification stand-in: channels and scheduled notifications, kept in
// "notifications.json" in the data folder so they survive a restart. Nothing is displayed.
// The notification that launched the app, if any, is a fact of the process: the app sets it
// from its command line (`--launched-from-notification TITLE`), tests with SetLaunchTitle.
#include <cstdint>
#include <optional>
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

    // The title of the notification the player opened the app from; none for a plain start.
    static std::optional<std::string> LaunchTitle();
    // Sets (or with nullopt clears) that title. Installing the platform module clears it.
    static void SetLaunchTitle(std::optional<std::string> title);
};

}  // namespace engine
