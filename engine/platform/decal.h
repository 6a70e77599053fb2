#pragma once
// DecalProjector: data for a decal projected onto the surfaces in front of it (a shadow under
// the ball, a mark on the court). The window renderer reads it; nothing happens headless.
#include "engine/core/component.h"

#include <memory>

namespace engine {

class DecalProjector : public Component {
public:
    std::shared_ptr<Asset> material;   // the material drawn
    Vector3 size{1, 1, 1};             // width, height, projection depth in metres
    static void Reflect(ClassBuilder<DecalProjector>& c);
};

}  // namespace engine
