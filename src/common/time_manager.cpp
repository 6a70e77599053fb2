/*
 * Keeps server time as a calendar value and advances it between web replies. Helpers at the top
 * turn civil dates into day counts and back, and DateTime builds its parsing and formatting on
 * them. Awake starts two routines, one polling the server date without end, the other asking for
 * the opening time until a decodable answer comes, while Update moves the stored clocks forward
 * each frame. The static getDateTime, SetServerTime and IsServerTimeKnown use the live instance
 * when there is one, otherwise a file-local clock.
 */
#include "src/common/time_manager.h"

#include "src/common/common_util.h"
#include "src/common/game_links.h"
#include "src/config/custom_config.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace swish {
namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
    // 135080 - 719468 is 0.
    y -= m <= 2;
    // Integer division truncates toward zero, so 399 is subtracted first for negative years: year
    // -1 belongs to era -1, not 0. This keeps yoe within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: April
    // gives 155 / 5 = 31.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days so that dividing by 365 gives the year of the era.
    // The last day, 146096, becomes 146096 - 100 + 4 - 1 = 145999, which is year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yy + (m <= 2));
}

// Rounds down where plain division truncates, so times before 1970 fall in the earlier second or
// day: -1 / 1000 gives -1 here. The divisor must not be zero.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Checks the range before reading and writes out only on success, so a failed call leaves the
// caller's value as it was.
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

// Pairs a server time with the UTC wall reading taken when it was set. With serverMs 5000 and
// wallAtSetMs 1000, a wall reading of 1600 yields 5600.
struct ServerClock {
    bool known = false;
    int64_t serverMs = 0;
    int64_t wallAtSetMs = 0;
};
ServerClock& Clock() {
    static ServerClock c;
    return c;
}

// The "time" of a JSON reply parsed as "yyyy-MM-dd HH:mm:ss"; nullopt (nothing changes) for a
// body that is not a JSON object, has no "time", or holds a value of another form.
std::optional<DateTime> ReadTimeField(const std::string& body, const char* logPrefix) {
    // The false argument turns off exceptions: malformed text comes back as a discarded value,
    // which has to be tested before the object is used.
    auto j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("time")) return std::nullopt;
    const auto& v = j["time"];
    // A value that is not a string is turned into its JSON text, so it can still be logged;
    // ParseExact then rejects it.
    const std::string text = v.is_string() ? v.get<std::string>() : v.dump();
    engine::Log::Info("{0}{1}", logPrefix, text);
    return DateTime::ParseExact(text);
}

}  // namespace

DateTime DateTime::FromYmdHms(int year, int month, int day, int hour, int minute, int second) {
    int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 1970-01-02 01:02:03 has days = 1, so ((24 + 1) * 60 + 2) * 60000 + 3000 = 90123000.
    return DateTime{((days * 24 + hour) * 60 + minute) * 60000 + static_cast<int64_t>(second) * 1000};
}

DateTime DateTime::Zero() { return FromYmdHms(1, 1, 1); }
DateTime DateTime::Max() { return DateTime{FromYmdHms(9999, 12, 31, 23, 59, 59).ms + 999}; }
DateTime DateTime::NowLocal() { return DateTime{engine::WallClock::NowLocalMs()}; }

std::optional<DateTime> DateTime::Parse(std::string_view s) {
    int y, mo, d, h = 0, mi = 0, se = 0;
    // The order matters: the length test comes before s[4] and s[7] are indexed.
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
    // The month was range-checked above, so the table index is valid. 2024-02-29 passes with 28 +
    // 1 days, while 1900-02-29 fails because 1900 is not a leap year.
    if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return std::nullopt;
    return FromYmdHms(y, mo, d, h, mi, se);
}

