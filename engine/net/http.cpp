/*
 * Turns each Get, PostForm or Download call into an HttpJob for the transport and an HttpRequest
 * handle for the caller. All three meet in HttpClient::Start, which wires the job's callbacks:
 * body chunks go into a Sink on the transport's thread, while progress and completion are posted
 * to the main thread. There the request's cancelled flag and its owner are checked before a
 * handler runs. A request with an owner is also watched by OwnedRequests when a runtime exists.
 * The job holds the request strongly and the request holds the job weakly, so they form no cycle.
 */
#include "engine/net/http.h"

#include "engine/core/guard.h"
#include "engine/core/main_thread.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/net/curl_transport.h"

#include <cstdio>

namespace engine {
namespace fs = std::filesystem;

const char* HttpErrorName(HttpError e) {
    switch (e) {
        case HttpError::None: return "none";
        case HttpError::Connect: return "connect failed";
        case HttpError::Dns: return "host not found";
        case HttpError::Timeout: return "timeout";
        case HttpError::Tls: return "tls";
        case HttpError::Io: return "io";
        case HttpError::Cancelled: return "cancelled";
        case HttpError::Other: return "error";
    }
    return "error";
}

std::string HttpResult::ErrorText() const {
    // A transport error takes precedence over the status. A result with neither error nor status
    // reads "HTTP 0".
    if (error != HttpError::None)
        return errorMessage.empty() ? HttpErrorName(error) : fmt::format("{}: {}", HttpErrorName(error), errorMessage);
    if (status < 200 || status >= 300) return fmt::format("HTTP {}", status);
    return {};
}

void HttpRequest::Cancel() {
    // A finished request keeps its result; cancelling it does not mark it cancelled.
    if (isDone()) return;
    cancelled_ = true;
    if (auto job = job_.lock()) {
        // The job's flag is set before Wake, so a transport that wakes finds it already true.
        job->cancelled = true;
        if (auto t = transport_.lock()) t->Wake();
    }
}

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport) : transport_(std::move(transport)) {}

HttpClient& HttpClient::Default() {
    static HttpClient client;
    return client;
}

void HttpClient::SetTransport(std::shared_ptr<HttpTransport> transport) {
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
}

std::shared_ptr<HttpTransport> HttpClient::transport() {
    std::lock_guard lock(mutex_);
    // Made under the lock, so simultaneous first calls share one transport. The caller gets its
    // own shared pointer, which stays valid if SetTransport swaps the member.
    if (!transport_) transport_ = std::make_shared<CurlTransport>();
    return transport_;
}

std::shared_ptr<HttpRequest> HttpClient::Get(std::string url, Done done, HttpOptions options) {
    auto job = std::make_shared<HttpJob>();
    job->method = HttpMethod::Get;
    job->url = std::move(url);
    job->options = std::move(options);
    return Start(std::move(job), std::move(done), {}, {});
}

std::shared_ptr<HttpRequest> HttpClient::PostForm(std::string url, const FormFields& fields, Done done,
                                                  HttpOptions options) {
    auto job = std::make_shared<HttpJob>();
    job->method = HttpMethod::Post;
    job->url = std::move(url);
    job->body = EncodeForm(fields);
    job->contentType = "application/x-www-form-urlencoded";
    job->options = std::move(options);
    return Start(std::move(job), std::move(done), {}, {});
}

std::shared_ptr<HttpRequest> HttpClient::Download(std::string url, fs::path file, Progress progress, Done done,
                                                  HttpOptions options) {
    auto job = std::make_shared<HttpJob>();
    job->method = HttpMethod::Get;
    job->url = std::move(url);
    job->options = std::move(options);
    return Start(std::move(job), std::move(done), std::move(progress), std::move(file));
}

namespace {
// Requests with an owner, checked at the end of every frame (after the deferred destroys): a
// request whose owner is gone is cancelled there, so its transfer stops in the frame the owner
// went, not at the transfer's next callback (a stalled server may give none for a long time).
// One per runtime (a runtime service); main thread only.
class OwnedRequests {
public:
    void Add(Runtime& runtime, const std::shared_ptr<HttpRequest>& request, Ref<Object> owner) {
        // The hook is added with the first owned request, and only once, since it sweeps the whole
        // list.
        if (!hooked_) {
            runtime.AddPhaseHook(Phase::FrameEnd, "HttpClient.owners", [this] { Sweep(); });
            hooked_ = true;
        }
        list_.push_back({request, owner});
    }

private:
    struct Entry {
        // Weak, so the list does not keep finished requests alive. A running one is kept by its
        // job's finish callback even if the caller dropped the handle.
        std::weak_ptr<HttpRequest> request;
        Ref<Object> owner;
    };
    void Sweep() {
        std::erase_if(list_, [](const Entry& e) {
            auto request = e.request.lock();
            if (!request || request->isDone()) return true;
            // A live owner keeps the entry for the next frame. Otherwise the request is cancelled
            // once and its entry dropped.
            if (e.owner) return false;
            request->Cancel();
            return true;
        });
    }
    std::vector<Entry> list_;
    bool hooked_ = false;
};

// The body sink of one request: memory, or a ".part" file next to the target.
struct Sink {
    fs::path file;  // empty: keep in memory
    fs::path part;
    std::FILE* out = nullptr;
    std::string memory;
    bool failed = false;

