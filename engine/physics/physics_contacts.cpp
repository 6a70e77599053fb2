// Solid contacts and the callbacks of every touching pair.
//
// Needs: Bullet reports several points per pair and keeps points that no longer touch; the game
// wants one Enter, Stays and one Exit per collider pair, both sides told, in a reproducible order,
// and each contact point's friction and bounce from the two colliders' own materials.
// Algorithm: after each sub-step the manifolds are read: a solid pair touches when one of its
// points has a distance <= 0 or received an impulse. Pairs (solid and trigger) are sorted by
// instance ids and merged (earliest fraction, all points, impulses summed), then compared with
// the last step's pairs: new ones Enter, kept ones Stay, missing ones Exit. Events go out in
// order of the fraction of the step at which the pair began to touch, then by ids, to the
// components of each collider's object and of its body's object, each call guarded.
// Data: the sorted pairs of the last step (prev_).
#include "engine/core/game_object.h"
#include "engine/core/guard.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/physics_internal.h"

namespace engine {

// ---- which pairs Bullet looks at -----------------------------------------------------------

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

bool OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    return PairWanted(static_cast<btCollisionObject*>(p0->m_clientObject), static_cast<btCollisionObject*>(p1->m_clientObject));
}

bool LayerDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
    // A trigger needs only to know whether it overlaps (physics_triggers.cpp); Bullet's
    // narrowphase would run its penetration solver for a ball deep inside a large zone.
    if (IsTriggerObject(a) || IsTriggerObject(b)) return false;
    return LayersCollide(a, b) && btCollisionDispatcher::needsCollision(a, b);
}

bool LayerDispatcher::needsResponse(const btCollisionObject* a, const btCollisionObject* b) {
    return LayersCollide(a, b) && btCollisionDispatcher::needsResponse(a, b);
}

// ---- materials -----------------------------------------------------------------------------

const Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (const btCollisionShape* s = w->getCollisionShape(); s && s->getUserPointer())
        return static_cast<const Collider*>(s->getUserPointer());
    return PhysicsWorld::ColliderOf(w->getCollisionObject(), w->m_index);
}

namespace {
// Friction and bounce of each new contact point from the two colliders' materials. Bullet would
// multiply per-object values; the point's own colliders (compound children included) decide.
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
}  // namespace

void InstallContactCallback() { gContactAddedCallback = &ContactAdded; }

// ---- reading the manifolds -----------------------------------------------------------------

PhysicsWorld::PairState PhysicsWorld::PairState::Trigger(Collider* x, Collider* y, float fraction) {
    if (x->GetInstanceID() > y->GetInstanceID()) std::swap(x, y);
    PairState s;
    s.idA = x->GetInstanceID();
    s.idB = y->GetInstanceID();
    s.a = x;
    s.b = y;
    s.trigger = true;
    s.fraction = fraction;
    return s;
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
        if (!oa->hasContactResponse() || !ob->hasContactResponse()) continue;
        RigidbodySim* sa = oa->getUserIndex() == kPhysicsBodyObject ? &static_cast<Rigidbody*>(oa->getUserPointer())->sim() : nullptr;
        RigidbodySim* sb = ob->getUserIndex() == kPhysicsBodyObject ? &static_cast<Rigidbody*>(ob->getUserPointer())->sim() : nullptr;
        if (sa) sa->touched = true;
        if (sb) sb->touched = true;
        bool anyTouching = false;
        PairState* last = nullptr;  // points of one manifold mostly share their collider pair
        for (int k = 0; k < count; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > 0 && p.getAppliedImpulse() <= 0) continue;  // near, not touching
            anyTouching = true;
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
            }
            // Bullet's normal points from body1 to body0; seen from a it points from b to a.
            Vector3 normal = FromBt(p.m_normalWorldOnB);
            if (swap) normal = normal * -1.0f;
            ContactPoint cp;
            cp.point = FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5);
            cp.normal = normal;
            cp.separation = static_cast<float>(p.getDistance());
            cp.thisCollider = ca;
            cp.otherCollider = cb;
            last->contacts.push_back(cp);
            last->impulseOnA += normal * static_cast<float>(p.getAppliedImpulse());
        }
        if (anyTouching) {
            if (sa) sa->touching.push_back(ob);
            if (sb) sb->touching.push_back(oa);
        }
    }
}

// One entry per collider pair: the earliest fraction, every contact point, the total impulse.
void PhysicsWorld::MergePairs(std::vector<PairState>& cur) {
    StableSort(cur, [](const PairState& x, const PairState& y) { return x < y; });
    std::size_t out = 0;
    for (std::size_t i = 0; i < cur.size(); ++i) {
        if (out > 0 && cur[out - 1].SameKey(cur[i])) {
            PairState& m = cur[out - 1];
            m.fraction = std::min(m.fraction, cur[i].fraction);
            m.trigger = m.trigger || cur[i].trigger;
            m.contacts.insert(m.contacts.end(), cur[i].contacts.begin(), cur[i].contacts.end());
            m.impulseOnA += cur[i].impulseOnA;
        } else {
            if (out != i) cur[out] = std::move(cur[i]);
            ++out;
        }
    }
    cur.resize(out);
}

// ---- callbacks -----------------------------------------------------------------------------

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

// A collider that may no longer take part: destroyed, or its object on the way out.
bool Gone(const Collider* c) { return !c || c->gameObject()->isDestroying(); }

