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

}  // namespace nettest
