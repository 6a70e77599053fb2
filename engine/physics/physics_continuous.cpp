// Continuous bodies: the fixed step is cut where such a body meets a solid, so contacts are
// met on time instead of up to one step of travel deep.
//
// Needs: a 0.24 m ball at 6-12 m/s travels 0.12-0.24 m in a 50 Hz step, more than a 1 cm rim
// tube is thick; met at the step boundary it would sink deep into the rim and come off it at the
// wrong angle, and a bounce solved from inside a surface does not give back the material's share
// of the approach speed.
// Algorithm (one fixed step of dt):
//   1. Each awake dynamic body whose collisionDetectionMode is not Discrete, moving more than
//      kSweepTravel, sweeps its convex colliders along the motion it would make in the rest of
//      the step (v h + g h^2 / 2) against solid objects it may collide with. Objects it touched
//      in the last sub-step, and hits nearer than kSkin, are left to Bullet's own contact.
//      A target the sweep provably cannot reach (every capsule or sphere of it further from the
//      path than Bullet's sweep tolerance, OutOfReach) is not swept: its sweep would find nothing.
//   2. The earliest hit decides the sub-step: Bullet steps to just past the time of impact
//      (kOvershootMetres along the surface normal), so the next narrowphase certainly finds the
//      contact, with no speed lost (penetration is undone by the split impulse).
//   3. The sub-step after an impact lasts at most kContactStep, so the bounce is solved from the
//      approach speed with almost no gravity added, and the body's new course is swept again.
//   4. Until the step is used up, or after kMaxImpacts cuts (then the rest in one sub-step). An
//      impact that falls at the very end of the step makes the next step begin with a contact
//      sub-step.
// After each sub-step the solid contacts are read, free flight is corrected and poses recorded
// for the trigger sweeps (physics_bodies.cpp, physics_contacts.cpp). Bullet's own continuous
// detection stays off: its predictive contacts carry no restitution and take most of a bounce.
// Data: RigidbodySim::touching (solids touched in the last sub-step) and
// PhysicsWorld::impactAtStepEnd_, both carried into the next step.
#include "engine/physics/physics_internal.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace engine {

namespace {

constexpr int kMaxImpacts = 4;             // cuts per fixed step
constexpr float kSkin = 2e-4f;             // metres: nearer than this the contact is already there
constexpr float kOvershootMetres = 2e-3f;  // past the impact along the normal (sweep tolerance is 1 mm)
constexpr float kContactStep = 0.002f;     // seconds: the sub-step that solves a met contact
constexpr float kMinSubStep = 1e-5f;       // seconds
// A body moving less than this in a sub-step is not swept: it cannot sink deeper than this into
// anything before its discrete contact holds it, and its bounce is below Bullet's threshold.
constexpr float kSweepTravel = 5e-3f;      // metres

// The nearest hit along d, with the normal part of d at that hit.
struct ImpactSweep : btCollisionWorld::ConvexResultCallback {
    btVector3 motion;
    btScalar approach = 0;  // metres of d along the hit's normal, into the surface
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btScalar into = -n.dot(motion);  // the normal points from the surface towards the shape
        if (into <= 0 || r.m_hitFraction * into < kSkin || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        approach = into;
        return m_closestHitFraction;
    }
};

bool IsContinuous(const Rigidbody* b) { return b->collisionDetectionMode != CollisionDetectionMode::Discrete; }

// Bullet's product `t * identity` gives t back bit for bit unless an entry is zero (its sign may
// change) or not finite: only then is it worth making. True when x, y and z are all nonzero and
// finite (for NaN too, false).
inline bool Plain(const btVector3& v) {
    uint32_t b[3];
    const float f[3] = {v.x(), v.y(), v.z()};
    std::memcpy(b, f, sizeof b);
    auto one = [](uint32_t x) { return ((x & 0x7fffffffu) - 1u) < 0x7f7fffffu; };  // magnitude in [least subnormal, max]
    return one(b[0]) & one(b[1]) & one(b[2]);
}

// Closest distance between the segments [p0, p1] and [q0, q1] (in double: this decides what
// is left out, so its own rounding must not matter).
double SegmentDistance(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
    struct V {
        double x, y, z;
        V operator-(const V& o) const { return {x - o.x, y - o.y, z - o.z}; }
        V operator+(const V& o) const { return {x + o.x, y + o.y, z + o.z}; }
        V operator*(double k) const { return {x * k, y * k, z * k}; }
        double dot(const V& o) const { return x * o.x + y * o.y + z * o.z; }
    };
    auto v = [](const btVector3& b) { return V{b.x(), b.y(), b.z()}; };
    V p = v(p0), q = v(q0), d1 = v(p1) - p, d2 = v(q1) - q, r = p - q;
    double a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
    double s = 0, t = 0;
    if (a <= 1e-18 && e <= 1e-18) {
        // both points
    } else if (a <= 1e-18) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        double c = d1.dot(r);
        if (e <= 1e-18) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            double b = d1.dot(d2), denom = a * e - b * b;
            s = denom > 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    V gap = (p + d1 * s) - (q + d2 * t);
    return std::sqrt(gap.dot(gap));
}

}  // namespace

