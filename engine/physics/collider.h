#pragma once
// Colliders. A collider whose object (or a parent) has an enabled Rigidbody joins that body's
// shape; one without a body is static and follows its transform. Triggers never push: they
// report OnTriggerEnter/Stay/Exit and always keep a collision object of their own.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/physics/physic_material.h"

#include <memory>
#include <vector>

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);
    // The collider's own material, or null for the default one.
    std::shared_ptr<PhysicMaterial> material() const { return material_; }
    void SetMaterial(std::shared_ptr<PhysicMaterial> m) { material_ = std::move(m); }
    const PhysicMaterial& effectiveMaterial() const {
        return material_ ? *material_ : PhysicMaterial::Default();
    }
    // The body this collider belongs to (nearest enabled Rigidbody up the parents), or null.
    Rigidbody* attachedRigidbody() const { return body_; }
    // World-space bounding box (empty at the transform while not in a world).
    Bounds bounds() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Collider>& c);

    // ---- used by the physics world ----
    // The shape in world scale, centred at the collider's centre (built on demand).
    btCollisionShape* shape();
    // Centre of the shape in the collider's local space (unscaled).
    virtual Vector3 localCenter() const { return Vector3::zero(); }
    // Half the smallest thickness of the shape, metres (how far it may move unswept).
    virtual float innerRadius() const = 0;

protected:
    // Builds the shape with the object's world scale applied.
    virtual std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) = 0;
    // Call when a field that changes the shape was set at run time.
    void ShapeChanged();
    // Leaves the world now (destructors of shapes that hold extra data call it first).
    void LeaveWorld();

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    bool isTrigger_ = false;
    std::shared_ptr<PhysicMaterial> material_;
    std::unique_ptr<btCollisionShape> shape_;
    Vector3 shapeScale_;
    // Own collision object while static or a trigger.
    std::unique_ptr<btCollisionObject> object_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* body_ = nullptr;
    uint64_t seenVersion_ = 0;
    bool movedLastStep_ = false;
    // Bounds of the own object's shape where it now sits, as Bullet's getAabb gives them
    // (physics_triggers.cpp); forgotten whenever the object is placed.
    Vector3 ownBoundsLo_, ownBoundsHi_;
    bool ownBoundsKnown_ = false;
};

class SphereCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    Vector3 localCenter() const override { return center_; }
    float innerRadius() const override;
    static void Reflect(ClassBuilder<SphereCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    Vector3 center_;
    float radius_ = 0.5f;  // metres before scale
};

class BoxCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s; ShapeChanged(); }
    Vector3 localCenter() const override { return center_; }
    float innerRadius() const override;
    static void Reflect(ClassBuilder<BoxCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();  // full edge lengths, metres before scale
};

class CapsuleCollider : public Collider {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; ShapeChanged(); }
    float height() const { return height_; }
    void SetHeight(float h) { height_ = h; ShapeChanged(); }
    int direction() const { return direction_; }
    void SetDirection(int d) { direction_ = d; ShapeChanged(); }
    Vector3 localCenter() const override { return center_; }
    float innerRadius() const override;
    static void Reflect(ClassBuilder<CapsuleCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.0f;  // end to end, including both caps
    int direction_ = 1;    // axis: 0 x, 1 y, 2 z
};

// MeshCollider: engine/physics/mesh_collider.h (included below).

// A ring (a basket rim): a torus around the local axis `direction`, built from capsules along
// a regular polygon of `segments` sides, so it can be static or part of a moving body.
class TorusCollider : public Collider {
public:
    TorusCollider();
    ~TorusCollider() override;
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; ShapeChanged(); }
    float ringRadius() const { return ringRadius_; }
    void SetRingRadius(float r) { ringRadius_ = r; ShapeChanged(); }
    float tubeRadius() const { return tubeRadius_; }
    void SetTubeRadius(float r) { tubeRadius_ = r; ShapeChanged(); }
    int segments() const { return segments_; }
    void SetSegments(int n) { segments_ = n; ShapeChanged(); }
    int direction() const { return direction_; }
    void SetDirection(int d) { direction_ = d; ShapeChanged(); }
    Vector3 localCenter() const override { return center_; }
    float innerRadius() const override;
    static void Reflect(ClassBuilder<TorusCollider>& c);

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& scale) override;

private:
    Vector3 center_;
    float ringRadius_ = 0.225f;  // centre of the ring to the centre of the tube, metres
    float tubeRadius_ = 0.01f;   // metres
    int segments_ = 24;
    int direction_ = 1;          // axis through the hole: 0 x, 1 y, 2 z
    std::vector<std::unique_ptr<btCollisionShape>> parts_;  // the compound's capsules
};

}  // namespace engine

// Kept reachable from here: code that names MeshCollider includes this header.
#include "engine/physics/mesh_collider.h"
