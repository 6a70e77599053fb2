#pragma once
// engine::Event<Args...>: a multicast list of handlers, each added with an identity so it can be
// removed again: (owner object, member function) or (owner, key) for a lambda. Raising walks a
// snapshot, so adds and removes during a raise take effect on the next raise; handlers whose
// owner object is gone are skipped.
#include "engine/core/event_base.h"
#include "engine/core/guard.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

template <class... Args>
class Event final : public EventBase {
public:
    using Fn = std::function<void(Args...)>;

    // Member function of an engine object: skipped once the object is freed.
    template <class C>
    void Add(C* owner, void (C::*method)(Args...)) {
        Handler h;
        h.owner = owner;
        SetLiveness(h, owner);
        std::memcpy(h.key, &method, sizeof(method) <= sizeof(h.key) ? sizeof(method) : sizeof(h.key));
        h.fn = [owner, method](Args... a) { (owner->*method)(std::forward<Args>(a)...); };
        Insert(std::move(h));
    }
    template <class C>
    void Remove(C* owner, void (C::*method)(Args...)) {
        char key[sizeof(Handler::key)] = {};
        std::memcpy(key, &method, sizeof(method) <= sizeof(key) ? sizeof(method) : sizeof(key));
        Erase(owner, key, std::string());
    }
    // A lambda identified by (owner, name). Owner may be any pointer; an engine Object owner
    // also ends the handler when freed.
    template <class O>
    void Add(O* owner, std::string name, Fn fn) {
        Handler h;
        h.owner = owner;
        if constexpr (std::is_base_of_v<Object, O>) SetLiveness(h, owner);
        h.name = std::move(name);
        h.fn = std::move(fn);
        Insert(std::move(h));
    }
    template <class O>
    void Remove(O* owner, const std::string& name) {
        char key[sizeof(Handler::key)] = {};
        Erase(owner, key, name);
    }
    void RemoveAllOf(const void* owner) {
        auto next = std::make_shared<std::vector<Handler>>();
        for (const auto& h : *handlers_)
            if (h.owner != owner) next->push_back(h);
        handlers_ = std::move(next);
    }

    void Raise(Args... args) const {
        auto snapshot = handlers_;  // handlers added or removed meanwhile wait for the next raise
        for (const auto& h : *snapshot) {
            if (h.hasLiveness && !IsAlive(h.liveObject, h.slot, h.gen)) continue;
            if (h.callable) {
                if (!h.callable->Valid()) continue;
                Value vals[sizeof...(Args) + 1] = {ToValueOrNil(args)...};
                Guard("Event", h.callable->Name(), [&] {
                    h.callable->Call(std::span<const Value>(vals, sizeof...(Args)));
                });
            } else {
                Guard("Event", h.name.empty() ? "handler" : h.name, [&] { h.fn(args...); });
            }
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    void AddCallable(std::shared_ptr<Callable> fn) override {
        Handler h;
        h.owner = fn.get();
        h.callable = std::move(fn);
        Insert(std::move(h));
    }
    void RemoveCallable(const Callable& fn) override {
        auto next = std::make_shared<std::vector<Handler>>();
        for (const auto& h : *handlers_)
            if (!(h.callable && h.callable->Same(fn))) next->push_back(h);
        handlers_ = std::move(next);
    }
    std::size_t HandlerCount() const override { return handlers_->size(); }
    void Clear() override { handlers_ = std::make_shared<std::vector<Handler>>(); }
    bool empty() const { return handlers_->empty(); }

private:
    struct Handler {
        const void* owner = nullptr;
        char key[16] = {};
        std::string name;
        Fn fn;
        std::shared_ptr<Callable> callable;
        bool hasLiveness = false;
        const Object* liveObject = nullptr;
        uint32_t slot = 0, gen = 0;
    };

    static void SetLiveness(Handler& h, const Object* o) {
        h.hasLiveness = true;
        h.liveObject = o;
        h.slot = o->slot();
        h.gen = o->generation();
    }
    bool SameIdentity(const Handler& h, const void* owner, const char* key, const std::string& name) const {
        return h.owner == owner && std::memcmp(h.key, key, sizeof(h.key)) == 0 && h.name == name &&
               !h.callable;
    }
    // Adding an identity that is already present keeps the one handler where it is.
    void Insert(Handler h) {
        for (const auto& old : *handlers_) {
            if (!h.callable && SameIdentity(old, h.owner, h.key, h.name)) return;
            if (h.callable && old.callable && old.callable->Same(*h.callable)) return;
        }
        auto next = std::make_shared<std::vector<Handler>>(*handlers_);
        next->push_back(std::move(h));
        handlers_ = std::move(next);
    }
    void Erase(const void* owner, const char* key, const std::string& name) {
        auto next = std::make_shared<std::vector<Handler>>();
        for (const auto& h : *handlers_)
            if (!SameIdentity(h, owner, key, name)) next->push_back(h);
        handlers_ = std::move(next);
    }

    std::shared_ptr<std::vector<Handler>> handlers_ = std::make_shared<std::vector<Handler>>();
};

}  // namespace engine
