#pragma once
// Where a player drags the basket for a reverse thrower's waiting ball: the ring put on the
// solved flight, the one the dots show when the ball is handed out (the launch ignores the
// swing), at a point on its way down that the drag can reach.
#include "src/game/reverse_shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace swish::testing {

struct ReverseAim {
    engine::Vector3 pole;        // where the pole must stand
    engine::Vector3 ringOnPath;  // the point of the flight the ring then takes
    float perPixel = ReverseShooter::DragPerPixel;  // the thrower's metres of drag per pixel
    // The pointer's drag for it, in screen pixels.
    engine::Vector2 Drag(const engine::Vector3& poleNow) const {
        return {(pole.x - poleNow.x) / perPixel, (pole.y - poleNow.y) / perPixel};
    }
};

// The first point of the flight, once it comes down at least `drop` metres past its apex, at
// which the ring lies within the drag's reach (pole x in [-2, 1.5], y in [-2, 0.5]); none when
// the flight passes beyond it.
inline std::optional<ReverseAim> AimFor(const ReverseShooter& r, const engine::Vector3& poleNow,
                                        const engine::Vector3& ringNow, float drop = 0.6f) {
    if (!r.currentBall) return std::nullopt;
    const engine::Vector3 b = r.currentBall->transform()->position();
    const double a = r.angleShoot;
    const engine::Vector3 v(static_cast<float>(r.ThrowForce.x * std::sin(a)), r.ThrowForce.y,
                            static_cast<float>(r.ThrowForce.x * std::cos(a)));
    const engine::Vector3 g = engine::Physics::gravity();
    const engine::Vector3 ringFromPole = ringNow - poleNow;
    const float apexT = v.y / -g.y;
    const float apexY = b.y + v.y * apexT + 0.5f * g.y * apexT * apexT;
    for (float t = apexT; t < apexT + 4; t += 0.002f) {
        const engine::Vector3 p = b + v * t + g * (0.5f * t * t);
        if (p.y > apexY - drop) continue;
        const engine::Vector3 pole = p - ringFromPole;
        if (pole.x >= -2 && pole.x <= 1.5f && pole.y >= -2 && pole.y <= 0.5f && std::fabs(pole.z) < 0.05f)
            return ReverseAim{engine::Vector3(pole.x, pole.y, 0), p, r.dragPerPixel};
    }
    return std::nullopt;
}

}  // namespace swish::testing