    bool Write(const char* data, std::size_t n) {
        if (file.empty()) {
            memory.append(data, n);
            return true;
        }
        // The part file is opened with the first chunk, so a request that fails before any body
        // arrives creates no file. A failure to make the directories is not reported here: it
        // shows when fopen fails.
        if (!out) {
            std::error_code ec;
            if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
            out = std::fopen(part.c_str(), "wb");
            if (!out) return !(failed = true);
        }
        if (std::fwrite(data, 1, n, out) != n) return !(failed = true);
        return true;
    }

    // Keeps the file only for a whole, successful body.
    void Finish(HttpResult& r) {
        // For a download the body stays out of the result. An error page, say for a 404, is
        // written to the part file like any other body and removed below, so it never replaces the
        // target.
        if (file.empty()) {
            r.body = std::move(memory);
            return;
        }
        if (!out && r.ok()) out = std::fopen(part.c_str(), "wb");  // an empty body is still a file
        // fclose flushes buffered data, so a full disk may show only here. Its result has to be
        // known before the rename, and the file has to be closed by then.
        bool closedOk = out && std::fclose(out) == 0;
        out = nullptr;
        std::error_code ec;
        if (r.ok() && !closedOk) {
            r.error = HttpError::Io;
            r.errorMessage = "cannot write '" + part.string() + "'";
        }
        if (r.ok()) {
            fs::rename(part, file, ec);
            if (ec) {
                r.error = HttpError::Io;
                r.errorMessage = "cannot rename '" + part.string() + "': " + ec.message();
            }
        }
        // Reached with r changed by the steps above too, so a failed close or rename also removes
        // the part file.
        if (!r.ok()) fs::remove(part, ec);
    }
};
}  // namespace

std::shared_ptr<HttpRequest> HttpClient::Start(std::shared_ptr<HttpJob> job, Done done, Progress progress,
                                               fs::path file) {
    job->id = nextId_++;
    auto request = std::make_shared<HttpRequest>();
    request->url_ = job->url;
    request->job_ = job;
    auto t = transport();
    request->transport_ = t;

    auto sink = std::make_shared<Sink>();
    if (!file.empty()) {
        sink->file = file;
        sink->part = file;
        // Appended to the name, not as a path component: "a.txt" becomes "a.txt.part" in the same
        // directory, which keeps the rename within one directory.
        sink->part += ".part";
        std::error_code ec;
        fs::remove(sink->part, ec);  // a stale part of an earlier run
    }
    // Remembered at the start, because a destroyed owner and an owner never given both test false
    // later.
    const bool hasOwner = static_cast<bool>(job->options.owner);
    Ref<Object> owner = job->options.owner;
    // Weak because the callbacks stored in the job capture it; a shared pointer would make the job
    // own itself and never be freed.
    std::weak_ptr<HttpJob> weakJob = job;
    // Runs on the main thread: false when the handlers must not run any more.
    auto live = [request, hasOwner, owner, weakJob]() {
        if (request->cancelled_) return false;
        if (hasOwner && !owner) {
            request->cancelled_ = true;
            if (auto j = weakJob.lock()) j->cancelled = true;
            return false;
        }
        return true;
    };

    job->write = [sink](const char* data, std::size_t n) { return sink->Write(data, n); };
    if (progress) {
        // Shared, so each posted report copies a pointer instead of the handler and its captured
        // state.
        auto shared = std::make_shared<Progress>(std::move(progress));
        job->progress = [shared, live](int64_t received, int64_t total) {
            MainThread::Post([shared, live, received, total] {
                if (live()) (*shared)(received, total);
            });
        };
    }
    auto sharedDone = std::make_shared<Done>(std::move(done));
    job->finish = [sink, request, sharedDone, live](HttpResult r) {
        // Runs on the thread that calls finish, so closing and renaming the file does not hold up
        // the main thread, and is done before the result is posted.
        sink->Finish(r);
        MainThread::Post([sink, request, sharedDone, live, r = std::move(r)]() mutable {
            // Asked once, before Complete, so the same answer decides both the stored error and
            // whether done runs.
            bool run = live();
            request->result_ = std::move(r);
            // A cancelled request still completes, so a routine waiting on it is not left hanging.
            // An error the transport reported itself is kept.
            if (!run && request->result_.error == HttpError::None) {
                request->result_.error = HttpError::Cancelled;
            }
            request->Complete();
            if (run && *sharedDone) Guard("HttpClient", "done", [&] { (*sharedDone)(request->result_); });
        });
    };
    if (hasOwner)
        if (Runtime* runtime = Runtime::Current()) runtime->Service<OwnedRequests>().Add(*runtime, request, owner);
    // Comes last: the job is given away here, and a transport may call finish before Start
    // returns, so the callbacks must already be in place.
    t->Start(std::move(job));
    return request;
}

std::string PercentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up give valid table indexes: 0xE9 becomes "%E9" from hex[14]
    // and hex[9]. With a signed char the shift could give a negative index.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string EncodeForm(const FormFields& fields) {
    std::string out;
    for (const auto& [k, v] : fields) {
        // Each pair adds at least its "=", so out is empty only before the first one, even when a
        // key is empty.
        if (!out.empty()) out.push_back('&');
        out += PercentEncode(k);
        out.push_back('=');
        out += PercentEncode(v);
    }
    return out;
}

}  // namespace engine
