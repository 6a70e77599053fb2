#include "src/common/time_manager.h"

#include "engine/time/wall_clock.h"

#include <cstdio>

namespace swish {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}

struct ServerClock {
    bool known = false;
    int64_t serverMs = 0;
    int64_t wallAtSetMs = 0;
};
ServerClock& Clock() {
    static ServerClock c;
    return c;
}

}  // namespace

DateTime DateTime::FromYmdHms(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return DateTime{((days * 24 + hour) * 60 + minute) * 60000 + static_cast<int64_t>(second) * 1000};
}

DateTime DateTime::Zero() { return FromYmdHms(1, 1, 1); }
DateTime DateTime::Max() { return DateTime{FromYmdHms(9999, 12, 31, 23, 59, 59).ms + 999}; }
DateTime DateTime::NowLocal() { return DateTime{engine::WallClock::NowLocalMs()}; }

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, se = 0;
    if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d))
        return std::nullopt;
    if (s.size() != 10) {
        if (s.size() != 19 || s[10] != ' ' || !Digits(s, 11, 2, h) || s[13] != ':' || !Digits(s, 14, 2, mi) ||
            s[16] != ':' || !Digits(s, 17, 2, se))
            return std::nullopt;
    }
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || se > 59) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;
    return FromYmdHms(y, mo, d, h, mi, se);
}

std::string DateTime::ToString() const {
    const int64_t secs = FloorDiv(ms, 1000);
    const int64_t days = FloorDiv(secs, 86400);
    const int64_t rem = secs - days * 86400;
    int y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", y, m, d, static_cast<int>(rem / 3600),
                  static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
    return buf;
}

int DateTime::Year() const {
    int y;
    unsigned m, d;
    CivilFromDays(FloorDiv(FloorDiv(ms, 1000), 86400), y, m, d);
    return y;
}

DateTime DateTime::Date() const { return DateTime{FloorDiv(ms, 86400000) * 86400000}; }

DateTime TimeManager::getDateTime() {
    const auto& c = Clock();
    if (!c.known) return DateTime::Epoch();
    return DateTime{c.serverMs + (engine::WallClock::NowUtcMs() - c.wallAtSetMs)};
}

void TimeManager::SetServerTime(DateTime serverNow) {
    auto& c = Clock();
    c.known = true;
    c.serverMs = serverNow.ms;
    c.wallAtSetMs = engine::WallClock::NowUtcMs();
}

bool TimeManager::IsServerTimeKnown() { return Clock().known; }

void TimeManager::ResetForTests() { Clock() = ServerClock{}; }

}  // namespace swish
