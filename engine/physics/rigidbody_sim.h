#pragma once
// What the physics world keeps for one Rigidbody (engine internal): the Bullet body and the
// shape made of its colliders, what was last handed to Bullet, the forces and moves waiting for
// the next step, and the bookkeeping of the step in progress. Only the world and Rigidbody's own
// methods touch it.
#include "engine/core/math/math.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// The body's centre-of-mass pose at one moment of a step.
struct SimPose {
    Vector3 position;
    Quaternion rotation;
};

struct RigidbodySim {
    // ---- in the world ----
    std::unique_ptr<btRigidBody> rb;          // made when the component is enabled
    PhysicsWorld* world = nullptr;
    bool inWorld = false;
    std::vector<Collider*> colliders;         // non-trigger colliders forming the shape
    std::unique_ptr<btCompoundShape> compound;  // several colliders, or one off the origin
    std::unique_ptr<btCollisionShape> emptyShape;  // no collider yet
    Vector3 comLocal;                         // centre of mass in the transform's frame (unscaled)
    float innerRadius = 0.1f;                 // metres: half the thinnest collider
    Vector3 pendingVel, pendingAngVel;        // velocities set while out of a world

    // ---- waiting for the next step (world axes) ----
    Vector3 force, accel, torque, angAccel;   // N, m/s^2, N m, rad/s^2; cleared after the step
    bool hasMovePos = false, hasMoveRot = false;
    Vector3 movePos;
    Quaternion moveRot;

    // ---- what Bullet was last set up with ----
    float appliedMass = -1;
    bool appliedKinematic = false;
    bool appliedGravity = true;
    int appliedConstraints = -1;
    float appliedSleepLin = -1, appliedSleepAng = -1;
    uint64_t seenVersion = 0;                 // transform version last written or read

    // ---- the step in progress ----
    Vector3 stepStartVel;                     // m/s at the start, for contacts' relative velocity
    std::vector<SimPose> path;                // at the step's start and after each sub-step
    // The last pose taken from Bullet and the bits of the transform it was made from: a body
    // that has not moved since is not converted again (also across steps).
    SimPose recorded;
    float recordedFrom[16] = {};
    bool hasRecord = false;
    bool activeAtStart = false;
    bool hasJoint = false;
    bool touched = false;                     // a solid contact or a joint in the current sub-step
    std::vector<const btCollisionObject*> touching;  // solids touched in the last sub-step
};

}  // namespace engine
