#include "engine/physics/physics_world.h"

#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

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

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kPhysicsColliderObject && static_cast<Collider*>(o->getUserPointer())->isTrigger();
}

bool IsDynamicObject(const btCollisionObject* o) {
    return o->getUserIndex() == kPhysicsBodyObject && !o->isStaticOrKinematicObject();
}

// Which object pairs the broadphase keeps: something with a body on at least one side, never
// two parts of one body, and no pair of non-moving solids (nothing would come of it).
bool PairWanted(const btCollisionObject* a, const btCollisionObject* b) {
    if (a->getUserIndex() == 0 || b->getUserIndex() == 0) return true;  // foreign objects
    Rigidbody* ba = PhysicsWorld::BodyOf(a);
    Rigidbody* bb = PhysicsWorld::BodyOf(b);
    if (!ba && !bb) return false;
    if (ba == bb) return false;
    bool ta = IsTriggerObject(a), tb = IsTriggerObject(b);
    if (!ta && !tb && !IsDynamicObject(a) && !IsDynamicObject(b)) return false;
    return true;
}

struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        return PairWanted(static_cast<btCollisionObject*>(p0->m_clientObject),
                          static_cast<btCollisionObject*>(p1->m_clientObject));
    }
};

// The layer matrix is checked at every step (not only when the broadphase pair appears), so
// IgnoreLayerCollision takes effect at once in both directions; a pair switched off keeps a
// stale manifold, which needsResponse keeps out of the solver.
class LayerDispatcher : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* cfg, PhysicsSettings* s) : btCollisionDispatcher(cfg), settings_(s) {}
    bool LayersCollide(const btCollisionObject* a, const btCollisionObject* b) const {
        return settings_->Collide(PhysicsWorld::LayerOf(a), PhysicsWorld::LayerOf(b));
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        return LayersCollide(a, b) && btCollisionDispatcher::needsCollision(a, b);
    }
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override {
        return LayersCollide(a, b) && btCollisionDispatcher::needsResponse(a, b);
    }

private:
    PhysicsSettings* settings_;
};

// Friction and bounce of each contact point from the two colliders' materials. Bullet would
// multiply per-object values; the point's own colliders (compound children included) decide.
const Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (const btCollisionShape* s = w->getCollisionShape(); s && s->getUserPointer())
        return static_cast<const Collider*>(s->getUserPointer());
    return PhysicsWorld::ColliderOf(w->getCollisionObject(), w->m_index);
}

bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1,
                  int, int) {
    const Collider* a = ColliderOfWrapper(w0);
    const Collider* b = ColliderOfWrapper(w1);
    const PhysicMaterial& ma = a ? a->effectiveMaterial() : PhysicMaterial::Default();
    const PhysicMaterial& mb = b ? b->effectiveMaterial() : PhysicMaterial::Default();
    cp.m_combinedFriction = PhysicMaterial::Combine(ma.dynamicFriction, ma.frictionCombine, mb.dynamicFriction,
                                                    mb.frictionCombine);
    cp.m_combinedRestitution =
        PhysicMaterial::Combine(ma.bounciness, ma.bounceCombine, mb.bounciness, mb.bounceCombine);
    return true;
}

constexpr int kObjectFlags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

btTransform ColliderPose(Collider* c) {
    Transform* t = c->transform();
    return MakeBt(t->TransformPoint(c->localCenter()), t->rotation());
}

template <class T> void EraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

}  // namespace

void InstallContactCallback() { gContactAddedCallback = &ContactAdded; }

// ---- world -------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    std::unique_ptr<LayerDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OverlapFilter filter;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
};

