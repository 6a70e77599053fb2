/*
 * Checks the saved preferences and the data folder lookup against real files in a temporary
 * folder. A preferences test sets values through the static PlayerPrefs calls, saves, drops the
 * in-memory state and reads again, so that the later reads must come from the file. Failed and
 * skipped writes are made visible by a hook called at each stage of a write, and by capturing the
 * log. All of this state is shared by the whole process, as are the environment variables the
 * folder lookup reads, so both fixtures set it up before a test and put it back afterwards.
 */
#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Stage = PlayerPrefs::WriteStage;

// mkdtemp replaces the trailing X's in the buffer it is given, so the path is first built as a
// writable string. It also creates the folder, so two calls never share one; whoever calls this
// has to remove it.
fs::path MakeTempDir() {
    std::string tmpl = (fs::temp_directory_path() / "swish-prefs-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    return tmpl;
}

// A file that cannot be opened reads as an empty string. Binary mode keeps line ends as they are,
// so the result can be compared byte for byte.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk when this
// returns. The parent folder must already exist.
void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Each test gets an empty persistent folder and prefs as at a fresh start.
class PlayerPrefsTest : public ::testing::Test {
protected:
    // No test file is named here: prefs.json in the persistent folder is the default, which
    // ValuesSurviveARestart checks through File().
    void SetUp() override {
        dir_ = MakeTempDir();
        DataPaths::SetPersistentDataPath(dir_);
        PlayerPrefs::Reset();
        file_ = dir_ / "prefs.json";
    }
    // The empty path takes the override away again. Removal uses the error code form so that a
    // failed cleanup does not throw out of the fixture.
    void TearDown() override {
        PlayerPrefs::Reset();
        DataPaths::SetPersistentDataPath({});
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // What a new run of the game would see.
    static void Restart() { PlayerPrefs::Reset(); }

    fs::path dir_;
    fs::path file_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    PlayerPrefs::SetInt("coins", 250);
    // The two ends of the int range show that no digit is lost on the way. Through a float,
    // INT_MAX, 2147483647, would come back as 2147483648.
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("volume", 0.1f);
    // Just under the largest float, about 3.403e38.
    PlayerPrefs::SetFloat("huge", 3.4e38f);
    // Quotes and a line break must be escaped in JSON, and the ë takes more than one byte in
    // UTF-8.
    PlayerPrefs::SetString("name", "Zoë \"the hoop\"\nline two");
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::File(), file_);

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 250);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.1f);  // exact: no rounding through the text
    EXPECT_EQ(PlayerPrefs::GetFloat("huge"), 3.4e38f);
    EXPECT_EQ(PlayerPrefs::GetString("name"), "Zoë \"the hoop\"\nline two");
    // A stored empty string is a value, not a missing key, so the getter below must not fall back
    // to its default.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(PlayerPrefs::GetString("empty", "default"), "");
}

// The keys are set in the order b, a, c and must come out as a, b, c. The whole text is compared,
// so a change of indentation, of the type names or of the final line break fails here.
TEST_F(PlayerPrefsTest, FileHoldsTypedEntriesSortedByKey) {
    PlayerPrefs::SetString("b", "x");
    PlayerPrefs::SetInt("a", 3);
    PlayerPrefs::SetFloat("c", 0.5f);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(ReadFile(file_),
              "{\n"
              "  \"a\": {\n    \"t\": \"int\",\n    \"v\": 3\n  },\n"
              "  \"b\": {\n    \"t\": \"string\",\n    \"v\": \"x\"\n  },\n"
              "  \"c\": {\n    \"t\": \"float\",\n    \"v\": 0.5\n  }\n"
              "}\n");
}

// JSON numbers cannot express NaN or infinity, so these values need a form of their own in the
// file. How they are written is left open; only what comes back is checked.
TEST_F(PlayerPrefsTest, NonFiniteFloatsRoundTrip) {
    PlayerPrefs::SetFloat("nan", NAN);
    PlayerPrefs::SetFloat("inf", INFINITY);
    PlayerPrefs::SetFloat("ninf", -INFINITY);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // NaN is unequal to itself, so EXPECT_EQ could not pass here.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), INFINITY);
    EXPECT_EQ(PlayerPrefs::GetFloat("ninf"), -INFINITY);
}

