#pragma once
// What collision and trigger callbacks receive. Pointers are valid for the duration of the call.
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
