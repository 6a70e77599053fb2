/*
 * Tests for the engine's log: placeholder formatting, level filtering, in-memory captures, use
 * from several threads, the console line and the parsing of level names. Most tests open a
 * LogCapture, write through Log's static functions, then read the captured lines back. The level
 * and the console switch are global state shared by the tests, so the fixture restores the level
 * after each one, and the console test turns its switch off itself.
 */
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Every test leaves the global level as it found it.
class LogTest : public ::testing::Test {
protected:
    // The saved level comes back even after a failed ASSERT, because gtest still runs TearDown
    // when a test body returns early.
    void SetUp() override { saved_ = Log::GetLevel(); }
    void TearDown() override { Log::SetLevel(saved_); }
    LogLevel saved_ = LogLevel::Info;
};

// Indexed placeholders may repeat or swap arguments: "{1}/{0}" with 4 and 2 gives "2/4". Plain
// "{}" takes them in order. The level is lowered to Debug first so that the fourth line passes the
// filter.
TEST_F(LogTest, PositionalPlaceholdersResolveByIndex) {
    Log::SetLevel(LogLevel::Debug);
    LogCapture capture;
    Log::Info("{0} scored {1} points, {0} wins", "Ann", 3);
    Log::Warn("{1}/{0}", 4, 2);
    Log::Error("plain {} and {}", 1.5, 'c');
    Log::Debug("no placeholders");
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "Ann scored 3 points, Ann wins");
    EXPECT_EQ(lines[0].level, LogLevel::Info);
    EXPECT_EQ(lines[1].text, "2/4");
    EXPECT_EQ(lines[1].level, LogLevel::Warn);
    EXPECT_EQ(lines[2].text, "plain 1.5 and c");
    EXPECT_EQ(lines[3].text, "no placeholders");
    EXPECT_EQ(lines[3].level, LogLevel::Debug);
}

TEST_F(LogTest, RunTimeFormatResolvesOrReportsTheBadFormat) {
    LogCapture capture;
    int score = 7;
    std::string who = "Bo";
    // make_format_args takes its arguments by reference, so score and who are named variables that
    // outlive the call.
    Log::Format(LogLevel::Info, "{1} has {0}", fmt::make_format_args(score, who));
    // A format from a script that names a missing argument is logged, not thrown.
    Log::Format(LogLevel::Warn, "missing {2}", fmt::make_format_args(score));
    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Bo has 7");
    // The failed line keeps its own level, and its text carries both the raw format and the
    // reason.
    EXPECT_EQ(lines[1].level, LogLevel::Warn);
    EXPECT_NE(lines[1].text.find("missing {2}"), std::string::npos);
    EXPECT_NE(lines[1].text.find("bad log format"), std::string::npos);
}

TEST_F(LogTest, LevelFiltersLowerLevels) {
    struct Case {
        LogLevel level;
        std::vector<LogLevel> kept;
    };
    const Case cases[] = {
        {LogLevel::Debug, {LogLevel::Debug, LogLevel::Info, LogLevel::Warn, LogLevel::Error}},
        {LogLevel::Info, {LogLevel::Info, LogLevel::Warn, LogLevel::Error}},
        {LogLevel::Warn, {LogLevel::Warn, LogLevel::Error}},
        {LogLevel::Error, {LogLevel::Error}},
        {LogLevel::Off, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        Log::SetLevel(c.level);
        EXPECT_EQ(Log::GetLevel(), c.level);
        // A fresh capture for each case, so lines kept at one level don't count towards the next.
        LogCapture capture;
        Log::Debug("d");
        Log::Info("i");
        Log::Warn("w");
        Log::Error("e");
        std::vector<LogLevel> got;
        for (const LogLine& line : capture.Lines()) got.push_back(line.level);
        EXPECT_EQ(got, c.kept);
        // Off is only a threshold, never the level of a line. It must be refused even when the
        // level is Off itself, where a bare "at least the threshold" comparison would accept it.
        EXPECT_FALSE(Log::Enabled(LogLevel::Off));
    }
}

TEST_F(LogTest, CaptureQueries) {
    LogCapture capture;
    Log::Info("ball thrown");
    Log::Warn("ball lost");
    Log::Info("ball thrown");
    EXPECT_TRUE(capture.Contains("lost"));
    EXPECT_TRUE(capture.Contains(LogLevel::Warn, "ball"));
    // Level and text must match in the same line: "ball" was logged, but not as an error.
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "ball"));
    EXPECT_EQ(capture.Count("thrown"), 2);
    EXPECT_EQ(capture.CountLevel(LogLevel::Info), 2);
    EXPECT_EQ(capture.Text(), "ball thrown\nball lost\nball thrown\n");
    capture.Clear();
    EXPECT_TRUE(capture.Lines().empty());
}

