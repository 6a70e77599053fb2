#pragma once
// The real HTTP transport: libcurl's multi interface driven by one worker thread. TLS peers and
// host names are verified; redirects are followed (at most 5).
#include "engine/net/http.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace engine {

class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;  // aborts what is in flight (finish with Cancelled) and joins
    void Start(std::shared_ptr<HttpJob> job) override;
    void Wake() override;

private:
    void Run();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::thread thread_;
};

}  // namespace engine
