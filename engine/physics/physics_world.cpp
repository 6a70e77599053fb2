// The world of one scene and its fixed step.
//
// Needs: one Bullet world per scene; the components join and leave it as they are enabled and
// disabled; the step runs once per engine fixed step, after FixedUpdate.
// Algorithm (docs/physics.md, "One fixed step"): the step is a list of named phases, each in
// the file of its concept (see physics_world.h). Callbacks run last, after Bullet has finished
// and every pose is written back, so a callback may change the world freely: what it does is
// seen by the next step.
// Data: the registered colliders, bodies and joints; the touching pairs of the last step, from
// which Enter, Stay and Exit are told.
#include "engine/physics/physics_world.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_internal.h"
#include "engine/scene/layers.h"

namespace engine {

// ---- settings ----------------------------------------------------------------------------

PhysicsSettings::PhysicsSettings() {
    for (int a = 0; a < 32; ++a) {
        collides[a] = 0;
        for (int b = 0; b < 32; ++b)
            if (LayerMask::Collides(a, b)) collides[a] |= 1u << b;
    }
}

bool PhysicsSettings::Collide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (collides[a] >> b) & 1u;
}

PhysicsSettings& PhysicsSettings::Current() {
    if (Runtime* r = Runtime::Current()) return r->Service<PhysicsSettings>();
    static PhysicsSettings fallback;
    return fallback;
}

// ---- back-pointers -----------------------------------------------------------------------

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) {
    if (!obj) return nullptr;
    const btCollisionShape* shape = obj->getCollisionShape();
    if (shape && shape->isCompound() && obj->getUserIndex() == kPhysicsBodyObject) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        // Bullet reports the child index with every point and hit on a compound.
        if (childIndex >= 0 && childIndex < compound->getNumChildShapes())
            if (void* p = compound->getChildShape(childIndex)->getUserPointer()) return static_cast<Collider*>(p);
    }
    if (obj->getUserIndex() == kPhysicsColliderObject) return static_cast<Collider*>(obj->getUserPointer());
    if (shape) return static_cast<Collider*>(shape->getUserPointer());
    return nullptr;
}

Rigidbody* PhysicsWorld::BodyOf(const btCollisionObject* obj) {
    if (!obj) return nullptr;
    if (obj->getUserIndex() == kPhysicsBodyObject) return static_cast<Rigidbody*>(obj->getUserPointer());
    if (obj->getUserIndex() == kPhysicsColliderObject)
        return static_cast<Collider*>(obj->getUserPointer())->attachedRigidbody();
    return nullptr;
}

int PhysicsWorld::LayerOf(const btCollisionObject* obj) {
    if (!obj) return 0;
    if (obj->getUserIndex() == kPhysicsBodyObject)
        return static_cast<Rigidbody*>(obj->getUserPointer())->gameObject()->layer();
    if (obj->getUserIndex() == kPhysicsColliderObject)
        return static_cast<Collider*>(obj->getUserPointer())->gameObject()->layer();
    return 0;
}

btTransform ColliderPose(Collider* c) {
    Transform* t = c->transform();
    return MakeBt(t->TransformPoint(c->localCenter()), t->rotation());
}

