/*
 * Solves the launch speeds of a throw from its apex height, using free fall on both sides of the
 * apex.
 */
#include "src/game/shoot_hint.h"

#include "engine/log/log.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

namespace swish {

engine::Vector3 ShootHint::hintForce(const engine::Vector3& start, const engine::Vector3& ring, float h) {
    float dx = start.x - ring.x, dz = start.z - ring.z;
    float d = std::sqrt(dz * dz + dx * dx);
    if (h < 0) h = static_cast<float>(std::max(2.0, 0.36 * static_cast<double>(d)));
    float g = engine::Physics::gravity().magnitude();
    float rise = ring.y - start.y + h;
    if (rise < 0 || g <= 0) {
        engine::Log::Warn("ShootHint.hintForce apex {0} is below the start {1}: no throw", ring.y + h, start.y);
        return engine::Vector3::zero();
    }
    float t1 = std::sqrt(2 * rise / g);
    float t2 = std::sqrt(2 * h / g);
    // Time up to the apex plus time down to the target. With g 10, rise 3.2 and h 1.8 this is 0.8
    // + 0.6 = 1.4 s, so a distance of 7 gives speeds 5 and 8.
    float t = t1 + t2;
    return {t > 0 ? d / t : 0.f, t1 * g, 0};
}

void ShootHint::Reflect(engine::ClassBuilder<ShootHint>& c) {
    c.staticMethod("hintForce", &ShootHint::hintForce);
}

}  // namespace swish
