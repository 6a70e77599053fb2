#pragma once
// WebServer: the small HTTP/1.1 server under the development web server. One request per
// connection (answered with "Connection: close"); request heads, the request line included, up
// to 64 KiB (the game's uploads put their rows in the query), bodies up to 4 MiB with a
// Content-Length. Query and form values are percent-decoded. Each request's handler runs on a
// thread of its own, so a deliberately slow answer holds up no other request; answers are
// written on the io thread.
//
// For one machine only: it serves whoever connects, with no TLS.
#include <asio.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace swish::devserver {

struct WebRequest {
    std::string method;  // "GET", "POST"
    std::string path;    // decoded, without the query
    std::map<std::string, std::string> params;  // query, then a form body, decoded
    std::string body;
};

struct WebResponse {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

class WebServer {
public:
    using Handler = std::function<WebResponse(const WebRequest&)>;
    static constexpr std::size_t kMaxHeadBytes = 64 * 1024;
    static constexpr std::size_t kMaxBodyBytes = 4 * 1024 * 1024;

    WebServer();
    ~WebServer();  // Stop()
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Serves the files under `dir`, read-only, for GET paths under `prefix` (before Start).
    void Mount(std::string prefix, std::filesystem::path dir);
    // Binds host:port (0: any free port) and serves; false (with `error`) when it cannot bind.
    bool Start(const std::string& host, int port, Handler handler, std::string* error = nullptr);
    // Stops listening, closes open connections and waits for running handlers.
    void Stop();
    int port() const { return port_; }
    // Requests read and not yet answered in full.
    int busy() const { return busy_; }

private:
    struct Conn;
    void Accept();
    void ReadHead(const std::shared_ptr<Conn>& c);
    void ReadBody(const std::shared_ptr<Conn>& c);
    void Dispatch(const std::shared_ptr<Conn>& c);
    void Answer(const std::shared_ptr<Conn>& c, const WebResponse& r);
    void Drop(const std::shared_ptr<Conn>& c);  // the request is over: no longer busy
    bool ServeFile(const WebRequest& req, WebResponse& out) const;

    asio::io_context io_;
    std::unique_ptr<asio::executor_work_guard<asio::io_context::executor_type>> work_;
    std::unique_ptr<asio::ip::tcp::acceptor> acceptor_;
    std::thread thread_;
    Handler handler_;
    std::string mountPrefix_;
    std::filesystem::path mountDir_;
    int port_ = 0;
    std::atomic<int> busy_{0};
    std::mutex handlersMutex_;
    std::condition_variable handlersDone_;
    int handlers_ = 0;  // handler threads still running
};

// "a=1&b=x%20y" -> {a: 1, b: "x y"} into `out` (earlier keys are kept).
void DecodeQuery(std::string_view text, std::map<std::string, std::string>& out);

}  // namespace swish::devserver
