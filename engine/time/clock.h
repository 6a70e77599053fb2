#pragma once
// Frame clocks. The steady clock follows real time and sleeps to the target frame rate, so
// sockets and servers keep pace; the manual clock advances a fixed delta per frame as fast as
// the machine allows (tests and `swish --fast`).
#include <chrono>

namespace engine {

class FrameClock {
public:
    virtual ~FrameClock() = default;
    // Waits as the clock requires and returns the real seconds since the previous frame.
    virtual double NextFrame(int targetFrameRate) = 0;
};

class ManualClock final : public FrameClock {
public:
    // deltaSeconds <= 0: 1 / targetFrameRate each frame.
    explicit ManualClock(double deltaSeconds = 0) : delta_(deltaSeconds) {}
    void SetDelta(double seconds) { delta_ = seconds; }
    double delta() const { return delta_; }
    double NextFrame(int targetFrameRate) override;

private:
    double delta_;
};

class SteadyClock final : public FrameClock {
public:
    double NextFrame(int targetFrameRate) override;

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point last_{};
    Clock::time_point nextDue_{};
    bool started_ = false;
};

}  // namespace engine
