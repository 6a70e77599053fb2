#pragma once
// What the game benchmarks share: the app's own set-up (content, a data folder, settings, every
// module's types), the process's CPU clock and a guard that keeps the log off the terminal the
// results are read on.
#include "app/engine_setup.h"
#include "src/config/custom_config.h"

#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/layers.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace bench_game {

// Content from the repository, a data folder of that name in the temporary folder, the app's
// settings and every module's types, as the app starts.
inline void PrepareAsTheApp(const std::string& dataFolder, engine::LogLevel level) {
    const std::filesystem::path content = SWISH_CONTENT_DIR;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / dataFolder;
    std::filesystem::create_directories(data);
    engine::Log::SetLevel(level);
    engine::DataPaths::SetContentPath(content);
    engine::DataPaths::SetPersistentDataPath(data);
    engine::Resources::SetRoot(content / "resources");
    engine::ProjectSettings::Load(content / "settings");
    engine::PlayerPrefs::SetFile(data / "prefs.json");
    swish::CustomConfig::Load(content / "settings");
    swish_app::RegisterAllTypes();
}

// CPU seconds the process has used.
inline double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The log goes where the app sends it, but not to the terminal while this lives.
class QuietStderr {
public:
    QuietStderr() : saved_(dup(2)) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2), close(null);
    }
    ~QuietStderr() {
        if (saved_ >= 0) dup2(saved_, 2), close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_;
};

}  // namespace bench_game