std::string DateTime::ToString() const {
    const int64_t secs = FloorDiv(ms, 1000);
    const int64_t days = FloorDiv(secs, 86400);
    // Because days is rounded down, rem stays within 0 to 86399 even before 1970: secs = -1 gives
    // day -1 and rem 86399, printed as 1969-12-31 23:59:59.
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

std::optional<DateTime> DateTime::ParseExact(std::string_view text) {
    // Parse also accepts a date alone, so the length test is what excludes that form.
    if (text.size() != 19) return std::nullopt;
    return Parse(text);
}

// ---- TimeManager ----

DateTime TimeManager::getDateTime() {
    // A live instance decides by itself: while its date is unknown the result is the epoch, even
    // if the file-local clock has been set.
    if (TimeManager* tm = instance.get()) return tm->dateTimeInited ? tm->dateTime : DateTime::Epoch();
    const auto& c = Clock();
    if (!c.known) return DateTime::Epoch();
    return DateTime{c.serverMs + (engine::WallClock::NowUtcMs() - c.wallAtSetMs)};
}

bool TimeManager::getDateTime(DateTime& time) const {
    time = dateTime;
    return dateTimeInited;
}

// Depends on the server date as well: after a failed date request a stored opening time reads as
// the epoch again until the next readable date reply.
DateTime TimeManager::ServerOpenTime() const { return dateTimeInited ? serverOpenTime : DateTime::Epoch(); }

DateTime TimeManager::DateTimeServer() const { return CommonUtil::timestampToDateTime(timestamp); }

DateTime TimeManager::DateTimeLocal() { return DateTime::NowLocal(); }

int32_t TimeManager::DateTimeLocalInt() {
    return static_cast<int32_t>(engine::WallClock::NowLocalMs() / 1000);
}

double TimeManager::TimestampLocal() {
    // 100-ns ticks since 0001-01-01 are about 6.4e17: a 32-bit float would keep only ~1.9 h of
    // resolution, so the count stays in double precision before it is scaled to 0.1 s units.
    const double ticks = static_cast<double>(engine::WallClock::NowLocalMs() - DateTime::Zero().ms) * 10000.0;
    // A tick is 1e-7 s, so one second is 1e7 ticks and comes out as 10 units.
    return ticks * 1e-6;
}

void TimeManager::SetServerTime(DateTime serverNow) {
    if (TimeManager* tm = instance.get()) {
        tm->dateTime = serverNow;
        tm->dateTimeInited = true;
        return;
    }
    auto& c = Clock();
    c.known = true;
    c.serverMs = serverNow.ms;
    c.wallAtSetMs = engine::WallClock::NowUtcMs();
}

bool TimeManager::IsServerTimeKnown() {
    if (TimeManager* tm = instance.get()) return tm->dateTimeInited;
    return Clock().known;
}

void TimeManager::ResetForTests() {
    // Clears both places a server date can live. The instance's timestamp, serverOpenTime and
    // tcpReqCd keep their values.
    Clock() = ServerClock{};
    if (TimeManager* tm = instance.get()) {
        tm->dateTimeInited = false;
        tm->dateTime = DateTime{};
    }
}

void TimeManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        // Returning here keeps a duplicate from replacing the instance and from starting its own
        // request routines.
        return;
    }
    instance = this;
    engine::KeepAcrossLoads(transform()->root()->gameObject());
    StartRoutine(DateLoop());
    RequestServerOpenTime(1);
}

void TimeManager::OnEnable() {
    // A re-enabled service reports no server date until its next reply.
    dateTimeInited = false;
    engine::Log::Info("TimeManager.OnEnable");
}

void TimeManager::OnDestroy() {
    if (instance.get() == this) instance = nullptr;
}

std::string TimeManager::UidQuery() const { return std::to_string(GameLinks::PlayerUid()); }

engine::Routine TimeManager::DateLoop() {
    while (true) {
        engine::HttpOptions opts;
        opts.owner = this;
        auto req = engine::HttpClient::Default().Get(CustomConfig::homeUrl + "/time?uid=" + UidQuery(), {}, opts);
        co_await std::static_pointer_cast<engine::AsyncOperation>(req);
        const engine::HttpResult& r = req->result();
        // Only a transport failure makes the date unknown and takes the shorter retry wait. With
        // any other reply the body is examined, and one without a readable time leaves the earlier
        // date running.
        if (r.transportFailed()) {
            engine::Log::Warn("getTime Web Error: {0}", r.ErrorText());
            dateTimeInited = false;
            co_await engine::WaitRealSeconds(DATE_RETRY_ERROR_SECONDS);
            continue;
        }
        engine::Log::Info("getTime Received: {0}", r.body);
        if (auto t = ReadTimeField(r.body, "getTime Received: ")) {
            dateTime = *t;
            dateTimeInited = true;
        }
        co_await engine::WaitRealSeconds(DATE_REFRESH_SECONDS);
    }
}

