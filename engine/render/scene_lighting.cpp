#include "engine/render/scene_lighting.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/view/light.h"
#include "engine/view/render_settings.h"

#include <algorithm>

namespace engine::render {

Lighting CurrentLighting() {
    Lighting l;
    const RenderSettingsData& rs = RenderSettings::Current();
    l.ambient = rs.ambientLight * rs.ambientIntensity;
    if (rs.fog) {
        l.fogMode = static_cast<int>(rs.fogMode);
        l.fogColor = rs.fogColor;
        l.fogStart = rs.fogStartDistance;
        l.fogEnd = rs.fogEndDistance;
        l.fogDensity = rs.fogDensity;
    }
    // One directional light: the first enabled directional one, else the first enabled light of
    // any type shining along its forward (scene files cannot set Light.type: the component
    // entry's "type" key names the component); a soft light from above when there is none.
    const Light* chosen = nullptr;
    if (Runtime* rt = Runtime::Current()) {
        rt->ForEachObject(false, [&](GameObject* go) {
            for (auto* light : go->GetComponents<Light>()) {
                if (!light->isActiveAndEnabled()) continue;
                if (light->type == LightType::Directional) {
                    chosen = light;
                    return false;
                }
                if (!chosen) chosen = light;
            }
            return true;
        });
    }
    if (chosen) {
        l.direction = chosen->transform()->forward().normalized();
        l.color = chosen->color * chosen->intensity;
    } else {
        l.direction = Vector3{0.3f, -1.f, 0.5f}.normalized();
        l.color = Color(0.8f, 0.8f, 0.8f, 1);
    }
    return l;
}

Sky CurrentSky(const Color& fallback) {
    auto sky = RenderSettings::skybox();
    Color c = sky ? sky->color : fallback;
    Sky s{false, c, c, c, 1};
    if (sky && sky->shader.find("Gradient") != std::string::npos) {
        s.gradient = true;
        s.horizon = sky->GetColor("horizon", c);
        s.top = sky->GetColor("top", s.horizon);
        s.bottom = sky->GetColor("bottom", s.horizon);
        s.exponent = std::max(0.01f, sky->GetFloat("exponent", 1));
    }
    return s;
}

}  // namespace engine::render
