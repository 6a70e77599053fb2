#include "engine/physics/rigidbody.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

Rigidbody::Rigidbody() {
    const PhysicsSettings& s = PhysicsSettings::Current();
    sleepThreshold = s.sleepThreshold;
    sleepAngularThreshold = s.sleepAngularThreshold;
}

Rigidbody::~Rigidbody() {
    if (world_) world_->RemoveBody(this);
}

void Rigidbody::OnEnable() {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, nullptr);
    info.m_linearDamping = 0;  // drag is ours (see PhysicsWorld::PreStep)
    info.m_angularDamping = 0;
    rb_ = std::make_unique<btRigidBody>(info);
    rb_->setUserPointer(this);
    rb_->setUserIndex(kPhysicsBodyObject);
    // No gyroscopic term: a spinning ball keeps the angular velocity it was given.
    rb_->setFlags(0);
    appliedKinematic_ = isKinematic;
    appliedMass_ = -1;
    appliedGravity_ = !useGravity;
    hasMovePos_ = hasMoveRot_ = false;
    force_ = accel_ = torque_ = angAccel_ = Vector3::zero();
    PhysicsWorld::For(gameObject()).AddBody(this);
    if (!isKinematic) {
        rb_->setLinearVelocity(ToBt(pendingVel_));
        rb_->setAngularVelocity(ToBt(pendingAngVel_));
    }
}

void Rigidbody::OnDisable() {
    // A body that leaves the world comes back at rest.
    pendingVel_ = pendingAngVel_ = Vector3::zero();
    if (world_) world_->RemoveBody(this);
    rb_.reset();
    compound_.reset();
}

Vector3 Rigidbody::velocity() const { return rb_ ? FromBt(rb_->getLinearVelocity()) : pendingVel_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    if (!rb_) { pendingVel_ = v; return; }
    if (isKinematic) return;
    rb_->setLinearVelocity(ToBt(v));
    if (v.sqrMagnitude() > 0) rb_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const { return rb_ ? FromBt(rb_->getAngularVelocity()) : pendingAngVel_; }

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (!rb_) { pendingAngVel_ = w; return; }
    if (isKinematic) return;
    Vector3 c = w;
    if (c.magnitude() > maxAngularVelocity) c = c.normalized() * maxAngularVelocity;
    rb_->setAngularVelocity(ToBt(c));
    if (c.sqrMagnitude() > 0) rb_->activate(true);
}

Vector3 Rigidbody::position() const { return transform()->position(); }
void Rigidbody::SetPosition(const Vector3& p) { transform()->SetPosition(p); }
Quaternion Rigidbody::rotation() const { return transform()->rotation(); }
void Rigidbody::SetRotation(const Quaternion& q) { transform()->SetRotation(q); }

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform()->position() + transform()->rotation() * comLocal_;
}

Vector3 Rigidbody::inertiaTensor() const {
    if (!rb_) return Vector3::zero();
    btVector3 inv = rb_->getInvInertiaDiagLocal();
    auto f = [](btScalar x) { return x > 0 ? static_cast<float>(1.0 / x) : 0.0f; };
    return Vector3(f(inv.x()), f(inv.y()), f(inv.z()));
}

void Rigidbody::ApplyImpulse(const Vector3& linear, const Vector3& angular) {
    if (!rb_ || isKinematic) return;
    btVector3 v = rb_->getLinearVelocity() + ToBt(linear) * rb_->getLinearFactor();
    btVector3 w = rb_->getAngularVelocity() + ToBt(angular) * rb_->getAngularFactor();
    rb_->setLinearVelocity(v);
    rb_->setAngularVelocity(w);
    rb_->activate(true);
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    if (isKinematic) return;
    float invMass = mass > 0 ? 1.0f / mass : 0.0f;
    switch (mode) {
        case ForceMode::Force: force_ += f; break;
        case ForceMode::Acceleration: accel_ += f; break;
        case ForceMode::Impulse: ApplyImpulse(f * invMass, Vector3::zero()); return;
        case ForceMode::VelocityChange: ApplyImpulse(f, Vector3::zero()); return;
    }
    if (rb_) rb_->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) { AddForce(transform()->TransformDirection(f), mode); }

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force: torque_ += t; break;
        case ForceMode::Acceleration: angAccel_ += t; break;
        case ForceMode::Impulse:
            if (rb_) ApplyImpulse(Vector3::zero(), FromBt(rb_->getInvInertiaTensorWorld() * ToBt(t)));
            return;
        case ForceMode::VelocityChange: ApplyImpulse(Vector3::zero(), t); return;
    }
    if (rb_) rb_->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& p, ForceMode mode) {
    Vector3 torque = Vector3::Cross(p - worldCenterOfMass(), f);
    AddForce(f, mode);
    // The mass-free modes act like the force (or impulse) that gives this body that motion.
    switch (mode) {
        case ForceMode::Force: AddTorque(torque, ForceMode::Force); break;
        case ForceMode::Impulse: AddTorque(torque, ForceMode::Impulse); break;
        case ForceMode::Acceleration: AddTorque(torque * mass, ForceMode::Force); break;
        case ForceMode::VelocityChange: AddTorque(torque * mass, ForceMode::Impulse); break;
    }
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (isKinematic && rb_) {
        hasMovePos_ = true;
        movePos_ = p;
    } else {
        transform()->SetPosition(p);
    }
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (isKinematic && rb_) {
        hasMoveRot_ = true;
        moveRot_ = q;
    } else {
        transform()->SetRotation(q);
    }
}

void Rigidbody::Sleep() {
    if (!rb_ || isKinematic) return;
    rb_->setLinearVelocity(btVector3(0, 0, 0));
    rb_->setAngularVelocity(btVector3(0, 0, 0));
    rb_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (rb_ && !isKinematic) rb_->activate(true);
}

bool Rigidbody::IsSleeping() const { return rb_ && !isKinematic && rb_->getActivationState() == ISLAND_SLEEPING; }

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