// Bullet's sweep (btContinuousConvexCollision) advances along the path while its GJK distance,
// which never falls below the true distance, stays above 1 mm; a hit needs the path to come
// within that. Further than kReachMetres from every part of the target, the sweep finds nothing.
bool OutOfReach(const btVector3& from, const btVector3& to, btScalar radius, const btCollisionShape* target, const btTransform& pose) {
    constexpr double kReachMetres = 2e-3;  // Bullet's 1 mm and as much again for rounding
    switch (target->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
        const btVector3& c = pose.getOrigin();
        double reach = double(radius) + static_cast<const btSphereShape*>(target)->getRadius() + kReachMetres;
        return SegmentDistance(from, to, c, c) > reach;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        auto* capsule = static_cast<const btCapsuleShape*>(target);
        btVector3 half = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
        double reach = double(radius) + capsule->getRadius() + kReachMetres;
        // The bounding spheres first: most parts of a ring are far from a path that meets one.
        btVector3 mid = (from + to) * 0.5f;
        double around = 0.5 * double((to - from).length()) + capsule->getHalfHeight() + reach;
        if (double((mid - pose.getOrigin()).length()) > around + kReachMetres) return true;
        return SegmentDistance(from, to, pose.getOrigin() - half, pose.getOrigin() + half) > reach;
    }
    case COMPOUND_SHAPE_PROXYTYPE: {
        // The path in the compound's frame, where its parts are placed.
        auto* compound = static_cast<const btCompoundShape*>(target);
        btVector3 localFrom = pose.invXform(from), localTo = pose.invXform(to);
        for (int k = 0; k < compound->getNumChildShapes(); ++k)
            if (!OutOfReach(localFrom, localTo, radius, compound->getChildShape(k), compound->getChildTransform(k))) return false;
        return true;
    }
    default:
        return false;  // not sure: swept
    }
}

// Without the virtual call per node and leaf of btDbvtBroadphase::aabbTest, in its order (the
// moving set, then the fixed one; depth first, the second child first).
void SolidsNear(const btDbvtBroadphase& broadphase, const btVector3& lo, const btVector3& hi, const btCollisionObject* self,
                const LayerDispatcher* layers, const std::vector<const btCollisionObject*>& touching,
                std::vector<const btCollisionObject*>& found) {
    // Depth first, both children pushed: never more nodes waiting than the set has leaves.
    const btDbvtNode* small[64];
    thread_local std::vector<const btDbvtNode*> large;
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        const btDbvtNode** stack = small;
        if (set.m_leaves + 1 > 64) {
            large.resize(static_cast<std::size_t>(set.m_leaves) + 1);
            stack = large.data();
        }
        int waiting = 0;
        stack[waiting++] = set.m_root;
        while (waiting > 0) {
            const btDbvtNode* node = stack[--waiting];
            if (!Intersect(node->volume, box)) continue;
            if (node->isinternal()) {
                stack[waiting++] = node->childs[0];
                stack[waiting++] = node->childs[1];
                continue;
            }
            auto* o = static_cast<const btCollisionObject*>(static_cast<const btBroadphaseProxy*>(node->data)->m_clientObject);
            if (o == self || !o->hasContactResponse()) continue;
            if (std::find(touching.begin(), touching.end(), o) != touching.end()) continue;
            if (PairWanted(self, o) && layers->LayersCollide(self, o)) found.push_back(o);
        }
    }
}