// ---- world -------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()), prev_(std::make_unique<std::vector<PairState>>()),
      spare_(std::make_unique<std::vector<PairState>>()) {
    settings_ = &PhysicsSettings::Current();
    impl_->dispatcher = std::make_unique<LayerDispatcher>(&impl_->config, settings_);
    impl_->world = std::make_unique<StepWorld>(impl_->dispatcher.get(), &impl_->broadphase,
                                                             &impl_->solver, &impl_->config);
    world_ = impl_->world.get();
    world_->getPairCache()->setOverlapFilterCallback(&impl_->filter);
    world_->setGravity(ToBt(settings_->gravity));
    // Penetration is always undone by the split impulse, never by the contact's velocity: a
    // rebound keeps exactly the material's share of the approach speed however deep the ball
    // was met.
    world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    // Only awake objects move; statics moved by their transforms update their own bounds
    // (SyncOwnObject), so Bullet need not recompute every object's bounds at every step.
    world_->setForceUpdateAllAabbs(false);
    appliedGravity_ = settings_->gravity;
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive their scene's world (kept objects, teardown order) forget it.
    for (HingeJoint* j : joints_) {
        if (j->constraint_) world_->removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        RigidbodySim& s = b->sim();
        if (s.rb && s.inWorld) world_->removeRigidBody(s.rb.get());
        s.world = nullptr;
    }
    for (Collider* c : colliders_) {
        if (c->object_) world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        c->world_ = nullptr;
        c->body_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::For(GameObject* go) {
    Scene* s = go ? go->scene() : nullptr;
    if (!s) s = Runtime::Get().activeScene();
    return s->Data<PhysicsWorld>();
}

PhysicsWorld::LoadedWorlds PhysicsWorld::Loaded() {
    LoadedWorlds out;
    Runtime* r = Runtime::Current();
    if (!r) return out;
    for (Scene* s : {r->activeScene(), r->keptScene()})
        if (s)
            if (auto* w = s->FindData<PhysicsWorld>()) out.worlds[out.count++] = w;
    return out;
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
    bool wanted = m_predictiveManifolds.size() > 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !wanted; ++i)
        wanted = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0;
    if (wanted) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    // What the pass leaves behind when it finds nothing.
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1);
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        // A Rigidbody's Bullet body has no damping of any kind (Rigidbody::OnEnable); a body
        // made by hand keeps Bullet's.
        bool undamped = body->getUserIndex() == kPhysicsBodyObject && body->getLinearDamping() == 0 && body->getAngularDamping() == 0;
        if (!undamped) body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

// ---- step --------------------------------------------------------------------------------

void PhysicsWorld::ApplyWorldSettings() {
    if (!(settings_->gravity == appliedGravity_)) {
        appliedGravity_ = settings_->gravity;
        world_->setGravity(ToBt(appliedGravity_));
        for (Rigidbody* b : bodies_) {
            btRigidBody* rb = b->body();
            if (!rb || b->isKinematic) continue;
            rb->setGravity(b->useGravity ? ToBt(appliedGravity_) : btVector3(0, 0, 0));
            rb->activate();
        }
    }
    gDeactivationTime = settings_->sleepTime;
}

void PhysicsWorld::Step(float dt) {
    // 1. World settings (gravity, sleep time); joints made or refreshed.
    ApplyWorldSettings();
    EnsureJoints();
    // 2. Static and trigger objects follow their transforms (index: a rescale re-adds one); one
    //    that stays where it was and did not move in the last step has nothing to do.
    for (std::size_t i = 0; i < own_.size(); ++i) {
        Collider* c = own_[i];
        if (c->movedLastStep_ || c->gameObject()->transform()->worldVersion() != c->seenVersion_) SyncOwnObject(c);
    }
    // 3. Bodies take their settings, moves by code, forces and drag.
    for (Rigidbody* b : bodies_) PreStep(b, dt);
    // 4. Bullet advances dt, in sub-steps that end where a continuous body meets something;
    //    the solid contacts of every sub-step are collected.
    // The pairs' list reuses the storage of the step before last.
    std::vector<PairState> cur = std::move(*spare_);
    cur.clear();
    Advance(dt, cur);
    // 5. Dynamic bodies write their poses to their transforms.
    WriteBack();
    // 6. Triggers: overlaps at the new poses, then sweeps along the paths of fast bodies.
    TestTriggers(cur);
    SweepTriggers(cur);
    // 7. One entry per collider pair; Enter, Stay and Exit against the last step; callbacks.
    MergePairs(cur);
    Dispatch(cur);
}

}  // namespace engine
