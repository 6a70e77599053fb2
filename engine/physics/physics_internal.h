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

// Where a collider's own collision object sits: its centre, its transform's rotation.
btTransform ColliderPose(Collider* c);

template <class T> void EraseValue(std::vector<T*>& v, T* x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }

}  // namespace engine