void TimeManager::RequestServerOpenTime(float delaySeconds) { StartRoutine(OpenTimeLoop(delaySeconds)); }

engine::Routine TimeManager::OpenTimeLoop(float delaySeconds) {
    while (true) {
        // The first pass uses the caller's delay; later passes use the retry delay set at the
        // bottom of the loop.
        if (delaySeconds > 0) co_await engine::WaitRealSeconds(delaySeconds);
        engine::HttpOptions opts;
        opts.owner = this;
        auto req =
            engine::HttpClient::Default().Get(CustomConfig::homeUrl + "/serveropentime?uid=" + UidQuery(), {}, opts);
        co_await std::static_pointer_cast<engine::AsyncOperation>(req);
        const engine::HttpResult& r = req->result();
        // An answer whose body cannot be decoded did not succeed either: it is retried.
        const bool decoded = r.ok() && !nlohmann::json::parse(r.body, nullptr, false).is_discarded();
        if (!decoded) {
            engine::Log::Warn("RequestServerOpenTime Web Error: {0}",
                              r.ok() ? std::string("the answer is not JSON") : r.ErrorText());
        } else {
            engine::Log::Info("RequestServerOpenTime Received: {0}", r.body);
            auto t = ReadTimeField(r.body, "RequestServerOpenTime Received: ");
            // Stored, or answered without a readable time: either way nothing further. The date
            // loop keeps the server date fresh on its own.
            if (t) serverOpenTime = *t;
            co_return;
        }
        delaySeconds = OPEN_TIME_RETRY_SECONDS;
    }
}

void TimeManager::Update() {
    const float u = engine::Time::unscaledDeltaTime();
    engine::Log::Debug("TimeManager.MyUpdate deltaTime={0} tcpReqCd", static_cast<int64_t>(u * 1000));
    // Whole milliseconds are added, so a 0.0167 s frame adds 16. The next readable date reply
    // replaces the running value.
    if (dateTimeInited) dateTime.ms += static_cast<int64_t>(static_cast<double>(u) * 1000.0);
    timestamp += static_cast<double>(u);
    tcpReqCd -= u;
    engine::Log::Debug("TimeManager.MyUpdate tcpReqCd={0}", tcpReqCd);
    if (tcpReqCd < 0) {
        if (GameLinks::NetworkSynced()) GameLinks::TimeReq();
        // The countdown restarts whether or not a request went out, so an unsynced client is
        // checked again after a full TCP_REQ_CD.
        tcpReqCd = TCP_REQ_CD;
    }
}

void TimeManager::Reflect(engine::ClassBuilder<TimeManager>& c) {
    using T = TimeManager;
    // The unary plus turns a captureless lambda into a plain function pointer. The getDateTime
    // binding ignores the object it receives and calls the static overload.
    c.base<engine::Component>()
        .staticField("instance", &T::instance)
        .constant("TCP_REQ_CD", static_cast<double>(TCP_REQ_CD))
        .field("dateTimeInited", &T::dateTimeInited)
        .field("timestamp", &T::timestamp)
        .field("tcpReqCd", &T::tcpReqCd)
        // Date-times reach the scripts as "yyyy-MM-dd HH:mm:ss" text.
        .method("isDateTimeInited", &T::isDateTimeInited)
        .method("getDateTime", +[](T*) { return TimeManager::getDateTime().ToString(); })
        .method("DateTimeServer", +[](T* t) { return t->DateTimeServer().ToString(); })
        .method("RequestServerOpenTime", &T::RequestServerOpenTime)
        .property("ServerOpenTime", +[](T& t) { return t.ServerOpenTime().ToString(); })
        .property("Timestamp", &T::Timestamp, &T::SetTimestamp)
        .staticMethod("DateTimeLocal", +[]() { return TimeManager::DateTimeLocal().ToString(); })
        .staticMethod("DateTimeLocalInt", &T::DateTimeLocalInt)
        .staticMethod("TimestampLocal", &T::TimestampLocal);
}

}  // namespace swish
