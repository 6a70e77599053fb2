// Bodies in the world: their Bullet settings, what happens to them before a step, and their
// poses after it.
//
// Needs: Rigidbody's settings are plain fields read at every step; drag is ours (Bullet's damping
// stays 0); free flight follows the closed-form parabola the shot solver uses.
// Algorithm: before a step each body takes its settings, follows a transform moved by code
// (a teleport for a dynamic body, a drive for a kinematic one), and gets the step's forces,
// torques, drag v <- v / (1 + drag dt) and the maxAngularVelocity clamp. After each sub-step of
// h seconds a body that had no solid contact and no joint is moved by -g h^2 / 2: Bullet's
// semi-implicit Euler moves it by v(t + h) h, which drifts from x0 + v0 t + g t^2 / 2 by g t h / 2.
// After the step dynamic poses are written to the transforms.
// Data: RigidbodySim (what was applied to Bullet, the step's forces and path).
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_internal.h"

#include <cstring>

namespace engine {

void PhysicsWorld::AddBody(Rigidbody* b) {
    RigidbodySim& s = b->sim();
    s.world = this;
    bodies_.push_back(b);
    s.inWorld = true;
    // Adopt the colliders below that now belong to this body (they may be static until now).
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(false)) {
        if (c->world_ != this || NearestBody(c) != b) continue;
        Detach(c);
        Place(c, false);
    }
    RebuildBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    RigidbodySim& s = b->sim();
    DropJointsOf(b);
    if (s.rb && s.rb->getBroadphaseHandle()) world_->removeRigidBody(s.rb.get());
    s.inWorld = false;
    EraseValue(bodies_, b);
    // Colliders left behind (still active) go to an outer body or become static.
    std::vector<Collider*> orphans;
    for (Collider* c : colliders_)
        if (c->body_ == b) orphans.push_back(c);
    s.colliders.clear();
    for (Collider* c : orphans) {
        if (c->object_) DestroyOwnObject(c);
        c->body_ = nullptr;
        if (c->isActiveAndEnabled()) Place(c, true);
    }
    s.world = nullptr;
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    RigidbodySim& s = b->sim();
    btRigidBody* rb = s.rb.get();
    if (!rb) return;
    DropJointsOf(b);
    if (rb->getBroadphaseHandle()) world_->removeRigidBody(rb);
    rb->setCollisionShape(BuildBodyShape(b));
    s.appliedMass = -1;  // mass, inertia and flags are set up again below
    s.appliedConstraints = -1;
    s.appliedSleepLin = -1;
    Transform* t = b->transform();
    btTransform pose = MakeBt(t->position() + t->rotation() * s.comLocal, t->rotation());
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    s.seenVersion = t->worldVersion();
    ApplySettings(b);
    world_->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b->isKinematic) rb->setGravity(b->useGravity ? ToBt(settings_->gravity) : btVector3(0, 0, 0));
}