struct PhysicsWorld::PairState {
    int32_t idA = 0, idB = 0;  // instance ids, idA < idB
    Ref<Collider> a, b;
    bool trigger = false;
    float fraction = 0;        // when in the step the pair began to touch (sweeps), else 0
    std::vector<ContactPoint> contacts;  // seen from a
    Vector3 impulseOnA;
    bool operator<(const PairState& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
    bool SameKey(const PairState& o) const { return idA == o.idA && idB == o.idB; }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {
    settings_ = &PhysicsSettings::Current();
    impl_->dispatcher = std::make_unique<LayerDispatcher>(&impl_->config, settings_);
    impl_->world = std::make_unique<btDiscreteDynamicsWorld>(impl_->dispatcher.get(), &impl_->broadphase,
                                                             &impl_->solver, &impl_->config);
    world_ = impl_->world.get();
    world_->getPairCache()->setOverlapFilterCallback(&impl_->filter);
    world_->setGravity(ToBt(settings_->gravity));
    appliedGravity_ = settings_->gravity;
    prev_ = new std::vector<PairState>();
}

PhysicsWorld::~PhysicsWorld() {
    // Components that outlive their scene's world (kept objects, teardown order) forget it.
    for (HingeJoint* j : joints_) {
        if (j->constraint_) world_->removeConstraint(j->constraint_.get());
        j->constraint_.reset();
        j->world_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->rb_ && b->inWorld_) world_->removeRigidBody(b->rb_.get());
        b->world_ = nullptr;
    }
    for (Collider* c : colliders_) {
        if (c->object_) world_->removeCollisionObject(c->object_.get());
        c->object_.reset();
        c->world_ = nullptr;
        c->body_ = nullptr;
    }
    delete prev_;
}

PhysicsWorld& PhysicsWorld::For(GameObject* go) {
    Scene* s = go ? go->scene() : nullptr;
    if (!s) s = Runtime::Get().activeScene();
    return s->Data<PhysicsWorld>();
}

std::vector<PhysicsWorld*> PhysicsWorld::Loaded() {
    std::vector<PhysicsWorld*> out;
    Runtime* r = Runtime::Current();
    if (!r) return out;
    for (Scene* s : {r->activeScene(), r->keptScene()})
        if (s)
            if (auto* w = s->FindData<PhysicsWorld>()) out.push_back(w);
    return out;
}

// ---- registration ------------------------------------------------------------------------

static Rigidbody* NearestBody(Collider* c) {
    for (Transform* t = c->transform(); t; t = t->parent())
        for (Rigidbody* rb : t->gameObject()->GetComponents<Rigidbody>())
            if (rb->inWorld()) return rb;
    return nullptr;
}

void PhysicsWorld::AddCollider(Collider* c) {
    c->world_ = this;
    colliders_.push_back(c);
    if (c->isTrigger()) ++triggerCount_;
    Place(c, true);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
    Detach(c);
    if (c->isTrigger()) --triggerCount_;
    EraseValue(colliders_, c);
    c->world_ = nullptr;
}

void PhysicsWorld::ColliderChanged(Collider* c) {
    // Shape, trigger flag or material home changed: take it out and put it back.
    Detach(c);
    c->shape_.reset();
    triggerCount_ = 0;
    for (Collider* x : colliders_) triggerCount_ += x->isTrigger() ? 1 : 0;
    Place(c, true);
}

void PhysicsWorld::Detach(Collider* c) {
    if (c->object_) DestroyOwnObject(c);
    if (Rigidbody* b = c->body_) {
        auto& v = b->colliders_;
        if (std::find(v.begin(), v.end(), c) != v.end()) {
            EraseValue(v, c);
            if (b->world_ == this) RebuildBody(b);
        }
    }
    c->body_ = nullptr;
}

void PhysicsWorld::Place(Collider* c, bool rebuild) {
    Rigidbody* body = NearestBody(c);
    c->body_ = body;
    if (body && !c->isTrigger()) {
        body->colliders_.push_back(c);
        if (rebuild) RebuildBody(body);
    } else {
        CreateOwnObject(c);
    }
}

void PhysicsWorld::CreateOwnObject(Collider* c) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(c->shape());
    obj->setUserPointer(c);
    obj->setUserIndex(kPhysicsColliderObject);
    int flags = kObjectFlags | btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    const PhysicMaterial& m = c->effectiveMaterial();
    obj->setFriction(m.dynamicFriction);
    obj->setRestitution(m.bounciness);
    obj->setWorldTransform(ColliderPose(c));
    obj->setInterpolationWorldTransform(obj->getWorldTransform());
    world_->addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    obj->setActivationState(ISLAND_SLEEPING);
    c->seenVersion_ = c->transform()->worldVersion();
    c->movedLastStep_ = false;
    c->object_ = std::move(obj);
    own_.push_back(c);
}

void PhysicsWorld::DestroyOwnObject(Collider* c) {
    world_->removeCollisionObject(c->object_.get());
    c->object_.reset();
    EraseValue(own_, c);
}

void PhysicsWorld::AddBody(Rigidbody* b) {
    b->world_ = this;
    bodies_.push_back(b);
    b->inWorld_ = true;
    // Adopt the colliders below that now belong to this body (they may be static until now).
    for (Collider* c : b->gameObject()->GetComponentsInChildren<Collider>(false)) {
        if (c->world_ != this || NearestBody(c) != b) continue;
        Detach(c);
        Place(c, false);
    }
    RebuildBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody* b) {
    DropJointsOf(b);
    if (b->rb_ && b->rb_->getBroadphaseHandle()) world_->removeRigidBody(b->rb_.get());
    b->inWorld_ = false;
    EraseValue(bodies_, b);
    // Colliders left behind (still active) go to an outer body or become static.
    std::vector<Collider*> orphans;
    for (Collider* c : colliders_)
        if (c->body_ == b) orphans.push_back(c);
    b->colliders_.clear();
    for (Collider* c : orphans) {
        if (c->object_) DestroyOwnObject(c);
        c->body_ = nullptr;
        if (c->isActiveAndEnabled()) Place(c, true);
    }
    b->world_ = nullptr;
}

