/*
 * Mixes the friction or bounce values of two touching surfaces and supplies one shared fallback
 * material.
 */
#include "engine/physics/physic_material.h"

#include <algorithm>

namespace engine {

float PhysicMaterial::Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
    // The enum values are ordered by priority.
    PhysicMaterialCombine mode = static_cast<int>(modeA) >= static_cast<int>(modeB) ? modeA : modeB;
    // With 0.6 as Average and 0.2 as Multiply, the mode is Multiply and the result 0.12, whichever
    // side comes first.
    switch (mode) {
        case PhysicMaterialCombine::Average: return (a + b) * 0.5f;
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
    }
    // Reached only when the winning mode holds a number outside the enum, say from a cast.
    return (a + b) * 0.5f;
}

const PhysicMaterial& PhysicMaterial::Default() {
    static const PhysicMaterial m;
    return m;
}

void PhysicMaterial::Reflect(ClassBuilder<PhysicMaterial>& c) {
    c.field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .field("staticFriction", &PhysicMaterial::staticFriction)
        .field("bounciness", &PhysicMaterial::bounciness)
        .field("frictionCombine", &PhysicMaterial::frictionCombine)
        .field("bounceCombine", &PhysicMaterial::bounceCombine);
}

}  // namespace engine
