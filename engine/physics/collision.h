#pragma once
// What collision and trigger callbacks (OnCollisionEnter/Stay/Exit, OnTriggerEnter/Stay/Exit)
// receive. Pointers are valid for the duration of the call; keep a Ref<T> to hold on to one.
//
// What a callback may do. Callbacks run after the physics step, once Bullet is done and every
// pose is written back, so a callback may change the world; the simulation sees each change at
// the next step (also the next step of the same frame, when a frame runs several):
// - Destroy or DestroyImmediate an object, either side's included: from that call on its
//   colliders hear no callbacks and their pairs end without an Exit on the other side (there is
//   no collider left to name). After Destroy the object, and its body, stay in the world until
//   the end of the frame. DestroyImmediate of a lone collider or body acts the same.
// - Deactivate an object or disable a collider or body, either side's included: it leaves the
//   world at once and hears no more callbacks; the other side hears its Exit at the next step.
// - Create or activate objects with bodies and colliders: they join the world at once, move
//   from the next step and are reported from the next step (no callback of the current one).
// - Set velocities, add forces, move transforms, change layers or settings: applied by the next
//   step.
#include "engine/core/math/math.h"

#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point;                      // world position on the surfaces
    Vector3 normal;                     // unit, pointing from the other collider to this one
    float separation = 0;               // metres; negative while penetrating
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// One collider pair's contact during a fixed step, seen from the receiving side.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    GameObject* gameObject = nullptr;   // its object
    Rigidbody* rigidbody = nullptr;     // its body, null for a static collider
    Transform* transform = nullptr;
    std::vector<ContactPoint> contacts; // empty in OnCollisionExit
    Vector3 relativeVelocity;           // this body's velocity minus the other's, before the step
    Vector3 impulse;                    // total impulse the solver applied this step (N s)

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

// The closest hit of a ray.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;                 // metres along the ray
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;     // the collider's body, if any
    Transform* transform() const;       // the collider's transform
};

}  // namespace engine
