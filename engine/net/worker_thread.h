#pragma once
// WorkerThread: one background thread that runs jobs in the order they were posted, with a
// cooperative stop. A job that throws is logged with the worker's name and the worker goes on.
// Long jobs should poll stopRequested() and return early.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class WorkerThread {
public:
    explicit WorkerThread(std::string name);
    ~WorkerThread();  // Stop()
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Queues a job (thread safe). Ignored after Stop.
    void Post(std::function<void()> job);
    // Asks the running job to finish, drops the jobs not started and joins. Safe to call twice.
    void Stop();
    bool stopRequested() const;
    std::size_t pending() const;
    // Blocks until every job posted so far has run (tests, shutdown paths).
    void WaitIdle();
    const std::string& name() const { return name_; }

private:
    void Run();
    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    bool busy_ = false;
    std::thread thread_;
};

}  // namespace engine
