/*
 * Exposes the decal component's four fields by name to the reflection builder, on top of its
 * Component base.
 */
#include "engine/platform/decal.h"

namespace engine {
void DecalProjector::Reflect(ClassBuilder<DecalProjector>& c) {
    c.base<Component>()
        .field("material", &DecalProjector::material)
        .field("size", &DecalProjector::size)
        .field("baked", &DecalProjector::baked)
        .field("rendererEnabled", &DecalProjector::rendererEnabled);
}
}  // namespace engine
