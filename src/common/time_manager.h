#pragma once
// TimeManager: the server clock. Until the web server has told the game the time, the server
// date reads as 1970-01-01 00:00:00; afterwards it is the last server time received, advanced by
// the time elapsed since. DateTime is the date-and-time value the game stores as
// "yyyy-MM-dd HH:mm:ss" text.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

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
    // Exactly "yyyy-MM-dd HH:mm:ss" (the web server's form); nullopt for anything else.
    static std::optional<DateTime> ParseExact(std::string_view text);
    // "yyyy-MM-dd HH:mm:ss" (whatever the device's language).
    std::string ToString() const;
    int Year() const;
    DateTime Date() const;  // the same day at 00:00:00
    DateTime AddDays(int days) const { return DateTime{ms + static_cast<int64_t>(days) * 86400000}; }

    auto operator<=>(const DateTime&) const = default;
};

// The server clock service. Two server clocks advanced by unscaled frame time: the server date
// (from the web server's "/time" reply, the server's own wall clock) and the server timestamp in
// seconds (set by the game-server clock reply). It also keeps the server's opening time and
// asks the game-server client for a clock round every TCP_REQ_CD seconds while it is synced.
// One instance for the whole run, kept across scene loads; a second one destroys itself.
class TimeManager : public engine::Component {
public:
    static inline engine::Ref<TimeManager> instance;

    static constexpr float TCP_REQ_CD = 3.0f;  // seconds between clock requests

    bool dateTimeInited = false;              // the server date is known
    DateTime dateTime;                        // the server date (valid while dateTimeInited)
    DateTime serverOpenTime;                  // 1970-01-01 until the web server names it
    double timestamp = 0;                     // server seconds since 1970-01-01 UTC
    float tcpReqCd = TCP_REQ_CD;              // seconds left until the next clock request

    // The live instance's server date if known, else 1970-01-01 00:00:00. Without an instance
    // (stores used outside a scene) the time set by SetServerTime, advanced by the wall clock.
    static DateTime getDateTime();
    // Copies the server date into `time` and says whether it is known.
    bool getDateTime(DateTime& time) const;
    bool isDateTimeInited() const { return dateTimeInited; }
    // serverOpenTime while the server date is known, else 1970-01-01.
    DateTime ServerOpenTime() const;
    double Timestamp() const { return timestamp; }
    void SetTimestamp(double seconds) { timestamp = seconds; }
    // `timestamp` as a UTC date-time (millisecond truncation).
    DateTime DateTimeServer() const;
    static DateTime DateTimeLocal();
    // Whole seconds from 1970-01-01 to the local wall clock (read as if it were UTC).
    static int32_t DateTimeLocalInt();
    // The local clock in units of 0.1 s since 0001-01-01, computed in double precision.
    static double TimestampLocal();
    // Starts the open-time request after `delaySeconds` of real time.
    void RequestServerOpenTime(float delaySeconds);

    // Records a server date received now: on the live instance, or (no instance) on the
    // stand-alone clock that getDateTime() reads.
    static void SetServerTime(DateTime serverNow);
    static bool IsServerTimeKnown();
    // Back to "unknown" (tests).
    static void ResetForTests();

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<TimeManager>& c);

    // A failed open-time request is repeated after this many seconds of real time; an answered
    // one ends the request (the date loop keeps the server date fresh by itself).
    static constexpr float OPEN_TIME_RETRY_SECONDS = 60;
    static constexpr float DATE_RETRY_ERROR_SECONDS = 15;  // after a connection error
    static constexpr float DATE_REFRESH_SECONDS = 100;     // after any other outcome

private:
    engine::Routine DateLoop();
    engine::Routine OpenTimeLoop(float delaySeconds);
    std::string UidQuery() const;
};

}  // namespace swish