btTransform PhysicsWorld::BodyPose(Rigidbody* b) const {
    Transform* t = b->transform();
    Quaternion r = t->rotation();
    return MakeBt(t->position() + r * b->comLocal_, r);
}

void PhysicsWorld::RebuildBody(Rigidbody* b) {
    btRigidBody* rb = b->rb_.get();
    if (!rb) return;
    DropJointsOf(b);
    bool present = rb->getBroadphaseHandle() != nullptr;
    if (present) world_->removeRigidBody(rb);

    Transform* t = b->transform();
    Vector3 pos = t->position();
    Quaternion rot = t->rotation();
    Quaternion inv = Quaternion::Inverse(rot);
    btCollisionShape* shape = nullptr;
    b->compound_.reset();
    b->comLocal_ = Vector3::zero();
    b->innerRadius_ = 0.1f;
    auto& cols = b->colliders_;
    if (cols.size() == 1 && cols[0]->transform() == t && cols[0]->localCenter() == Vector3::zero()) {
        shape = cols[0]->shape();
        b->innerRadius_ = cols[0]->innerRadius();
    } else if (!cols.empty()) {
        // Centre of mass: the colliders' centres weighted by their box volumes.
        std::vector<Vector3> centres;
        Vector3 sum;
        float weights = 0;
        for (Collider* c : cols) {
            Vector3 centre = c->transform()->TransformPoint(c->localCenter());
            btVector3 lo, hi;
            c->shape()->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 d = hi - lo;
            float w = std::max(1e-9f, static_cast<float>(d.x() * d.y() * d.z()));
            sum += centre * w;
            weights += w;
            centres.push_back(centre);
        }
        Vector3 com = sum / weights;
        b->comLocal_ = inv * (com - pos);
        b->compound_ = std::make_unique<btCompoundShape>();
        float inner = 1e9f;
        for (std::size_t i = 0; i < cols.size(); ++i) {
            Collider* c = cols[i];
            Vector3 lp = inv * (centres[i] - com);
            Quaternion lr = inv * c->transform()->rotation();
            b->compound_->addChildShape(MakeBt(lp, lr), c->shape());
            inner = std::min(inner, c->innerRadius());
        }
        b->innerRadius_ = inner;
        shape = b->compound_.get();
    } else {
        if (!b->emptyShape_) b->emptyShape_ = std::make_unique<btCompoundShape>();
        shape = b->emptyShape_.get();
    }
    rb->setCollisionShape(shape);
    b->appliedMass_ = -1;  // mass, inertia and flags are set up again below
    b->appliedConstraints_ = -1;
    b->appliedCcd_ = -1;
    b->appliedSleepLin_ = -1;
    btTransform pose = MakeBt(pos + rot * b->comLocal_, rot);
    rb->setWorldTransform(pose);
    rb->setInterpolationWorldTransform(pose);
    b->seenVersion_ = t->worldVersion();
    ApplySettings(b);
    world_->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b->isKinematic) rb->setGravity(b->useGravity ? ToBt(settings_->gravity) : btVector3(0, 0, 0));
    b->shapeDirty_ = false;
}

