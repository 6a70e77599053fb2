/*
 * Finds the graphic on the same object and marks its vertices dirty when the effect changes;
 * without an object or a graphic, nothing happens.
 */
#include "engine/ui/mesh_effect.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

Graphic* BaseMeshEffect::graphic() const {
    GameObject* go = gameObject();
    return go ? go->GetComponent<Graphic>() : nullptr;
}

void BaseMeshEffect::SetGraphicDirty() const {
    if (Graphic* g = graphic()) g->SetVerticesDirty();
}

void BaseMeshEffect::Reflect(ClassBuilder<BaseMeshEffect>& c) {
    c.base<Component>().method("IsActive", &BaseMeshEffect::IsActive);
}

}  // namespace engine
