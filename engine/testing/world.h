#pragma once
// engine::testing::World: a headless runtime on a manual clock with a temporary data folder,
// a content folder (the repo's content/ or a fixture folder) and a log capture. Tests make one
// World at a time.
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/time/clock.h"
#include "engine/time/frame_loop.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

struct WorldOptions {
    std::filesystem::path content;  // empty: the repository's content folder
    double frameDelta = 1.0 / 60;   // seconds per frame of the manual clock
    bool keepDataFolder = false;    // leave the temporary data folder for inspection
};

class World {
public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Runtime& runtime() { return *runtime_; }
    LogCapture& log() { return log_; }
    ManualClock& clock() { return clock_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::filesystem::path& contentDir() const { return contentDir_; }

    // Loads a scene now (false when missing or unreadable).
    bool LoadScene(const std::string& name);
    void Frame();                 // one frame of the current delta
    void Frames(int n);
    void Seconds(double seconds);  // frames until this much clock time has passed
    // Frames until pred() is true or maxFrames ran; true when it became true.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 10000);
    void SetFrameDelta(double seconds) { clock_.SetDelta(seconds); }

    // Modules add their per-test set-up here (input, physics...): called by the constructor.
    using Installer = std::function<void(World&)>;
    static void AddInstaller(std::string name, Installer installer);

private:
    std::filesystem::path dataDir_;
    std::filesystem::path contentDir_;
    std::filesystem::path previousContent_;  // restored at the end, so a fixture folder does not leak
    bool keepData_;
    LogCapture log_;
    ManualClock clock_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<FrameLoop> loop_;
};

}  // namespace engine::testing