// Brings the Bullet body in line with the component's plain fields.
void PhysicsWorld::ApplySettings(Rigidbody* b) {
    btRigidBody* rb = b->rb_.get();
    if (b->appliedKinematic_ != b->isKinematic && b->appliedMass_ >= 0) {
        b->appliedKinematic_ = b->isKinematic;
        RebuildBody(b);
        return;
    }
    if (b->appliedMass_ != b->mass || b->appliedKinematic_ != b->isKinematic) {
        b->appliedKinematic_ = b->isKinematic;
        b->appliedMass_ = b->mass;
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
            if (b->colliders_.empty()) {
                inertia.setValue(0.1f * m, 0.1f * m, 0.1f * m);
            } else {
                rb->getCollisionShape()->calculateLocalInertia(m, inertia);
            }
            rb->setMassProps(m, inertia);
            rb->updateInertiaTensor();
            if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
        }
        b->appliedGravity_ = !b->useGravity;  // force the gravity update below
    }
    if (b->appliedGravity_ != b->useGravity) {
        b->appliedGravity_ = b->useGravity;
        if (b->useGravity) rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        else rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        if (!b->isKinematic) rb->setGravity(b->useGravity ? ToBt(settings_->gravity) : btVector3(0, 0, 0));
    }
    if (b->appliedConstraints_ != static_cast<int>(b->constraints)) {
        b->appliedConstraints_ = static_cast<int>(b->constraints);
        auto free = [&](RigidbodyConstraints f) { return HasFlag(b->constraints, f) ? 0.0f : 1.0f; };
        rb->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
        rb->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
    }
    if (b->appliedCcd_ != static_cast<int>(b->collisionDetectionMode)) {
        b->appliedCcd_ = static_cast<int>(b->collisionDetectionMode);
        if (b->collisionDetectionMode == CollisionDetectionMode::Discrete) {
            rb->setCcdMotionThreshold(0);
        } else {
            rb->setCcdMotionThreshold(b->innerRadius_);
            rb->setCcdSweptSphereRadius(b->innerRadius_ * 0.9f);
        }
    }
    if (b->appliedSleepLin_ != b->sleepThreshold || b->appliedSleepAng_ != b->sleepAngularThreshold) {
        b->appliedSleepLin_ = b->sleepThreshold;
        b->appliedSleepAng_ = b->sleepAngularThreshold;
        rb->setSleepingThresholds(b->sleepThreshold, b->sleepAngularThreshold);
    }
}

// ---- joints ------------------------------------------------------------------------------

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

void PhysicsWorld::EnsureJoints() {
    for (Rigidbody* b : bodies_) b->hasJoint_ = false;
    for (HingeJoint* j : joints_) {
        Rigidbody* a = j->gameObject()->GetComponent<Rigidbody>();
        Rigidbody* other = j->connectedBody.get();
        bool aReady = a && a->inWorld_ && a->world_ == this && a->rb_;
        bool otherReady = !other || (other->inWorld_ && other->world_ == this && other->rb_);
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
            btRigidBody& ra = *a->rb_;
            btRigidBody& rb = other ? *other->rb_ : btTypedConstraint::getFixedBody();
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
        a->hasJoint_ = true;
        if (other) other->hasJoint_ = true;
        if (j->appliedUseSpring_ != j->useSpring) {
            j->appliedUseSpring_ = j->useSpring;
            a->rb_->activate();
        }
    }
}

