#pragma once
// GameManager: the start-up manager. On the "GameManager" object it runs the start-up chain as
// routines on the main thread: extract the packed content when needed, make the Lua state and
// run "Logic/Load", wait for the server's version check, run "Logic/Load" again and bring the
// downloadable content up to date, load the bundles, run the main scripts and call
// Game.OnInitOK. Exactly one chain runs at a time: a restart stops the running one first.
#include "src/startup/manifest.h"
#include "src/startup/thread_manager.h"

#include "engine/core/component.h"
#include "engine/core/routine.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {
class HttpRequest;
}

namespace swish {

class LuaManager;
class ResourceManager;

class GameManager : public engine::Component {
public:
    static bool unpacked;     // the Lua state exists and "Logic/Load" ran once
    static bool initialized;  // Game.OnInitOK has been called (cleared by StartInit/StartUpdateResource)
    static bool IsUnpacked() { return unpacked; }
    static bool IsInitialized() { return initialized; }

    // The build setting "versionGate": "local" in content/settings/build.json lets the boot
    // past the version gate without a server (until the network client answers it).
    static bool LocalVersionGate();
    // Tests: replaces every other source of the version gate while set.
    static inline std::function<bool()> versionGateForTests;

    std::vector<std::string> zipAssets{"Protobuf"};
    float testWaitTime = 0.03f;          // scaled seconds after each progress step (none at 0.01 or less)
    float testDownloadWaitTime = 2.f;    // scaled seconds after each downloaded file
    int32_t loadSeq = 0;                 // update steps begun since the program started
    int32_t LoadSeq() const { return loadSeq; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartInit();
    void CheckExtractResource();
    void StartUpdateResource();
    void OnInitialize();
    // Unpacks "<data>/<name lower-cased>.zip" into "<data>/<name>/" (the engine's refusing
    // extraction). False (logged) when the archive is missing or refused.
    bool UnZipAsset(std::string name);
    bool UnZipFile(const std::filesystem::path& archive, const std::filesystem::path& target);

    void OnUpdateFailed(const std::string& file);
    void BeginDownload(const std::string& url, const std::string& file);
    bool IsDownOK(const std::string& file) const;
    bool IsDownFailed(const std::string& file) const;
    void OnThreadCompleted(const NotiData& data);
    // Full local paths of finished downloads (a restart empties it).
    std::vector<std::string> downloadFiles() const;

    // The states of the chain, for the host and for tests.
    enum class Stage { Start, Extracting, LuaLoaded, WaitingForVersion, Updating, Stopped, LoadingBundles, Initialized };
    Stage stage() const { return stage_; }

    static void Reflect(engine::ClassBuilder<GameManager>& c);

private:
    engine::Routine OnExtractResource();
    engine::Routine OnUpdateResource();
    engine::Routine UpdateContent(std::shared_ptr<bool> ok);
    engine::Routine UpdateFile(ManifestLine line, int32_t index, int32_t count, std::shared_ptr<bool> ok);
    // Puts a download that arrived beside its file in its place when its digest matches the
    // list's; otherwise deletes it and keeps the file. False (logged) when it was not taken.
    bool AcceptDownload(const ManifestLine& line, const std::filesystem::path& arriving,
                        const std::filesystem::path& local);
    engine::Routine OnResourceInited();
    engine::Routine PauseAfterStep(float seconds);
    void Post(const char* eventName);
    void PostBag(const char* eventName, const std::string& key, const std::string& text);
    void PostBag(const char* eventName, const std::string& key, int32_t value);
    void SendUpdateMessage(const std::string& text);
    void PopupInitLua();
    void Fail(const std::string& file);
    LuaManager* Lua() const;
    ResourceManager* Res() const;
    ThreadManager* Threads() const;

    Stage stage_ = Stage::Start;
    mutable std::mutex downloadsMutex_;  // the hand-back lists are filled from reports
    std::vector<std::string> downloadFiles_;
    std::vector<std::string> failedFiles_;
    std::shared_ptr<engine::HttpRequest> manifestRequest_;
};

}  // namespace swish
