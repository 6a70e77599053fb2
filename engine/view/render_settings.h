#pragma once
// RenderSettings: fog, skybox and ambient light of the active scene. Each scene has its own;
// a scene file sets them under the top-level key "renderSettings".
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/view/material.h"

#include <memory>

namespace engine {

class Scene;

enum class FogMode { Linear = 1, Exponential, ExponentialSquared };

// The stored values (also the record a scene file's "renderSettings" object is read into).
struct RenderSettingsData {
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0;   // linear fog, world units
    float fogEndDistance = 300;
    std::shared_ptr<Material> skybox;
    Color ambientLight{0.2f, 0.2f, 0.2f, 1};
    float ambientIntensity = 1;

    static void Reflect(ClassBuilder<RenderSettingsData>& c);
};

class RenderSettings {
public:
    // The active scene's settings (defaults outside a scene).
    static RenderSettingsData& Current();
    static RenderSettingsData& Of(Scene& scene);

    static bool fog() { return Current().fog; }
    static void SetFog(bool on) { Current().fog = on; }
    static Color fogColor() { return Current().fogColor; }
    static void SetFogColor(Color c) { Current().fogColor = c; }
    static FogMode fogMode() { return Current().fogMode; }
    static void SetFogMode(FogMode m) { Current().fogMode = m; }
    static float fogDensity() { return Current().fogDensity; }
    static void SetFogDensity(float d) { Current().fogDensity = d; }
    static std::shared_ptr<Material> skybox() { return Current().skybox; }
    static void SetSkybox(std::shared_ptr<Material> m) { Current().skybox = std::move(m); }
    static Color ambientLight() { return Current().ambientLight; }
    static void SetAmbientLight(Color c) { Current().ambientLight = c; }
};

}  // namespace engine
