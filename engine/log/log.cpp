/*
 * Sends each log line to a coloured stderr console and to every live LogCapture. A message passes
 * the level test first, is formatted only if it passes, and then goes through Log::Write, which
 * does the fan-out. Level and console switch are atomics that any thread may change, while the
 * list of captures is guarded by the state mutex. Locks are taken in one order, state mutex first
 * and a capture's own mutex second; code that takes both must keep to it.
 */
#include "engine/log/log.h"

#include <spdlog/details/os.h>
#include <spdlog/formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>

namespace engine {
namespace {

// The console line "HH:MM:SS.mmm level text" (local time, the level as the colour range), as the
// pattern "%H:%M:%S.%e %^%l%$ %v" writes it, but in one go: the pattern makes a call per field.
class LineFormatter final : public spdlog::formatter {
public:
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        using namespace std::chrono;
        const auto since = msg.time.time_since_epoch();
        const auto secs = duration_cast<seconds>(since);
        // Local time is worked out again only when the second changes, so a burst of lines within
        // one second reuses the cached digits. clockValid_ covers the first line, when clockSecs_
        // holds no real time yet.
        if (!clockValid_ || secs != clockSecs_) {
            const std::tm tm = spdlog::details::os::localtime(spdlog::log_clock::to_time_t(msg.time));
            Two(clock_, tm.tm_hour);
            Two(clock_ + 3, tm.tm_min);
            Two(clock_ + 6, tm.tm_sec);
            clockSecs_ = secs;
            clockValid_ = true;
        }
        // What is left after the whole seconds: 7.042 s minus 7 s gives 42, which the digit steps
        // below write as "042".
        const auto millis = static_cast<unsigned>((duration_cast<milliseconds>(since) - duration_cast<milliseconds>(secs)).count());
        char stamp[13] = {clock_[0], clock_[1], ':', clock_[3], clock_[4], ':', clock_[6], clock_[7], '.',
                          static_cast<char>('0' + millis / 100 % 10), static_cast<char>('0' + millis / 10 % 10),
                          static_cast<char>('0' + millis % 10), ' '};
        dest.append(stamp, stamp + sizeof stamp);
        const spdlog::string_view_t level = spdlog::level::to_string_view(msg.level);
        // The colour sink paints the bytes between these two offsets. They are positions in dest,
        // so they must be taken right before and right after the level is appended.
        msg.color_range_start = dest.size();
        dest.append(level.data(), level.data() + level.size());
        msg.color_range_end = dest.size();
        dest.push_back(' ');
        dest.append(msg.payload.data(), msg.payload.data() + msg.payload.size());
        const spdlog::string_view_t eol(spdlog::details::os::default_eol);
        dest.append(eol.data(), eol.data() + eol.size());
    }
    // Gives a formatter with an empty clock cache, so no two formatters share that mutable state.
    std::unique_ptr<spdlog::formatter> clone() const override { return std::make_unique<LineFormatter>(); }

private:
    // Writes exactly two digits and no terminator: 7 becomes "07".
    static void Two(char* at, int v) {
        at[0] = static_cast<char>('0' + v / 10 % 10);
        at[1] = static_cast<char>('0' + v % 10);
    }
    char clock_[8] = {'0', '0', ':', '0', '0', ':', '0', '0'};
    std::chrono::seconds clockSecs_{0};
    bool clockValid_ = false;
};

struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::shared_ptr<spdlog::logger> console;
    std::atomic<int> level{static_cast<int>(LogLevel::Info)};
    std::atomic<bool> consoleOn{true};

    LogState() {
        console = spdlog::stderr_color_mt("swish");
        console->set_formatter(std::make_unique<LineFormatter>());
        // Lets everything through on the spdlog side, so that LogState::level alone decides what
        // is logged. With spdlog's default of info, Debug lines would reach the captures but not
        // the console.
        console->set_level(spdlog::level::trace);
        // Under SWISH_TEST the console starts silent unless SWISH_LOG_CONSOLE is set as well.
        // Captures get their lines either way, and SetConsole can still change it later.
        if (std::getenv("SWISH_TEST") && !std::getenv("SWISH_LOG_CONSOLE")) consoleOn = false;
    }
};

LogState& State() {
    static LogState* state = new LogState();  // lives past static destructors of other units
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warn: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        default: return spdlog::level::off;
    }
}

}  // namespace

// Tests the level before formatting, so a disabled message costs no formatting. A format that
// doesn't fit its arguments must not throw into the caller: the raw format is logged together with
// the reason.
void Log::Format(LogLevel level, std::string_view format, fmt::format_args args) {
    if (!Enabled(level)) return;
    std::string text;
    try {
        text = fmt::vformat(format, args);
    } catch (const fmt::format_error& e) {
        text = fmt::format("{} (bad log format: {})", format, e.what());
    }
    Write(level, text);
}

// Doesn't test the level itself; Format and the templates do that before calling. A direct call
// therefore reaches the captures whatever the level is.
void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    // The text is the whole message: handed over as it is, not formatted again.
    if (s.consoleOn) s.console->log(ToSpd(level), spdlog::string_view_t(text.data(), text.size()));
    std::lock_guard lock(s.mutex);
    // The mutex is held during the appends because a LogCapture unregisters under the same mutex
    // in its destructor, so none can vanish in the middle of this loop. Code run from here must
    // not log, as the mutex isn't recursive.
    for (LogCapture* c : s.captures) c->Append(level, text);
}

// At level Warn (2), Info (1) is dropped and Error (3) passes. Off is excluded by name, since with
// the level at Off the comparison 4 >= 4 would let it through. Relaxed order is enough because no
// other data depends on the level.
bool Log::Enabled(LogLevel level) {
    return static_cast<int>(level) >= State().level.load(std::memory_order_relaxed) &&
           level != LogLevel::Off;
}

void Log::SetLevel(LogLevel level) { State().level = static_cast<int>(level); }
LogLevel Log::GetLevel() { return static_cast<LogLevel>(State().level.load()); }
void Log::SetConsole(bool on) { State().consoleOn = on; }

bool Log::ParseLevel(std::string_view name, LogLevel& out) {
    static const std::pair<std::string_view, LogLevel> names[] = {
        {"debug", LogLevel::Debug}, {"info", LogLevel::Info}, {"warn", LogLevel::Warn},
        {"error", LogLevel::Error}, {"off", LogLevel::Off}};
    for (auto& [n, l] : names)
        if (n == name) {
            out = l;
            return true;
        }
    return false;
}

// From here on another thread may append to this object; the members are already built when the
// body runs.
LogCapture::LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

// The view is only good during the call, so the text is copied.
void LogCapture::Append(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Takes no lock of its own: Count locks mutex_, and locking it twice on one thread would deadlock.
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

// Counts lines, not occurrences: a line that holds the fragment twice counts once. An empty
// fragment matches every line.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

int LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

std::string LogCapture::Text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    for (auto& l : lines_) {
        out += l.text;
        out += '\n';
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
