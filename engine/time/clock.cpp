/*
 * Gives a frame loop the seconds each frame covers, either a fixed value without waiting or an
 * interval measured after sleeping until the frame is due.
 */
#include "engine/time/clock.h"

#include <thread>

namespace engine {

double ManualClock::NextFrame(int targetFrameRate) {
    if (delta_ > 0) return delta_;
    return 1.0 / (targetFrameRate > 0 ? targetFrameRate : 60);
}

double SteadyClock::NextFrame(int targetFrameRate) {
    auto now = Clock::now();
    // The first call has no earlier frame to measure from, so it sets the reference times and
    // reports 0.
    if (!started_) {
        started_ = true;
        last_ = now;
        nextDue_ = now;
        return 0;
    }
    if (targetFrameRate > 0) {
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFrameRate));
        // Counting from the previous due time, not from now, keeps small sleep errors from adding
        // up.
        nextDue_ += period;
        if (nextDue_ < now - period) nextDue_ = now;  // fell behind: do not rush to catch up
        if (nextDue_ > now) std::this_thread::sleep_until(nextDue_);
        now = Clock::now();
    }
    double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return delta;
}

}  // namespace engine
