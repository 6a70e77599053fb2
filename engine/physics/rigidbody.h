#pragma once
// Rigidbody: puts its object under the physics simulation. Colliders on the object and on its
// children (down to the next body) form its shape. Settings are read at every fixed step.
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/physics/rigidbody_sim.h"

#include <vector>

class btRigidBody;

namespace engine {

class Collider;

enum class ForceMode {
    Force = 0,           // newtons, acts for one fixed step, mass matters
    Acceleration = 5,    // m/s^2, acts for one fixed step, mass ignored
    Impulse = 1,         // newton-seconds, at once, mass matters
    VelocityChange = 2,  // m/s, at once, mass ignored
};

// Bit flags; freeze the motion of the body along world axes.
enum class RigidbodyConstraints {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints f) {
    return (static_cast<int>(set) & static_cast<int>(f)) == static_cast<int>(f);
}

// How a body meets other solids (docs/physics.md, "Continuous bodies meet contacts on time").
enum class CollisionDetectionMode {
    Discrete = 0,           // at step boundaries: up to one step of travel deep
    Continuous = 1,         // swept: the step is cut at its time of impact (balls)
    ContinuousDynamic = 2,  // treated as Continuous
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // ---- settings (plain fields; applied at the next fixed step) ----
    float mass = 1.0f;            // kg
    float drag = 0.0f;            // 1/s: v <- v / (1 + drag * dt) each step
    float angularDrag = 0.05f;    // 1/s, the same law for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;     // moved by its transform or MovePosition, pushes others
    float maxAngularVelocity = 7.0f;  // rad/s
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    float sleepThreshold;          // m/s: below this (and the angular one) the body may sleep
    float sleepAngularThreshold;   // rad/s

    // ---- state ----
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vector3& w);
    Vector3 position() const;
    void SetPosition(const Vector3& p);   // teleports (and moves the transform)
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 worldCenterOfMass() const;
    // Diagonal of the inertia tensor in the body's frame, kg m^2.
    Vector3 inertiaTensor() const;

    // ---- actions ----
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);
    // Kinematic bodies move there during the next step (pushing what is in the way); dynamic
    // bodies are placed there at once.
    void MovePosition(const Vector3& p);
    void MoveRotation(const Quaternion& q);
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<Rigidbody>& c);

    // ---- used by the physics world ----
    btRigidBody* body() const { return sim_.rb.get(); }
    bool inWorld() const { return sim_.inWorld; }
    const std::vector<Collider*>& colliders() const { return sim_.colliders; }
    RigidbodySim& sim() { return sim_; }

private:
    void ApplyImpulse(const Vector3& linear, const Vector3& angular);

    RigidbodySim sim_;
};

}  // namespace engine
