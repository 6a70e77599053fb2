/*
 * Turns collider fields and the object's world scale into Bullet shapes, and tells the physics
 * world when they change. Enabling adds the collider to a world; from then on setters report to
 * that world, while outside one they just drop the cached shape. The shape is built on demand and
 * kept until the scale differs or it is dropped. Each kind of collider supplies its own builder,
 * plus an inner radius worked out from the fields and the current scale without touching the
 * shape.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/bt_convert.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
float AbsMax(const Vector3& s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }
Vector3 Abs(const Vector3& s) { return Vector3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)); }
// Bullet keeps a collision margin around convex shapes; thin shapes need a thinner one.
constexpr float kMaxMargin = 0.04f;
}  // namespace

Collider::Collider() = default;

Collider::~Collider() {
    LeaveWorld();
}

void Collider::LeaveWorld() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (world_) world_->ColliderChanged(this);
}

void Collider::ShapeChanged() {
    if (world_) world_->ColliderChanged(this);
    else shape_.reset();
}

btCollisionShape* Collider::shape() {
    Vector3 scale = transform() ? transform()->lossyScale() : Vector3::one();
    // A collider without a transform is built at scale one. The user pointer set below leads from
    // a Bullet shape back to its collider.
    if (!shape_ || !(scale == shapeScale_)) {
        shape_ = BuildShape(scale);
        shapeScale_ = scale;
        shape_->setUserPointer(this);
    }
    return shape_.get();
}

Bounds Collider::bounds() const {
    Bounds b;
    b.center = transform()->position();
    btVector3 lo, hi;
    // An own collision object already has its world placement. A collider that is part of a body
    // has none, so its shape, built around the origin, is placed at the transformed local centre.
    // This const method builds nothing: without a ready shape the result stays at the transform's
    // position.
    if (object_) {
        object_->getCollisionShape()->getAabb(object_->getWorldTransform(), lo, hi);
    } else if (body_ && body_->body() && shape_) {
        Transform* t = transform();
        shape_->getAabb(MakeBt(t->TransformPoint(localCenter()), t->rotation()), lo, hi);
    } else {
        return b;
    }
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

void Collider::OnEnable() { PhysicsWorld::For(gameObject()).AddCollider(this); }

void Collider::OnDisable() {
    if (world_) world_->RemoveCollider(this);
}

void Collider::Reflect(ClassBuilder<Collider>& c) {
    // The names material and sharedMaterial use the same getter and setter, so writing either one
    // changes both.
    c.base<Component>()
        .property("isTrigger", &Collider::isTrigger, &Collider::SetIsTrigger)
        .property("material", &Collider::material, &Collider::SetMaterial)
        .property("sharedMaterial", &Collider::material, &Collider::SetMaterial)
        .property("attachedRigidbody", &Collider::attachedRigidbody);
}

// ---- sphere ----

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const Vector3& scale) {
    // A sphere must stay round, so the largest axis scale counts: radius 0.5 at scale (1, 2, 3)
    // gives 1.5. The floor keeps a zero radius or scale from making an empty shape.
    return std::make_unique<btSphereShape>(std::max(1e-4f, radius_ * AbsMax(scale)));
}

float SphereCollider::innerRadius() const { return radius_ * AbsMax(transform()->lossyScale()); }

void SphereCollider::Reflect(ClassBuilder<SphereCollider>& c) {
    c.base<Collider>()
        .property("center", &SphereCollider::center, &SphereCollider::SetCenter)
        .property("radius", &SphereCollider::radius, &SphereCollider::SetRadius);
}

// ---- box ----

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const Vector3& scale) {
    // Bullet takes half extents, and mirrored (negative) scales count by size: edges of 1 at scale
    // (2, 1, -4) give (1, 0.5, 2).
    Vector3 half = Vector3::Scale(Abs(size_), Abs(scale)) * 0.5f;
    half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // A fifth of the thinnest half extent, up to the cap: a half extent of 0.05 gets a margin of
    // 0.01, and from 0.2 upwards it is 0.04. Bullet's box keeps its outer size when the margin
    // changes.
    box->setMargin(std::min(kMaxMargin, 0.2f * std::min({half.x, half.y, half.z})));
    return box;
}

float BoxCollider::innerRadius() const {
    Vector3 s = Vector3::Scale(Abs(size_), Abs(transform()->lossyScale()));
    return 0.5f * std::min({s.x, s.y, s.z});
}

void BoxCollider::Reflect(ClassBuilder<BoxCollider>& c) {
    c.base<Collider>()
        .property("center", &BoxCollider::center, &BoxCollider::SetCenter)
        .property("size", &BoxCollider::size, &BoxCollider::SetSize);
}

// ---- capsule ----

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const Vector3& scale) {
    Vector3 s = Abs(scale);
    // A direction out of range falls back to the nearest axis, x or z.
    int axis = std::clamp(direction_, 0, 2);
    float along = s[axis];
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float r = std::max(1e-4f, radius_ * across);
    // With radius 0.5 and height 2 at scale (1, 2, 1) along y, r is 0.5 and h is 4 - 1 = 3. A
    // height below the two caps gives 0, which leaves a plain sphere.
    float h = std::max(0.0f, height_ * along - 2 * r);  // Bullet's height runs between the cap centres
    if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
    if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
    return std::make_unique<btCapsuleShape>(r, h);
}

float CapsuleCollider::innerRadius() const {
    Vector3 s = Abs(transform()->lossyScale());
    return radius_ * AbsMax(s);
}

void CapsuleCollider::Reflect(ClassBuilder<CapsuleCollider>& c) {
    c.base<Collider>()
        .property("center", &CapsuleCollider::center, &CapsuleCollider::SetCenter)
        .property("radius", &CapsuleCollider::radius, &CapsuleCollider::SetRadius)
        .property("height", &CapsuleCollider::height, &CapsuleCollider::SetHeight)
        .property("direction", &CapsuleCollider::direction, &CapsuleCollider::SetDirection);
}

// ---- torus ----

TorusCollider::TorusCollider() = default;
// The capsules in parts_ are destroyed before the base destructor runs, so the collider has to
// leave the world here, while the compound's children still exist.
TorusCollider::~TorusCollider() { LeaveWorld(); }

std::unique_ptr<btCollisionShape> TorusCollider::BuildShape(const Vector3& scale) {
    Vector3 s = Abs(scale);
    int axis = std::clamp(direction_, 0, 2);
    // Scale along the hole's axis does not widen the ring; only the larger of the two axes in its
    // plane does.
    float ringScale = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    float R = ringRadius_ * ringScale;
    float r = std::max(1e-4f, tubeRadius_ * AbsMax(s));
    // Fewer than three sides would not enclose a hole.
    int n = std::max(3, segments_);
    auto compound = std::make_unique<btCompoundShape>();
    parts_.clear();
    // Capsules along the chords of a regular polygon; their joints are spheres, so the tube is
    // round all the way and a ball can rest on it anywhere.
    float chord = 2 * R * std::sin(Mathf::PI / n);
    // With the defaults at scale one (R 0.225, 24 sides) each chord is about 0.0587 long and its
    // centre lies about 0.2231 from the middle. The half step in the angle puts the chord ends on
    // the circle itself, where neighbouring caps share a centre.
    for (int i = 0; i < n; ++i) {
        float a = (i + 0.5f) * 2 * Mathf::PI / n;
        float rc = R * std::cos(Mathf::PI / n);  // centre of the chord
        // In the ring's own frame (axis y): the chord lies in xz, tangent to the circle.
        Vector3 mid(rc * std::cos(a), 0, rc * std::sin(a));
        Vector3 tangent(-std::sin(a), 0, std::cos(a));
        Quaternion q = Quaternion::FromToRotation(Vector3::up(), tangent);
        // The ring was laid out around y. Turning both the position and the rotation by the same
        // quaternion, applied last, tips the whole ring onto the chosen axis.
        if (axis == 0) {
            Quaternion toX = Quaternion::FromToRotation(Vector3::up(), Vector3::right());
            mid = toX * mid;
            q = toX * q;
        } else if (axis == 2) {
            Quaternion toZ = Quaternion::FromToRotation(Vector3::up(), Vector3::forward());
            mid = toZ * mid;
            q = toZ * q;
        }
        auto cap = std::make_unique<btCapsuleShape>(r, chord);
        cap->setUserPointer(this);
        compound->addChildShape(MakeBt(mid, q), cap.get());
        // The compound stores plain pointers and does not delete its children, so parts_ owns the
        // capsules and must keep them as long as the compound is in use.
        parts_.push_back(std::move(cap));
    }
    return compound;
}

// The tube is the thin part, so the ring's own radius plays no role here.
float TorusCollider::innerRadius() const { return tubeRadius_ * AbsMax(Abs(transform()->lossyScale())); }

void TorusCollider::Reflect(ClassBuilder<TorusCollider>& c) {
    c.base<Collider>()
        .property("center", &TorusCollider::center, &TorusCollider::SetCenter)
        .property("ringRadius", &TorusCollider::ringRadius, &TorusCollider::SetRingRadius)
        .property("tubeRadius", &TorusCollider::tubeRadius, &TorusCollider::SetTubeRadius)
        .property("segments", &TorusCollider::segments, &TorusCollider::SetSegments)
        .property("direction", &TorusCollider::direction, &TorusCollider::SetDirection);
}

}  // namespace engine
