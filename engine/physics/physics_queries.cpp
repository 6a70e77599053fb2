// Queries: raycasts and sphere overlaps against one world.
//
// Needs: a layer mask, and triggers seen or not by Physics::queriesHitTriggers.
// Algorithm: Bullet's rayTest with a callback that keeps the closest accepted hit (the compound
// child index leads back to the collider); contactTest of a probe sphere, keeping colliders with
// a point at distance <= 0, each once.
// Data: none.
#include "engine/physics/bt_convert.h"
#include "engine/physics/physics_internal.h"

#include <cmath>

namespace engine {

namespace {
// Shared by both callbacks' broadphase filters, so a rejected object never reaches the exact shape
// test.
bool QueryAccepts(const btCollisionObject* o, int layerMask, bool hitTriggers) {
    if (o->getUserIndex() == 0) return false;
    if (!hitTriggers && IsTriggerObject(o)) return false;
    // The unsigned cast makes the shift bring in zeros, so mask -1 accepts every layer from 0 to
    // 31. Mask 5 (binary 101) accepts layers 0 and 2 only.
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
        // Lowering the fraction makes Bullet drop farther candidates from here on, so hits may
        // arrive in any order and the last one stored is the closest.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hitObject = r.m_collisionObject;
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        // Only the rotation is applied, because a normal is a direction and must not pick up the
        // object's position.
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
        // Bullet can also report points across a small gap, with a positive distance; touching at
        // exactly 0 counts as overlap.
        if (cp.getDistance() > 0) return 0;
        const Collider* c = ColliderOfWrapper(w1);
        // One collider can yield several contact points, hence the search before adding.
        if (c && std::find(out->begin(), out->end(), c) == out->end()) out->push_back(const_cast<Collider*>(c));
        return 0;
    }
};
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask,
                           RaycastHit& hit) {
    Vector3 d = dir.normalized();
    if (d == Vector3::zero()) return false;
    // An infinite length times a zero component of d would give NaN endpoints, so unbounded rays
    // are cut at 100000 units.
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
    // The fraction runs along from-to, and d has unit length: with len 50, a hit at 0.2 gives
    // distance 10. On every false return, hit is left untouched.
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + d * hit.distance;
    hit.normal = FromBt(cb.normal).normalized();
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    return true;
}

// Results are appended: out is not cleared, and colliders already in it are not added again.
void PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& out) {
    btSphereShape sphere(radius);
    // The probe is never added to the world, so it can live on the stack for this one call.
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
