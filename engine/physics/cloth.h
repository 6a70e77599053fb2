#pragma once
// Cloth: data only (the net's sphere-collider pairs and its enabled flag); not simulated.
#include "engine/core/component.h"
#include "engine/physics/collider.h"

#include <vector>

namespace engine {

struct ClothSphereColliderPair {
    Ref<SphereCollider> first;
    Ref<SphereCollider> second;  // null: a single sphere
    static void Reflect(ClassBuilder<ClothSphereColliderPair>& c);
};

class Cloth : public Component {
public:
    std::vector<ClothSphereColliderPair> sphereColliders;
    static void Reflect(ClassBuilder<Cloth>& c);
};

}  // namespace engine
