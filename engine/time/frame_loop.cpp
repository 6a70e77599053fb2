/*
 * Passes the runtime's target rate to the clock and the returned delta to RunFrame; limits are
 * checked before a step and the quit request after it.
 */
#include "engine/time/frame_loop.h"

namespace engine {

bool FrameLoop::Step() {
    double delta = clock_.NextFrame(runtime_.time().targetFrameRate);
    runtime_.RunFrame(delta);
    return !runtime_.quitRequested();
}

int64_t FrameLoop::Run(const FrameLimits& limits) {
    int64_t frames = 0;
    const double start = runtime_.time().realtimeSinceStartup;
    while (true) {
        if (limits.frames && frames >= *limits.frames) break;
        // The slack absorbs rounding: sixty deltas of 1/60 may sum to just under 1 and would
        // otherwise cost an extra frame.
        if (limits.seconds && runtime_.time().realtimeSinceStartup - start >= *limits.seconds - 1e-9) break;
        ++frames;
        if (!Step()) break;
    }
    return frames;
}

}  // namespace engine
