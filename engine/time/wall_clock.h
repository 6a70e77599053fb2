#pragma once
// The device's calendar time. Nothing in the game reads the system clock directly: tests set a
// fixed start that then advances with the runtime's real time.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class WallClock {
public:
    // Milliseconds since 1970-01-01 UTC.
    static int64_t NowUtcMs();
    // Seconds east of UTC of the local time zone (a fixed value when set for tests).
    static int LocalOffsetSeconds();
    static int64_t NowLocalMs() { return NowUtcMs() + static_cast<int64_t>(LocalOffsetSeconds()) * 1000; }

    // Tests: the clock reads `utcMs` now and advances with the runtime's realtimeSinceStartup.
    static void SetManual(int64_t utcMs, int localOffsetSeconds = 0);
    static void SetSystem();
    static bool IsManual();

    // "yyyy-MM-dd HH:mm:ss" of a millisecond time (UTC, add an offset for local).
    static std::string Format(int64_t ms);
};

}  // namespace engine