TEST_F(PlayerPrefsTest, MissingKeysGiveTheDefault) {
    EXPECT_EQ(PlayerPrefs::GetInt("none"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("none", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("none"), 0.f);
    EXPECT_EQ(PlayerPrefs::GetFloat("none", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("none"), "");
    EXPECT_EQ(PlayerPrefs::GetString("none", "dflt"), "dflt");
    // Asking for a value with a default must not store that default under the key.
    EXPECT_FALSE(PlayerPrefs::HasKey("none"));
}

// A key keeps the type it was last set with; reading another type gives the default,
// before and after a restart.
TEST_F(PlayerPrefsTest, TypesAreKeptApart) {
    PlayerPrefs::SetInt("i", 3);
    PlayerPrefs::SetFloat("f", 2.5f);
    // Text that looks like a number: GetInt must still give -1 for it, not 7.
    PlayerPrefs::SetString("s", "7");
    // The first pass reads the values just set, then saves and restarts, so that the second pass
    // reads the same keys from the file.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "in memory" : "after restart");
        EXPECT_EQ(PlayerPrefs::GetInt("i", -1), 3);
        EXPECT_EQ(PlayerPrefs::GetFloat("i", -1.f), -1.f);
        EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("f", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("f", -1.f), 2.5f);
        EXPECT_EQ(PlayerPrefs::GetString("f", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetFloat("s", -1.f), -1.f);
        EXPECT_EQ(PlayerPrefs::GetString("s", "d"), "7");
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
    }
    // Setting another type replaces the value.
    PlayerPrefs::SetFloat("i", 4.f);
    // The key holds one value only, so the int 3 is gone and the default comes back.
    EXPECT_EQ(PlayerPrefs::GetInt("i", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("i"), 4.f);
}

TEST_F(PlayerPrefsTest, DeleteKeyAndDeleteAllAreSaved) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetString("c", "3");
    ASSERT_TRUE(PlayerPrefs::Save());

    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("not there");
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("a", 9), 9);
    // SaveIfDirty, not Save: if deleting did not count as a change, nothing would be written and
    // "a" would be back after the restart.
    ASSERT_TRUE(PlayerPrefs::SaveIfDirty());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);

    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    ASSERT_TRUE(PlayerPrefs::SaveIfDirty());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("b"));
    EXPECT_FALSE(PlayerPrefs::HasKey("c"));
    // Deleting everything leaves a file with an empty object rather than no file.
    EXPECT_EQ(ReadFile(file_), "{}\n");
}

TEST_F(PlayerPrefsTest, SaveIfDirtyWritesOnlyAfterAChange) {
    int writes = 0;
    // CreateTemp comes once in a write, so counting that stage counts writes. Returning true lets
    // the write go on.
    PlayerPrefs::SetWriteHookForTests([&](Stage stage) {
        if (stage == Stage::CreateTemp) ++writes;
        return true;
    });
    struct Step {
        const char* what;
        std::function<void()> change;
        // The total since the start of the test, not the writes of this step alone.
        int expectedWrites;
    };
    // The steps build on each other, so their order matters: setting 1 again is no change only
    // because the step before stored 1. The type is part of the value, so going from int 2 to
    // float 2 is a write, the third.
    const Step steps[] = {
        {"nothing loaded yet", [] {}, 0},
        {"new key", [] { PlayerPrefs::SetInt("a", 1); }, 1},
        {"no change", [] {}, 1},
        {"same value again", [] { PlayerPrefs::SetInt("a", 1); }, 1},
        {"reads only", [] { PlayerPrefs::GetInt("a"); PlayerPrefs::HasKey("b"); }, 1},
        {"new value", [] { PlayerPrefs::SetInt("a", 2); }, 2},
        {"same value, other type", [] { PlayerPrefs::SetFloat("a", 2.f); }, 3},
        {"delete a missing key", [] { PlayerPrefs::DeleteKey("zzz"); }, 3},
        {"delete", [] { PlayerPrefs::DeleteKey("a"); }, 4},
        {"delete all of nothing", [] { PlayerPrefs::DeleteAll(); }, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Having nothing to write counts as success, so this holds for the steps without a change
        // too.
        EXPECT_TRUE(PlayerPrefs::SaveIfDirty());
        EXPECT_EQ(writes, step.expectedWrites);
    }
}

// The first call reads the existing file, so a save from a new run never drops old values.
TEST_F(PlayerPrefsTest, FirstSetAfterStartKeepsTheValuesOnDisk) {
    PlayerPrefs::SetInt("level", 12);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    // No getter runs before this, so the setter itself has to load the file. Otherwise the save
    // would write "coins" alone and "level" would be lost.
    PlayerPrefs::SetInt("coins", 5);
    ASSERT_TRUE(PlayerPrefs::SaveIfDirty());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 12);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 5);
}

