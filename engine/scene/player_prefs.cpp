/*
 * Keeps typed key-value preferences in memory and stores them as one JSON file. All state sits in
 * a single State behind a mutex: the public methods take the lock, and the helpers that receive a
 * State& expect it to be held already. The first access loads the file, setters only change memory
 * and mark it dirty, and the save methods write the whole map out. A save goes to a temporary file
 * that is then renamed over the real one, so an interrupted write leaves the old file intact.
 */
#include "engine/scene/player_prefs.h"

#include "engine/log/log.h"
#include "engine/scene/data_paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <variant>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Value = std::variant<int, float, std::string>;

struct State {
    std::mutex mutex;
    std::map<std::string, Value, std::less<>> values;  // sorted: the file comes out stable
    bool loaded = false;  // values reflect `file`
    fs::path file;        // bound file, or the one to read on first use when !loaded
    bool dirty = false;
    bool lastSaveFailed = false;
    // Called at each stage of a save; returning false makes the save fail there.
    std::function<bool(PlayerPrefs::WriteStage)> hook;
};

State& S() {
    static State state;
    return state;
}

// Appends to the full name, so "prefs.json" gives "prefs.json.tmp" in the same folder. A rename
// can replace a file in one step only within one filesystem.
fs::path TempPathFor(const fs::path& file) {
    fs::path tmp = file;
    tmp += ".tmp";
    return tmp;
}

// ---- file format ----

Json FloatToJson(float f) {
    // JSON has no number for NaN or the infinities, so they are stored as strings that
    // FloatFromJson turns back.
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return f;
}

std::optional<float> FloatFromJson(const Json& v) {
    if (v.is_number()) return v.get<float>();
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        if (s == "nan") return NAN;
        if (s == "inf") return INFINITY;
        if (s == "-inf") return -INFINITY;
    }
    return std::nullopt;
}

// The parser stores non-negative integers as unsigned and negative ones as signed, hence two range
// checks. 2147483648 is one above INT_MAX and is refused, as is a number with a fraction.
std::optional<int> IntFromJson(const Json& v) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(u);
    } else if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
    }
    return std::nullopt;
}

// An entry looks like {"t": "int", "v": 5}. The value must fit its declared type; there is no
// conversion between types, and anything else gives nullopt.
std::optional<Value> EntryFromJson(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    auto t = entry.find("t");
    auto v = entry.find("v");
    if (t == entry.end() || v == entry.end() || !t->is_string()) return std::nullopt;
    const auto& type = t->get_ref<const std::string&>();
    if (type == "int") {
        if (auto i = IntFromJson(*v)) return Value(*i);
    } else if (type == "float") {
        if (auto f = FloatFromJson(*v)) return Value(*f);
    } else if (type == "string") {
        if (v->is_string()) return Value(v->get<std::string>());
    }
    return std::nullopt;
}

