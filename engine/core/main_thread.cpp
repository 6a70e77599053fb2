/*
 * Holds one process-wide queue under a mutex: posting appends to it, and draining takes the whole
 * batch and runs it in order.
 */
#include "engine/core/main_thread.h"

#include "engine/core/guard.h"

#include <thread>

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::thread::id g_mainId = std::this_thread::get_id();
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
}

int MainThread::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(g_mutex);
        // Swapping empties the queue and frees the lock before the functions run, so one of them
        // can call Post without deadlock.
        batch.swap(g_queue);
    }
    for (auto& fn : batch) Guard("MainThread", "Drain", fn);
    return static_cast<int>(batch.size());
}

std::size_t MainThread::Pending() {
    std::lock_guard lock(g_mutex);
    return g_queue.size();
}

bool MainThread::IsCurrent() { return std::this_thread::get_id() == g_mainId; }
void MainThread::MarkCurrent() { g_mainId = std::this_thread::get_id(); }

}  // namespace engine