void PhysicsWorld::WakeAll() {
    for (Rigidbody* b : bodies_)
        if (b->rb_ && !b->isKinematic) b->rb_->activate(true);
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

// ---- step --------------------------------------------------------------------------------

void PhysicsWorld::SyncOwnObject(Collider* c) {
    Transform* t = c->transform();
    uint64_t v = t->worldVersion();
    btCollisionObject* o = c->object_.get();
    bool moved = v != c->seenVersion_;
    if (moved) {
        if (!(t->lossyScale() == c->shapeScale_)) {
            // A new scale needs a new shape; re-adding also drops the old pair algorithms.
            ColliderChanged(c);
            c->seenVersion_ = v;
            return;
        }
        o->setWorldTransform(ColliderPose(c));
        o->setInterpolationWorldTransform(o->getWorldTransform());
        world_->updateSingleAabb(o);
        c->seenVersion_ = v;
        // Bodies it was touching may have to fall now.
        for (const PairState& p : *prev_) {
            if (p.idA != c->GetInstanceID() && p.idB != c->GetInstanceID()) continue;
            Collider* other = p.idA == c->GetInstanceID() ? p.b.get() : p.a.get();
            if (Rigidbody* rb = other ? other->attachedRigidbody() : nullptr) rb->WakeUp();
        }
        if (!c->movedLastStep_) {
            // Moving this step: kinematic and awake, so it wakes and meets sleeping bodies.
            o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                 btCollisionObject::CF_KINEMATIC_OBJECT);
            o->forceActivationState(ACTIVE_TAG);
        }
    } else if (c->movedLastStep_) {
        o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                             btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    c->movedLastStep_ = moved;
}

void PhysicsWorld::PreStep(Rigidbody* b, float dt) {
    btRigidBody* rb = b->rb_.get();
    if (!rb) return;
    ApplySettings(b);
    Transform* t = b->transform();
    {
        // A kinematic body is swept from where it was to where code puts it.
        const btTransform& pose = rb->getWorldTransform();
        b->stepStartPos_ = FromBt(pose.getOrigin());
        b->stepStartRot_ = FromBt(pose.getRotation());
    }
    if (t->worldVersion() != b->seenVersion_) {
        // Moved by code: the body follows its transform.
        btTransform pose = BodyPose(b);
        rb->setWorldTransform(pose);
        if (!b->isKinematic) {
            rb->setInterpolationWorldTransform(pose);
            rb->activate(true);
        }
        b->seenVersion_ = t->worldVersion();
    }
    if (b->isKinematic && (b->hasMovePos_ || b->hasMoveRot_)) {
        btTransform pose = rb->getWorldTransform();
        Quaternion r = b->hasMoveRot_ ? b->moveRot_ : FromBt(pose.getRotation());
        Vector3 p = b->hasMovePos_ ? b->movePos_ : FromBt(pose.getOrigin()) - FromBt(pose.getRotation()) * b->comLocal_;
        rb->setWorldTransform(MakeBt(p + r * b->comLocal_, r));
    }
    b->activeAtStart_ = !b->isKinematic && rb->isActive();
    if (b->activeAtStart_) {
        btVector3 lf = rb->getLinearFactor(), af = rb->getAngularFactor();
        btVector3 v = rb->getLinearVelocity();
        btVector3 w = rb->getAngularVelocity();
        float invMass = b->mass > 0 ? 1.0f / b->mass : 0.0f;
        v += (ToBt(b->force_) * invMass + ToBt(b->accel_)) * dt * lf;
        w += (rb->getInvInertiaTensorWorld() * ToBt(b->torque_) + ToBt(b->angAccel_)) * dt * af;
        v /= (1.0f + b->drag * dt);
        w /= (1.0f + b->angularDrag * dt);
        float wl = static_cast<float>(w.length());
        if (wl > b->maxAngularVelocity && wl > 0) w *= b->maxAngularVelocity / wl;
        rb->setLinearVelocity(v);
        rb->setAngularVelocity(w);
    }
    b->force_ = b->accel_ = b->torque_ = b->angAccel_ = Vector3::zero();
    if (!b->isKinematic) {
        // A dynamic body moved by code was placed, not carried: sweep from the new pose.
        const btTransform& pose = rb->getWorldTransform();
        b->stepStartPos_ = FromBt(pose.getOrigin());
        b->stepStartRot_ = FromBt(pose.getRotation());
    }
    b->stepStartVel_ = FromBt(rb->getLinearVelocity());
    b->touchedThisStep_ = b->hasJoint_;
}

void PhysicsWorld::Step(float dt) {
    stepping_ = true;
    if (!(settings_->gravity == appliedGravity_)) {
        appliedGravity_ = settings_->gravity;
        world_->setGravity(ToBt(appliedGravity_));
        for (Rigidbody* b : bodies_)
            if (b->rb_ && !b->isKinematic) {
                b->rb_->setGravity(b->useGravity ? ToBt(appliedGravity_) : btVector3(0, 0, 0));
                b->rb_->activate();
            }
    }
    gDeactivationTime = settings_->sleepTime;
    EnsureJoints();
    for (std::size_t i = 0; i < own_.size(); ++i) SyncOwnObject(own_[i]);
    for (Rigidbody* b : bodies_) PreStep(b, dt);
    world_->stepSimulation(dt, 0, dt);
    PostStep(dt);
    stepping_ = false;
}

void PhysicsWorld::CollectContacts(std::vector<PairState>& cur) {
    btDispatcher* d = world_->getDispatcher();
    auto* layers = static_cast<LayerDispatcher*>(d);
    for (int i = 0, n = d->getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d->getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        if (!layers->LayersCollide(oa, ob)) continue;  // stale manifold of an ignored pair
        bool trigger = !oa->hasContactResponse() || !ob->hasContactResponse();
        if (!trigger) {
            if (oa->getUserIndex() == kPhysicsBodyObject) static_cast<Rigidbody*>(oa->getUserPointer())->touchedThisStep_ = true;
            if (ob->getUserIndex() == kPhysicsBodyObject) static_cast<Rigidbody*>(ob->getUserPointer())->touchedThisStep_ = true;
        }
        // A trigger's manifold keeps old points while a body moves through it; cleared after
        // reading, it holds only the points of the next narrowphase. While neither side is awake
        // no narrowphase runs, so the points (and the overlap) are kept as they are.
        bool clearAfter = trigger && (oa->isActive() || ob->isActive());
        PairState* last = nullptr;  // points of one manifold mostly share their collider pair
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            bool touching = p.getDistance() <= 0 || (!trigger && p.getAppliedImpulse() > 0);
            if (!touching) continue;
            Collider* ca = ColliderOf(oa, p.m_index0);
            Collider* cb = ColliderOf(ob, p.m_index1);
            if (!ca || !cb || ca == cb) continue;
            bool swap = ca->GetInstanceID() > cb->GetInstanceID();
            if (swap) std::swap(ca, cb);
            if (!last || last->idA != ca->GetInstanceID() || last->idB != cb->GetInstanceID()) {
                cur.emplace_back();
                last = &cur.back();
                last->idA = ca->GetInstanceID();
                last->idB = cb->GetInstanceID();
                last->a = ca;
                last->b = cb;
                last->trigger = trigger || ca->isTrigger() || cb->isTrigger();
            }
            if (last->trigger) continue;
            // Bullet's normal points from body1 to body0; seen from a it points from b to a.
            Vector3 n = FromBt(p.m_normalWorldOnB);
            if (swap) n = n * -1.0f;
            ContactPoint cp;
            cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5);
            cp.normal = n;
            cp.separation = static_cast<float>(p.getDistance());
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            last->contacts.push_back(cp);
            last->impulseOnA += n * static_cast<float>(p.getAppliedImpulse());
        }
        if (clearAfter) m->clearManifold();
    }
}

