#pragma once
// The real HTTP transport: libcurl's multi interface driven by one worker thread. TLS peers and
// host names are verified; redirects are followed (at most 5), but never from https to http
// (what was sent over TLS, a uid for one, must not go out again in the clear).
#include "engine/net/http.h"

#include <condition_variable>
#include <deque>
#include <string>
#include <thread>

namespace engine {

struct CurlOptions {
    // PEM file of the certificate authorities to trust instead of the system's (a test's own).
    std::string caFile;
};

class CurlTransport : public HttpTransport {
public:
    explicit CurlTransport(CurlOptions options = {});
    ~CurlTransport() override;  // aborts what is in flight (finish with Cancelled) and joins
    void Start(std::shared_ptr<HttpJob> job) override;
    void Wake() override;

private:
    void Run();
    CurlOptions options_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

}  // namespace engine
