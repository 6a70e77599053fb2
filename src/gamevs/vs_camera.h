#pragma once
// The game camera as the versus modes use it: the framing at set-up and the thrower it follows on
// a perimeter turn. The game camera (AdaptiveCamera) is reached by name through the class
// registry, so a build or scene without it plays on with the scene's fixed camera.
#include "engine/core/math/math.h"

namespace swish {

class Shooter;

struct VsCamera {
    // AdaptiveCamera.AdaptCam(ballPos, no balls, timeMs): frames a ball at ballPos.
    static void AdaptCam(const engine::Vector3& ballPos, int timeMs = 0);
    // AdaptiveCamera.instance.shooter = shooter.
    static void Follow(Shooter* shooter);
};

}  // namespace swish
