#pragma once
// Component: behaviour attached to a GameObject. Hooks are public virtuals and optional; the frame
// loop calls Start/Update/FixedUpdate/LateUpdate only on classes that override them.
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class GameObject;
class Transform;
class Collider;   // engine/physics
struct Collision;  // engine/physics

class Component : public Object {
public:
    Component();
    ~Component() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return activeAndEnabled_; }

    GameObject* gameObject() const { return gameObject_; }
    // Its object's Transform (null before it is attached); kept beside gameObject_ so the many
    // per-frame reads cost one load.
    Transform* transform() const { return transform_; }
    const ClassInfo* classInfo() const final { return classInfo_; }
    // The hooks its class overrides.
    const ComponentHooks& hooks() const { return hooks_; }
    // Off: the frame leaves this component's Update out until it is turned on again, for one
    // whose Update has nothing to do for a while (cheaper than a call that returns at once).
    // Turned on during the frame's updates, it is called in this frame still if its place in
    // the order has not been passed. On by default.
    void SetUpdateCalls(bool on);
    bool updateCalls() const { return updateCalls_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerStay(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& c) {}
    virtual void OnCollisionStay(const Collision& c) {}
    virtual void OnCollisionExit(const Collision& c) {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

    // Routines end when stopped, when this component is destroyed, and when its object
    // becomes inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Shortcuts to the object.
    template <class T> T* GetComponent() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    static void Reflect(ClassBuilder<Component>& c);

private:
    friend class GameObject;
    friend class Runtime;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // gameObject_->transform(), moved along by ReplaceTransform
    const ClassInfo* classInfo_ = nullptr;
    ComponentHooks hooks_;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool activeAndEnabled_ = false;
    bool updateCalls_ = true;
    bool updateListed_ = false;  // in the Update list as last built
    uint32_t updatePlace_ = 0;   // its place among the Update hooks as last built
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    bool destroyed_ = false;  // OnDestroy ran
};

namespace detail {

// dynamic_cast<T*>(c), answered from memory for a class already asked about: the answer only
// depends on the component's class, and a cast that fails walks the class tree comparing type
// names, which the per-frame GetComponent calls cannot afford. Per target type and thread, a
// small open-addressed table keyed by the class's type_info address, the answer in its low bit
// (type_info objects are pointer-aligned); plain zeroed memory, so a read needs no guard. A class
// that finds the table full is asked anew each time.
template <class T> T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    constexpr std::size_t kSlots = 64;
    static thread_local std::uintptr_t known[kSlots];
    // Through a named pointer: GCC 12 reads `&typeid(*c)` written inside the cast, in a
    // template, as the static type's.
    const std::type_info* dynamicType = &typeid(*c);
    const auto type = reinterpret_cast<std::uintptr_t>(dynamicType);
    std::size_t at = (type >> 4) % kSlots;
    for (std::size_t probe = 0; probe < kSlots; ++probe, at = (at + 1) % kSlots) {
        const std::uintptr_t k = known[at];
        if ((k & ~std::uintptr_t{1}) == type) {
            if (!(k & 1)) return nullptr;
            if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
            else return dynamic_cast<T*>(c);
        }
        if (k == 0) {
            T* t = dynamic_cast<T*>(c);
            known[at] = type | (t ? 1 : 0);
            return t;
        }
    }
    return dynamic_cast<T*>(c);
}

template <class T> ComponentHooks HooksOf() {
    ComponentHooks h;
    h.start = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
    h.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    h.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    h.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    using OnTrigger = void (Component::*)(Collider&);
    h.triggers = !std::is_same_v<decltype(&T::OnTriggerEnter), OnTrigger> ||
                 !std::is_same_v<decltype(&T::OnTriggerStay), OnTrigger> ||
                 !std::is_same_v<decltype(&T::OnTriggerExit), OnTrigger>;
    using OnCollision = void (Component::*)(const Collision&);
    h.collisions = !std::is_same_v<decltype(&T::OnCollisionEnter), OnCollision> ||
                   !std::is_same_v<decltype(&T::OnCollisionStay), OnCollision> ||
                   !std::is_same_v<decltype(&T::OnCollisionExit), OnCollision>;
    return h;
}

template <class T> int ExecutionOrderOf() {
    if constexpr (requires { T::kExecutionOrder; }) return T::kExecutionOrder;
    else return 0;
}
}  // namespace detail

// Registers a component class: its hooks, factory and Reflect description.
template <class T>
ClassInfo& RegisterComponent(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>);
    bool created = false;
    ClassInfo& info = Registry::Get().ClassFor(typeid(T), name, created);
    if (!created) return info;
    info.isObject = true;
    info.isComponent = true;
    info.hooks = detail::HooksOf<T>();
    info.executionOrder = detail::ExecutionOrderOf<T>();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info.createComponent = [] { return std::unique_ptr<Component>(new T()); };
    }
    if constexpr (Reflectable<T>) {
        ClassBuilder<T> b(info);
        T::Reflect(b);
    }
    if (!info.base && !std::is_same_v<T, Component>) info.base = Registry::Get().Find<Component>();
    return info;
}

}  // namespace engine
