#pragma once
// What the physics world's files share (engine internal): the Bullet objects of a world, the
// record of a touching collider pair, and small questions about collision objects.
#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {

// Every object we make asks for the material callback (physics_contacts.cpp).
constexpr int kObjectFlags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;

// The layer matrix is checked at every step (not only when the broadphase pair appears), so
// IgnoreLayerCollision takes effect at once in both directions; a pair switched off keeps a
// stale manifold, which needsResponse keeps out of the solver. Pairs with a trigger never reach
// Bullet's narrowphase: triggers are tested by shape (physics_triggers.cpp).
class LayerDispatcher : public btCollisionDispatcher {
public:
    LayerDispatcher(btCollisionConfiguration* cfg, PhysicsSettings* s) : btCollisionDispatcher(cfg), settings_(s) {}
    bool LayersCollide(const btCollisionObject* a, const btCollisionObject* b) const {
        return settings_->Collide(PhysicsWorld::LayerOf(a), PhysicsWorld::LayerOf(b));
    }
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;
    bool needsResponse(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    PhysicsSettings* settings_;
};

// Which object pairs the broadphase keeps (physics_contacts.cpp).
struct OverlapFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world without the pass that looks for continuous contacts of its own: no body of
// ours sets a motion threshold for it (Bullet's continuous detection stays off, see
// physics_continuous.cpp), so that pass would only predict every body's motion again to find
// nothing. A body given a threshold by hand brings the pass back.
class StepWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar timeStep) override;
    // Bullet's, without the damping of bodies that have none (our drag is applied before the
    // step): it multiplies their velocities by (1 - 0)^dt, exactly 1.
    void predictUnconstraintMotion(btScalar timeStep) override;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    std::unique_ptr<LayerDispatcher> dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OverlapFilter filter;
    std::unique_ptr<StepWorld> world;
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
    // A trigger pair of two colliders, ordered by instance id.
    static PairState Trigger(Collider* x, Collider* y, float fraction);
};

inline bool IsTriggerObject(const btCollisionObject* o) {
    return o->getUserIndex() == kPhysicsColliderObject && static_cast<Collider*>(o->getUserPointer())->isTrigger();
}

inline bool IsDynamicObject(const btCollisionObject* o) {
    return o->getUserIndex() == kPhysicsBodyObject && !o->isStaticOrKinematicObject();
}

// Something with a body on at least one side, never two parts of one body, and no pair of
// non-moving solids (nothing would come of it).
bool PairWanted(const btCollisionObject* a, const btCollisionObject* b);

// The nearest body in the world up a collider's parent chain, or null (physics_shapes.cpp).
Rigidbody* NearestBody(Collider* c);

// The collider behind a wrapper of Bullet's narrowphase (compound children included).
const Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w);

// The solids whose bounds meet [lo, hi], in the order the broadphase's own aabbTest gives them:
// neither `self`, nor triggers, nor the objects in `touching` (a ball rolling on the floor leaves
// the floor to its contact), only pairs the layers let collide (physics_continuous.cpp).
void SolidsNear(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, const btCollisionObject* self,
                const LayerDispatcher* layers, const std::vector<const btCollisionObject*>& touching,
                std::vector<const btCollisionObject*>& found);

// Whether a sphere of `radius` moving from `from` to `to` (centres) certainly stays too far from
// `target` at `pose` for Bullet's sweep to meet it: true only for spheres, capsules and compounds
// of them that every point of the path misses by more than the sweep's tolerance; false when not
// sure (physics_continuous.cpp).
bool OutOfReach(const btVector3& from, const btVector3& to, btScalar radius, const btCollisionShape* target, const btTransform& pose);

// Where a collider's own collision object sits: its centre, its transform's rotation.
btTransform ColliderPose(Collider* c);

// std::stable_sort without its temporary buffer for the few pairs of a step: an insertion sort
// is stable too, so both give the same order.
template <class T, class Less> void StableSort(std::vector<T>& v, Less less) {
    if (v.size() > 32) {
        std::stable_sort(v.begin(), v.end(), less);
        return;
    }
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (!less(v[i], v[i - 1])) continue;
        T x = std::move(v[i]);
        std::size_t j = i;
        for (; j > 0 && less(x, v[j - 1]); --j) v[j] = std::move(v[j - 1]);
        v[j] = std::move(x);
    }
}

template <class T> void EraseValue(std::vector<T*>& v, T* x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }

}  // namespace engine
