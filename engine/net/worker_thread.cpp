/*
 * Posting threads and one background loop share a queue and two flags under a single mutex. Post
 * wakes the loop, which takes the oldest job and runs it outside the lock; stopping empties the
 * queue and then joins.
 */
#include "engine/net/worker_thread.h"

#include "engine/core/guard.h"

namespace engine {

WorkerThread::WorkerThread(std::string name) : name_(std::move(name)) {
    thread_ = std::thread([this] { Run(); });
}

WorkerThread::~WorkerThread() { Stop(); }

void WorkerThread::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void WorkerThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    idle_.notify_all();
    // A job may call Stop on its own worker; a thread cannot join itself, so the join is skipped
    // then.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

bool WorkerThread::stopRequested() const {
    std::lock_guard lock(mutex_);
    return stop_;
}

std::size_t WorkerThread::pending() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void WorkerThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return stop_ || (jobs_.empty() && !busy_); });
}

void WorkerThread::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Set under the same lock as the pop, so WaitIdle never sees an empty queue while this
            // job has yet to run.
            busy_ = true;
        }
        Guard(name_, "job", job);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace engine
