#pragma once
// Player preferences: small typed values kept across runs in one JSON file in the persistent
// data folder.
//
// File format (<PersistentDataPath>/prefs.json unless bound elsewhere), keys sorted:
//   {
//     "music": {"t": "int", "v": 1},
//     "name": {"t": "string", "v": "Ann"},
//     "volume": {"t": "float", "v": 0.75}
//   }
// A float that is not finite is stored as the string "nan", "inf" or "-inf". Strings that are
// not valid UTF-8 are saved with U+FFFD in place of the bad bytes.
//
// Types are kept apart: a key holds one type at a time (setting another type replaces it), and
// reading it as another type returns the default, so GetInt on a key set with SetFloat gives
// the default, not a converted value.
//
// The first call binds to the default file and loads it, so a save can never overwrite values
// that were not read. Save writes atomically: the whole file goes to "prefs.json.tmp", which is
// flushed to disk and renamed over the old file, and then the folder is flushed; a crash at any
// point leaves either the old or the new file. A missing or unreadable file loads as empty.
// Main-thread API; calls are serialised by a lock all the same.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static void SetInt(std::string_view key, int value);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetString(std::string_view key, std::string_view value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes the file now (even when nothing changed). False when the write failed; the
    // values stay in memory and the next SaveIfDirty tries again.
    static bool Save();
    // Writes only when a value changed since the last load or save; the frame loop calls this
    // once a frame. False when a write was needed and failed.
    static bool SaveIfDirty();

    // Binds to `file` and replaces the values in memory with its contents. Unsaved changes
    // go to the previously bound file first.
    static void Load(const std::filesystem::path& file);
    // Binds to `file` but reads it only on first use. Unsaved changes go to the previously
    // bound file first.
    static void SetFile(const std::filesystem::path& file);
    // The bound file (binds to the default first if nothing is bound).
    static std::filesystem::path File();

    // Tests: forget every value in memory, unbind the file and drop the write hook, as if the
    // game had just started.
    static void Reset();

    // Points in a save where a test can make the write fail, standing in for a crash or a
    // full disk.
    enum class WriteStage {
        CreateTemp,   // before the temporary file is created
        TempWritten,  // the temporary file is written and flushed; not yet renamed over the old
    };
    // The hook returns false to make the save fail at that stage. Empty function: no hook.
    static void SetWriteHookForTests(std::function<bool(WriteStage)> hook);
};

}  // namespace engine
