/*
 * Finds the settings record to use: the one a given scene holds, or that of the active scene.
 */
#include "engine/view/render_settings.h"

#include "engine/core/runtime.h"

namespace engine {

RenderSettingsData& RenderSettings::Of(Scene& scene) { return scene.Data<RenderSettingsData>(); }

RenderSettingsData& RenderSettings::Current() {
    Runtime* rt = Runtime::Current();
    if (rt && rt->activeScene()) return Of(*rt->activeScene());
    // Without a runtime or active scene, reads and writes share this one object for the whole
    // process, so a value set then stays for later calls without a scene.
    static RenderSettingsData outside;
    return outside;
}

void RenderSettingsData::Reflect(ClassBuilder<RenderSettingsData>& c) {
    c.field("fog", &RenderSettingsData::fog)
        .field("fogColor", &RenderSettingsData::fogColor)
        .field("fogMode", &RenderSettingsData::fogMode)
        .field("fogDensity", &RenderSettingsData::fogDensity)
        .field("fogStartDistance", &RenderSettingsData::fogStartDistance)
        .field("fogEndDistance", &RenderSettingsData::fogEndDistance)
        .field("skybox", &RenderSettingsData::skybox)
        .field("ambientLight", &RenderSettingsData::ambientLight)
        .field("ambientIntensity", &RenderSettingsData::ambientIntensity);
}

}  // namespace engine