// Brings the Bullet body in line with the component's plain fields.
void PhysicsWorld::ApplySettings(Rigidbody* b) {
    RigidbodySim& s = b->sim();
    btRigidBody* rb = s.rb.get();
    if (s.appliedKinematic != b->isKinematic && s.appliedMass >= 0) {
        s.appliedKinematic = b->isKinematic;
        RebuildBody(b);
        return;
    }
    if (s.appliedMass != b->mass || s.appliedKinematic != b->isKinematic) {
        s.appliedKinematic = b->isKinematic;
        s.appliedMass = b->mass;
        int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b->isKinematic) {
            rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT | kObjectFlags);
            rb->setMassProps(0, btVector3(0, 0, 0));
            rb->setActivationState(DISABLE_DEACTIVATION);
            rb->setLinearVelocity(btVector3(0, 0, 0));
            rb->setAngularVelocity(btVector3(0, 0, 0));
        } else {
            rb->setCollisionFlags(flags | kObjectFlags);
            btVector3 inertia(0, 0, 0);
            float m = std::max(b->mass, 1e-6f);
            if (s.colliders.empty()) {
                inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);
            } else {
                rb->getCollisionShape()->calculateLocalInertia(m, inertia);
            }
            rb->setMassProps(m, inertia);
            rb->updateInertiaTensor();
            if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
        }
        s.appliedGravity = !b->useGravity;  // force the gravity update below
    }
    if (s.appliedGravity != b->useGravity) {
        s.appliedGravity = b->useGravity;
        if (b->useGravity) rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!b->isKinematic) rb->setGravity(b->useGravity ? ToBt(settings_->gravity) : btVector3(0, 0, 0));
    }
    if (s.appliedConstraints != static_cast<int>(b->constraints)) {
        s.appliedConstraints = static_cast<int>(b->constraints);
        auto free = [&](RigidbodyConstraints f) { return HasFlag(b->constraints, f) ? 0.0f : 1.0f; };
        rb->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
        rb->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
    }
    if (s.appliedSleepLin != b->sleepThreshold || s.appliedSleepAng != b->sleepAngularThreshold) {
        s.appliedSleepLin = b->sleepThreshold;
        s.appliedSleepAng = b->sleepAngularThreshold;
        rb->setSleepingThresholds(b->sleepThreshold, b->sleepAngularThreshold);
    }
}

namespace {
static_assert(sizeof(btTransform) == sizeof(RigidbodySim::recordedFrom));

// The body's centre-of-mass pose. Turning the basis into a quaternion is the dear part, so the
// last answer is kept with the bits of the transform it came from and given again while they
// are the same.
const SimPose& PoseOf(RigidbodySim& s, const btRigidBody* rb) {
    const btTransform& t = rb->getWorldTransform();
    if (s.hasRecord && std::memcmp(&t, s.recordedFrom, sizeof s.recordedFrom) == 0) return s.recorded;
    std::memcpy(s.recordedFrom, &t, sizeof s.recordedFrom);
    s.recorded = {FromBt(t.getOrigin()), FromBt(t.getRotation())};
    s.hasRecord = true;
    return s.recorded;
}
}  // namespace

void PhysicsWorld::PreStep(Rigidbody* b, float dt) {
    RigidbodySim& s = b->sim();
    btRigidBody* rb = s.rb.get();
    if (!rb) return;
    bool settled = s.appliedMass == b->mass && s.appliedKinematic == b->isKinematic && s.appliedGravity == b->useGravity &&
                   s.appliedConstraints == static_cast<int>(b->constraints) && s.appliedSleepLin == b->sleepThreshold &&
                   s.appliedSleepAng == b->sleepAngularThreshold;
    if (!settled) ApplySettings(b);  // what ApplySettings compares, without the call for a body left as it was
    Transform* t = b->gameObject()->transform();
    s.path.clear();
    // A kinematic body is swept from where it was to where code puts it.
    if (b->isKinematic) s.path.push_back(PoseOf(s, rb));
    if (t->worldVersion() != s.seenVersion) {
        // Moved by code: the body follows its transform.
        Quaternion r = t->rotation();
        btTransform pose = MakeBt(t->position() + r * s.comLocal, r);
        rb->setWorldTransform(pose);
        if (!b->isKinematic) {
            rb->setInterpolationWorldTransform(pose);
            rb->activate(true);
        }
        s.seenVersion = t->worldVersion();
    }
    if (b->isKinematic && (s.hasMovePos || s.hasMoveRot)) {
        btTransform pose = rb->getWorldTransform();
        Quaternion r = s.hasMoveRot ? s.moveRot : FromBt(pose.getRotation());
        Vector3 p = s.hasMovePos ? s.movePos : FromBt(pose.getOrigin()) - FromBt(pose.getRotation()) * s.comLocal;
        rb->setWorldTransform(MakeBt(p + r * s.comLocal, r));
    }
    s.activeAtStart = !b->isKinematic && rb->isActive();
    if (s.activeAtStart) {
        btVector3 lf = rb->getLinearFactor(), af = rb->getAngularFactor();
        btVector3 v = rb->getLinearVelocity();
        btVector3 w = rb->getAngularVelocity();
        float invMass = b->mass > 0 ? 1.0f / b->mass : 0.0f;
        v += (ToBt(s.force) * invMass + ToBt(s.accel)) * dt * lf;
        w += (rb->getInvInertiaTensorWorld() * ToBt(s.torque) + ToBt(s.angAccel)) * dt * af;
        v /= (1.0f + b->drag * dt);
        w /= (1.0f + b->angularDrag * dt);
        float wl = static_cast<float>(w.length());
        if (wl > b->maxAngularVelocity && wl > 0) w *= b->maxAngularVelocity / wl;
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
    }
    s.force = s.accel = s.torque = s.angAccel = Vector3::zero();
    // A dynamic body moved by code was placed, not carried: its path starts at the new pose.
    if (!b->isKinematic) s.path.push_back(PoseOf(s, rb));
    s.stepStartVel = FromBt(rb->getLinearVelocity());
}

