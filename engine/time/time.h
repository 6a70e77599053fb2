#pragma once
// engine::Time: the current runtime's clock values, as the game reads them.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of this frame; inside a fixed step, fixedDeltaTime.
    static float deltaTime();
    // Real seconds of this frame (also inside a fixed step).
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float fixedUnscaledDeltaTime();
    // Scaled seconds since start (the fixed-step time inside a fixed step).
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad();
    static float fixedTime();
    static int64_t frameCount();
    static float timeScale();
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static bool inFixedTimeStep();
};

}  // namespace engine
