#pragma once
// The run-long progression services keep one live instance each: the first takes the slot and
// is kept across scene loads; a later copy destroys its own object.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace swish {

// False for a later copy (its object is being destroyed).
template <class T>
bool ClaimServiceSlot(T* self, engine::Ref<T>& slot) {
    if (slot && slot.get() != self) {
        engine::Destroy(self->gameObject());
        return false;
    }
    slot = self;
    engine::KeepAcrossLoads(self->gameObject());
    return true;
}

template <class T>
void ReleaseServiceSlot(T* self, engine::Ref<T>& slot) {
    if (slot.get() == self) slot = nullptr;
}

}  // namespace swish
