#include "engine/platform/decal.h"

namespace engine {
void DecalProjector::Reflect(ClassBuilder<DecalProjector>& c) {
    c.field("material", &DecalProjector::material);
    c.field("size", &DecalProjector::size);
}
}  // namespace engine
