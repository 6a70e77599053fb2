#pragma once
// Work posted from any thread to run on the main thread at the start of the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThread {
public:
    // Thread safe. The function runs on the main thread during the next drain.
    static void Post(std::function<void()> fn);
    // Runs everything posted so far (posts made while draining wait for the next drain).
    // Called by the frame loop; tests may call it directly. Returns how many ran.
    static int Drain();
    static std::size_t Pending();
    // True on the thread that called MarkCurrent (the frame loop does at start).
    static bool IsCurrent();
    static void MarkCurrent();
};

}  // namespace engine