TEST_F(PlayerPrefsTest, LeftoverTempFileFromACrashIsIgnored) {
    PlayerPrefs::SetInt("level", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    // A crash mid-write leaves a half-written temporary file next to the intact one.
    WriteFile(dir_ / "prefs.json.tmp", "{\"level\": {\"t\": \"int\", \"v\"");
    Restart();
    // The file is read at the first use after a restart, so the capture has to start before the
    // getter below to see what loading logs.
    LogCapture log;
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    // That first use has also removed the leftover, without a warning.
    EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
    EXPECT_EQ(log.CountLevel(LogLevel::Warn), 0);

    // Saving uses the same temporary name, so a leftover must not get in its way either.
    PlayerPrefs::SetInt("level", 4);
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 4);
}

TEST_F(PlayerPrefsTest, AFailedWriteLeavesThePreviousFileIntact) {
    for (Stage failAt : {Stage::CreateTemp, Stage::TempWritten}) {
        SCOPED_TRACE(failAt == Stage::CreateTemp ? "CreateTemp" : "TempWritten");
        PlayerPrefs::Reset();
        // The second pass finds level 2 and no name, left by the first one. These calls put the
        // starting values back.
        PlayerPrefs::SetInt("level", 1);
        PlayerPrefs::SetString("name", "old");
        ASSERT_TRUE(PlayerPrefs::Save());
        const std::string before = ReadFile(file_);

        // Only the chosen stage fails. With TempWritten the CreateTemp stage passes, so the
        // failure comes later and the temporary file must still be gone afterwards.
        PlayerPrefs::SetWriteHookForTests([failAt](Stage stage) { return stage != failAt; });
        PlayerPrefs::SetInt("level", 2);
        PlayerPrefs::DeleteKey("name");
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "PlayerPrefs.Save"));
        EXPECT_EQ(ReadFile(file_), before);
        EXPECT_FALSE(fs::exists(dir_ / "prefs.json.tmp"));
        // The change is still in memory and goes out on the next frame's save.
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);
        PlayerPrefs::SetWriteHookForTests({});
        // True would also be the answer if nothing were pending, so the restart and the reads
        // below prove that the change was really written.
        EXPECT_TRUE(PlayerPrefs::SaveIfDirty());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("level"), 2);
        EXPECT_FALSE(PlayerPrefs::HasKey("name"));
    }
}

TEST_F(PlayerPrefsTest, ALastingFailureIsLoggedOnceAFrameLoopRetries) {
    PlayerPrefs::SetWriteHookForTests([](Stage) { return false; });
    PlayerPrefs::SetInt("a", 1);
    // SetInt above was the first use and logged an info line about the missing file. A capture
    // started before it would count that line too, and the Info count below would be 2.
    LogCapture log;
    // Each failed try leaves the change pending, so every frame tries again and returns false, but
    // only the first one may log.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(PlayerPrefs::SaveIfDirty());
    EXPECT_EQ(log.Count("PlayerPrefs.Save"), 1);
    PlayerPrefs::SetWriteHookForTests({});
    EXPECT_TRUE(PlayerPrefs::SaveIfDirty());
    EXPECT_EQ(log.CountLevel(LogLevel::Info), 1);  // "written again"
    EXPECT_TRUE(PlayerPrefs::SaveIfDirty());
}