namespace {
struct TriggerSweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    const std::vector<const btCollisionObject*>* skip = nullptr;
    std::vector<std::pair<const btCollisionObject*, float>> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !IsTriggerObject(o) || !PairWanted(self, o)) return false;
        return std::find(skip->begin(), skip->end(), o) == skip->end();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits.emplace_back(r.m_hitCollisionObject, static_cast<float>(r.m_hitFraction));
        return m_closestHitFraction;  // keep 1: every trigger along the path is wanted
    }
};
}  // namespace

// A fast body can jump over a thin trigger between two steps; sweep its shapes from the pose
// at the start of the step to the end pose and count every trigger met on the way.
void PhysicsWorld::SweepTriggers(std::vector<PairState>& cur) {
    if (triggerCount_ == 0) return;
    auto* layers = static_cast<LayerDispatcher*>(world_->getDispatcher());
    // Triggers a body already overlaps need no sweep (a big play zone would cost a penetration
    // query per ball and step).
    for (Rigidbody* b : bodies_) b->sweepSkip_.clear();
    for (const PairState& s : cur) {
        if (!s.trigger) continue;
        Collider* a = s.a.get();
        Collider* c = s.b.get();
        if (!a || !c) continue;
        if (c->object_ && c->isTrigger() && a->attachedRigidbody()) a->attachedRigidbody()->sweepSkip_.push_back(c->object_.get());
        if (a->object_ && a->isTrigger() && c->attachedRigidbody()) c->attachedRigidbody()->sweepSkip_.push_back(a->object_.get());
    }
    for (Rigidbody* b : bodies_) {
        btRigidBody* rb = b->rb_.get();
        if (!rb || b->colliders_.empty()) continue;
        const btTransform& end = rb->getWorldTransform();
        Vector3 endPos = FromBt(end.getOrigin());
        float moved = (endPos - b->stepStartPos_).magnitude();
        // Poses less than a diameter apart leave no gap: the segment between the centres meets
        // any zone it crosses within a radius of one of them, so the discrete test sees it.
        if (moved <= 1.8f * b->innerRadius_) continue;
        btTransform start = MakeBt(b->stepStartPos_, b->stepStartRot_);
        auto sweep = [&](const btCollisionShape* shape, const btTransform& local, Collider* owner) {
            if (!shape->isConvex() || !owner) return;
            TriggerSweepCallback cb;
            cb.self = rb;
            cb.skip = &b->sweepSkip_;
            world_->convexSweepTest(static_cast<const btConvexShape*>(shape), start * local, end * local, cb);
            for (auto& [obj, fraction] : cb.hits) {
                if (!layers->LayersCollide(rb, obj)) continue;
                Collider* trig = static_cast<Collider*>(obj->getUserPointer());
                Collider* ca = owner;
                Collider* cbc = trig;
                if (ca->GetInstanceID() > cbc->GetInstanceID()) std::swap(ca, cbc);
                PairState s;
                s.idA = ca->GetInstanceID();
                s.idB = cbc->GetInstanceID();
                s.a = ca;
                s.b = cbc;
                s.trigger = true;
                s.fraction = fraction;
                cur.push_back(std::move(s));
            }
        };
        const btCollisionShape* shape = rb->getCollisionShape();
        if (shape == b->compound_.get() && b->compound_) {
            for (int i = 0; i < b->compound_->getNumChildShapes(); ++i)
                sweep(b->compound_->getChildShape(i), b->compound_->getChildTransform(i),
                      static_cast<Collider*>(b->compound_->getChildShape(i)->getUserPointer()));
        } else {
            sweep(shape, btTransform::getIdentity(), static_cast<Collider*>(shape->getUserPointer()));
        }
    }
}

