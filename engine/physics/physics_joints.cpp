// Hinge joints in the world.
//
// Needs: a joint is made once both its bodies are in this world, and remade when either leaves
// or is rebuilt (a new shape moves the centre of mass, which the constraint frames depend on).
// Algorithm: a btGeneric6DofSpring2Constraint with the linear axes and two angular axes locked
// and the hinge axis free (its x axis, along the joint's axis in the world at creation), the
// spring on that axis; spring settings are refreshed before every step.
// Data: HingeJoint::constraint_ and the bodies it was built between.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_internal.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

namespace engine {

void PhysicsWorld::AddJoint(HingeJoint* j) {
    j->world_ = this;
    joints_.push_back(j);
}

void PhysicsWorld::RemoveJoint(HingeJoint* j) {
    if (j->constraint_) world_->removeConstraint(j->constraint_.get());
    j->constraint_.reset();
    j->builtFor_ = j->builtWith_ = nullptr;
    EraseValue(joints_, j);
    j->world_ = nullptr;
}

void PhysicsWorld::DropJointsOf(Rigidbody* b) {
    for (HingeJoint* j : joints_) {
        if (!j->constraint_ || (j->builtFor_ != b && j->builtWith_ != b)) continue;
        world_->removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->builtFor_ = j->builtWith_ = nullptr;
    }
}

namespace {
bool ReadyIn(Rigidbody* b, PhysicsWorld* w) { return b->inWorld() && b->sim().world == w && b->body(); }
}  // namespace

void PhysicsWorld::EnsureJoints() {
    for (Rigidbody* b : bodies_) b->sim().hasJoint = false;
    for (HingeJoint* j : joints_) {
        Rigidbody* a = j->gameObject()->GetComponent<Rigidbody>();
        Rigidbody* other = j->connectedBody.get();
        bool aReady = a && ReadyIn(a, this);
        bool otherReady = !other || ReadyIn(other, this);
        if (j->constraint_ && (j->builtFor_ != a || j->builtWith_ != other || !aReady || !otherReady)) {
            world_->removeConstraint(j->constraint_.get());
            j->constraint_.reset();
        }
        if (!aReady || !otherReady) continue;
        if (!j->constraint_) {
            // Joint frame in the world: origin at the anchor, x along the axis.
            Transform* t = j->transform();
            Vector3 p = t->TransformPoint(j->anchor);
            Vector3 ax = t->TransformDirection(j->axis).normalized();
            if (ax == Vector3::zero()) ax = t->right();
            Quaternion q = Quaternion::FromToRotation(Vector3::right(), ax);
            btTransform frameWorld = MakeBt(p, q);
            btRigidBody& ra = *a->body();
            btRigidBody& rb = other ? *other->body() : btTypedConstraint::getFixedBody();
            btTransform fa = ra.getCenterOfMassTransform().inverse() * frameWorld;
            btTransform fb = other ? rb.getCenterOfMassTransform().inverse() * frameWorld : frameWorld;
            j->constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rb, fa, fb);
            auto* c = j->constraint_.get();
            c->setLinearLowerLimit(btVector3(0, 0, 0));
            c->setLinearUpperLimit(btVector3(0, 0, 0));
            c->setAngularLowerLimit(btVector3(1, 0, 0));  // lower > upper: free about x
            c->setAngularUpperLimit(btVector3(-1, 0, 0));
            world_->addConstraint(c, true);
            j->builtFor_ = a;
            j->builtWith_ = other;
        }
        auto* c = j->constraint_.get();
        c->enableSpring(3, j->useSpring);
        c->setStiffness(3, j->spring.spring);
        c->setDamping(3, j->spring.damper);
        c->setEquilibriumPoint(3, j->spring.targetPosition * Mathf::Deg2Rad);
        a->sim().hasJoint = true;
        if (other) other->sim().hasJoint = true;
        if (j->appliedUseSpring_ != j->useSpring) {
            j->appliedUseSpring_ = j->useSpring;
            a->body()->activate();
        }
    }
}

}  // namespace engine
