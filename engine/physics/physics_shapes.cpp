// Colliders in the world: which body a collider belongs to, a body's shape, and the own
// collision objects of static colliders and triggers.
//
// Needs: a collider joins the nearest enabled Rigidbody up its parent chain, or stands alone.
// Algorithm: a body's non-trigger colliders form its shape: the collider's own shape when it is
// the only one and sits at the body's origin, else a compound whose frame is the centre of mass
// (the colliders' centres weighted by their box volumes). Triggers, and colliders without a
// body, get a collision object of their own; it follows its transform at every step in which the
// transform's world version moved, and is kinematic and awake for that step so that sleeping
// bodies are met and woken.
// Data: Collider::object_ (own object), Collider::body_, RigidbodySim::colliders and compound.
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/physics_internal.h"

namespace engine {

Rigidbody* NearestBody(Collider* c) {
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
        auto& v = b->sim().colliders;
        if (std::find(v.begin(), v.end(), c) != v.end()) {
            EraseValue(v, c);
            if (b->sim().world == this) RebuildBody(b);
        }
    }
    c->body_ = nullptr;
}

void PhysicsWorld::Place(Collider* c, bool rebuild) {
    Rigidbody* body = NearestBody(c);
    c->body_ = body;
    if (body && !c->isTrigger()) {
        body->sim().colliders.push_back(c);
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
    c->ownBoundsKnown_ = false;
    c->object_ = std::move(obj);
    own_.push_back(c);
}

void PhysicsWorld::DestroyOwnObject(Collider* c) {
    world_->removeCollisionObject(c->object_.get());
    c->object_.reset();
    EraseValue(own_, c);
}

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
        c->ownBoundsKnown_ = false;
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

// The shape of a body from its colliders; sets its centre of mass and thinnest radius.
btCollisionShape* PhysicsWorld::BuildBodyShape(Rigidbody* b) {
    RigidbodySim& s = b->sim();
    Transform* t = b->transform();
    s.compound.reset();
    s.comLocal = Vector3::zero();
    s.innerRadius = 0.1f;
    auto& cols = s.colliders;
    if (cols.size() == 1 && cols[0]->transform() == t && cols[0]->localCenter() == Vector3::zero()) {
        s.innerRadius = cols[0]->innerRadius();
        return cols[0]->shape();
    }
    if (cols.empty()) {
        if (!s.emptyShape) s.emptyShape = std::make_unique<btCompoundShape>();
        return s.emptyShape.get();
    }
    // Centre of mass: the colliders' centres weighted by their box volumes.
    Vector3 pos = t->position();
    Quaternion inv = Quaternion::Inverse(t->rotation());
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
    s.comLocal = inv * (com - pos);
    s.compound = std::make_unique<btCompoundShape>();
    float inner = 1e9f;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        Collider* c = cols[i];
        Vector3 lp = inv * (centres[i] - com);
        Quaternion lr = inv * c->transform()->rotation();
        s.compound->addChildShape(MakeBt(lp, lr), c->shape());
        inner = std::min(inner, c->innerRadius());
    }
    s.innerRadius = inner;
    return s.compound.get();
}

}  // namespace engine
