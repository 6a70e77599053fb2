#pragma once
// ShopStageCamera: the store's camera for the 3D models its pages show inside the UI (the pole
// on the pole stage, the ball preview). Those models sit under the overlay canvas, where one
// world unit is one screen pixel; this orthographic camera looks down +z at the whole canvas so
// each model appears where its UI position is, beneath the store's own UI. It draws only the
// layers in its cullingMask and clears the screen to its background, hiding the scene behind
// the store. Each frame it follows the screen size.
#include "engine/core/component.h"
#include "engine/core/meta.h"

namespace swish {

class ShopStageCamera : public engine::Component {
public:
    static constexpr float DISTANCE = 1000;  // world units (pixels) in front of the canvas

    void LateUpdate() override;
    void OnEnable() override { LateUpdate(); }
    static void Reflect(engine::ClassBuilder<ShopStageCamera>& c);
};

}  // namespace swish
