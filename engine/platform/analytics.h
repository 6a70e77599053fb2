#pragma once
// Analytics stand-in: named events with ordered parameters, kept in memory for tests and
// appended as one JSON object a line to "analytics.jsonl" in the data folder.
#include "engine/core/value.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

using AnalyticsParams = std::vector<std::pair<std::string, Value>>;

struct AnalyticsEvent {
    std::string name;
    AnalyticsParams params;
    int64_t timeMs = 0;  // WallClock UTC
};

class Analytics {
public:
    static void LogEvent(const std::string& name, AnalyticsParams params = {});
    static const std::vector<AnalyticsEvent>& Events();
    static int Count(const std::string& name);
    static void Clear();  // memory only; the file keeps its lines
};

}  // namespace engine