void PhysicsWorld::CorrectFreeFlight(float h) {
    btVector3 half = ToBt(settings_->gravity) * (0.5f * h * h);
    for (Rigidbody* b : bodies_) {
        RigidbodySim& s = b->sim();
        btRigidBody* rb = s.rb.get();
        if (!rb || b->isKinematic || !s.activeAtStart || !b->useGravity || s.touched) continue;
        if (rb->getActivationState() == ISLAND_SLEEPING) continue;
        btTransform pose = rb->getWorldTransform();
        pose.setOrigin(pose.getOrigin() - half * rb->getLinearFactor());
        rb->setWorldTransform(pose);
        rb->setInterpolationWorldTransform(pose);
    }
}

void PhysicsWorld::RecordPoses() {
    for (Rigidbody* b : bodies_)
        if (btRigidBody* rb = b->body()) b->sim().path.push_back(PoseOf(b->sim(), rb));
}

// Dynamic bodies (and kinematic ones driven by MovePosition) write their pose to their transforms.
void PhysicsWorld::WriteBack() {
    for (Rigidbody* b : bodies_) {
        RigidbodySim& s = b->sim();
        btRigidBody* rb = s.rb.get();
        if (!rb) continue;
        bool moved = b->isKinematic ? s.hasMovePos || s.hasMoveRot : s.activeAtStart;
        s.hasMovePos = s.hasMoveRot = false;
        if (!moved) continue;
        if (!b->isKinematic) {
            btVector3 w = rb->getAngularVelocity();
            float wl = static_cast<float>(w.length());
            if (wl > b->maxAngularVelocity && wl > 0) rb->setAngularVelocity(w * (b->maxAngularVelocity / wl));
        }
        SimPose pose = PoseOf(s, rb);
        const Quaternion& r = pose.rotation;
        Transform* t = b->gameObject()->transform();
        t->SetPosition(pose.position - r * s.comLocal);
        t->SetRotation(r);
        s.seenVersion = t->worldVersion();
    }
}

void PhysicsWorld::WakeAll() {
    for (Rigidbody* b : bodies_)
        if (b->body() && !b->isKinematic) b->body()->activate(true);
}

void PhysicsWorld::HandOver(Scene* scene) {
    auto leaving = [scene](Component* c) { return c->gameObject()->scene() != scene; };
    std::vector<HingeJoint*> joints;
    std::vector<Collider*> cols;
    std::vector<Rigidbody*> bodies;
    for (HingeJoint* j : joints_) if (leaving(j)) joints.push_back(j);
    for (Collider* c : colliders_) if (leaving(c)) cols.push_back(c);
    for (Rigidbody* b : bodies_) if (leaving(b)) bodies.push_back(b);
    for (HingeJoint* j : joints) RemoveJoint(j);
    for (Collider* c : cols) RemoveCollider(c);
    for (Rigidbody* b : bodies) RemoveBody(b);
    for (Rigidbody* b : bodies) For(b->gameObject()).AddBody(b);
    for (Collider* c : cols) For(c->gameObject()).AddCollider(c);
    for (HingeJoint* j : joints) For(j->gameObject()).AddJoint(j);
}

}  // namespace engine
