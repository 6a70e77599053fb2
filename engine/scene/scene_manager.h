#pragma once
// Scene loading by name from content/scenes/NAME.scene. LoadScene takes place at the end of the
// frame; LoadSceneAsync reports progress over the next frames and completes when the new scene
// is live.
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class SceneLoadOperation : public AsyncOperation {
public:
    std::string sceneName;
    bool failed = false;
};

class SceneManager {
public:
    // Requested now, carried out at the end of this frame (the last request wins).
    static void LoadScene(std::string name);
    static std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);
    // Loads at once (start-up and tests). False when the file is missing, unreadable or fails
    // to load (see SceneLoader::Load); the current scene then stays and keeps running.
    static bool LoadSceneNow(const std::string& name);
    static bool SceneExists(const std::string& name);
    // content/scenes/NAME.scene; empty when the name would leave that folder ("../x", "/x").
    static std::filesystem::path ScenePath(const std::string& name);

    static Scene* activeScene();
    static std::string activeSceneName();
    // Raised once the new scene's objects have had Awake and OnEnable.
    static Event<Scene&>& sceneLoaded();
};

// Adds the scene module's frame hooks to the current runtime: deferred scene loads and the
// once-a-frame player-preference save. Registers the core asset kinds.
void InstallSceneModule();

}  // namespace engine
