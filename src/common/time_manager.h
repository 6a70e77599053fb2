#pragma once
// TimeManager: the server clock. Until the web server has told the game the time, the server
// date reads as 1970-01-01 00:00:00; afterwards it is the last server time received, advanced by
// the time elapsed since. DateTime is the date-and-time value the game stores as
// "yyyy-MM-dd HH:mm:ss" text.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace swish {

// A calendar date and time in milliseconds since 1970-01-01 00:00:00 (no time zone: the
// caller decides whether it is local or server time). Covers the years 0001 to 9999.
struct DateTime {
    int64_t ms = 0;

    static DateTime FromMs(int64_t ms) { return DateTime{ms}; }
    static DateTime FromYmdHms(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime Epoch() { return DateTime{0}; }  // 1970-01-01 00:00:00
    static DateTime Zero();                          // 0001-01-01 00:00:00
    static DateTime Max();                           // 9999-12-31 23:59:59.999
    // The device's local wall-clock time.
    static DateTime NowLocal();

    // "yyyy-MM-dd HH:mm:ss" or a date alone "yyyy-MM-dd" (midnight); nullopt for anything else.
    static std::optional<DateTime> Parse(std::string_view text);
    // "yyyy-MM-dd HH:mm:ss" (whatever the device's language).
    std::string ToString() const;
    int Year() const;
    DateTime Date() const;  // the same day at 00:00:00
    DateTime AddDays(int days) const { return DateTime{ms + static_cast<int64_t>(days) * 86400000}; }

    auto operator<=>(const DateTime&) const = default;
};

class TimeManager {
public:
    // The server's current date and time once known, else 1970-01-01 00:00:00.
    static DateTime getDateTime();
    // Records a server time received now (the web server's reply).
    static void SetServerTime(DateTime serverNow);
    static bool IsServerTimeKnown();
    // Back to "unknown" (tests).
    static void ResetForTests();
};

}  // namespace swish
