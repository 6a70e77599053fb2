#pragma once
// PhysicMaterial: surface response of a collider (friction and bounce), a `.physicmat` JSON
// asset or made in code. The combine mode decides how the values of two touching colliders mix.
#include "engine/core/meta.h"
#include "engine/core/value.h"

namespace engine {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

class PhysicMaterial : public Asset {
public:
    static constexpr const char* kKind = "physicmat";
    const char* kind() const override { return kKind; }

    float dynamicFriction = 0.6f;  // Coulomb coefficient while sliding (the one Bullet uses)
    float staticFriction = 0.6f;   // kept for content; Bullet has a single coefficient
    float bounciness = 0.0f;       // 0: no bounce, 1: the normal speed is kept
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Mixes two values. When the modes differ the one of higher priority wins
    // (Average < Minimum < Multiply < Maximum).
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
    // The material of colliders that have none.
    static const PhysicMaterial& Default();

    static void Reflect(ClassBuilder<PhysicMaterial>& c);
};

}  // namespace engine
