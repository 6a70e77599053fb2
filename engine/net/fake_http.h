#pragma once
// FakeHttpTransport: answers HTTP jobs from routes set by a test, without a socket.
//
//   auto fake = std::make_shared<engine::FakeHttpTransport>();
//   fake->On("http://res.test/files.txt", {200, "lua/a.lua|0cc1...\n"});
//   engine::HttpClient::Default().SetTransport(fake);
//
// Answers are produced when the job starts (or when Release is called while holding), and
// reach the handlers on the main thread at the next MainThread::Drain, as real ones do.
#include "engine/net/http.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class FakeHttpTransport : public HttpTransport {
public:
    struct Response {
        int status = 200;
        std::string body;
        HttpError error = HttpError::None;  // set to fail without an answer (status ignored)
        std::string errorMessage;
    };
    struct Request {
        HttpMethod method = HttpMethod::Get;
        std::string url;    // as given
        std::string path;   // the url without "?query"
        std::string query;  // after "?", empty when none
        std::string body;
        FormFields form;  // the body decoded, for posts
    };
    using Handler = std::function<Response(const Request&)>;

    // Routes match the url without its query: exact match first, then the longest route
    // ending in "*" that prefixes it. Unmatched urls get the default (404, "not found").
    void On(std::string route, Response response);
    void On(std::string route, Handler handler);
    void SetDefault(Response response);
    // Bytes per write call and progress report for answers (0: the whole body at once).
    void SetChunkSize(std::size_t bytes);

    // While holding, jobs wait until Release() answers them in order (to see in-flight states).
    void Hold(bool on);
    int Release();
    std::size_t pending() const;

    std::vector<Request> requests() const;  // every job started, in order
    int CountRequests(std::string_view path) const;
    void ClearRequests();

    void Start(std::shared_ptr<HttpJob> job) override;

private:
    Response Answer(const Request& r) const;
    void Run(const std::shared_ptr<HttpJob>& job, const Request& r);

    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Handler>> routes_;
    Response default_{404, "not found", HttpError::None, {}};
    std::size_t chunk_ = 0;
    bool hold_ = false;
    std::deque<std::pair<std::shared_ptr<HttpJob>, Request>> held_;
    std::vector<Request> log_;
};

// "a%20b+c" -> "a b c" (form decoding: '+' is a space).
std::string PercentDecode(std::string_view text);
FormFields DecodeForm(std::string_view body);

}  // namespace engine
