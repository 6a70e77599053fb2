#pragma once
// The side replay's view of a dunk: a camera beside the line from the ring to the figure, far
// enough back that the figure, its ball and the ring stay in the picture from the start of the
// run-up to the hang on the rim. It closes in as the figure nears the ring.
#include "engine/core/math/vector.h"

namespace swish {

struct DunkSideView {
    engine::Vector3 camPos;  // metres, world
    engine::Vector3 lookAt;  // metres, world
};

// `figure` and `ring` are world positions (metres); `aspect` is the picture's width / height and
// `fovDeg` its vertical field of view in degrees.
DunkSideView FrameDunkFromSide(const engine::Vector3& figure, const engine::Vector3& ring, float aspect, float fovDeg);

}  // namespace swish
