#pragma once
// Engine log: one thread-safe logger over spdlog. Formats use fmt, so "{0}" positional
// placeholders work as the game's log lines are written.
#include <fmt/format.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3, Off = 4 };

class Log {
public:
    template <class... A> static void Debug(fmt::format_string<A...> f, A&&... a) {
        if (Enabled(LogLevel::Debug)) Write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Info(fmt::format_string<A...> f, A&&... a) {
        if (Enabled(LogLevel::Info)) Write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warn(fmt::format_string<A...> f, A&&... a) {
        if (Enabled(LogLevel::Warn)) Write(LogLevel::Warn, fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Error(fmt::format_string<A...> f, A&&... a) {
        if (Enabled(LogLevel::Error)) Write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...));
    }
    // A format chosen at run time (Lua scripts, configuration): placeholders resolved with fmt.
    static void Format(LogLevel level, std::string_view format, fmt::format_args args);

    static void Write(LogLevel level, std::string_view text);
    static bool Enabled(LogLevel level);
    static void SetLevel(LogLevel level);
    static LogLevel GetLevel();
    // "debug", "info", "warn", "error", "off"; false for an unknown name.
    static bool ParseLevel(std::string_view name, LogLevel& out);
    // Console output on or off (tests keep it off unless SWISH_LOG_CONSOLE is set).
    static void SetConsole(bool on);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Captures every line written while it lives, from any thread (tests read it).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    int CountLevel(LogLevel level) const;
    std::string Text() const;  // every line joined with '\n'
    void Clear();

    void Append(LogLevel level, std::string_view text);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
