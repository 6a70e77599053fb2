#pragma once
// A web server on a free loopback port for tests, listening on a thread of its own. Start
// returns only once the listen loop runs: httplib's stop() does nothing before that, so a
// server stopped too early would never end and its join would hang. Set the routes on
// server() before Start. A route that blocks must be released before the destructor runs
// (stopping waits for running handlers).
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

namespace nettest {

template <class Server = httplib::Server>
class LoopbackServer {
public:
    template <class... Args>
    explicit LoopbackServer(Args&&... args) : server_(std::forward<Args>(args)...) {}
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    Server& server() { return server_; }

    // Binds a free port on 127.0.0.1 and waits until the server accepts; false when it cannot.
    bool Start() {
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return false;
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            ended_ = true;
        });
        WaitUntilListening();
        return server_.is_running();
    }

    void Stop() {
        if (!thread_.joinable()) return;
        WaitUntilListening();
        server_.stop();
        thread_.join();
    }

    int port() const { return port_; }
    std::string Url(const std::string& path) const {
        constexpr bool tls = !std::is_same_v<Server, httplib::Server>;
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void WaitUntilListening() {
        while (!server_.is_running() && !ended_) std::this_thread::yield();
    }

    Server server_;
    int port_ = 0;
    std::atomic<bool> ended_{false};
    std::thread thread_;
};

}  // namespace nettest
