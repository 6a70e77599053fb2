/*
 * Supplies calendar time from the system clock or, after SetManual, from a start value plus the
 * runtime's elapsed real time. The process-wide g_manual selects the source for both the time and
 * the zone offset until SetSystem clears it.
 */
#include "engine/time/wall_clock.h"

#include "engine/core/runtime.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

namespace engine {
namespace {
struct Manual {
    bool on = false;
    int64_t baseMs = 0;
    double baseReal = 0;
    int offset = 0;
};
Manual g_manual;

// Reads 0 while no runtime is current, so manual time stands still then.
double RealNow() {
    Runtime* r = Runtime::Current();
    return r ? r->time().realtimeSinceStartup : 0;
}
}  // namespace

int64_t WallClock::NowUtcMs() {
    // With baseReal at 10 and the runtime at 12.5 seconds, 2500 ms are added to the base.
    if (g_manual.on) return g_manual.baseMs + static_cast<int64_t>((RealNow() - g_manual.baseReal) * 1000.0);
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int WallClock::LocalOffsetSeconds() {
    if (g_manual.on) return g_manual.offset;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int>(local.tm_gmtoff);
}

void WallClock::SetManual(int64_t utcMs, int localOffsetSeconds) {
    g_manual.on = true;
    g_manual.baseMs = utcMs;
    g_manual.baseReal = RealNow();
    g_manual.offset = localOffsetSeconds;
}

void WallClock::SetSystem() { g_manual = Manual{}; }
bool WallClock::IsManual() { return g_manual.on; }

std::string WallClock::Format(int64_t ms) {
    // Integer division truncates toward zero, so negative times are shifted first to round down:
    // -1 gives -1000 / 1000 = -1, the last second before the epoch, not the epoch itself.
    std::time_t secs = static_cast<std::time_t>(ms >= 0 ? ms / 1000 : (ms - 999) / 1000);
    std::tm tm{};
    gmtime_r(&secs, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

}  // namespace engine
