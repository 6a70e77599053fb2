/*
 * Reads and changes the TimeState of the current runtime, keeping nothing of its own. The
 * inFixedStep flag switches deltaTime and time to their fixed-step values, while the other time
 * getters ignore it.
 */
#include "engine/time/time.h"

#include "engine/core/runtime.h"

#include <algorithm>

namespace engine {
namespace {
TimeState& T() { return Runtime::Get().time(); }
}  // namespace

float Time::deltaTime() {
    const TimeState& t = T();
    return static_cast<float>(t.inFixedStep ? t.fixedDeltaTime : t.deltaTime);
}
float Time::unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time::fixedDeltaTime() { return static_cast<float>(T().fixedDeltaTime); }
// The floor also catches zero and negative input, so the step stays positive.
void Time::SetFixedDeltaTime(float s) { T().fixedDeltaTime = std::max(0.0001f, s); }
float Time::fixedUnscaledDeltaTime() {
    // Real seconds covered by one fixed step: 0.02 at a scale of 0.5 spans 0.04. At scale 0 the
    // division is skipped and the plain step is returned.
    return static_cast<float>(T().timeScale > 0 ? T().fixedDeltaTime / T().timeScale : T().fixedDeltaTime);
}
float Time::time() { return static_cast<float>(timeAsDouble()); }
// The double matters in long sessions: past 131072 seconds, about 36 hours, neighbouring floats
// are 1/64 s apart, nearly a whole frame at 60 fps.
double Time::timeAsDouble() {
    const TimeState& t = T();
    return t.inFixedStep ? t.fixedTime : t.time;
}
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
double Time::realtimeSinceStartupAsDouble() { return T().realtimeSinceStartup; }
// Uses the frame's time even inside a fixed step, unlike time().
float Time::timeSinceLevelLoad() { return static_cast<float>(T().time - T().levelLoadTime); }
float Time::fixedTime() { return static_cast<float>(T().fixedTime); }
int64_t Time::frameCount() { return T().frameCount; }
float Time::timeScale() { return static_cast<float>(T().timeScale); }
void Time::SetTimeScale(float s) { T().timeScale = std::max(0.f, s); }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }
float Time::maximumDeltaTime() { return static_cast<float>(T().maximumDeltaTime); }
void Time::SetMaximumDeltaTime(float s) { T().maximumDeltaTime = std::max(0.001f, s); }
bool Time::inFixedTimeStep() { return T().inFixedStep; }

}  // namespace engine
