#pragma once
#include "engine/core/value.h"

#include <memory>

namespace engine {

// The type-erased side of every Event, used by the scripting binding.
class EventBase {
public:
    virtual ~EventBase() = default;
    // A handler that receives the raise's arguments as Values.
    virtual void AddCallable(std::shared_ptr<Callable> fn) = 0;
    virtual void RemoveCallable(const Callable& fn) = 0;
    virtual std::size_t HandlerCount() const = 0;
    virtual void Clear() = 0;
};

}  // namespace engine
