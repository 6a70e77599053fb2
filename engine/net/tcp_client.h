#pragma once
// TcpClient: one TCP connection over standalone asio, driven by one io thread of its own.
// Every handler runs on that io thread (the game's network code takes its own locks).
//
// Each Connect makes a new socket and a new generation number; Close also moves to a new
// generation. Completions that belong to an older generation never reach the connected,
// received or lost handlers: that socket is closed and the `stale` handler is told.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

namespace engine {

struct TcpOptions {
    double connectTimeoutSeconds = 3;
    // true: the timeout ends the attempt (connected gets std::errc::timed_out).
    // false: the timeout only calls connectTimeout, and the attempt may still succeed later.
    bool cancelOnConnectTimeout = true;
    // A frame not written in this time ends the link (lost with std::errc::timed_out); 0: none.
    int sendTimeoutMs = 1000;
    // A connected peer that sends nothing for this long (since the connect or its last bytes)
    // is lost with std::errc::timed_out; 0: a link may stay silent for ever. Only for peers that
    // speak at least this often.
    int receiveTimeoutMs = 0;
    bool noDelay = true;          // Nagle off, so each small frame leaves at once
    std::size_t readBufferBytes = 65536;
};

struct TcpHandlers {
    // The attempt of `generation` ended: an empty code means connected.
    std::function<void(uint64_t generation, std::error_code ec)> connected;
    std::function<void(uint64_t generation)> connectTimeout;
    // Bytes of one completed read, in order; `data` is valid during the call only.
    std::function<void(uint64_t generation, const uint8_t* data, std::size_t size)> received;
    // A whole frame was written.
    std::function<void(uint64_t generation, std::size_t size)> sent;
    // The link broke while connected (peer closed: asio::error::eof; read or write error;
    // write or receive timeout). Reported once per connection; Close never reports it.
    std::function<void(uint64_t generation, std::error_code ec)> lost;
    // A completion ("connect", "read", "write") of a replaced or closed socket was dropped.
    std::function<void(uint64_t generation, const char* what)> stale;
};

class TcpClient {
public:
    explicit TcpClient(TcpOptions options = {});
    ~TcpClient();  // closes and joins the io thread; no handler runs after it returns
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Set before the first Connect.
    void SetHandlers(TcpHandlers handlers);
    void SetOptions(TcpOptions options);

    // Closes any current socket and starts connecting a new one; returns its generation.
    uint64_t Connect(const std::string& host, uint16_t port);
    // Queues one whole frame; frames go out in order. False when not connected.
    bool Write(std::string frame);
    // Closes the current socket without reporting a loss.
    void Close();

    bool IsConnected() const { return connected_; }
    bool IsConnecting() const { return connecting_; }
    // The generation of the current socket (a completion of any other one is stale).
    uint64_t generation() const;

private:
    struct Conn;
    struct Io;
    bool IsCurrent(const std::shared_ptr<Conn>& c);
    void StartConnect(std::shared_ptr<Conn> c, std::string host, uint16_t port);
    void OnConnected(const std::shared_ptr<Conn>& c, std::error_code ec);
    void StartRead(std::shared_ptr<Conn> c);
    void ArmReceiveDeadline(const std::shared_ptr<Conn>& c);
    void WriteNext(std::shared_ptr<Conn> c);
    void ReportLost(const std::shared_ptr<Conn>& c, std::error_code ec);
    void Stale(const std::shared_ptr<Conn>& c, const char* what);
    static void CloseConn(const std::shared_ptr<Conn>& c);

    std::unique_ptr<Io> io_;
    TcpOptions options_;
    TcpHandlers handlers_;
    mutable std::mutex mutex_;
    std::shared_ptr<Conn> current_;
    uint64_t generation_ = 0;
    std::atomic<bool> connected_{false};
    std::atomic<bool> connecting_{false};
    std::thread thread_;
};

}  // namespace engine
