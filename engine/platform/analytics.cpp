/*
 * Records each event as a debug log line, a JSON line appended to a file and an entry in a static
 * list that Events and Count read. A failed file write only logs a warning; the event is still
 * kept in memory.
 */
#include "engine/platform/analytics.h"

#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/time/wall_clock.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {
namespace {
std::vector<AnalyticsEvent>& Store() {
    static std::vector<AnalyticsEvent> v;
    return v;
}
nlohmann::ordered_json ToJson(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Nil: return nullptr;
        case Value::Kind::Bool: return v.asBool();
        case Value::Kind::Int: return v.asInt();
        case Value::Kind::Double: return v.asDouble();
        case Value::Kind::String: return v.asString();
        // Kinds without a direct JSON form are written as their text.
        default: return v.toString();
    }
}
}  // namespace

void Analytics::LogEvent(const std::string& name, AnalyticsParams params) {
    AnalyticsEvent e{name, std::move(params), WallClock::NowUtcMs()};
    nlohmann::ordered_json line;
    line["event"] = e.name;
    line["time"] = e.timeMs;
    // The reference points into line, whose ordered storage may move when a key is added, so add
    // further keys before this one.
    auto& p = line["params"] = nlohmann::ordered_json::object();
    // A repeated parameter name keeps its last value in the file, while the list in memory keeps
    // both.
    for (const auto& [k, v] : e.params) p[k] = ToJson(v);
    std::string text = line.dump();
    Log::Debug("Analytics.LogEvent {}", text);
    std::ofstream out(DataPaths::PersistentDataPath() / "analytics.jsonl", std::ios::app);
    out << text << "\n";
    if (!out) Log::Warn("Analytics.LogEvent: cannot append to the analytics file");
    Store().push_back(std::move(e));
}

// A live reference: later LogEvent and Clear calls change it.
const std::vector<AnalyticsEvent>& Analytics::Events() { return Store(); }
int Analytics::Count(const std::string& name) {
    int n = 0;
    for (auto& e : Store()) n += e.name == name;
    return n;
}
void Analytics::Clear() { Store().clear(); }

}  // namespace engine
