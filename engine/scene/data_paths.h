#pragma once
// Where the game's files live: the persistent data folder (player prefs, downloaded and
// unpacked content) and the read-only content folder shipped with the game.
// Set once at start-up on the main thread; read from anywhere afterwards.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class DataPaths {
public:
    static void SetPersistentDataPath(std::filesystem::path path);
    // The folder set above; if none was set, the one Resolve picks without a command line.
    static const std::filesystem::path& PersistentDataPath();

    // Picks the persistent folder: cliDataDir (the --data-dir option), else $SWISH_DATA_DIR,
    // else $XDG_DATA_HOME/swish, else ~/.local/share/swish. Empty values count as unset and a
    // relative $XDG_DATA_HOME is ignored, as the XDG rules say. Creates the folder and returns
    // it as an absolute path; a folder that cannot be created is logged and still returned.
    // Does not change PersistentDataPath().
    static std::filesystem::path Resolve(std::optional<std::string> cliDataDir);

    // The content/ folder (scenes, resources, settings, packed). Defaults to the repository's
    // content folder known at build time; --content overrides it.
    static void SetContentPath(std::filesystem::path path);
    static const std::filesystem::path& ContentPath();
};

// Names that come from files and scripts (resource paths, scene names) are confined to their
// folder. PathInside joins a relative name ('/' between parts) under root; an absolute name or
// a '..' part gives an empty path and the reason in `error`. The file need not exist.
std::filesystem::path PathInside(const std::filesystem::path& root, std::string_view name, std::string& error);
// Whether an existing file, once links are followed, still lies under root (a link inside the
// folder must not lead out of it).
bool ResolvesInside(const std::filesystem::path& root, const std::filesystem::path& file);

}  // namespace engine
