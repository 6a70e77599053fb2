#pragma once
// The light, fog and sky a frame draws with, read from the scene's Light and RenderSettings
// (defaults when a scene has none).
#include "engine/core/math/math.h"

namespace engine::render {

struct Lighting {
    Vector3 direction{0, -1, 0};  // where the light travels, world space, unit length
    Color color{1, 1, 1, 1};      // colour x intensity
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    int fogMode = 0;  // 0 off, 1 linear, 2 exponential, 3 exponential squared
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
};

struct Sky {
    bool gradient = false;  // a "Skybox/Gradient" material: colours by view elevation
    Color top, horizon, bottom;  // all three equal for a plain colour
    float exponent = 1;  // higher keeps the horizon colour further up
};

Lighting CurrentLighting();
// The skybox material's colour (or gradient); `fallback` when there is no skybox material.
Sky CurrentSky(const Color& fallback);

}  // namespace engine::render