std::string ToFileText(const State& s) {
    Json root = Json::object();
    for (const auto& [key, value] : s.values) {
        Json entry;
        if (auto* i = std::get_if<int>(&value)) {
            entry = {{"t", "int"}, {"v", *i}};
        } else if (auto* f = std::get_if<float>(&value)) {
            entry = {{"t", "float"}, {"v", FloatToJson(*f)}};
        } else {
            entry = {{"t", "string"}, {"v", std::get<std::string>(value)}};
        }
        root[key] = std::move(entry);
    }
    // Invalid UTF-8 in a string is written as the replacement character; by default dump would
    // throw, and the save with it.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// ---- loading ----

void LoadLocked(State& s, const fs::path& file) {
    // The file is bound and the state marked loaded before anything is read, so each early return
    // below leaves an empty, clean set of values tied to this file.
    s.values.clear();
    s.file = file;
    s.loaded = true;
    s.dirty = false;

    // A temporary file left behind means a write was cut short; the real file is still whole.
    std::error_code ec;
    fs::path tmp = TempPathFor(file);
    if (fs::exists(tmp, ec) && fs::remove(tmp, ec))
        Log::Info("PlayerPrefs.Load: removed '{0}' left by an unfinished save", tmp.string());

    if (!fs::exists(file, ec)) {
        Log::Info("PlayerPrefs.Load: no prefs file at '{0}'; starting empty", file.string());
        return;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        Log::Warn("PlayerPrefs.Load: cannot read '{0}'; starting empty", file.string());
        return;
    }
    // With exceptions off, a syntax error comes back as a discarded value. An empty file ends up
    // here too.
    Json root = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) {
        Log::Warn("PlayerPrefs.Load: '{0}' is not a valid prefs file; starting empty",
                  file.string());
        return;
    }
    // A bad entry costs only its own key. Loading does not mark the state dirty, so the file keeps
    // that entry until the next save.
    for (const auto& [key, entry] : root.items()) {
        if (auto value = EntryFromJson(entry))
            s.values.emplace(key, std::move(*value));
        else
            Log::Warn("PlayerPrefs.Load: '{0}': key '{1}' is not a typed value; ignored",
                      file.string(), key);
    }
}

// With no file bound, the path comes from DataPaths, so the persistent folder must be set before
// the first access to the prefs. Afterwards s.file names a real path.
void EnsureLoaded(State& s) {
    if (s.loaded) return;
    fs::path file = s.file.empty() ? DataPaths::PersistentDataPath() / "prefs.json" : s.file;
    LoadLocked(s, file);
}

// ---- saving ----

std::string ErrnoText(const char* what, const fs::path& path) {
    // Reads errno, so it must be called right after the failing call, before another one can
    // change it.
    return std::string(what) + " '" + path.string() + "': " + std::strerror(errno);
}

// write may accept only part of the data: if 60 of 100 bytes go through, the loop continues with
// the other 40. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Returns an empty string on success, else what went wrong. The old file is untouched until
// the rename, and the rename either happens whole or not at all.
std::string WriteAtomically(State& s, const fs::path& file, const std::string& text) {
    using Stage = PlayerPrefs::WriteStage;
    auto refused = [&](Stage stage) { return s.hook && !s.hook(stage); };

    fs::path dir = file.parent_path();
    std::error_code ec;
    if (!dir.empty()) fs::create_directories(dir, ec);  // a failure shows up at open

    if (refused(Stage::CreateTemp)) return "write stopped before creating the temporary file";
    fs::path tmp = TempPathFor(file);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return ErrnoText("cannot create", tmp);

    std::string error;
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete contents.
    if (!WriteAll(fd, text))
        error = ErrnoText("cannot write", tmp);
    else if (::fsync(fd) != 0)
        error = ErrnoText("cannot flush", tmp);
    // The descriptor is closed after a failure too, but the first error is the one reported.
    if (::close(fd) != 0 && error.empty()) error = ErrnoText("cannot close", tmp);
    if (error.empty() && refused(Stage::TempWritten))
        error = "write stopped before replacing the old file";
    if (error.empty() && ::rename(tmp.c_str(), file.c_str()) != 0)
        error = ErrnoText("cannot rename over", file);
    if (!error.empty()) {
        ::unlink(tmp.c_str());
        return error;
    }

    // Flush the folder so the rename itself survives a power cut.
    fs::path dirToSync = dir.empty() ? fs::path(".") : dir;
    int dfd = ::open(dirToSync.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place by now, so a failure here is only a warning and the save
    // counts as done.
    if (dfd < 0 || ::fsync(dfd) != 0)
        Log::Warn("PlayerPrefs.Save: {0}", ErrnoText("cannot flush folder", dirToSync));
    if (dfd >= 0) ::close(dfd);
    return {};
}

// `repeatQuietly`: the per-frame save logs a lasting failure once, not every frame.
bool SaveLocked(State& s, bool repeatQuietly) {
    // Without this, a save before the first access would write an empty map over the existing
    // file.
    EnsureLoaded(s);
    std::string error = WriteAtomically(s, s.file, ToFileText(s));
    if (error.empty()) {
        if (s.lastSaveFailed)
            Log::Info("PlayerPrefs.Save: '{0}' written again after earlier failures",
                      s.file.string());
        s.dirty = false;
        s.lastSaveFailed = false;
        return true;
    }
    // The first quiet failure is logged and later ones stay silent until a save succeeds. A direct
    // Save logs every failure.
    if (!(repeatQuietly && s.lastSaveFailed))
        Log::Error("PlayerPrefs.Save: {0}; values kept in memory, will try again", error);
    // Set even if nothing had changed, so that SaveIfDirty tries again.
    s.dirty = true;
    s.lastSaveFailed = true;
    return false;
}

// Moving to another file must not lose changes made against the current one.
void SavePendingLocked(State& s) {
    if (s.loaded && s.dirty) SaveLocked(s, false);
}

// Setting an equal value of the same type leaves the state clean, so repeating it every frame
// causes no writes. A value of another type is replaced. NaN never equals itself, so setting it
// marks the state dirty each time.
template <class T>
void SetValue(std::string_view key, T value) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        s.values.emplace(std::string(key), Value(std::move(value)));
    } else {
        if (auto* same = std::get_if<T>(&it->second); same && *same == value) return;
        it->second = Value(std::move(value));
    }
    s.dirty = true;
}

