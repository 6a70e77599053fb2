#pragma once
// ThreadManager: the download worker. Jobs wait in a locked queue; the worker thread takes each
// one and starts its transfer. The transfer reports once, on the main thread, when it has ended
// (file closed, success or failure); each job carries its own callback and path, so reports of
// different jobs never mix.
#include "engine/core/component.h"
#include "engine/core/value.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
class HttpRequest;
}

namespace swish {

// A worker report: its name ("UpdateDownloaded", "UpdateProgress") and parameter.
struct NotiData {
    std::string evName;
    engine::Value evParam;  // the local path (downloads) or the percentage (progress)
    bool ok = true;         // downloads: the whole file arrived with a 2xx status
    std::string error;      // why a download failed
};

// A job: its kind ("UpdateDownload": [url, local path]; "UpdateExtract") and parameters.
struct ThreadEvent {
    std::string Key;
    std::vector<std::string> evParams;
};

class ThreadManager : public engine::Component {
public:
    using Callback = std::function<void(const NotiData&)>;
    ThreadManager();
    ~ThreadManager() override;

    void Awake() override;
    void OnDestroy() override;
    // Queues a job with its own callback. Thread safe.
    void AddEvent(ThreadEvent job, Callback callback);
    // Drops every queued job and aborts every transfer in flight (their reports never come).
    void CancelAll();
    std::size_t inFlight() const;
    // Jobs queued or being started on the worker (a started download is the HTTP client's).
    // Thread safe.
    std::size_t pendingJobs() const { return pending_; }
    // Seconds a whole download may take before it fails.
    double downloadTimeoutSeconds = 120;

    static void Reflect(engine::ClassBuilder<ThreadManager>& c);

private:
    struct Job {
        ThreadEvent event;
        Callback callback;
        uint64_t epoch = 0;
    };
    void Run();
    void OnDownloadFile(Job job);
    void Report(const Callback& callback, const NotiData& data);

    mutable std::mutex mutex_;  // the job queue, the epoch and the transfers in flight
    std::condition_variable wake_;
    std::deque<Job> events_;
    std::vector<std::shared_ptr<engine::HttpRequest>> requests_;
    uint64_t epoch_ = 0;  // CancelAll moves it on; jobs of an older epoch are dropped
    bool stop_ = false;
    std::atomic<std::size_t> pending_{0};
    std::thread thread_;
    std::shared_ptr<bool> alive_;
};

}  // namespace swish
