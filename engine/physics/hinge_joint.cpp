/*
 * Registers a hinge with the physics world of its object on enable and takes it out on disable or
 * destruction. Both removals go through world_ and do nothing while it is null.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/core/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

void JointSpring::Reflect(ClassBuilder<JointSpring>& c) {
    c.field("spring", &JointSpring::spring)
        .field("damper", &JointSpring::damper)
        .field("targetPosition", &JointSpring::targetPosition);
}

HingeJoint::HingeJoint() = default;

HingeJoint::~HingeJoint() {
    if (world_) world_->RemoveJoint(this);
}

float HingeJoint::angle() const {
    if (!constraint_) return 0;
    // Refreshes Bullet's cached angles from the bodies' present poses; without it getAngle would
    // return the value of the last update. Index 0 is the turn about the constraint frame's X axis
    // in radians, so 1.5708 comes out as 90.
    constraint_->calculateTransforms();
    return static_cast<float>(constraint_->getAngle(0)) * Mathf::Rad2Deg;
}

// The constraint itself is made at the next step, once both bodies are in the world.
void HingeJoint::OnEnable() { PhysicsWorld::For(gameObject()).AddJoint(this); }

void HingeJoint::OnDisable() {
    if (world_) world_->RemoveJoint(this);
}

void HingeJoint::Reflect(ClassBuilder<HingeJoint>& c) {
    c.base<Component>()
        .field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("useSpring", &HingeJoint::useSpring)
        .field("spring", &HingeJoint::spring)
        .property("angle", &HingeJoint::angle);
}

}  // namespace engine