// A key stored with another type counts as missing: after SetInt("a", 1), GetFloat("a", 0.5f)
// returns 0.5. The default is returned without being stored.
template <class T, class D>
T GetValue(std::string_view key, D&& defaultValue) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it != s.values.end())
        if (auto* v = std::get_if<T>(&it->second)) return *v;
    return T(std::forward<D>(defaultValue));
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) { SetValue<int>(key, value); }
int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return GetValue<int>(key, defaultValue);
}
void PlayerPrefs::SetFloat(std::string_view key, float value) { SetValue<float>(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return GetValue<float>(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    SetValue<std::string>(key, std::string(value));
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return GetValue<std::string>(key, defaultValue);
}

// True whatever the stored type, so a getter of another type may still return its default.
bool PlayerPrefs::HasKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    return s.values.find(key) != s.values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty = true;
}

// Clears memory only; the file keeps its contents until the next save.
void PlayerPrefs::DeleteAll() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureLoaded(s);
    if (s.values.empty()) return;
    s.values.clear();
    s.dirty = true;
}

// Writes even when nothing has changed.
bool PlayerPrefs::Save() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return SaveLocked(s, false);
}

bool PlayerPrefs::SaveIfDirty() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Nothing loaded means nothing changed, so this returns true without touching the disk.
    if (!s.loaded || !s.dirty) return true;
    return SaveLocked(s, true);
}

// Reads at once, after saving pending changes; loading the file already in use therefore brings
// those changes back.
void PlayerPrefs::Load(const fs::path& file) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    SavePendingLocked(s);
    LoadLocked(s, file);
}

// Only binds the path; the file is read on the next access. An empty path goes back to the default
// file.
void PlayerPrefs::SetFile(const fs::path& file) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    SavePendingLocked(s);
    s.values.clear();
    s.loaded = false;
    s.dirty = false;
    s.file = file;
}

fs::path PlayerPrefs::File() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // The default path is settled only by loading, so asking for it may read the file.
    EnsureLoaded(s);
    return s.file;
}

// Drops unsaved changes and leaves the file alone. The next access starts again from the default
// path.
void PlayerPrefs::Reset() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.values.clear();
    s.loaded = false;
    s.file.clear();
    s.dirty = false;
    s.lastSaveFailed = false;
    s.hook = nullptr;
}

// The hook runs with the mutex held, so it must not call PlayerPrefs itself or it would deadlock.
void PlayerPrefs::SetWriteHookForTests(std::function<bool(WriteStage)> hook) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.hook = std::move(hook);
}

}  // namespace engine