// Dynamic bodies write their pose to their transforms. Bullet's integrator moves a free body by
// v(t + dt) * dt, which drifts from the true parabola by g t dt / 2; a body in free flight gets
// the missing -g dt^2 / 2, so launches follow the closed-form trajectory the shot solver uses.
void PhysicsWorld::WriteBack(float dt) {
    btVector3 half = ToBt(settings_->gravity) * (0.5f * dt * dt);
    for (Rigidbody* b : bodies_) {
        btRigidBody* rb = b->rb_.get();
        if (!rb) continue;
        Transform* t = b->transform();
        if (b->isKinematic) {
            if (b->hasMovePos_ || b->hasMoveRot_) {
                const btTransform& pose = rb->getWorldTransform();
                Quaternion r = FromBt(pose.getRotation());
                t->SetPosition(FromBt(pose.getOrigin()) - r * b->comLocal_);
                t->SetRotation(r);
                b->seenVersion_ = t->worldVersion();
            }
            b->hasMovePos_ = b->hasMoveRot_ = false;
            continue;
        }
        b->hasMovePos_ = b->hasMoveRot_ = false;
        if (!b->activeAtStart_) continue;
        btTransform pose = rb->getWorldTransform();
        if (b->useGravity && !b->touchedThisStep_ && rb->getActivationState() != ISLAND_SLEEPING) {
            pose.setOrigin(pose.getOrigin() - half * rb->getLinearFactor());
            rb->setWorldTransform(pose);
            rb->setInterpolationWorldTransform(pose);
        }
        btVector3 w = rb->getAngularVelocity();
        float wl = static_cast<float>(w.length());
        if (wl > b->maxAngularVelocity && wl > 0) rb->setAngularVelocity(w * (b->maxAngularVelocity / wl));
        Quaternion r = FromBt(pose.getRotation());
        t->SetPosition(FromBt(pose.getOrigin()) - r * b->comLocal_);
        t->SetRotation(r);
        b->seenVersion_ = t->worldVersion();
    }
}

void PhysicsWorld::PostStep(float dt) {
    std::vector<PairState> cur;
    CollectContacts(cur);
    WriteBack(dt);
    SweepTriggers(cur);
    // One entry per collider pair: the earliest fraction, every contact point, the total impulse.
    std::stable_sort(cur.begin(), cur.end());
    std::vector<PairState> merged;
    for (auto& s : cur) {
        if (!merged.empty() && merged.back().SameKey(s)) {
            PairState& m = merged.back();
            m.fraction = std::min(m.fraction, s.fraction);
            m.trigger = m.trigger || s.trigger;
            m.contacts.insert(m.contacts.end(), s.contacts.begin(), s.contacts.end());
            m.impulseOnA += s.impulseOnA;
        } else {
            merged.push_back(std::move(s));
        }
    }
    Dispatch(merged);
}

namespace {
enum class Phase3 { Enter, Stay, Exit };

struct PairEvent {
    Phase3 phase;
    float fraction;
    int32_t idA, idB;
    Ref<Collider> a, b;
    bool trigger;
    std::vector<ContactPoint> contacts;
    Vector3 impulseOnA;
};

// The class name for the guard without building a string per call.
std::string_view ClassNameOf(Component* c, std::string& scratch) {
    if (const ClassInfo* info = c->classInfo()) return info->name;
    scratch = c->TypeName();
    return scratch;
}

template <class F>
void Deliver(Collider* receiver, F&& call) {
    // Refs, because a callback may destroy or add components on either object.
    thread_local std::vector<Ref<Component>> targets;
    targets.clear();
    auto add = [&](GameObject* go) {
        for (const auto& c : go->components()) targets.emplace_back(c.get());
    };
    add(receiver->gameObject());
    if (Rigidbody* rb = receiver->attachedRigidbody(); rb && rb->gameObject() != receiver->gameObject())
        add(rb->gameObject());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(c);
    }
}
}  // namespace

