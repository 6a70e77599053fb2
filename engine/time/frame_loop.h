#pragma once
// Drives a runtime with a clock: one RunFrame per clock tick until a limit or a quit request.
#include "engine/core/runtime.h"
#include "engine/time/clock.h"

#include <cstdint>
#include <optional>

namespace engine {

struct FrameLimits {
    std::optional<int64_t> frames;   // stop after this many frames
    std::optional<double> seconds;   // stop after this much real (clock) time
};

class FrameLoop {
public:
    FrameLoop(Runtime& runtime, FrameClock& clock) : runtime_(runtime), clock_(clock) {}
    // Runs one frame; returns false once the runtime asked to quit.
    bool Step();
    // Runs until a limit is reached or the runtime asks to quit; returns frames run.
    int64_t Run(const FrameLimits& limits);

private:
    Runtime& runtime_;
    FrameClock& clock_;
};

}  // namespace engine
