#pragma once
// The reverse game's view once the game camera has framed a waiting ball: what the player needs
// lies on the screen clear of the drag's edge (the ball, the top of its flight at the top of the
// swing, the ring, and the ring at the far corners of the drag's reach), and a drag moves the
// ring on the screen as far as the finger.
#include "src/game/adaptive_camera.h"
#include "src/game/reverse_shooter.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/view/camera.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace swish::testing {

struct ViewPoint {
    std::string what;
    engine::Vector3 at;
};

// The points the view must hold for the thrower's waiting ball, the pole standing at poleNow.
inline std::vector<ViewPoint> ReverseViewPoints(const ReverseShooter& r, const engine::Vector3& poleNow) {
    const engine::Vector3 b = r.currentBall->transform()->position();
    const engine::Vector3 ringNow = r.ring->transform()->position();
    const float g = -engine::Physics::gravity().y;
    const float vy = r.ThrowForce.y + r.swingMax;
    const float t = vy / g;
    const double a = r.angleShoot;
    const engine::Vector3 top(b.x + static_cast<float>(r.ThrowForce.x * std::sin(a)) * t, b.y + vy * vy / (2 * g),
                              b.z + static_cast<float>(r.ThrowForce.x * std::cos(a)) * t);
    const engine::Vector3 off = ringNow - poleNow;
    using R = ReverseShooter;
    return {{"ball", b},
            {"flight top", top},
            {"ring", ringNow},
            {"ring at the reach's low back", off + engine::Vector3(R::PoleMinX, R::PoleMinY, 0)},
            {"ring at the reach's high front", off + engine::Vector3(R::PoleMaxX, R::PoleMaxY, 0)}};
}

// Every point in front of the camera and inside the screen's inner area (the drag's edge left
// clear).
inline void ExpectInView(const engine::Camera& cam, const std::vector<ViewPoint>& points) {
    constexpr float lo = ReverseShooter::EdgeMargin, hi = 1 - ReverseShooter::EdgeMargin;
    for (const ViewPoint& p : points) {
        const engine::Vector3 v = cam.WorldToViewportPoint(p.at);
        EXPECT_GT(v.z, 0) << p.what << " behind the camera";
        EXPECT_TRUE(v.x > lo && v.x < hi && v.y > lo && v.y < hi)
            << p.what << " at " << fmt::format("{}", p.at) << " seen at " << fmt::format("{}", v);
    }
}

// Presses at `from` and drags by `by` pixels in two steps (frame() runs one frame after each
// event): the ring moves on the screen as far as the finger. The finger then runs into the
// screen's edge, so the release throws nothing.
template <class Input, class Frame>
void ExpectTheRingFollowsTheFinger(const ReverseShooter& r, const engine::Camera& cam, Input& input, Frame frame,
                                   engine::Vector2 from, engine::Vector2 by) {
    auto ringOnScreen = [&] { return cam.WorldToScreenPoint(r.ring->transform()->position()); };
    const engine::Vector3 before = ringOnScreen();
    input.TouchDown(0, from);
    frame();
    input.TouchMove(0, from + by * 0.5f);
    frame();
    input.TouchMove(0, from + by);
    frame();
    // Across exactly; up and down the view's tilt leaves the ring a few per cent behind.
    const engine::Vector3 moved = ringOnScreen() - before;
    EXPECT_NEAR(moved.x, by.x, 1.f);
    EXPECT_NEAR(moved.y, by.y, 0.5f + 0.03f * std::fabs(by.y));
    input.TouchMove(0, engine::Vector2(static_cast<float>(cam.pixelWidth()) - 2, from.y + by.y));
    frame();
    input.TouchUp(0, engine::Vector2(static_cast<float>(cam.pixelWidth()) - 2, from.y + by.y));
    frame();
    EXPECT_FALSE(r.isBallThrown);
}

}  // namespace swish::testing
