#pragma once
// Light: a light source's settings; the window build shades with them.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

#include <cstdint>

namespace engine {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType type = LightType::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;       // world units (point and spot)
    float spotAngle = 30;   // degrees (spot)
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    uint32_t cullingMask = 0xFFFFFFFFu;  // layers lit

    static void Reflect(ClassBuilder<Light>& c);
};

}  // namespace engine