// A first start has no file yet (an info line); a damaged file is a warning.
TEST_F(PlayerPrefsTest, MissingOrCorruptFileLoadsEmpty) {
    struct Case {
        const char* what;
        std::optional<std::string> content;  // nullopt: no file
    };
    // The last text is built with its length, 4, because it begins with a zero byte, which would
    // otherwise end it at once.
    const Case cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"cut short", "{\"a\": {\"t\": \"int\", \"v\": 1"},
        {"not an object", "[1, 2, 3]"},
        {"a bare string", "\"prefs\""},
        {"binary junk", std::string("\x00\xff\xfe{", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes what the pass before saved; on the first pass there is nothing to remove, which
        // is no error.
        fs::remove(file_);
        if (c.content) WriteFile(file_, *c.content);
        Restart();
        // Started between the restart and HasKey, whose load is what gets logged.
        LogCapture log;
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        auto lines = log.Lines();
        // An ASSERT, since the checks below index the first line.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, c.content ? LogLevel::Warn : LogLevel::Info);
        // rfind with position 0 can match only at the very start, so this checks the prefix.
        EXPECT_EQ(lines[0].text.rfind("PlayerPrefs.Load", 0), 0u) << lines[0].text;
        // Usable afterwards: a save replaces the bad file.
        PlayerPrefs::SetInt("a", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
    }
}

TEST_F(PlayerPrefsTest, BadEntriesAreSkippedAndTheRestLoads) {
    // An int entry must be a whole number that fits: 3000000000 is above INT_MAX, 2147483647. A
    // float entry is less strict and takes the whole number 2.
    WriteFile(file_, R"({
        "good": {"t": "int", "v": 2},
        "fraction": {"t": "int", "v": 1.5},
        "too big": {"t": "int", "v": 3000000000},
        "untyped": 5,
        "bool": {"t": "bool", "v": true},
        "no value": {"t": "string"},
        "wrong kind": {"t": "string", "v": 4},
        "whole float": {"t": "float", "v": 2},
        "text": {"t": "string", "v": "ok"}
    })");
    LogCapture log;
    PlayerPrefs::Load(file_);
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 2);
    EXPECT_EQ(PlayerPrefs::GetFloat("whole float"), 2.f);
    EXPECT_EQ(PlayerPrefs::GetString("text"), "ok");
    // Each skipped entry is named in a warning of its own, so one bad entry cannot hide another.
    for (const char* bad : {"fraction", "too big", "untyped", "bool", "no value", "wrong kind"}) {
        EXPECT_FALSE(PlayerPrefs::HasKey(bad)) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Warn, std::string("key '") + bad + "'")) << bad;
    }
}

TEST_F(PlayerPrefsTest, LoadAndSetFileSavePendingChangesToTheOldFileFirst) {
    const fs::path other = dir_ / "sub" / "other.json";
    PlayerPrefs::SetInt("here", 1);  // unsaved, against the default file
    // Switching writes "here" to prefs.json first; the load of file_ further down finds it there.
    PlayerPrefs::SetFile(other);
    EXPECT_FALSE(PlayerPrefs::HasKey("here"));  // the new file does not exist yet
    PlayerPrefs::SetInt("there", 2);
    ASSERT_TRUE(PlayerPrefs::Save());  // creates the missing folder
    EXPECT_EQ(PlayerPrefs::File(), other);

    PlayerPrefs::SetInt("there", 3);  // unsaved, against other.json
    PlayerPrefs::Load(file_);
    EXPECT_EQ(PlayerPrefs::GetInt("here"), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("there"));
    PlayerPrefs::Load(other);
    // 2 was saved by hand and 3 never was, so reading 3 shows that Load(file_) wrote the pending
    // change to other.json first.
    EXPECT_EQ(PlayerPrefs::GetInt("there"), 3);
}

// ---- DataPaths ----

