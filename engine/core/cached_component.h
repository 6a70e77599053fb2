#pragma once
// A component of an object, looked up again only when the object tree changed or another object
// is asked about: components come and go only with a move of Runtime::structureVersion(), so a
// per-frame caller skips the GetComponent walk.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

#include <cstdint>

namespace engine {

template <class T> class CachedComponent {
public:
    T* Get(const GameObject* go) {
        if (const uint64_t version = Runtime::Get().structureVersion(); version != at_ || go != of_) {
            at_ = version;
            of_ = go;
            found_ = go ? go->GetComponent<T>() : nullptr;
        }
        return found_;
    }
    // Of the owner's own object.
    T* Get(const Component& owner) { return Get(owner.gameObject()); }

private:
    const GameObject* of_ = nullptr;  // compared only: a freed object moved the version
    T* found_ = nullptr;
    uint64_t at_ = 0;  // the structure version found_ was looked up at (versions start at 1)
};

}  // namespace engine
