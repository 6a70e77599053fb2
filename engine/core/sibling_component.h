#pragma once
// A component of the owner's own object, looked up again only when the object tree changed:
// components come and go only with a move of Runtime::structureVersion(), so a per-frame
// caller skips the GetComponent walk.
#include "engine/core/component.h"
#include "engine/core/runtime.h"

#include <cstdint>

namespace engine {

template <class T> class SiblingComponent {
public:
    T* Get(const Component& owner) {
        if (const uint64_t version = Runtime::Get().structureVersion(); version != at_) {
            at_ = version;
            found_ = owner.GetComponent<T>();
        }
        return found_;
    }

private:
    T* found_ = nullptr;
    uint64_t at_ = 0;  // the structure version found_ was looked up at (versions start at 1)
};

}  // namespace engine