class DataPathsTest : public ::testing::Test {
protected:
    // The old values are copied before anything is changed. HOME then points into the temporary
    // folder, because Resolve creates the folder it returns and would otherwise do so in the
    // user's real home.
    void SetUp() override {
        root_ = MakeTempDir();
        for (const char* name : kVars) {
            const char* v = std::getenv(name);
            // nullopt stands for a variable that was not set, which is not the same as one set to
            // an empty text.
            saved_.emplace_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
        setenv("HOME", (root_ / "home").c_str(), 1);
    }
    // The environment belongs to the whole process, so later tests would see anything left
    // changed. A variable that was unset is unset again, not set to an empty text.
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); ++i) {
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Keeps unset and empty apart, since ResolvePrecedence has cases for both.
    static void SetOrUnset(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    static constexpr const char* kVars[] = {"SWISH_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    fs::path root_;
    // Runs parallel to kVars: entry i is the old value of variable i.
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(DataPathsTest, ResolvePrecedence) {
    const std::string r = root_.string();
    struct Case {
        const char* what;
        std::optional<std::string> cli, swishDataDir, xdgDataHome;
        std::string expected;
    };
    // Most cases also set a source of lower rank, which must lose. The command line and
    // SWISH_DATA_DIR name the folder itself, while XDG_DATA_HOME is a base to which "swish" is
    // added.
    const Case cases[] = {
        {"command line wins", r + "/cli", r + "/env", r + "/xdg", r + "/cli"},
        {"empty command line is unset", "", r + "/env", r + "/xdg", r + "/env"},
        {"SWISH_DATA_DIR next", std::nullopt, r + "/env", r + "/xdg", r + "/env"},
        {"empty SWISH_DATA_DIR is unset", std::nullopt, "", r + "/xdg", r + "/xdg/swish"},
        {"XDG_DATA_HOME next", std::nullopt, std::nullopt, r + "/xdg", r + "/xdg/swish"},
        {"trailing slash dropped", std::nullopt, r + "/env/", std::nullopt, r + "/env"},
        {"relative XDG_DATA_HOME ignored", std::nullopt, std::nullopt, "rel/xdg",
         r + "/home/.local/share/swish"},
        {"empty XDG_DATA_HOME ignored", std::nullopt, std::nullopt, "",
         r + "/home/.local/share/swish"},
        {"home last", std::nullopt, std::nullopt, std::nullopt, r + "/home/.local/share/swish"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both variables are set or unset on each pass, so nothing carries over from the case
        // before.
        SetOrUnset("SWISH_DATA_DIR", c.swishDataDir);
        SetOrUnset("XDG_DATA_HOME", c.xdgDataHome);
        fs::path got = DataPaths::Resolve(c.cli);
        // Paths compare by their parts and a trailing slash adds an empty one, so "/env/" and
        // "/env" would differ here.
        EXPECT_EQ(got, fs::path(c.expected));
        EXPECT_TRUE(fs::is_directory(got));
    }
}

TEST_F(DataPathsTest, UncreatableFolderIsLogged) {
    // A plain file stands where the parent folder would have to be, so "file/data" cannot be
    // created. The path is returned all the same and the failure shows only in the log.
    WriteFile(root_ / "file", "x");
    LogCapture log;
    fs::path got = DataPaths::Resolve((root_ / "file" / "data").string());
    EXPECT_EQ(got, root_ / "file" / "data");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "DataPaths.Resolve"));
}

TEST_F(DataPathsTest, PersistentAndContentPathsCanBeSet) {
    DataPaths::SetPersistentDataPath(root_ / "p");
    EXPECT_EQ(DataPaths::PersistentDataPath(), root_ / "p");
    DataPaths::SetPersistentDataPath({});

    EXPECT_EQ(DataPaths::ContentPath(), fs::path(SWISH_CONTENT_DIR));
    DataPaths::SetContentPath(root_ / "content");
    EXPECT_EQ(DataPaths::ContentPath(), root_ / "content");
    // The content path is static, so the built-in one is put back for the tests that follow.
    DataPaths::SetContentPath(SWISH_CONTENT_DIR);
}

}  // namespace
}  // namespace engine
