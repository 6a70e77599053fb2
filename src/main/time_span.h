#pragma once
// TimeSpan: a length of time in milliseconds, with the day, hour, minute and second components
// a clock shows (each carries the span's sign).
#include "engine/core/meta.h"

#include <cstdint>

namespace swish {

struct TimeSpan {
    int64_t ms = 0;

    static constexpr TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
        return TimeSpan{(((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000};
    }
    static constexpr TimeSpan FromSeconds(double seconds) { return TimeSpan{static_cast<int64_t>(seconds * 1000)}; }

    constexpr int64_t Days() const { return ms / 86400000; }
    constexpr int32_t Hours() const { return static_cast<int32_t>(ms / 3600000 % 24); }
    constexpr int32_t Minutes() const { return static_cast<int32_t>(ms / 60000 % 60); }
    constexpr int32_t Seconds() const { return static_cast<int32_t>(ms / 1000 % 60); }
    constexpr double TotalSeconds() const { return static_cast<double>(ms) / 1000; }

    auto operator<=>(const TimeSpan&) const = default;

    static void Reflect(engine::ClassBuilder<TimeSpan>& c) { c.field("ms", &TimeSpan::ms); }
};

}  // namespace swish
