/*
 * Runs a worker thread that takes jobs from a locked queue and hands downloads to the HTTP client.
 * AddEvent queues a job stamped with the current epoch; Run takes it out and OnDownloadFile starts
 * the transfer, whose progress and end come back through Report. CancelAll empties the queue and
 * moves the epoch on, so a job already taken but not yet started is dropped as well. Shutdown
 * cancels first, then stops and joins the worker.
 */
#include "src/startup/thread_manager.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"

#include "engine/core/main_thread.h"
#include "engine/log/log.h"
#include "engine/net/http.h"

#include <algorithm>

namespace swish {

ThreadManager::ThreadManager() : alive_(std::make_shared<bool>(true)) {}

ThreadManager::~ThreadManager() {
    {
        // Setting the flag under the lock keeps the worker from testing it and then going to sleep
        // just after the notification. This repeats OnDestroy for an object destroyed without it;
        // joinable() prevents a second join.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ThreadManager::Awake() { thread_ = std::thread([this] { Run(); }); }

void ThreadManager::OnDestroy() {
    CancelAll();
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    *alive_ = false;
}

void ThreadManager::AddEvent(ThreadEvent job, Callback callback) {
    {
        std::lock_guard lock(mutex_);
        events_.push_back(Job{std::move(job), std::move(callback), epoch_});
        ++pending_;
    }
    wake_.notify_one();
}

void ThreadManager::CancelAll() {
    std::vector<std::shared_ptr<engine::HttpRequest>> requests;
    {
        std::lock_guard lock(mutex_);
        ++epoch_;
        // Only queued jobs are subtracted; Run counts down the one it holds. With three added and
        // one taken, pending_ goes from 3 to 1 here and to 0 in Run.
        pending_ -= events_.size();
        events_.clear();
        requests.swap(requests_);
    }
    // Cancelled outside the lock, so anything this sets off may take mutex_ itself.
    for (auto& r : requests) r->Cancel();
}

std::size_t ThreadManager::inFlight() const {
    std::lock_guard lock(mutex_);
    return requests_.size() + events_.size();
}

void ThreadManager::Run() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !events_.empty(); });
            // Stopping wins over jobs still queued.
            if (stop_) return;
            job = std::move(events_.front());
            events_.pop_front();
        }
        // An exception leaving the thread function would end the process, so a bad job is logged
        // and the loop goes on.
        try {
            if (job.event.Key == NotiConst::UPDATE_DOWNLOAD) OnDownloadFile(std::move(job));
            else if (job.event.Key == NotiConst::UPDATE_EXTRACT)
                engine::Log::Warn("Thread evParams: >>{0}", job.event.evParams.size());
        } catch (const std::exception& e) {
            engine::Log::Error("ThreadManager job {0}: {1}", job.event.Key, e.what());
        }
        --pending_;
    }
}

void ThreadManager::Report(const Callback& callback, const NotiData& data) {
    // The job's own callback runs before the broadcast, and only it sees ok and error.
    if (callback) callback(data);
    AppFacade::Instance().SendMessageCommand(data.evName, data.evParam);
}

void ThreadManager::OnDownloadFile(Job job) {
    if (job.event.evParams.size() < 2) throw std::runtime_error("UpdateDownload needs [url, file]");
    const std::string url = job.event.evParams[0];
    const std::string file = job.event.evParams[1];
    engine::Log::Info("ThreadManager.OnDownloadFile {0}", url);
    std::weak_ptr<bool> alive = alive_;
    Callback callback = job.callback;
    auto progress = [this, alive, callback, file](int64_t received, int64_t total) {
        if (alive.expired() || !*alive.lock()) return;
        // An unknown total gives 0 rather than a division by zero; 512 of 2048 bytes gives 25.
        float percent = total > 0 ? static_cast<float>(100.0 * static_cast<double>(received) / static_cast<double>(total)) : 0.f;
        engine::Log::Debug("ThreadManager.ProgressChanged {0}/{1} {2}%", received, total, percent);
        Report(callback, NotiData{NotiConst::UPDATE_PROGRESS, engine::Value(percent), true, {}});
    };
    auto done = [this, alive, callback, file, url](const engine::HttpResult& r) {
        if (alive.expired() || !*alive.lock()) return;
        NotiData d{NotiConst::UPDATE_DOWNLOADED, engine::Value(file), r.ok(), r.ok() ? std::string() : r.ErrorText()};
        if (r.ok()) engine::Log::Info("ThreadManager.ProgressChanged downloaded {0}", file);
        else engine::Log::Error("ThreadManager.OnDownloadFile {0} failed: {1}", url, d.error);
        Report(callback, d);
    };
    engine::HttpOptions options;
    options.timeoutSeconds = downloadTimeoutSeconds;
    std::lock_guard lock(mutex_);
    // The lock is held from this test until the request is stored, so CancelAll either finds the
    // request in the list or has already moved the epoch on.
    if (job.epoch != epoch_ || stop_) return;  // cancelled while it waited
    auto req = engine::HttpClient::Default().Download(url, file, progress, done, options);
    requests_.push_back(std::move(req));  // kept until CancelAll (one per downloaded file)
}

void ThreadManager::Reflect(engine::ClassBuilder<ThreadManager>& c) { c.base<engine::Component>(); }

}  // namespace swish
