/*
 * Builds and tears down a complete runtime for one test. The constructor points process-wide
 * settings (paths, resource root, preferences, screen size) at this world, then creates the
 * runtime and its frame loop. The frame methods advance that loop by a count, a time or a
 * condition. The destructor destroys the runtime before it puts the content paths back.
 */
#include "engine/testing/world.h"

#include "engine/core/register.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/layers.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/wall_clock.h"
#include "engine/view/screen.h"

#include <atomic>
#include <map>
#include <unistd.h>

namespace engine::testing {
namespace fs = std::filesystem;

namespace {
// The map is built on first use, so AddInstaller can be called from static initialisers in other
// source files whatever their order. Adding a name again replaces the earlier installer.
std::map<std::string, World::Installer>& Installers() {
    static std::map<std::string, World::Installer> m;
    return m;
}

fs::path MakeTempDir() {
    static std::atomic<int> counter{0};
    fs::path base = fs::temp_directory_path() / "swish-test";
    fs::create_directories(base);
    for (;;) {
        // The pid keeps parallel processes apart and the counter keeps worlds in one process
        // apart. A folder left by an earlier process with the same pid makes create_directory
        // return false, and the next number is tried.
        fs::path dir = base / ("world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(dir, ec)) return dir;
    }
}
}  // namespace

void World::AddInstaller(std::string name, Installer installer) { Installers()[std::move(name)] = std::move(installer); }

World::World(WorldOptions options)
    : keepData_(options.keepDataFolder), clock_(options.frameDelta) {
    dataDir_ = MakeTempDir();
    // Has to be read before SetContentPath below, or the destructor would restore this world's own
    // folder.
    previousContent_ = DataPaths::ContentPath();
    contentDir_ = options.content.empty() ? fs::path(DataPaths::ContentPath()) : options.content;
    DataPaths::SetPersistentDataPath(dataDir_);
    DataPaths::SetContentPath(contentDir_);
    Resources::SetRoot(contentDir_ / "resources");
    PlayerPrefs::Reset();
    PlayerPrefs::SetFile(dataDir_ / "prefs.json");
    ProjectSettings::Load(contentDir_ / "settings");
    Screen::SetResolution(1080, 1920);  // one process-wide size; every world starts at the default
    RegisterCoreTypes();
    runtime_ = std::make_unique<Runtime>();
    InstallSceneModule();
    loop_ = std::make_unique<FrameLoop>(*runtime_, clock_);
    // Runs last because an installer receives the world and may use its runtime and loop. The
    // order is that of the names, not of registration.
    for (auto& [name, install] : Installers()) install(*this);
}

World::~World() {
    // The loop holds a reference to the runtime, so it goes first.
    loop_.reset();
    runtime_.reset();
    PlayerPrefs::Reset();
    Resources::ClearCache();
    WallClock::SetSystem();
    DataPaths::SetContentPath(previousContent_);
    Resources::SetRoot(previousContent_ / "resources");
    if (!keepData_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

bool World::LoadScene(const std::string& name) { return SceneManager::LoadSceneNow(name); }

void World::Frame() { loop_->Step(); }

void World::Frames(int n) {
    for (int i = 0; i < n; ++i) loop_->Step();
}

void World::Seconds(double seconds) {
    FrameLimits limits;
    limits.seconds = seconds;
    loop_->Run(limits);
}

bool World::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred()) return true;
        loop_->Step();
    }
    // The condition is tested before each step and once more here, so one that holds at the start
    // runs no frame and one met by the last frame still counts.
    return pred();
}

}  // namespace engine::testing
