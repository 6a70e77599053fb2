#pragma once
// HTTP client: GET, POST with form fields and downloads to a file. Requests run on a transport
// (libcurl on a worker thread by default, a fake in tests); every result and progress report is
// delivered on the main thread through MainThread::Post, so handlers never need locks.
//
//   auto req = engine::HttpClient::Default().Get(url, [](const engine::HttpResult& r) {
//       if (!r.ok()) engine::Log::Error("GameManager.OnUpdateResource failed {0}", r.ErrorText());
//   });
//   co_await req;  // an HttpRequest is also an AsyncOperation for routines
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/value.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Why a request got no HTTP answer. HTTP statuses (404, 500) are not transport errors.
enum class HttpError { None, Connect, Dns, Timeout, Tls, Io, Cancelled, Other };
const char* HttpErrorName(HttpError e);

using FormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpResult {
    HttpError error = HttpError::None;
    std::string errorMessage;  // the transport's own words when error != None
    int status = 0;            // HTTP status; 0 when no answer came
    std::string body;          // the answer's bytes (empty for downloads: see the file)

    // An answer arrived with a 2xx status.
    bool ok() const { return error == HttpError::None && status >= 200 && status < 300; }
    bool transportFailed() const { return error != HttpError::None; }
    const std::string& text() const { return body; }
    Bytes bytes() const { return Bytes{body}; }
    // "timeout: ...", "HTTP 500", "" for a success: for logs.
    std::string ErrorText() const;
};

enum class HttpMethod { Get, Post };

struct HttpOptions {
    double timeoutSeconds = 30;        // whole request, connect included
    double connectTimeoutSeconds = 10;
    // When set, handlers are dropped and the transfer aborted once this object is destroyed:
    // at the end of the frame it goes (with no runtime, at the transfer's next callback).
    Ref<Object> owner;
};

// What a transport is asked to do. The transport calls `write` for each chunk of the body,
// `progress` now and then, and `finish` exactly once, from any thread. It stops early when
// `cancelled` turns true (and then still calls finish with HttpError::Cancelled).
struct HttpJob {
    uint64_t id = 0;
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;         // application/x-www-form-urlencoded for posts
    std::string contentType;  // set for posts
    HttpOptions options;
    std::function<bool(const char* data, std::size_t size)> write;  // false: abort (Io)
    std::function<void(int64_t received, int64_t total)> progress;  // total -1 when unknown
    std::function<void(HttpResult result)> finish;
    std::atomic<bool> cancelled{false};
};

// Carries jobs to a server. Implementations: CurlTransport, FakeHttpTransport.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual void Start(std::shared_ptr<HttpJob> job) = 0;
    // Optional: wake the transport so it notices job->cancelled quickly.
    virtual void Wake() {}
};

// One request in flight or finished; co_await it in a routine.
class HttpRequest : public AsyncOperation {
public:
    const HttpResult& result() const { return result_; }
    // Drops the handlers and aborts the transfer; safe to call at any time on the main thread.
    void Cancel();
    bool cancelled() const { return cancelled_; }
    const std::string& url() const { return url_; }

private:
    friend class HttpClient;
    std::string url_;
    HttpResult result_;
    bool cancelled_ = false;
    std::weak_ptr<HttpJob> job_;
    std::weak_ptr<HttpTransport> transport_;
};

class HttpClient {
public:
    using Done = std::function<void(const HttpResult&)>;
    // Bytes received so far and bytes expected (-1 when the server did not say).
    using Progress = std::function<void(int64_t received, int64_t total)>;

    // Null: a CurlTransport is made on first use.
    explicit HttpClient(std::shared_ptr<HttpTransport> transport = nullptr);

    // The client the game uses. Tests swap its transport with SetTransport.
    static HttpClient& Default();
    void SetTransport(std::shared_ptr<HttpTransport> transport);
    std::shared_ptr<HttpTransport> transport();

    std::shared_ptr<HttpRequest> Get(std::string url, Done done = {}, HttpOptions options = {});
    std::shared_ptr<HttpRequest> PostForm(std::string url, const FormFields& fields, Done done = {},
                                          HttpOptions options = {});
    // Writes the body to `file` + ".part" and renames it to `file` only when the whole body
    // arrived with a 2xx status; on any failure the partial file is removed and `file` is left
    // as it was. Completion is the `done` call, never a progress of 100 %.
    std::shared_ptr<HttpRequest> Download(std::string url, std::filesystem::path file, Progress progress,
                                          Done done, HttpOptions options = {});

private:
    std::shared_ptr<HttpRequest> Start(std::shared_ptr<HttpJob> job, Done done, Progress progress,
                                       std::filesystem::path file);
    std::mutex mutex_;
    std::shared_ptr<HttpTransport> transport_;
    std::atomic<uint64_t> nextId_{1};
};

// Percent-encodes a query value or form field (RFC 3986 unreserved characters stay as they are).
std::string PercentEncode(std::string_view text);
// "a=1&b=x%20y" from ordered fields.
std::string EncodeForm(const FormFields& fields);

}  // namespace engine
