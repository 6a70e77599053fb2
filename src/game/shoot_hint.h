#pragma once
// ShootHint: the ballistic core of every throw that is not a dunk. hintForce turns a start, a
// target and an apex height above the target into launch speeds under the physics gravity
// (air drag ignored).
#include "engine/core/math/math.h"
#include "engine/core/meta.h"

namespace swish {

class ShootHint {
public:
    // (vx, vy, 0) in m/s: vx the horizontal speed along the ground direction from start to target,
    // vy the vertical speed. heightOverRing (metres above ringPos) below 0 asks for the default
    // apex max(2, 0.36 * horizontal distance). An apex below the start has no solution: the
    // result is zero and a warning is logged.
    static engine::Vector3 hintForce(const engine::Vector3& startPos, const engine::Vector3& ringPos,
                                     float heightOverRing);
    static void Reflect(engine::ClassBuilder<ShootHint>& c);
};

}  // namespace swish
