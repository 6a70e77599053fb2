#pragma once
// Builds objects from scene files and .prefab templates (format: docs/scene-format.md). The whole
// tree is built first, then every field is set (so references can point anywhere in it), then
// the tree is activated: Awake and OnEnable in pre-order before the call returns.
#include "engine/core/math/math.h"
#include "engine/core/scene.h"
#include "engine/core/value.h"
#include "engine/scene/resources.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class Transform;

class SceneLoader {
public:
    // Fills a fresh scene from a parsed scene file. The whole tree is built held (no lifecycle
    // calls) and every field set; then `beforeActivate` runs (a scene switch unloads the old
    // scene there) and the tree is activated. Field, reference and asset errors are logged
    // with the source and the place in the file and the rest still loads: returns their number.
    // A file error (a value of the wrong JSON type, a missing template, a setter or a
    // component that throws) throws one LoadError naming the file and the place, after the
    // objects built so far are removed; `beforeActivate` does not run then.
    static int Load(Scene& scene, const nlohmann::ordered_json& doc, const std::string& sourceName,
                    const std::function<void()>& beforeActivate = {});

    // A top-level key of scene files other than "name" and "objects" ("renderSettings"...).
    using SettingsHandler = std::function<void(Scene&, const Value&)>;
    static void RegisterSettingsHandler(std::string key, SettingsHandler handler);

    // Converts JSON to a Value, loading {"<asset kind>": path} assets. References need a load.
    static Value JsonToValue(const nlohmann::ordered_json& j);
};

// A new copy of a template under parent (or at the root of the active scene). A file error
// (see SceneLoader::Load) is logged and gives null, leaving nothing behind.
GameObject* Instantiate(const std::shared_ptr<Template>& t, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Template>& t, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Loads the template by resource path first; null (and an error log) when missing.
GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);

}  // namespace engine
