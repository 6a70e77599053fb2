#pragma once
// UI callbacks: a list of persistent calls from the scene file (target object, registered method,
// optional constant argument, enabled flag) followed by runtime listeners that code adds and
// removes. Listeners added while the event is being invoked take effect on the next invoke.
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/meta.h"

#include <string>
#include <vector>

namespace engine {

// One binding from a scene file: {"target": "/Canvas/Panel", "method": "Close", "arg": 1}.
struct PersistentCall {
    Ref<Object> target;  // a GameObject (every component with the method) or one component
    std::string method;
    Value arg;            // nil: the event's own argument, if any, is passed instead
    bool enabled = true;  // off: skipped when the event is invoked

    // Calls the method; false (and an error log) when the target is gone or has no such method.
    bool Invoke(std::span<const Value> eventArgs) const;
    static void Reflect(ClassBuilder<PersistentCall>& c);
};

template <class... Args>
class UIEvent : public EventBase {
public:
    using Fn = std::function<void(Args...)>;

    // Runtime listeners: a key for a lambda, or an owner object whose death ends the listener.
    int AddListener(Fn fn) {
        int key = nextKey_++;
        runtime_.Add(this, "listener#" + std::to_string(key), std::move(fn));
        return key;
    }
    void RemoveListener(int key) { runtime_.Remove(this, "listener#" + std::to_string(key)); }
    template <class O>
    void AddListener(O* owner, std::string name, Fn fn) { runtime_.Add(owner, std::move(name), std::move(fn)); }
    template <class O>
    void RemoveListener(O* owner, const std::string& name) { runtime_.Remove(owner, name); }
    void RemoveAllListeners() { runtime_.Clear(); }

    // Persistent calls first (in file order), then runtime listeners (in the order added).
    void Invoke(Args... args) const {
        if (!calls_.empty()) {
            Value vals[sizeof...(Args) + 1] = {ToValueOrNil(args)...};
            auto calls = calls_;  // a call may rebind the event
            for (const auto& c : calls)
                if (c.enabled) c.Invoke(std::span<const Value>(vals, sizeof...(Args)));
        }
        runtime_.Raise(args...);
    }

    const std::vector<PersistentCall>& persistentCalls() const { return calls_; }
    void SetPersistentCalls(std::vector<PersistentCall> calls) { calls_ = std::move(calls); }
    void AddPersistentCall(PersistentCall c) { calls_.push_back(std::move(c)); }
    int GetPersistentEventCount() const { return static_cast<int>(calls_.size()); }
    void SetPersistentListenerState(int index, bool enabled) {
        if (index >= 0 && index < static_cast<int>(calls_.size())) calls_[index].enabled = enabled;
    }
    bool GetPersistentListenerState(int index) const {
        return index >= 0 && index < static_cast<int>(calls_.size()) && calls_[index].enabled;
    }
    std::size_t ListenerCount() const { return runtime_.HandlerCount(); }

    void AddCallable(std::shared_ptr<Callable> fn) override { runtime_.AddCallable(std::move(fn)); }
    void RemoveCallable(const Callable& fn) override { runtime_.RemoveCallable(fn); }
    std::size_t HandlerCount() const override { return calls_.size() + runtime_.HandlerCount(); }
    void Clear() override { runtime_.Clear(); }

private:
    std::vector<PersistentCall> calls_;
    Event<Args...> runtime_;
    int nextKey_ = 1;
};

}  // namespace engine
