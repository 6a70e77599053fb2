#pragma once
// The numbers engine::Time reports, kept by the runtime and advanced by the frame loop.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0;                 // scaled seconds since start (fixedTime inside a fixed step)
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;  // real seconds, advances while the time scale is 0
    double levelLoadTime = 0;         // `time` when the active scene was loaded
    double fixedTime = 0;
    double fixedUnscaledTime = 0;
    double deltaTime = 0;             // this frame's scaled delta
    double unscaledDeltaTime = 0;
    double fixedDeltaTime = 0.02;
    double maximumDeltaTime = 1.0 / 3.0;
    double timeScale = 1;
    double accumulator = 0;
    int targetFrameRate = 60;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    int maxFixedStepsPerFrame = 20;  // catch-up limit
};

}  // namespace engine
