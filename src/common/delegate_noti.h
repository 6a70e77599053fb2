#pragma once
// DelegateNoti: a game handler of bus events. Two handlers are equal when they call the same
// method on the same object (or wrap the same script function), so a handler made afresh for
// the same object and method matches one registered earlier; unregistration relies on this.
#include "engine/core/object.h"
#include "engine/core/value.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace swish {

class GenericDictionary;

class DelegateNoti {
public:
    using Fn = std::function<void(const GenericDictionary&)>;

    DelegateNoti() = default;

    // A member function of any object. An engine object owner also ends the handler when freed:
    // it is skipped rather than called on a dead object.
    template <class C>
    DelegateNoti(C* owner, void (C::*method)(const GenericDictionary&)) : owner_(owner) {
        static_assert(sizeof(method) <= sizeof(key_), "member pointer too large");
        std::memcpy(key_, &method, sizeof(method));
        if constexpr (std::is_base_of_v<engine::Object, C>) Track(owner);
        fn_ = [owner, method](const GenericDictionary& bag) { (owner->*method)(bag); };
    }

    // A lambda identified by (owner, name).
    template <class O>
    DelegateNoti(O* owner, std::string name, Fn fn) : owner_(owner), name_(std::move(name)), fn_(std::move(fn)) {
        if constexpr (std::is_base_of_v<engine::Object, O>) Track(owner);
    }

    // A script function handed to Register by the binding layer; called with the bag.
    static DelegateNoti FromScript(std::shared_ptr<engine::Callable> fn);

    bool operator==(const DelegateNoti& o) const;

    // Made from a script function (the bus drops these when the script state goes).
    bool fromScript() const { return script_ != nullptr; }
    // False for an empty handler, a freed owner or a dead script function.
    bool Live() const;
    void operator()(const GenericDictionary& bag) const;

private:
    void Track(const engine::Object* o) {
        tracked_ = true;
        slot_ = o->slot();
        generation_ = o->generation();
        liveObject_ = o;
    }

    const void* owner_ = nullptr;
    char key_[2 * sizeof(void*)] = {};
    std::string name_;
    Fn fn_;
    std::shared_ptr<engine::Callable> script_;
    bool tracked_ = false;
    const engine::Object* liveObject_ = nullptr;
    uint32_t slot_ = 0, generation_ = 0;
};

}  // namespace swish
