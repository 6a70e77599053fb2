/*
 * Decides where the game's files live and confines file names to their folders. The two paths sit
 * in function-local statics that the DataPaths setters replace; the persistent one is resolved on
 * first read if still empty. Resolve takes the choice made by Pick, makes it absolute and creates
 * the folder. PathInside checks a name by its text alone, while ResolvesInside looks at the disk
 * and follows links.
 */
#include "engine/scene/data_paths.h"

#include "engine/log/log.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#ifndef SWISH_DEFAULT_CONTENT_DIR
#define SWISH_DEFAULT_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path& PersistentSlot() {
    static fs::path path;
    return path;
}

fs::path& ContentSlot() {
    static fs::path path = SWISH_DEFAULT_CONTENT_DIR;
    return path;
}

// An empty variable counts as unset, so callers need only one test.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

fs::path HomeDir() {
    if (auto home = Env("HOME")) return *home;
    // No $HOME (some service managers): fall back to the account's home.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return fs::temp_directory_path();
}

fs::path Pick(const std::optional<std::string>& cliDataDir) {
    if (cliDataDir && !cliDataDir->empty()) return *cliDataDir;
    if (auto dir = Env("SWISH_DATA_DIR")) return *dir;
    if (auto xdg = Env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute())
        return fs::path(*xdg) / "swish";
    return HomeDir() / ".local" / "share" / "swish";
}

}  // namespace

void DataPaths::SetPersistentDataPath(fs::path path) { PersistentSlot() = std::move(path); }

const fs::path& DataPaths::PersistentDataPath() {
    fs::path& slot = PersistentSlot();
    // The result is stored, so the environment is consulted and the folder created just once.
    if (slot.empty()) slot = Resolve(std::nullopt);
    return slot;
}

fs::path DataPaths::Resolve(std::optional<std::string> cliDataDir) {
    fs::path dir = Pick(cliDataDir);
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    if (!ec) dir = absolute.lexically_normal();
    // "/data/saves/" has no filename part and becomes "/data/saves"; the root "/" is its own
    // parent and stays as it is.
    if (!dir.has_filename() && dir.has_parent_path()) dir = dir.parent_path();  // drop a trailing '/'
    fs::create_directories(dir, ec);
    if (ec)
        Log::Error("DataPaths.Resolve: cannot create the data folder '{0}': {1}", dir.string(),
                   ec.message());
    return dir;
}

void DataPaths::SetContentPath(fs::path path) { ContentSlot() = std::move(path); }

const fs::path& DataPaths::ContentPath() { return ContentSlot(); }

fs::path PathInside(const fs::path& root, std::string_view name, std::string& error) {
    fs::path rel{std::string(name)};
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) {
        error = "is not a name inside the folder";
        return {};
    }
    // Refuses every '..' part, even in "a/../b", which would end up inside the folder.
    for (const auto& part : rel)
        if (part == "..") {
            error = "leaves the folder";
            return {};
        }
    return root / rel;
}

bool ResolvesInside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path real = fs::weakly_canonical(file, ec);
    if (ec) return false;
    fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec) return false;
    // Compares whole path parts, not characters: "/data/app2" is not inside "/data/app", though
    // the text begins the same. The root must be used up completely, so a parent of the root fails
    // too.
    auto mismatch = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
    return mismatch.first == realRoot.end();
}

}  // namespace engine
