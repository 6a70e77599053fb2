/*
 * Registers the sphere pairs, and the two ends of each pair, by field name on top of Component's
 * reflection.
 */
#include "engine/physics/cloth.h"

namespace engine {

void ClothSphereColliderPair::Reflect(ClassBuilder<ClothSphereColliderPair>& c) {
    c.field("first", &ClothSphereColliderPair::first).field("second", &ClothSphereColliderPair::second);
}

void Cloth::Reflect(ClassBuilder<Cloth>& c) {
    c.base<Component>().field("sphereColliders", &Cloth::sphereColliders);
}

}  // namespace engine
