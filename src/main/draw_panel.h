#pragma once
// DrawPanel: the panel on which the swipe aim meter draws its swipe stroke, made from the
// dialog factory's aim-draw template (UIController::aimDrawPanelTemplate). The meter reads the
// stroke's colour bands, draws on the line renderer of `line` and casts rays through the
// pointer with `uiCamera` (whose orthographic size also sets the line width).
#include "engine/core/component.h"
#include "engine/core/math/math.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <vector>

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace swish {

class DrawPanel : public engine::Component {
public:
    std::vector<engine::Color> colors;          // the stroke's full gradient, in bands
    engine::Ref<engine::GameObject> line;       // carries the LineRenderer the stroke is drawn on
    engine::Ref<engine::Camera> uiCamera;       // the panel's camera

    // Sets the point count of the line's renderer to 0, so no stroke shows.
    void ClearLine();

    static void Reflect(engine::ClassBuilder<DrawPanel>& c);
};

}  // namespace swish
