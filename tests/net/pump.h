#pragma once
// Waits for work that other threads post to the main thread, without sleeping.
#include "engine/core/main_thread.h"

#include <chrono>
#include <functional>
#include <thread>

namespace nettest {

// Drains the main-thread queue until pred() holds or a generous time limit passes.
inline bool PumpUntil(const std::function<bool()>& pred, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        engine::MainThread::Drain();
        if (pred()) return true;
        std::this_thread::yield();
    }
    engine::MainThread::Drain();
    return pred();
}

// Runs frames of `world` (on its manual clock) until pred() holds, for at most `limit` of real
// time. For work done by another thread (a download worker, a socket, a transfer): a frame
// budget would race that thread, and a loaded machine may run any number of frames before the
// thread gets its turn.
template <class World>
bool FramesUntil(World& world, const std::function<bool()>& pred, std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        world.Frame();
        std::this_thread::yield();
    }
    return true;
}

}  // namespace nettest
