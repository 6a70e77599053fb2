// Triggers: which colliders overlap a trigger after a step, and which zones a fast body crossed.
//
// Needs: a trigger only has to know whether something overlaps it, never how deep; a ball lying
// deep inside a big play zone must cost no more than one resting at its edge. A fast body must
// not skip a thin zone between two steps.
// Algorithm: overlaps: every broadphase pair with a trigger on one side (the broadphase keeps
// only pairs with a body on a side) is tested shape by shape at the poses after the step:
// sphere-sphere and sphere-box exactly, other convex pairs by GJK distance (no penetration
// depth), anything with a triangle mesh through Bullet's contact test. Compounds are opened to
// their children, so a pair names the child's own collider. Sweeps: a body whose path in the step
// is longer than 1.8 times its thinnest collider radius (shorter paths leave no gap: the segment
// between the centres meets any zone it crosses within a radius of one of them) sweeps each
// convex collider along every leg of its path (the step's start, each sub-step's end) against
// the triggers it does not already overlap; every trigger met counts as touched in that step,
// with the fraction of the path at which it was met.
// Data: trigger pairs appended to the step's pairs.
#include "engine/physics/bt_convert.h"
#include "engine/physics/physics_internal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

namespace engine {

namespace {

// One convex (or mesh) piece of a collision object at its world pose.
struct Leaf {
    const btCollisionShape* shape;
    btTransform pose;
    Collider* collider;
};

void AddLeaves(const btCollisionShape* shape, const btTransform& pose, Collider* owner, std::vector<Leaf>& out) {
    if (auto* c = shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr) {
        for (int i = 0; i < c->getNumChildShapes(); ++i) {
            const btCollisionShape* child = c->getChildShape(i);
            auto* own = static_cast<Collider*>(child->getUserPointer());
            AddLeaves(child, pose * c->getChildTransform(i), own ? own : owner, out);
        }
        return;
    }
    out.push_back({shape, pose, owner});
}

void LeavesOf(const btCollisionObject* o, std::vector<Leaf>& out) {
    out.clear();
    AddLeaves(o->getCollisionShape(), o->getWorldTransform(), PhysicsWorld::ColliderOf(o, -1), out);
}

bool AabbsOverlap(const Leaf& a, const Leaf& b) {
    btVector3 loA, hiA, loB, hiB;
    a.shape->getAabb(a.pose, loA, hiA);
    b.shape->getAabb(b.pose, loB, hiB);
    return TestAabbAgainstAabb2(loA, hiA, loB, hiB);
}


bool SphereBox(const btSphereShape* s, const btTransform& sp, const btBoxShape* box, const btTransform& bp) {
    btVector3 local = bp.invXform(sp.getOrigin());
    btVector3 half = box->getHalfExtentsWithMargin();
    btVector3 nearest(btClamped(local.x(), -half.x(), half.x()), btClamped(local.y(), -half.y(), half.y()),
                      btClamped(local.z(), -half.z(), half.z()));
    return (local - nearest).length2() <= s->getRadius() * s->getRadius();
}

// Whether two convex shapes overlap (touching counts).
bool ConvexOverlap(const Leaf& a, const Leaf& b) {
    int ta = a.shape->getShapeType(), tb = b.shape->getShapeType();
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE) {
        btScalar r = static_cast<const btSphereShape*>(a.shape)->getRadius() + static_cast<const btSphereShape*>(b.shape)->getRadius();
        return (a.pose.getOrigin() - b.pose.getOrigin()).length2() <= r * r;
    }
    if (ta == SPHERE_SHAPE_PROXYTYPE && tb == BOX_SHAPE_PROXYTYPE)
        return SphereBox(static_cast<const btSphereShape*>(a.shape), a.pose, static_cast<const btBoxShape*>(b.shape), b.pose);
    if (ta == BOX_SHAPE_PROXYTYPE && tb == SPHERE_SHAPE_PROXYTYPE)
        return SphereBox(static_cast<const btSphereShape*>(b.shape), b.pose, static_cast<const btBoxShape*>(a.shape), a.pose);
    // GJK on the cores: apart when the cores are further apart than the two margins.
    auto* ca = static_cast<const btConvexShape*>(a.shape);
    auto* cb = static_cast<const btConvexShape*>(b.shape);
    btGjkEpaSolver2::sResults r;
    btVector3 guess = b.pose.getOrigin() - a.pose.getOrigin();
    if (btGjkEpaSolver2::Distance(ca, a.pose, cb, b.pose, guess, r)) return r.distance <= ca->getMargin() + cb->getMargin();
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    return btGjkEpaSolver2::Penetration(ca, a.pose, cb, b.pose, guess, r);  // GJK gave up: ask the slow way
}

// Bullet's own contact test, for pairs with a triangle mesh in them.
struct MeshContacts : btCollisionWorld::ContactResultCallback {
    std::vector<std::pair<Collider*, Collider*>>* out;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        auto* x = const_cast<Collider*>(ColliderOfWrapper(w0));
        auto* y = const_cast<Collider*>(ColliderOfWrapper(w1));
        if (x && y) out->emplace_back(x, y);
        return 0;
    }
};