// Guard for a component's callback under its class name (taken before the call: the callback
// may destroy the component), without building a string when the class is registered.
template <class F>
void Guarded(Component* c, const char* hook, F&& fn) {
    if (const ClassInfo* info = c->classInfo()) {
        Guard(info->name, hook, std::forward<F>(fn));
        return;
    }
    std::string name = c->TypeName();
    Guard(name, hook, std::forward<F>(fn));
}

// Calls `call(component, other)` on the components of the receiver's object and, when it is
// another object, of its body's object, skipping those whose class has no callback of the kind
// (`trigger` or collision). A callback may destroy, deactivate or disable either side: before
// each call both are looked up again, and the delivery stops once the receiver is out or the
// other side is gone.
template <class F>
void Deliver(const Ref<Collider>& receiverRef, const Ref<Collider>& otherRef, bool exit, bool trigger, F&& call) {
    thread_local std::vector<Ref<Component>> targets;
    targets.clear();
    auto add = [&](GameObject* go) {
        for (const auto& c : go->components())
            if (trigger ? c->hooks().triggers : c->hooks().collisions) targets.emplace_back(c.get());
    };
    Collider* receiver = receiverRef.get();
    add(receiver->gameObject());
    if (Rigidbody* rb = receiver->attachedRigidbody(); rb && rb->gameObject() != receiver->gameObject())
        add(rb->gameObject());
    for (auto& ref : targets) {
        Collider* r = receiverRef.get();
        Collider* o = otherRef.get();
        if (Gone(r) || !r->isActiveAndEnabled() || Gone(o) || (!exit && !o->isActiveAndEnabled())) return;
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        call(c, r, o);
    }
}

Vector3 StartVelocity(Collider* c) {
    Rigidbody* rb = c->attachedRigidbody();
    return rb && !rb->isKinematic ? rb->sim().stepStartVel : Vector3::zero();
}

void DeliverTrigger(PairEvent& e, const Ref<Collider>& receiver, const Ref<Collider>& other) {
    static const char* const kHooks[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
    const char* hook = kHooks[static_cast<int>(e.phase)];
    Deliver(receiver, other, e.phase == Phase3::Exit, true, [&](Component* c, Collider*, Collider* o) {
        Guarded(c, hook, [&] {
            if (e.phase == Phase3::Enter) c->OnTriggerEnter(*o);
            else if (e.phase == Phase3::Stay) c->OnTriggerStay(*o);
            else c->OnTriggerExit(*o);
        });
    });
}

void DeliverCollision(PairEvent& e, const Ref<Collider>& receiver, const Ref<Collider>& other, bool sideA) {
    static const char* const kHooks[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
    const char* hook = kHooks[static_cast<int>(e.phase)];
    Collision col;
    bool built = false;
    Deliver(receiver, other, e.phase == Phase3::Exit, false, [&](Component* c, Collider* r, Collider* o) {
        if (!built) {
            col.collider = o;
            col.gameObject = o->gameObject();
            col.rigidbody = o->attachedRigidbody();
            col.transform = o->transform();
            float sign = sideA ? 1.0f : -1.0f;
            for (const ContactPoint& p : e.contacts) {
                ContactPoint q = p;
                q.normal = p.normal * sign;
                q.thisCollider = r;
                q.otherCollider = o;
                col.contacts.push_back(q);
            }
            col.impulse = e.impulseOnA * sign;
            col.relativeVelocity = StartVelocity(r) - StartVelocity(o);
            built = true;
        }
        Guarded(c, hook, [&] {
            if (e.phase == Phase3::Enter) c->OnCollisionEnter(col);
            else if (e.phase == Phase3::Stay) c->OnCollisionStay(col);
            else c->OnCollisionExit(col);
        });
    });
}
}  // namespace

void PhysicsWorld::Dispatch(std::vector<PairState>& cur) {
    // The list of the last step lends its storage (a handler may step another world).
    static thread_local std::vector<PairEvent> spare;
    std::vector<PairEvent> events = std::move(spare);
    events.clear();
    std::vector<PairState>& prev = *prev_;
    events.reserve(cur.size() + prev.size());
    auto push = [&](Phase3 ph, PairState& s) {
        // A pair with a destroyed side ends without a word: there is no collider left to name.
        if (Gone(s.a.get()) || Gone(s.b.get())) return;
        bool exit = ph == Phase3::Exit;
        events.push_back(PairEvent{ph, exit ? 0.0f : s.fraction, s.idA, s.idB, s.a, s.b, s.trigger,
                                   exit ? std::vector<ContactPoint>{} : std::move(s.contacts),
                                   exit ? Vector3::zero() : s.impulseOnA});
    };
    std::size_t i = 0, j = 0;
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
    // The last step's list becomes the storage of the next step's, before any callback runs
    // (after this the world's members are left alone: a callback may do anything).
    std::swap(*prev_, cur);
    cur.clear();
    *spare_ = std::move(cur);
    StableSort(events, [](const PairEvent& x, const PairEvent& y) {
        if (x.fraction != y.fraction) return x.fraction < y.fraction;
        if (x.idA != y.idA) return x.idA < y.idA;
        return x.idB < y.idB;
    });
    for (PairEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            const Ref<Collider>& receiver = side == 0 ? e.a : e.b;
            const Ref<Collider>& other = side == 0 ? e.b : e.a;
            if (Gone(receiver.get()) || Gone(other.get())) continue;
            if (e.trigger) DeliverTrigger(e, receiver, other);
            else DeliverCollision(e, receiver, other, side == 0);
        }
    }
    events.clear();
    spare = std::move(events);
}

}  // namespace engine
