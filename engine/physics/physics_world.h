#pragma once
// The physics world of one scene (engine internal): a Bullet dynamics world, the bodies,
// colliders and joints registered in it, the fixed step and the contact and trigger callbacks.
// The step is docs/physics.md's numbered list; each part lives in a file of its own:
//   physics_world.cpp       the world, its settings, back-pointers and the step
//   physics_shapes.cpp      colliders: a body's shape and compound, own objects of statics and triggers
//   physics_bodies.cpp      bodies: settings, forces and drag before a step, poses after it
//   physics_joints.cpp      hinge joints
//   physics_continuous.cpp  sub-steps at the time of impact of continuous bodies
//   physics_contacts.cpp    solid contacts, materials, layers, pairs and the callbacks
//   physics_triggers.cpp    trigger overlaps by shape and sweeps of fast bodies
//   physics_queries.cpp     raycasts and overlap queries
#include "engine/core/math/math.h"
#include "engine/core/object.h"
#include "engine/physics/collision.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionShape;
class btDiscreteDynamicsWorld;
class btTransform;

namespace engine {

class Collider;
class GameObject;
class HingeJoint;
class Rigidbody;
class Scene;

// Settings of the simulation, one per runtime.
struct PhysicsSettings {
    PhysicsSettings();
    Vector3 gravity{0, -9.81f, 0};
    Vector2 gravity2D{0, -9.81f};
    uint32_t collides[32];          // bit b of collides[a]: layers a and b collide
    float sleepThreshold = 0.1f;    // m/s
    float sleepAngularThreshold = 0.2f;  // rad/s
    float sleepTime = 0.5f;         // seconds below both before sleeping
    bool queriesHitTriggers = true;
    bool Collide(int a, int b) const;
    static PhysicsSettings& Current();
};

// Tags stored in btCollisionObject::userIndex, naming what userPointer points to.
enum PhysicsObjectKind { kPhysicsColliderObject = 1, kPhysicsBodyObject = 2 };

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the object's scene (created on first use).
    static PhysicsWorld& For(GameObject* go);
    // Worlds of the loaded scenes that have one (active scene first).
    struct LoadedWorlds {
        PhysicsWorld* worlds[2] = {};
        int count = 0;
        PhysicsWorld* const* begin() const { return worlds; }
        PhysicsWorld* const* end() const { return worlds + count; }
    };
    static LoadedWorlds Loaded();

    btDiscreteDynamicsWorld& bt() { return *world_; }

    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void ColliderChanged(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void AddJoint(HingeJoint* j);
    void RemoveJoint(HingeJoint* j);

    // One fixed step of dt seconds, then the callbacks.
    void Step(float dt);

    bool Raycast(const Vector3& origin, const Vector3& dir, float maxDistance, int layerMask, RaycastHit& hit);
    void OverlapSphere(const Vector3& center, float radius, int layerMask, std::vector<Collider*>& out);

    // The collider a collision object (and, for compounds, child index) stands for.
    static Collider* ColliderOf(const btCollisionObject* obj, int childIndex);
    static Rigidbody* BodyOf(const btCollisionObject* obj);
    static int LayerOf(const btCollisionObject* obj);

    std::size_t bodyCount() const { return bodies_.size(); }
    void WakeAll();
    // Before `scene` unloads: what now belongs to another scene (kept objects) moves to that
    // scene's world, keeping its motion.
    void HandOver(Scene* scene);

    struct PairState;  // one collider pair touching in a step (physics_contacts.cpp)

private:
    struct Impl;

    // ---- the step (physics_world.cpp) ----
    void ApplyWorldSettings();
    void Dispatch(std::vector<PairState>& cur);

    // ---- colliders (physics_shapes.cpp) ----
    void Place(Collider* c, bool rebuild);
    void Detach(Collider* c);
    void CreateOwnObject(Collider* c);
    void DestroyOwnObject(Collider* c);
    void SyncOwnObject(Collider* c);
    btCollisionShape* BuildBodyShape(Rigidbody* b);

    // ---- bodies (physics_bodies.cpp) ----
    void RebuildBody(Rigidbody* b);
    void ApplySettings(Rigidbody* b);
    void PreStep(Rigidbody* b, float dt);
    void CorrectFreeFlight(float h);
    void RecordPoses();
    void WriteBack();

    // ---- joints (physics_joints.cpp) ----
    void DropJointsOf(Rigidbody* b);
    void EnsureJoints();

    // ---- sub-steps (physics_continuous.cpp) ----
    void Advance(float dt, std::vector<PairState>& cur);
    float FirstImpact(float h) const;

    // ---- contacts (physics_contacts.cpp) ----
    void CollectContacts(std::vector<PairState>& cur);
    static void MergePairs(std::vector<PairState>& cur);

    // ---- triggers (physics_triggers.cpp) ----
    void TestTriggers(std::vector<PairState>& cur);
    void SweepTriggers(std::vector<PairState>& cur);

    std::unique_ptr<Impl> impl_;
    btDiscreteDynamicsWorld* world_ = nullptr;
    PhysicsSettings* settings_ = nullptr;
    Vector3 appliedGravity_;
    std::vector<Collider*> colliders_;  // every registered collider
    std::vector<Collider*> own_;        // colliders with their own object (static, triggers)
    std::vector<Rigidbody*> bodies_;
    std::vector<HingeJoint*> joints_;
    std::unique_ptr<std::vector<PairState>> prev_;  // the pairs of the last step, sorted
    std::unique_ptr<std::vector<PairState>> spare_;  // storage for the next step's pairs
    int triggerCount_ = 0;
    bool impactAtStepEnd_ = false;  // the next step begins by solving a contact (physics_continuous.cpp)
};

}  // namespace engine