void AddUnique(std::vector<std::pair<Collider*, Collider*>>& v, Collider* x, Collider* y) {
    for (auto& p : v)
        if (p.first == x && p.second == y) return;
    v.emplace_back(x, y);
}

}  // namespace

void PhysicsWorld::TestTriggers(std::vector<PairState>& cur) {
    if (triggerCount_ == 0) return;
    auto* layers = static_cast<LayerDispatcher*>(world_->getDispatcher());
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    thread_local std::vector<Leaf> leavesA, leavesB;
    thread_local std::vector<std::pair<Collider*, Collider*>> touching;
    // The bounds of a plain shape's leaf; those of a collider's own object (a zone, a static) are
    // kept until the object is placed again: a ball inside the play zone asks for them every step.
    auto boundsOf = [](const Leaf& l, const btCollisionObject* o, btVector3& lo, btVector3& hi) {
        Collider* c = l.collider;
        bool own = o->getUserIndex() == kPhysicsColliderObject;
        if (own && c->ownBoundsKnown_) {
            lo = ToBt(c->ownBoundsLo_);
            hi = ToBt(c->ownBoundsHi_);
            return;
        }
        l.shape->getAabb(l.pose, lo, hi);
        if (!own) return;
        c->ownBoundsLo_ = FromBt(lo);
        c->ownBoundsHi_ = FromBt(hi);
        c->ownBoundsKnown_ = true;
    };
    for (int i = 0; i < pairs.size(); ++i) {
        auto* oa = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (oa->getUserIndex() == 0 || ob->getUserIndex() == 0) continue;
        if (!IsTriggerObject(oa) && !IsTriggerObject(ob)) continue;
        if (!layers->LayersCollide(oa, ob)) continue;
        const btCollisionShape* sa = oa->getCollisionShape();
        const btCollisionShape* sb = ob->getCollisionShape();
        if (!sa->isCompound() && !sb->isCompound() && sa->isConvex() && sb->isConvex()) {
            // Two plain shapes (a ball in a zone): one leaf each, no lists.
            Leaf a{sa, oa->getWorldTransform(), ColliderOf(oa, -1)};
            Leaf b{sb, ob->getWorldTransform(), ColliderOf(ob, -1)};
            if (!a.collider || !b.collider || a.collider == b.collider) continue;
            btVector3 loA, hiA, loB, hiB;
            boundsOf(a, oa, loA, hiA);
            boundsOf(b, ob, loB, hiB);
            if (TestAabbAgainstAabb2(loA, hiA, loB, hiB) && ConvexOverlap(a, b))
                cur.push_back(PairState::Trigger(a.collider, b.collider, 1));
            continue;
        }
        touching.clear();
        LeavesOf(oa, leavesA);
        LeavesOf(ob, leavesB);
        bool mesh = false;
        for (const Leaf& a : leavesA)
            for (const Leaf& b : leavesB) {
                if (!a.shape->isConvex() || !b.shape->isConvex()) {
                    mesh = true;
                    continue;
                }
                if (a.collider && b.collider && a.collider != b.collider && AabbsOverlap(a, b) && ConvexOverlap(a, b))
                    AddUnique(touching, a.collider, b.collider);
            }
        if (mesh) {
            MeshContacts cb;
            cb.out = &touching;
            world_->contactPairTest(oa, ob, cb);
        }
        // Found at the end of the step; a sweep tells when a new overlap began.
        for (auto& [x, y] : touching)
            if (x != y) cur.push_back(PairState::Trigger(x, y, 1));
    }
}

