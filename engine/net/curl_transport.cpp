/*
 * Runs HTTP jobs on one worker thread with a libcurl multi handle. Start only queues a job and
 * wakes the worker; the worker turns it into a Transfer, drives all transfers together and calls
 * the job's write, progress and finish callbacks, so these run on the worker thread and a slow one
 * holds up the other transfers. Easy handles and the active map belong to the worker alone, and
 * the mutex covers just the queue and the stop flag. Cancelling means setting the job's flag and
 * calling Wake.
 */
#include "engine/net/curl_transport.h"

#include "engine/log/log.h"

#include <curl/curl.h>

#include <cctype>
#include <map>
#include <mutex>
#include <string_view>

namespace engine {

namespace {
// curl_global_init is for the whole process, so it runs once however many transports are made.
std::once_flag g_curlInit;

// State of one running job. libcurl keeps raw pointers to it and to errorBuffer, so it must stay
// at one address until its easy handle is cleaned up.
struct Transfer {
    std::shared_ptr<HttpJob> job;
    CURL* easy = nullptr;
    bool secure = false;  // started as https: redirects may only go to https
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool writeFailed = false;
    int64_t lastReceived = -1;
};

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
// writeFailed records that the job's own sink refused the data.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->job->cancelled) return 0;
    if (t->job->write && !t->job->write(data, n)) {
        t->writeFailed = true;
        return 0;
    }
    return n;
}

// A non-zero return aborts the transfer, which lets a cancel work even while no data arrives.
// libcurl calls this often with unchanged numbers, so progress is passed on only when the byte
// count moved; lastReceived starts at -1 so that a first "0 of 500" still gets through. An unknown
// total comes as 0 and is handed on as -1.
int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (t->job->cancelled) return 1;
    if (t->job->progress && now != t->lastReceived && (now > 0 || total > 0)) {
        t->lastReceived = now;
        t->job->progress(now, total > 0 ? total : -1);
    }
    return 0;
}

bool IsHttps(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

HttpError MapError(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_CONNECT: return HttpError::Connect;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return HttpError::Dns;
        case CURLE_OPERATION_TIMEDOUT: return HttpError::Timeout;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE: return HttpError::Tls;
        case CURLE_WRITE_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING: return HttpError::Io;
        case CURLE_ABORTED_BY_CALLBACK: return HttpError::Cancelled;
        default: return HttpError::Other;
    }
}
}  // namespace

struct CurlTransport::Impl {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::deque<std::shared_ptr<HttpJob>> incoming;
    bool stopping = false;
    std::map<CURL*, std::unique_ptr<Transfer>> active;
};

CurlTransport::CurlTransport(CurlOptions options) : options_(std::move(options)), impl_(std::make_unique<Impl>()) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    impl_->multi = curl_multi_init();
    thread_ = std::thread([this] { Run(); });
}

// The order matters: set the flag, wake the worker out of its poll, join it, and only then free
// the multi handle it was using. Before it returns, Run has removed each easy handle, as libcurl
// wants before the multi cleanup. Must not run on the worker thread, which can't join itself.
CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    curl_multi_wakeup(impl_->multi);
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(impl_->multi);
}

void CurlTransport::Start(std::shared_ptr<HttpJob> job) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(impl_->multi);
}

// Without this a cancel flag could go unseen until the current poll ends, up to a second later.
void CurlTransport::Wake() { curl_multi_wakeup(impl_->multi); }

