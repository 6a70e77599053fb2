#pragma once
// HingeJoint: keeps this object's body turning about one axis through an anchor, against a
// connected body or the world. The optional spring pulls it towards a target angle.
#include "engine/core/component.h"
#include "engine/core/math/math.h"

#include <memory>

class btGeneric6DofSpring2Constraint;

namespace engine {

class PhysicsWorld;
class Rigidbody;

struct JointSpring {
    float spring = 0;          // N m per radian away from the target
    float damper = 0;          // N m s per radian
    float targetPosition = 0;  // degrees from the pose the joint was made in
    static void Reflect(ClassBuilder<JointSpring>& c);
};

class HingeJoint : public Component {
public:
    HingeJoint();
    ~HingeJoint() override;

    Ref<Rigidbody> connectedBody;          // null: the world
    Vector3 anchor;                        // local space of this object
    Vector3 axis = Vector3::right();       // local space of this object
    bool useSpring = false;                // may be switched at run time
    JointSpring spring;

    // Degrees turned about the axis since the joint was made (0 while not simulated).
    float angle() const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(ClassBuilder<HingeJoint>& c);

private:
    friend class PhysicsWorld;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
    PhysicsWorld* world_ = nullptr;
    Rigidbody* builtFor_ = nullptr;        // bodies the constraint was made between
    Rigidbody* builtWith_ = nullptr;
    bool appliedUseSpring_ = false;
};

}  // namespace engine
