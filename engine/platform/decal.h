#pragma once
// DecalProjector: data for a decal projected onto the surfaces in front of it (a badge on a
// player's chest, a mark on the court). The component's enabled flag turns the projector on
// and off; `rendererEnabled` is the renderer that draws what it projected. A baked projector
// keeps the result of its last projection instead of projecting again every frame: switching
// `baked` off makes it project anew (a new material, a moved surface), on again freezes that.
// The window draws an enabled renderer's decal as a quad in the projector's local x-y plane,
// facing along its +z; nothing happens headless.
#include "engine/core/component.h"

#include <memory>

namespace engine {

class DecalProjector : public Component {
public:
    std::shared_ptr<Asset> material;   // the material drawn (a Material)
    Vector3 size{1, 1, 1};             // width, height, projection depth in metres
    bool baked = true;                 // keeps its last projection
    bool rendererEnabled = true;       // its renderer draws the decal
    static void Reflect(ClassBuilder<DecalProjector>& c);
};

}  // namespace engine
