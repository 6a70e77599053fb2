/*
 * Runs one persistent call of a UI event: finds the target, chooses the arguments and calls the
 * method by name through the reflection data. A GameObject target is tried first itself, then
 * through its components. Failures are logged and returned as false.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/guard.h"
#include "engine/log/log.h"

namespace engine {

namespace {
bool HasMethod(const ClassInfo* info, const std::string& method) {
    return info && (info->FindMethod(method) || info->FindStaticMethod(method));
}

bool CallOn(Object* o, const std::string& method, std::span<const Value> args) {
    std::string error;
    // Stays false unless the call inside Guard completes and reports success.
    bool ok = false;
    Guard(o->TypeName(), method, [&] { ok = CallMethod(o, method, args, nullptr, error); });
    if (!ok && !error.empty()) Log::Error("UIEvent.Invoke: {}.{}: {}", o->TypeName(), method, error);
    return ok;
}
}  // namespace

bool PersistentCall::Invoke(std::span<const Value> eventArgs) const {
    Object* o = target.get();
    if (!o) {
        Log::Warn("UIEvent.Invoke: the target of '{}' is gone", method);
        return false;
    }
    // A constant argument replaces the event's arguments entirely. The span points at the member,
    // so nothing is copied.
    std::span<const Value> args = arg.isNil() ? eventArgs : std::span<const Value>(&arg, 1);
    auto* go = dynamic_cast<GameObject*>(o);
    if (!go) return CallOn(o, method, args);
    if (HasMethod(go->classInfo(), method)) return CallOn(go, method, args);
    // Every component of the object that has the method, like a message.
    std::vector<Ref<Component>> comps;
    // Collected as Refs before calling, because a called method may add or destroy components.
    for (const auto& c : go->components())
        if (HasMethod(c->classInfo(), method)) comps.emplace_back(c.get());
    if (comps.empty()) {
        Log::Error("UIEvent.Invoke: no component of '{}' has a method '{}'", go->name(), method);
        return false;
    }
    bool all = true;
    // CallOn stands left of &&, so one failure does not stop the remaining calls.
    for (auto& r : comps)
        if (Component* c = r.get()) all = CallOn(c, method, args) && all;
    return all;
}

void PersistentCall::Reflect(ClassBuilder<PersistentCall>& c) {
    c.field("target", &PersistentCall::target)
        .field("method", &PersistentCall::method)
        .field("arg", &PersistentCall::arg)
        .field("enabled", &PersistentCall::enabled);
}

}  // namespace engine