namespace {
struct TriggerSweepCallback : btCollisionWorld::ConvexResultCallback {
    const btCollisionObject* self = nullptr;
    const std::vector<const btCollisionObject*>* skip = nullptr;
    const LayerDispatcher* layers = nullptr;
    std::vector<std::pair<const btCollisionObject*, float>> hits;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self || !IsTriggerObject(o) || !PairWanted(self, o) || !layers->LayersCollide(self, o)) return false;
        return std::find(skip->begin(), skip->end(), o) == skip->end();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        hits.emplace_back(r.m_hitCollisionObject, static_cast<float>(r.m_hitFraction));
        return m_closestHitFraction;  // keep 1: every trigger along the path is wanted
    }
};

float PathLength(const std::vector<SimPose>& path) {
    float sum = 0;
    for (std::size_t i = 1; i < path.size(); ++i) sum += (path[i].position - path[i - 1].position).magnitude();
    return sum;
}
}  // namespace

void PhysicsWorld::SweepTriggers(std::vector<PairState>& cur) {
    if (triggerCount_ == 0) return;
    auto* layers = static_cast<LayerDispatcher*>(world_->getDispatcher());
    thread_local std::vector<const btCollisionObject*> skip;
    for (Rigidbody* b : bodies_) {
        RigidbodySim& s = b->sim();
        btRigidBody* rb = s.rb.get();
        if (!rb || s.colliders.empty() || s.path.size() < 2) continue;
        float length = PathLength(s.path);
        if (length <= 1.8f * s.innerRadius) continue;
        // Triggers this body was already in and still is need no sweep (a big play zone would
        // cost a sweep per ball and step); a zone entered in this step is swept for when.
        skip.clear();
        for (const PairState& p : cur) {
            if (!p.trigger || !std::binary_search(prev_->begin(), prev_->end(), p)) continue;
            Collider* x = p.a.get();
            Collider* y = p.b.get();
            if (x && y && x->attachedRigidbody() == b && y->isTrigger() && y->object_) skip.push_back(y->object_.get());
            if (x && y && y->attachedRigidbody() == b && x->isTrigger() && x->object_) skip.push_back(x->object_.get());
        }
        auto sweep = [&](const btCollisionShape* shape, const btTransform& local, Collider* owner, float done, float leg,
                         const btTransform& from, const btTransform& to) {
            if (!shape->isConvex() || !owner || owner->isTrigger()) return;
            TriggerSweepCallback cb;
            cb.self = rb;
            cb.skip = &skip;
            cb.layers = layers;
            world_->convexSweepTest(static_cast<const btConvexShape*>(shape), from * local, to * local, cb);
            for (auto& [obj, f] : cb.hits)
                cur.push_back(PairState::Trigger(owner, static_cast<Collider*>(obj->getUserPointer()), (done + f * leg) / length));
        };
        float done = 0;
        for (std::size_t i = 1; i < s.path.size(); ++i) {
            float leg = (s.path[i].position - s.path[i - 1].position).magnitude();
            if (leg <= 0) continue;
            btTransform from = MakeBt(s.path[i - 1].position, s.path[i - 1].rotation);
            btTransform to = MakeBt(s.path[i].position, s.path[i].rotation);
            const btCollisionShape* shape = rb->getCollisionShape();
            if (s.compound && shape == s.compound.get()) {
                for (int k = 0; k < s.compound->getNumChildShapes(); ++k)
                    sweep(s.compound->getChildShape(k), s.compound->getChildTransform(k),
                          static_cast<Collider*>(s.compound->getChildShape(k)->getUserPointer()), done, leg, from, to);
            } else {
                sweep(shape, btTransform::getIdentity(), static_cast<Collider*>(shape->getUserPointer()), done, leg, from, to);
            }
            done += leg;
        }
    }
}

}  // namespace engine
