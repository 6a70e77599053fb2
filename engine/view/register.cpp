/*
 * Makes the view module known to the rest of the engine. RegisterViewTypes gives the registry the
 * enums, data types and components by name, and each class's Reflect supplies its members.
 * InstallViewModule calls it first, then adds file loaders by extension and the handler that reads
 * render settings from a scene file.
 */
#include "engine/view/register.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/view/camera.h"
#include "engine/view/light.h"
#include "engine/view/line_renderer.h"
#include "engine/view/particle_system.h"
#include "engine/view/render_settings.h"
#include "engine/view/screen.h"
#include "engine/view/skinned_mesh_renderer.h"

namespace engine {

void Light::Reflect(ClassBuilder<Light>& c) {
    c.base<Component>()
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("spotAngle", &Light::spotAngle)
        .field("shadows", &Light::shadows)
        .field("shadowStrength", &Light::shadowStrength)
        .field("cullingMask", &Light::cullingMask);
}

namespace {
// Has no data; it carries the Reflect that is registered under the name Screen. SetDpi isn't
// listed, so through this class dpi can be read but not set.
struct ScreenClass {
    static void Reflect(ClassBuilder<ScreenClass>& c) {
        c.staticMethod("width", &Screen::width)
            .staticMethod("height", &Screen::height)
            .staticMethod("SetResolution", &Screen::SetResolution)
            .staticMethod("dpi", &Screen::dpi);
    }
};

// Each of these goes through RenderSettings::Current(), so a call acts on the scene active at that
// moment. The fog distances and ambientIntensity have no entry here; they are reached as fields of
// RenderSettingsData.
struct RenderSettingsClass {
    static void Reflect(ClassBuilder<RenderSettingsClass>& c) {
        c.staticMethod("fog", &RenderSettings::fog)
            .staticMethod("SetFog", &RenderSettings::SetFog)
            .staticMethod("fogColor", &RenderSettings::fogColor)
            .staticMethod("SetFogColor", &RenderSettings::SetFogColor)
            .staticMethod("fogMode", &RenderSettings::fogMode)
            .staticMethod("SetFogMode", &RenderSettings::SetFogMode)
            .staticMethod("fogDensity", &RenderSettings::fogDensity)
            .staticMethod("SetFogDensity", &RenderSettings::SetFogDensity)
            .staticMethod("skybox", &RenderSettings::skybox)
            .staticMethod("SetSkybox", &RenderSettings::SetSkybox)
            .staticMethod("ambientLight", &RenderSettings::ambientLight)
            .staticMethod("SetAmbientLight", &RenderSettings::SetAmbientLight);
    }
};

// A can't be deduced from the arguments, so callers name it; it supplies the kind to register
// under.
template <class A, class F>
void AddLoader(const char* ext, F make) {
    // The factory is captured by value, so the loader doesn't depend on this call's parameter. Its
    // result is cast to the common Asset pointer, and a null result stays null; the string
    // argument is ignored.
    Resources::RegisterLoader(ext, A::kKind, [make](const std::filesystem::path& file, const std::string&) {
        return std::static_pointer_cast<Asset>(make(file));
    });
}
}  // namespace

void RegisterViewTypes() {
    RegisterEnum<PrimitiveType>("PrimitiveType", {{"None", PrimitiveType::None}, {"Box", PrimitiveType::Box},
                                                  {"Sphere", PrimitiveType::Sphere}, {"Cylinder", PrimitiveType::Cylinder},
                                                  {"Capsule", PrimitiveType::Capsule}, {"Plane", PrimitiveType::Plane},
                                                  {"Torus", PrimitiveType::Torus}});
    RegisterEnum<CameraClearFlags>("CameraClearFlags", {{"Skybox", CameraClearFlags::Skybox},
                                                        {"SolidColor", CameraClearFlags::SolidColor},
                                                        {"Depth", CameraClearFlags::Depth},
                                                        {"Nothing", CameraClearFlags::Nothing}});
    RegisterEnum<LightType>("LightType", {{"Spot", LightType::Spot}, {"Directional", LightType::Directional},
                                          {"Point", LightType::Point}, {"Area", LightType::Area}});
    RegisterEnum<LightShadows>("LightShadows", {{"None", LightShadows::None}, {"Hard", LightShadows::Hard},
                                                {"Soft", LightShadows::Soft}});
    // Linear is 1, not 0, so the names stand for 1, 2 and 3 and a zero value matches none of them.
    RegisterEnum<FogMode>("FogMode", {{"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
                                      {"ExponentialSquared", FogMode::ExponentialSquared}});
    // StopEmittingAndClear is the value 0, although ParticleSystem::Stop defaults to StopEmitting.
    RegisterEnum<ParticleSystemStopBehavior>("ParticleSystemStopBehavior",
                                             {{"StopEmittingAndClear", ParticleSystemStopBehavior::StopEmittingAndClear},
                                              {"StopEmitting", ParticleSystemStopBehavior::StopEmitting}});
    RegisterClass<Mesh>("Mesh");
    RegisterClass<Material>("Material");
    RegisterClass<Sprite>("Sprite");
    RegisterClass<GradientColorKey>("GradientColorKey");
    RegisterClass<GradientAlphaKey>("GradientAlphaKey");
    RegisterClass<Gradient>("Gradient");
    RegisterClass<Keyframe>("Keyframe");
    RegisterClass<AnimationCurve>("AnimationCurve");
    RegisterClass<ParticleBurst>("ParticleBurst");
    RegisterClass<RenderSettingsData>("RenderSettingsData");
    // The record above holds the values of one scene; this entry, under the plain name, holds the
    // static functions that act on the active scene's record.
    RegisterClass<RenderSettingsClass>("RenderSettings");
    RegisterClass<ScreenClass>("Screen");
    RegisterComponent<Camera>("Camera");
    RegisterComponent<Renderer>("Renderer");
    RegisterComponent<MeshRenderer>("MeshRenderer");
    RegisterComponent<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    RegisterComponent<SpriteRenderer>("SpriteRenderer");
    RegisterComponent<LineRenderer>("LineRenderer");
    RegisterComponent<TrailRenderer>("TrailRenderer");
    RegisterComponent<ParticleSystem>("ParticleSystem");
    RegisterComponent<ParticleSystemRenderer>("ParticleSystemRenderer");
    RegisterComponent<Light>("Light");
}

void InstallViewModule() {
    RegisterViewTypes();
    AddLoader<Mesh>(".mesh", &Mesh::FromFile);
    AddLoader<Material>(".mat", &Material::FromFile);
    AddLoader<Sprite>(".png", &Sprite::FromPng);
    AddLoader<Sprite>(".sprite", &Sprite::FromStub);
    // Writes into the record of the scene handed in, not Current(), because that scene need not be
    // the active one. A failed read is logged with the scene's name and isn't passed on to the
    // caller.
    SceneLoader::RegisterSettingsHandler("renderSettings", [](Scene& scene, const Value& v) {
        std::string error;
        if (!FromValue(v, RenderSettings::Of(scene), &error))
            Log::Error("RenderSettings: scene '{}': renderSettings: {}", scene.name(), error);
    });
}

}  // namespace engine