void CurlTransport::Run() {
    Impl& s = *impl_;
    // Ends one transfer: builds the result, frees the handle, then reports. A cancel outranks
    // whatever code libcurl gave. t is destroyed by the erase, so nothing may touch it after that.
    auto finish = [&](Transfer& t, CURLcode code) {
        HttpResult r;
        long status = 0;
        curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        if (t.job->cancelled) {
            r.error = HttpError::Cancelled;
        } else if (code == CURLE_UNSUPPORTED_PROTOCOL && t.secure) {
            r.error = HttpError::Tls;  // only a redirect can lead an https transfer elsewhere
            r.errorMessage = "redirect from https to http refused";
        } else if (code != CURLE_OK) {
            r.error = t.writeFailed ? HttpError::Io : MapError(code);
            r.errorMessage = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        }
        // Any failure other than a cancel reports status 0, so a body that broke off after a 200
        // doesn't look like a success.
        if (r.error != HttpError::None) r.status = r.error == HttpError::Cancelled ? r.status : 0;
        curl_multi_remove_handle(s.multi, t.easy);
        curl_easy_cleanup(t.easy);
        // Keeps the job alive past the erase, which drops the Transfer's reference. The callback
        // comes last, when the transfer is gone and the mutex is free, so it may call Start.
        auto job = t.job;
        s.active.erase(t.easy);
        if (job->finish) job->finish(std::move(r));
    };

    for (;;) {
        std::deque<std::shared_ptr<HttpJob>> fresh;
        bool stopping;
        {
            std::lock_guard lock(s.mutex);
            // Takes the whole queue in one swap, so the lock is short and no callback runs under
            // it.
            fresh.swap(s.incoming);
            stopping = s.stopping;
        }
        if (stopping) {
            // Jobs that never started still get their finish call, so each job taken from the
            // queue is reported.
            for (auto& j : fresh) {
                j->cancelled = true;
                if (j->finish) j->finish(HttpResult{HttpError::Cancelled, "transport closed", 0, {}});
            }
            // Starts again from begin() each time because finish erases the entry.
            while (!s.active.empty()) {
                auto& t = *s.active.begin()->second;
                t.job->cancelled = true;
                finish(t, CURLE_ABORTED_BY_CALLBACK);
            }
            return;
        }
        for (auto& job : fresh) {
            auto t = std::make_unique<Transfer>();
            t->job = job;
            t->secure = IsHttps(job->url);
            CURL* e = curl_easy_init();
            t->easy = e;
            curl_easy_setopt(e, CURLOPT_URL, job->url.c_str());
            // Keeps libcurl from using signals for timeouts, which doesn't work in a program with
            // several threads.
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnWrite);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            // Progress reporting is off by default in libcurl; without this OnProgress would not
            // be called.
            curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
            curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnProgress);
            curl_easy_setopt(e, CURLOPT_XFERINFODATA, t.get());
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            // An https job that is redirected to http stops with CURLE_UNSUPPORTED_PROTOCOL, which
            // finish turns into a Tls error.
            curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, t->secure ? "https" : "http,https");
            if (!options_.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caFile.c_str());
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(job->options.timeoutSeconds * 1000));
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                             static_cast<long>(job->options.connectTimeoutSeconds * 1000));
            if (job->method == HttpMethod::Post) {
                curl_easy_setopt(e, CURLOPT_POST, 1L);
                // libcurl doesn't copy the body, so it must live as long as the transfer; the
                // Transfer's reference to the job sees to that. The explicit size lets the body
                // contain zero bytes.
                curl_easy_setopt(e, CURLOPT_POSTFIELDS, job->body.c_str());
                curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(job->body.size()));
            }
            curl_multi_add_handle(s.multi, e);
            // Moves only the owning pointer; the Transfer itself stays where the callback options
            // point.
            s.active.emplace(e, std::move(t));
        }
        // Cancelled transfers end now rather than at their next callback.
        for (auto it = s.active.begin(); it != s.active.end();) {
            // Taken before finish, which erases the current entry and makes it invalid.
            auto next = std::next(it);
            if (it->second->job->cancelled) finish(*it->second, CURLE_ABORTED_BY_CALLBACK);
            it = next;
        }
        int running = 0;
        curl_multi_perform(s.multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(s.multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = s.active.find(msg->easy_handle);
            // The result code is read from msg before finish runs; removing the handle there
            // invalidates msg.
            if (it != s.active.end()) finish(*it->second, msg->data.result);
        }
        // Sleeps until a socket is ready, a wakeup comes or a second has passed. A wakeup sent
        // before the poll begins isn't lost: the poll then returns at once, so a job queued during
        // this round starts without delay.
        curl_multi_poll(s.multi, nullptr, 0, 1000, nullptr);
    }
}

}  // namespace engine