void PhysicsWorld::Dispatch(std::vector<PairState>& cur) {
    auto startVelocity = [](Collider* c) {
        Rigidbody* rb = c->attachedRigidbody();
        return rb && !rb->isKinematic ? rb->stepStartVel_ : Vector3::zero();
    };
    std::vector<PairEvent> events;
    std::vector<PairState>& prev = *prev_;
    std::size_t i = 0, j = 0;
    events.reserve(cur.size() + prev.size());
    auto push = [&](Phase3 ph, PairState& s) {
        events.push_back(PairEvent{ph, ph == Phase3::Exit ? 0.0f : s.fraction, s.idA, s.idB, s.a, s.b, s.trigger,
                                   ph == Phase3::Exit ? std::vector<ContactPoint>{} : std::move(s.contacts),
                                   ph == Phase3::Exit ? Vector3::zero() : s.impulseOnA});
    };
    while (i < cur.size() || j < prev.size()) {
        if (j >= prev.size() || (i < cur.size() && cur[i] < prev[j])) {
            push(Phase3::Enter, cur[i++]);
        } else if (i >= cur.size() || prev[j] < cur[i]) {
            push(Phase3::Exit, prev[j++]);
        } else {
            push(Phase3::Stay, cur[i]);
            ++i;
            ++j;
        }
    }
    *prev_ = std::move(cur);
    std::stable_sort(events.begin(), events.end(), [](const PairEvent& x, const PairEvent& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        if (x.idA != y.idA) return x.idA < y.idA;
        return x.idB < y.idB;
    });

    static const char* const kTriggerHooks[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    static const char* const kCollisionHooks[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    for (PairEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            Collider* receiver = side == 0 ? e.a.get() : e.b.get();
            Collider* other = side == 0 ? e.b.get() : e.a.get();
            if (!receiver || !other || !receiver->isActiveAndEnabled()) continue;
            int k = static_cast<int>(e.phase);
            if (e.trigger) {
                Deliver(receiver, [&](Component* c) {
                    std::string scratch;
                    Guard(ClassNameOf(c, scratch), kTriggerHooks[k], [&] {
                        if (e.phase == Phase3::Enter) c->OnTriggerEnter(*other);
                        else if (e.phase == Phase3::Stay) c->OnTriggerStay(*other);
                        else c->OnTriggerExit(*other);
                    });
                });
            } else {
                Collision col;
                col.collider = other;
                col.gameObject = other->gameObject();
                col.rigidbody = other->attachedRigidbody();
                col.transform = other->transform();
                float sign = side == 0 ? 1.0f : -1.0f;
                for (const ContactPoint& p : e.contacts) {
                    ContactPoint q = p;
                    q.normal = p.normal * sign;
                    q.thisCollider = receiver;
                    q.otherCollider = other;
                    col.contacts.push_back(q);
                }
                col.impulse = e.impulseOnA * sign;
                col.relativeVelocity = startVelocity(receiver) - startVelocity(other);
                Deliver(receiver, [&](Component* c) {
                    std::string scratch;
                    Guard(ClassNameOf(c, scratch), kCollisionHooks[k], [&] {
                        if (e.phase == Phase3::Enter) c->OnCollisionEnter(col);
                        else if (e.phase == Phase3::Stay) c->OnCollisionStay(col);
                        else c->OnCollisionExit(col);
                    });
                });
            }
        }
    }
}

// ---- queries -----------------------------------------------------------------------------

namespace {
bool QueryAccepts(const btCollisionObject* o, int layerMask, bool hitTriggers) {
    if (o->getUserIndex() == 0) return false;
    if (!hitTriggers && IsTriggerObject(o)) return false;
    return (static_cast<uint32_t>(layerMask) >> PhysicsWorld::LayerOf(o)) & 1u;
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    int layerMask;
    bool hitTriggers;
    const btCollisionObject* hitObject = nullptr;
    int childIndex = -1;
    btVector3 normal;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hitObject = r.m_collisionObject;
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    int layerMask;
    bool hitTriggers;
    std::vector<Collider*>* out;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return QueryAccepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), layerMask, hitTriggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const Collider* c = ColliderOfWrapper(w1);
        if (c && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(const_cast<Collider*>(c));
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask,
                           RaycastHit& hit) {
    Vector3 d = dir.normalized();
    if (d == Vector3::zero()) return false;
    float len = std::isfinite(maxDistance) ? maxDistance : 1e5f;
    if (len <= 0) return false;
    btVector3 from = ToBt(origin), to = ToBt(origin + d * len);
    RayCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = settings_->queriesHitTriggers;
    world_->rayTest(from, to, cb);
    if (!cb.hitObject) return false;
    Collider* c = ColliderOf(cb.hitObject, cb.childIndex);
    if (!c) return false;
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + d * hit.distance;
    hit.normal = FromBt(cb.normal).normalized();
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    return true;
}

void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& out) {
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(MakeBt(center, Quaternion::identity()));
    OverlapCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = settings_->queriesHitTriggers;
    cb.out = &out;
    world_->contactTest(&probe, cb);
}

}  // namespace engine
