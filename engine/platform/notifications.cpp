/*
 * Keeps notification channels and scheduled notifications in one process-wide state backed by a
 * JSON file. Calls that use the lists go through Loaded, which reads the file when needed, and
 * calls that change them write everything back with Save. The launch title shares the state but
 * not the file, so its getter and setter skip loading. Nothing locks the state, so calls belong on
 * one thread.
 */
#include "engine/platform/notifications.h"

#include "engine/log/log.h"
#include "engine/scene/data_paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace engine {
namespace {
struct State {
    bool loaded = false;
    std::optional<std::string> launchTitle;  // not part of the file: survives Reload
    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> scheduled;
};
State& S() {
    static State s;
    return s;
}
std::filesystem::path File() { return DataPaths::PersistentDataPath() / "notifications.json"; }

State& Loaded() {
    State& s = S();
    if (s.loaded) return s;
    // The fresh State drops lists left from before a Reload, so the file's entries are not added
    // to old ones. The title is carried across by hand.
    auto title = std::move(s.launchTitle);
    s = State();
    // Set before reading, so a missing or broken file is tried once, not on every call.
    s.loaded = true;
    s.launchTitle = std::move(title);
    std::ifstream in(File());
    if (!in) return s;
    try {
        // A missing key falls back to its default. Malformed JSON or a value of the wrong type
        // throws to the catch below.
        auto j = nlohmann::json::parse(in);
        for (auto& c : j.value("channels", nlohmann::json::array()))
            s.channels.push_back({c.value("id", ""), c.value("name", ""), c.value("description", ""), c.value("importance", 3)});
        for (auto& n : j.value("scheduled", nlohmann::json::array()))
            s.scheduled.push_back({n.value("id", 0), n.value("title", ""), n.value("text", ""),
                                   n.value("fireTime", int64_t{0}), n.value("channel", "")});
    } catch (const std::exception& e) {
        Log::Warn("LocalNotifications: '{}' is unreadable and starts empty: {}", File().string(), e.what());
    }
    return s;
}

// Writes what is in memory, so Loaded must have run first, or the file's lists would be replaced
// by empty ones. The text goes to a neighbouring .tmp file that then takes the real file's place.
void Save() {
    State& s = S();
    nlohmann::ordered_json j;
    j["channels"] = nlohmann::ordered_json::array();
    for (auto& c : s.channels)
        j["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    j["scheduled"] = nlohmann::ordered_json::array();
    for (auto& n : s.scheduled)
        j["scheduled"].push_back(
            {{"id", n.id}, {"title", n.title}, {"text", n.text}, {"fireTime", n.fireTimeMs}, {"channel", n.channel}});
    auto tmp = File();
    tmp += ".tmp";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2);
        if (!out) {
            Log::Error("LocalNotifications: cannot write '{}'", tmp.string());
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, File(), ec);
    if (ec) Log::Error("LocalNotifications: cannot replace '{}': {}", File().string(), ec.message());
}
}  // namespace

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    auto& s = Loaded();
    auto it = std::find_if(s.channels.begin(), s.channels.end(), [&](auto& c) { return c.id == channel.id; });
    // A known id is overwritten where it stands and keeps its place in the list.
    if (it != s.channels.end()) *it = channel;
    else s.channels.push_back(channel);
    Save();
}

std::vector<NotificationChannel> LocalNotifications::Channels() { return Loaded().channels; }

void LocalNotifications::Schedule(const std::string& title, const std::string& text, int64_t fireTimeMs, int id,
                                  const std::string& channel) {
    auto& s = Loaded();
    std::erase_if(s.scheduled, [&](auto& n) { return n.id == id; });
    s.scheduled.push_back({id, title, text, fireTimeMs, channel});
    // The stable sort keeps equal fire times in scheduling order: id 7 added at 1000 after id 3 at
    // 1000 comes second.
    std::stable_sort(s.scheduled.begin(), s.scheduled.end(),
                     [](auto& a, auto& b) { return a.fireTimeMs < b.fireTimeMs; });
    Save();
}

void LocalNotifications::Cancel(int id) {
    auto& s = Loaded();
    std::erase_if(s.scheduled, [&](auto& n) { return n.id == id; });
    Save();
}

void LocalNotifications::CancelAll() {
    Loaded().scheduled.clear();
    Save();
}

std::vector<ScheduledNotification> LocalNotifications::Scheduled() { return Loaded().scheduled; }
// Only drops the flag. The old lists stay in memory until Loaded next replaces them.
void LocalNotifications::Reload() { S().loaded = false; }

std::optional<std::string> LocalNotifications::LaunchTitle() { return S().launchTitle; }
void LocalNotifications::SetLaunchTitle(std::optional<std::string> title) { S().launchTitle = std::move(title); }

}  // namespace engine
