/*
 * Turns a scene name into a file under the "scenes" folder, parses it and replaces the running
 * scene with the result. LoadScene and LoadSceneAsync only store a request in state held by the
 * runtime; the FrameEnd hook added by InstallSceneModule takes it out and passes it to
 * LoadSceneNow, so code running in mid-frame keeps its scene until the frame is over. LoadSceneNow
 * can also be called directly and does the same work at once. Load failures are logged and end as
 * a false return or as a failed operation.
 */
#include "engine/scene/scene_manager.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"

#include <fstream>
#include <optional>

namespace engine {
namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {
// There is one slot for each kind of request, so a newer request replaces the older one instead of
// queueing. The operation is shared with the caller that waits on it.
struct SceneRequests {
    std::optional<std::string> pending;
    std::shared_ptr<SceneLoadOperation> asyncOp;
    int asyncFrames = 0;
};

SceneRequests& Requests() { return Runtime::Get().Service<SceneRequests>(); }

// The name is checked as a path first, then the file with links resolved, since a link inside the
// folder can still point out of it. Each failure is logged here, so callers only test for an empty
// result.
std::optional<json> ReadScene(const std::string& name) {
    std::string error;
    fs::path folder = DataPaths::ContentPath() / "scenes";
    fs::path file = PathInside(folder, name + ".scene", error);
    if (file.empty() || !ResolvesInside(folder, file)) {
        Log::Error("SceneManager.LoadScene: scene name '{}' {} '{}'", name,
                   file.empty() ? error : "is a link that leads out of the folder", folder.string());
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        Log::Error("SceneManager.LoadScene: scene '{}' not found ({})", name, file.string());
        return std::nullopt;
    }
    try {
        return json::parse(in);
    } catch (const json::exception& e) {
        Log::Error("SceneManager.LoadScene: scene '{}': {}", name, e.what());
        return std::nullopt;
    }
}

// An async switch that is due runs before the plain request, so when both fall in one frame the
// scene named by LoadScene is the one that remains.
void RunRequests() {
    SceneRequests& r = Requests();
    if (r.asyncOp) {
        // Frame 1 reads the file, frame 2 switches: progress 0.5, then done.
        if (r.asyncFrames++ == 0) {
            // The first call only moves the progress; reading, building and switching all happen
            // inside LoadSceneNow on the second.
            r.asyncOp->SetProgress(0.5f);
        } else {
            // The slot is emptied before loading, because objects waking in the new scene may call
            // LoadSceneAsync; that call must find a free slot and not fail this operation.
            auto op = std::move(r.asyncOp);
            r.asyncOp.reset();
            op->failed = !SceneManager::LoadSceneNow(op->sceneName);
            op->Complete();
        }
    }
    if (r.pending) {
        // Taken out before the load for the same reason: a LoadScene made while loading is kept
        // for the next frame end.
        std::string name = std::move(*r.pending);
        r.pending.reset();
        SceneManager::LoadSceneNow(name);
    }
}
}  // namespace

fs::path SceneManager::ScenePath(const std::string& name) {
    std::string error;
    return PathInside(DataPaths::ContentPath() / "scenes", name + ".scene", error);
}

bool SceneManager::SceneExists(const std::string& name) {
    fs::path file = ScenePath(name);
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec) && ResolvesInside(DataPaths::ContentPath() / "scenes", file);
}

void SceneManager::LoadScene(std::string name) { Requests().pending = std::move(name); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::move(name);
    SceneRequests& r = Requests();
    // The replaced operation is completed as failed, so whoever waits on it is released.
    if (r.asyncOp) {
        r.asyncOp->failed = true;
        r.asyncOp->Complete();
    }
    r.asyncOp = op;
    r.asyncFrames = 0;
    return op;
}

// The new tree is built in full beside the old scene; only then is the old scene unloaded, so a
// file that fails leaves the game running in the scene it had.
bool SceneManager::LoadSceneNow(const std::string& name) {
    auto doc = ReadScene(name);
    if (!doc) return false;
    Runtime& rt = Runtime::Get();
    Scene* scene = rt.CreateScene(name);
    int errors = 0;
    try {
        errors = SceneLoader::Load(*scene, *doc, "scene '" + name + "'", [&] { rt.SwitchToScene(scene); });
    } catch (const LoadError& e) {
        rt.DiscardScene(scene);
        if (rt.activeScene()) Log::Error("SceneManager.LoadScene: {}; the scene '{}' stays", e.what(), activeSceneName());
        else Log::Error("SceneManager.LoadScene: {}; no scene is loaded", e.what());
        return false;
    }
    Log::Info("SceneManager.LoadScene {} ({} objects, {} errors)", name, rt.objectCount(), errors);
    rt.sceneLoaded.Raise(*scene);
    return true;
}

Scene* SceneManager::activeScene() { return Runtime::Get().activeScene(); }

std::string SceneManager::activeSceneName() {
    Scene* s = activeScene();
    return s ? s->name() : std::string();
}

Event<Scene&>& SceneManager::sceneLoaded() { return Runtime::Get().sceneLoaded; }

void InstallSceneModule() {
    RegisterCoreAssetKinds();
    Runtime& rt = Runtime::Get();
    rt.AddPhaseHook(Phase::FrameEnd, "SceneManager", RunRequests);
    rt.AddPhaseHook(Phase::FrameEnd, "PlayerPrefs", [] { PlayerPrefs::SaveIfDirty(); });
}

}  // namespace engine
