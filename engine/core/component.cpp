/*
 * Passes a component's state changes and routine calls on to the runtime, and describes to
 * reflection the members that components have in common.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

// The flag is stored before the runtime is told, so OnEnabledChanged sees the new value. A
// component that is not attached, or whose OnDestroy ran, changes its flag silently.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (gameObject_ && !destroyed_) Runtime::Get().OnEnabledChanged(this);
}

// Also needs started_: until then just the flag changes, and the runtime is not told.
void Component::SetUpdateCalls(bool on) {
    if (updateCalls_ == on) return;
    updateCalls_ = on;
    if (gameObject_ && !destroyed_ && started_) Runtime::Get().OnUpdateCallsChanged(this);
}

// These three read through gameObject_ without a null check, so they may be called only once the
// component is attached.
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }

RoutineHandle Component::StartRoutine(Routine routine) {
    return Runtime::Get().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { Runtime::Get().StopRoutine(handle); }
void Component::StopAllRoutines() { Runtime::Get().StopRoutines(this); }

void Component::Reflect(ClassBuilder<Component>& c) {
    c.property("enabled", &Component::enabled, &Component::SetEnabled)
        .property("isActiveAndEnabled", &Component::isActiveAndEnabled)
        .property("gameObject", [](Component& self) { return Ref<GameObject>(self.gameObject()); })
        .property("transform", [](Component& self) { return Ref<Transform>(self.transform()); })
        .property("name", [](Component& self) { return self.name(); })
        .property("tag", [](Component& self) { return self.tag(); })
        .method("CompareTag", +[](Component* self, std::string t) { return self->CompareTag(t); })
        .method("StopAllRoutines", &Component::StopAllRoutines);
}

}  // namespace engine