// The fraction of the next h seconds at which the sub-step should end: past 1 when the first
// impact falls at the very end, infinite when no continuous body meets anything.
float PhysicsWorld::FirstImpact(float h) const {
    auto* layers = static_cast<LayerDispatcher*>(world_->getDispatcher());
    float best = std::numeric_limits<float>::infinity();
    for (Rigidbody* b : bodies_) {
        if (!IsContinuous(b) || b->isKinematic) continue;
        RigidbodySim& s = b->sim();
        btRigidBody* rb = s.rb.get();
        if (!rb || !rb->isActive() || s.colliders.empty()) continue;
        btVector3 g = b->useGravity ? rb->getGravity() : btVector3(0, 0, 0);
        btVector3 d = (rb->getLinearVelocity() * h + g * (0.5f * h * h)) * rb->getLinearFactor();
        if (d.length2() < kSweepTravel * kSweepTravel) continue;
        const btTransform& from = rb->getWorldTransform();
        btTransform to(from.getBasis(), from.getOrigin() + d);
        // A single collider at the body's origin is swept from the body's own poses, which the
        // product with its identity placement would only copy.
        const btMatrix3x3& basis = from.getBasis();
        const bool basisPlain = Plain(basis[0]) && Plain(basis[1]) && Plain(basis[2]);
        const bool fromPlain = basisPlain && Plain(from.getOrigin()), toPlain = basisPlain && Plain(to.getOrigin());
        auto sweep = [&](const btCollisionShape* shape, const btTransform& local, bool localIsIdentity) {
            if (!shape->isConvex()) return;
            btTransform placedFrom, placedTo;
            if (!localIsIdentity || !fromPlain) placedFrom = from * local;
            if (!localIsIdentity || !toPlain) placedTo = to * local;
            const btTransform& a = localIsIdentity && fromPlain ? from : placedFrom;
            const btTransform& z = localIsIdentity && toPlain ? to : placedTo;
            btVector3 lo, hi, lo2, hi2;
            shape->getAabb(a, lo, hi);
            shape->getAabb(z, lo2, hi2);
            lo.setMin(lo2);
            hi.setMax(hi2);
            thread_local std::vector<const btCollisionObject*> found;
            found.clear();
            SolidsNear(impl_->broadphase, lo, hi, rb, layers, s.touching, found);
            if (found.empty()) return;  // free flight: nothing to meet
            ImpactSweep cb;
            cb.motion = d;
            const bool sphere = shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
            const btScalar radius = sphere ? static_cast<const btSphereShape*>(shape)->getRadius() : 0;
            for (const btCollisionObject* o : found) {
                if (sphere && OutOfReach(a.getOrigin(), z.getOrigin(), radius, o->getCollisionShape(), o->getWorldTransform())) continue;
                btCollisionWorld::objectQuerySingle(static_cast<const btConvexShape*>(shape), a, z, const_cast<btCollisionObject*>(o),
                                                    o->getCollisionShape(), o->getWorldTransform(), cb, 0);
            }
            if (!cb.hasHit()) return;
            float f = static_cast<float>(cb.m_closestHitFraction + kOvershootMetres / cb.approach);
            best = std::min(best, f);
        };
        const btCollisionShape* shape = rb->getCollisionShape();
        if (s.compound && shape == s.compound.get()) {
            for (int k = 0; k < s.compound->getNumChildShapes(); ++k)
                sweep(s.compound->getChildShape(k), s.compound->getChildTransform(k), false);
        } else {
            sweep(shape, btTransform::getIdentity(), true);
        }
    }
    return best;
}

void PhysicsWorld::Advance(float dt, std::vector<PairState>& cur) {
    float left = dt;
    int impacts = 0;
    bool afterImpact = impactAtStepEnd_;  // the last step ended just past an impact
    impactAtStepEnd_ = false;
    while (left > 0) {
        float h = afterImpact ? std::min(left, kContactStep) : left;
        afterImpact = false;
        if (impacts < kMaxImpacts) {
            float f = FirstImpact(h);
            if (f < 1) {
                h = std::max(kMinSubStep, h * f);
                ++impacts;
                afterImpact = true;
            } else if (std::isfinite(f) && h == left) {
                impactAtStepEnd_ = true;
            }
        }
        if (left - h < kMinSubStep) h = left;  // no sliver at the end
        world_->stepSimulation(h, 0, h);
        for (Rigidbody* b : bodies_) {
            b->sim().touched = b->sim().hasJoint;
            b->sim().touching.clear();
        }
        CollectContacts(cur);
        CorrectFreeFlight(h);
        RecordPoses();
        left -= h;
    }
}

}  // namespace engine
