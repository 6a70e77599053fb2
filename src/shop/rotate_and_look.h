#pragma once
// RotateAndLook: the showcase orbit of the home camera. Partly built: while enabled it keeps the
// camera on its circle around `target` at `distance` metres and `height` metres up, `angle`
// degrees round, looking at the target; the shop issue adds the drag that turns it.
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace swish {

class RotateAndLook : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // the point looked at (scene value)
    float distance = 8;  // metres from the target on the ground plane
    float height = 2;    // metres above the target
    float angle = 0;     // degrees about the vertical, 0 looking along +z

    void LateUpdate() override;
    static void Reflect(engine::ClassBuilder<RotateAndLook>& c);
};

}  // namespace swish
