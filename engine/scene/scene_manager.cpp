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
struct SceneRequests {
    std::optional<std::string> pending;
    std::shared_ptr<SceneLoadOperation> asyncOp;
    int asyncFrames = 0;
};

SceneRequests& Requests() { return Runtime::Get().Service<SceneRequests>(); }

std::optional<json> ReadScene(const std::string& name) {
    fs::path file = SceneManager::ScenePath(name);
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

void RunRequests() {
    SceneRequests& r = Requests();
    if (r.asyncOp) {
        // Frame 1 reads the file, frame 2 switches: progress 0.5, then done.
        if (r.asyncFrames++ == 0) {
            r.asyncOp->SetProgress(0.5f);
        } else {
            auto op = std::move(r.asyncOp);
            r.asyncOp.reset();
            op->failed = !SceneManager::LoadSceneNow(op->sceneName);
            op->Complete();
        }
    }
    if (r.pending) {
        std::string name = std::move(*r.pending);
        r.pending.reset();
        SceneManager::LoadSceneNow(name);
    }
}
}  // namespace

fs::path SceneManager::ScenePath(const std::string& name) {
    return DataPaths::ContentPath() / "scenes" / (name + ".scene");
}

bool SceneManager::SceneExists(const std::string& name) {
    std::error_code ec;
    return fs::is_regular_file(ScenePath(name), ec);
}

void SceneManager::LoadScene(std::string name) { Requests().pending = std::move(name); }

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->sceneName = std::move(name);
    SceneRequests& r = Requests();
    if (r.asyncOp) {
        r.asyncOp->failed = true;
        r.asyncOp->Complete();
    }
    r.asyncOp = op;
    r.asyncFrames = 0;
    return op;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto doc = ReadScene(name);
    if (!doc) return false;
    Runtime& rt = Runtime::Get();
    Scene* scene = rt.BeginSceneSwitch(name);
    int errors = SceneLoader::Load(*scene, *doc, "scene '" + name + "'");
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
