/*
 * Implements a body that works with or without its Bullet counterpart, which exists from OnEnable
 * to OnDisable. Without it, velocities wait in pending fields; with it, they are read from and
 * written to Bullet directly. Forces and accelerations add up in sim_ for the world's next step,
 * while impulses and velocity changes act at once. Poses belong to the transform: the setters
 * write there, and the world's step carries them to Bullet and back.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

// The thresholds are copied once, so a later change of the global settings does not reach bodies
// that already exist.
Rigidbody::Rigidbody() {
    const PhysicsSettings& s = PhysicsSettings::Current();
    sleepThreshold = s.sleepThreshold;
    sleepAngularThreshold = s.sleepAngularThreshold;
}

// The world clears this pointer when it is destroyed first, so a body that outlives its world
// makes no call into it.
Rigidbody::~Rigidbody() {
    if (sim_.world) sim_.world->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    // Shape and motion state are null: the shape is built from the colliders, and the world's
    // WriteBack carries poses to the transform.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, nullptr);
    info.m_linearDamping = 0;  // drag is ours (see PhysicsWorld::PreStep)
    info.m_angularDamping = 0;
    sim_.rb = std::make_unique<btRigidBody>(info);
    // Pointer and index belong together: PhysicsWorld::BodyOf and LayerOf choose their cast by the
    // index. Both are set before the body joins the world.
    sim_.rb->setUserPointer(this);
    sim_.rb->setUserIndex(kPhysicsBodyObject);
    // No gyroscopic term: a spinning ball keeps the angular velocity it was given.
    sim_.rb->setFlags(0);
    sim_.appliedKinematic = isKinematic;
    // With mass 2 and useGravity true, these records start as -1 and false. Neither equals the
    // current setting, so a comparison with them finds both changed.
    sim_.appliedMass = -1;
    sim_.appliedGravity = !useGravity;
    sim_.hasMovePos = sim_.hasMoveRot = false;
    // AddForce and AddTorque also add to these sums while the body is disabled; clearing them here
    // means such forces are dropped, unlike a velocity set beforehand.
    sim_.force = sim_.accel = sim_.torque = sim_.angAccel = Vector3::zero();
    PhysicsWorld::For(gameObject()).AddBody(this);
    if (!isKinematic) {
        sim_.rb->setLinearVelocity(ToBt(sim_.pendingVel));
        sim_.rb->setAngularVelocity(ToBt(sim_.pendingAngVel));
    }
}

void Rigidbody::OnDisable() {
    // A body that leaves the world comes back at rest.
    sim_.pendingVel = sim_.pendingAngVel = Vector3::zero();
    // The order matters: the world holds raw pointers to this body, so it must let go before the
    // Bullet body is freed, and the compound shape goes after the body that may use it.
    if (sim_.world) sim_.world->RemoveBody(this);
    sim_.rb.reset();
    sim_.compound.reset();
}

Vector3 Rigidbody::velocity() const { return sim_.rb ? FromBt(sim_.rb->getLinearVelocity()) : sim_.pendingVel; }

// The kinematic test comes second, so a disabled kinematic body still stores the value. OnEnable
// uses it if isKinematic has been switched off by then.
void Rigidbody::SetVelocity(const Vector3& v) {
    if (!sim_.rb) { sim_.pendingVel = v; return; }
    if (isKinematic) return;
    sim_.rb->setLinearVelocity(ToBt(v));
    // Bullet does not move a sleeping body, so a new motion has to wake it. Setting zero leaves a
    // sleeper asleep.
    if (v.sqrMagnitude() > 0) sim_.rb->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return sim_.rb ? FromBt(sim_.rb->getAngularVelocity()) : sim_.pendingAngVel; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!sim_.rb) { sim_.pendingAngVel = w; return; }
    if (isKinematic) return;
    Vector3 c = w;
    // Shortens the vector but keeps its axis: with the default limit of 7, (6, 8, 0) has length 10
    // and becomes (4.2, 5.6, 0).
    if (c.magnitude() > maxAngularVelocity) c = c.normalized() * maxAngularVelocity;
    sim_.rb->setAngularVelocity(ToBt(c));
    if (c.sqrMagnitude() > 0) sim_.rb->activate(true);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(const Vector3& p) { transform()->SetPosition(p); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(const Quaternion& q) { transform()->SetRotation(q); }

// Rotates the local offset but applies no scale. At (1, 0, 0), turned 90 degrees about z, an
// offset of (0, 1, 0) becomes (-1, 0, 0), giving the origin.
Vector3 Rigidbody::worldCenterOfMass() const {
    return transform()->position() + transform()->rotation() * sim_.comLocal;
}

Vector3 Rigidbody::inertiaTensor() const {
    if (!sim_.rb) return Vector3::zero();
    btVector3 inv = sim_.rb->getInvInertiaDiagLocal();
    // Bullet stores inverses, where 0 means that the axis cannot be turned. That is reported as 0,
    // not infinity: (2.5, 0, 4) gives (0.4, 0, 0.25).
    auto f = [](btScalar x) { return x > 0 ? static_cast<float>(1.0 / x) : 0.0f; };
    return Vector3(f(inv.x()), f(inv.y()), f(inv.z()));
}

// Both arguments are velocity changes; callers have already divided by mass or inertia. An axis
// whose factor is 0 takes nothing: factor (1, 0, 1) turns a change of (2, 5, 0) into (2, 0, 0). On
// a disabled body the call is lost, not stored.
void Rigidbody::ApplyImpulse(const Vector3& linear, const Vector3& angular) {
    if (!sim_.rb || isKinematic) return;
    btVector3 v = sim_.rb->getLinearVelocity() + ToBt(linear) * sim_.rb->getLinearFactor();
    btVector3 w = sim_.rb->getAngularVelocity() + ToBt(angular) * sim_.rb->getAngularFactor();
    sim_.rb->setLinearVelocity(v);
    sim_.rb->setAngularVelocity(w);
    sim_.rb->activate(true);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (isKinematic) return;
    // An impulse of 10 on a mass of 2 changes the speed by 5. A mass of 0 gives no change instead
    // of a division by zero.
    float invMass = mass > 0 ? 1.0f / mass : 0.0f;
    switch (mode) {
        case ForceMode::Force: sim_.force += f; break;
        case ForceMode::Acceleration: sim_.accel += f; break;
        case ForceMode::Impulse: ApplyImpulse(f * invMass, Vector3::zero()); return;
        case ForceMode::VelocityChange: ApplyImpulse(f, Vector3::zero()); return;
    }
    // Reached by the stored modes; the immediate ones return earlier because ApplyImpulse wakes
    // the body itself.
    if (sim_.rb) sim_.rb->activate(true);
}

// The direction is converted at the time of the call, so turning the object afterwards does not
// turn a stored force.
void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(transform()->TransformDirection(f), mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: sim_.torque += t; break;
        case ForceMode::Acceleration: sim_.angAccel += t; break;
        case ForceMode::Impulse:
            // The world-space inverse inertia makes the result depend on the present orientation.
            // It is read before ApplyImpulse can test for a Bullet body, hence the test here.
            if (sim_.rb) ApplyImpulse(Vector3::zero(), FromBt(sim_.rb->getInvInertiaTensorWorld() * ToBt(t)));
            return;
        case ForceMode::VelocityChange: ApplyImpulse(Vector3::zero(), t); return;
    }
    if (sim_.rb) sim_.rb->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    // The lever arm starts at the centre of mass: a force of 3 along y, applied 2 along x from it,
    // gives a torque of 6 about z.
    Vector3 torque = Vector3::Cross(p - worldCenterOfMass(), f);
    AddForce(f, mode);
    // The mass-free modes act like the force (or impulse) that gives this body that motion.
    switch (mode) {
        case ForceMode::Force: AddTorque(torque, ForceMode::Force); break;
        case ForceMode::Impulse: AddTorque(torque, ForceMode::Impulse); break;
        // Only the mass is put back, since the torque must still be divided by the inertia. With
        // mass 4, an acceleration of 3 at an arm of 2 gives 6 * 4 = 24.
        case ForceMode::Acceleration: AddTorque(torque * mass, ForceMode::Force); break;
        case ForceMode::VelocityChange: AddTorque(torque * mass, ForceMode::Impulse); break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    // Targets replace one another, so the last call before a step wins, whereas forces add up. A
    // disabled kinematic body is placed at once.
    if (isKinematic && sim_.rb) {
        sim_.hasMovePos = true;
        sim_.movePos = p;
    } else {
        transform()->SetPosition(p);
    }
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (isKinematic && sim_.rb) {
        sim_.hasMoveRot = true;
        sim_.moveRot = q;
    } else {
        transform()->SetRotation(q);
    }
}

void Rigidbody::Sleep() {
    if (!sim_.rb || isKinematic) return;
    // Without zeroing, velocity() would report the old motion during sleep and the body would
    // resume it on waking.
    sim_.rb->setLinearVelocity(btVector3(0, 0, 0));
    sim_.rb->setAngularVelocity(btVector3(0, 0, 0));
    sim_.rb->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (sim_.rb && !isKinematic) sim_.rb->activate(true);
}

// A body that Bullet merely marks as ready to sleep still counts as awake.
bool Rigidbody::IsSleeping() const { return sim_.rb && !isKinematic && sim_.rb->getActivationState() == ISLAND_SLEEPING; }

// Settings are plain fields because the step reads them. State goes through properties, so writes
// pass the setters' checks, limit and waking; the two properties without a setter are read-only.
void Rigidbody::Reflect(ClassBuilder<Rigidbody>& c) {
    c.base<Component>()
        .field("mass", &Rigidbody::mass).range(FieldRange::Above(0), "kg")
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("maxAngularVelocity", &Rigidbody::maxAngularVelocity)
        .field("constraints", &Rigidbody::constraints)
        .field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
        .field("sleepThreshold", &Rigidbody::sleepThreshold)
        .field("sleepAngularThreshold", &Rigidbody::sleepAngularThreshold)
        .property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
        .property("position", &Rigidbody::position, &Rigidbody::SetPosition)
        .property("rotation", &Rigidbody::rotation, &Rigidbody::SetRotation)
        .property("worldCenterOfMass", &Rigidbody::worldCenterOfMass)
        .property("inertiaTensor", &Rigidbody::inertiaTensor)
        .method("AddForce", &Rigidbody::AddForce)
        .method("AddRelativeForce", &Rigidbody::AddRelativeForce)
        .method("AddTorque", &Rigidbody::AddTorque)
        .method("AddForceAtPosition", &Rigidbody::AddForceAtPosition)
        .method("MovePosition", &Rigidbody::MovePosition)
        .method("MoveRotation", &Rigidbody::MoveRotation)
        .method("Sleep", &Rigidbody::Sleep)
        .method("WakeUp", &Rigidbody::WakeUp)
        .method("IsSleeping", &Rigidbody::IsSleeping);
}

}  // namespace engine
