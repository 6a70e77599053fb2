#pragma once
// NetworkTcpClient: the one TCP connection to the game server. Connects with a 3 s time-out
// that ends the attempt (so a new connect is possible at once and a late completion of the old
// socket is dropped), keeps one read pending, cuts reads into frames through a reassembly
// buffer of its connection, and writes whole frames. Completions run on the socket's io thread
// under the socket lock `lockObj`, the first lock of the session's lock order.
#include "src/network/frame_codec.h"
#include "src/network/network_requester.h"

#include "engine/net/tcp_client.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace swish {

class NetworkManagerC;

class NetworkTcpClient {
public:
    // Connection events raised towards the main thread.
    enum class Protocal { Connect = 0, ConnectFail = 1, DisConnect = 2 };
    static const char* ProtocalName(Protocal p);

    static constexpr int CONN_TIMEOUT = 3;
    static constexpr int MAX_READ = 65536;

    explicit NetworkTcpClient(NetworkManagerC& manager);
    ~NetworkTcpClient();  // closes; no completion runs after it returns
    NetworkTcpClient(const NetworkTcpClient&) = delete;
    NetworkTcpClient& operator=(const NetworkTcpClient&) = delete;

    void ConnectServer(const std::string& host, int port);
    void ConnectServer();
    // Closes the socket without reporting a loss (the caller does).
    void Close();
    bool IsConnected() const { return isConnected_; }
    // From ConnectServer until its attempt completed (connected, failed or timed out).
    bool IsConnecting() const { return connectingFlag_; }

    enum class SendResult { Sent, NotConnected, TooLarge };
    // Frames a request and starts its write; `error` says why it was not sent.
    SendResult SendMessage(const NetworkRequester& request, std::string* error = nullptr);
    // Starts the write of one whole frame; false when no link is up.
    bool WriteMessage(std::string frame);
    // Cuts bytes of the current connection into frames for the manager. False on a protocol
    // error: the link is then dropped and the loss reported.
    bool Feed(const uint8_t* data, std::size_t size);

    // The generation of the link frames are written on now (0 when none).
    uint64_t linkGeneration() const { return linkGeneration_; }
    // Traffic of the current link (reset at each connect).
    uint64_t bytesSent() const { return bytesSent_; }
    uint64_t bytesReceived() const { return bytesReceived_; }

    // Tests: frames go to `wire` instead of a socket and the client counts as connected
    // (null: back to the socket). A wire that returns false refuses the write, as a socket that
    // has just gone does.
    void SetTestWire(std::function<void(const std::string& frame)> wire);
    void SetTestWireChecked(std::function<bool(const std::string& frame)> wire);
    void ClearTestWire() { SetTestWireChecked({}); }

    std::recursive_mutex lockObj;

private:
    void OnConnected(uint64_t generation, std::error_code ec);
    void OnRead(uint64_t generation, const uint8_t* data, std::size_t size);
    void OnLost(uint64_t generation, std::error_code ec);
    void OnDisconnected(const std::string& why);

    NetworkManagerC& manager_;
    std::unique_ptr<engine::TcpClient> tcp_;
    MsgFrameReader reader_;
    std::string lastHost_;
    int lastPort_ = 0;
    std::atomic<bool> isConnected_{false};
    std::atomic<bool> connectingFlag_{false};
    std::atomic<uint64_t> linkGeneration_{0};
    std::atomic<uint64_t> bytesSent_{0}, bytesReceived_{0};
    std::function<bool(const std::string&)> testWire_;
};

}  // namespace swish