TEST_F(LogTest, CapturesSeeOnlyLinesWrittenWhileTheyLive) {
    LogCapture outer;
    Log::Info("before");
    {
        // Captures nest: "during" reaches both, and ending the inner one leaves the outer one
        // recording.
        LogCapture inner;
        Log::Info("during");
        EXPECT_FALSE(inner.Contains("before"));
        EXPECT_TRUE(inner.Contains("during"));
    }
    Log::Info("after");
    EXPECT_EQ(outer.Text(), "before\nduring\nafter\n");
}

TEST_F(LogTest, ManyThreadsWriteWholeLinesInTheirOwnOrder) {
    constexpr int kThreads = 8;
    constexpr int kLines = 500;
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // A short-lived capture per thread registers and unregisters while others write.
            LogCapture local;
            for (int i = 0; i < kLines; ++i) Log::Info("thread {0} line {1}", t, i);
        });
    // All writers must finish before the lines are read, and destroying a thread that is still
    // joinable would end the program.
    for (auto& th : threads) th.join();

    auto lines = capture.Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    // The next line number expected from each thread. Threads may interleave freely, but each
    // one's own lines must run 0, 1, 2 and so on. With 8 * 500 = 4000 lines in total, that also
    // rules out lost or doubled lines.
    std::vector<int> next(kThreads, 0);
    for (const LogLine& line : lines) {
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.text.c_str(), "thread %d line %d", &t, &i), 2) << line.text;
        // The bounds are asserted before t is used as an index into next.
        ASSERT_GE(t, 0);
        ASSERT_LT(t, kThreads);
        EXPECT_EQ(i, next[t]) << "lines of thread " << t << " out of order";
        // Continues from the number actually seen, so one gap is reported once and not again for
        // every later line.
        next[t] = i + 1;
    }
}

// The console line: local time to the millisecond, the level's name, the text as given.
TEST_F(LogTest, ConsoleLinesCarryTheLocalTimeTheLevelAndTheText) {
    Log::SetLevel(LogLevel::Debug);
    Log::SetConsole(true);
    ::testing::internal::CaptureStderr();
    const std::time_t before = std::time(nullptr);
    Log::Debug("a {0} b", 1);
    Log::Info("plain {{braces}} 100%");
    Log::Warn("w");
    Log::Error("e");
    const std::time_t after = std::time(nullptr);
    const std::string out = ::testing::internal::GetCapturedStderr();
    // Switched off before the first assertion, so a failure below can't leave the console on for
    // later tests.
    Log::SetConsole(false);
    const char* expected[][2] = {{"debug", "a 1 b"}, {"info", "plain {braces} 100%"}, {"warning", "w"}, {"error", "e"}};
    std::size_t at = 0;
    for (const auto& [level, text] : expected) {
        const std::size_t end = out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << out;
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        int h = -1, m = -1, sec = -1, ms = -1;
        char name[16] = {};
        int used = 0;
        // %n stores how many characters were read and isn't counted in the result, hence 5. In
        // "12:34:56.789 info w" it gives 18, the offset where the text begins. %15s leaves room
        // for the terminator in name.
        ASSERT_EQ(std::sscanf(line.c_str(), "%2d:%2d:%2d.%3d %15s %n", &h, &m, &sec, &ms, name, &used), 5) << line;
        // %2d also accepts a single digit, so the fixed positions of ':' and '.' check that the
        // time fields are zero-padded.
        EXPECT_EQ(line[2], ':');
        EXPECT_EQ(line[8], '.');
        EXPECT_EQ(std::string(name), level);
        EXPECT_EQ(line.substr(used), text);
        // Within the seconds the lines were written in (local time).
        bool within = false;
        // The clock may pass into a new second while the four lines are written, so every second
        // from before to after is tried.
        for (std::time_t t = before; t <= after; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            within = within || (local.tm_hour == h && local.tm_min == m && local.tm_sec == sec);
        }
        EXPECT_TRUE(within) << line;
        EXPECT_GE(ms, 0);
        EXPECT_LT(ms, 1000);
    }
    // Nothing may follow the fourth line.
    EXPECT_EQ(at, out.size());
}

TEST(LogParseLevel, Names) {
    struct Case {
        const char* name;
        bool ok;
        LogLevel level;
    };
    const Case cases[] = {
        {"debug", true, LogLevel::Debug}, {"info", true, LogLevel::Info},
        {"warn", true, LogLevel::Warn},   {"error", true, LogLevel::Error},
        {"off", true, LogLevel::Off},     {"", false, LogLevel::Error},
        {"verbose", false, LogLevel::Error}, {"info ", false, LogLevel::Error},
    };
    // Names must match exactly: the empty name and "info " with its trailing space are refused,
    // and out then keeps the Error it was preset to.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogLevel out = LogLevel::Error;  // untouched when the name is unknown
        EXPECT_EQ(Log::ParseLevel(c.name, out), c.ok);
        EXPECT_EQ(out, c.level);
    }
}

}  // namespace
}  // namespace engine
