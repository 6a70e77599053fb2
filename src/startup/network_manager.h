#pragma once
// NetworkManager: the scripts' own TCP client (not the game-server session). Frames on the wire
// are a 16-bit little-endian length and that many bytes; inside a frame the first 16 bits are
// the protocol id. Socket threads queue (code, buffer) events under a lock; each frame the main
// thread swaps the queue out under the lock and hands every event to Network.OnSocket outside it.
#include "src/startup/byte_buffer.h"

#include "engine/core/component.h"
#include "engine/net/tcp_client.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace swish {

// Host socket event codes.
struct Protocal {
    static constexpr int32_t Connect = 101;
    static constexpr int32_t Exception = 102;
    static constexpr int32_t Disconnect = 103;
};

// The receive step: collects bytes across reads and cuts whole frames out of them.
class FrameReader {
public:
    struct Frame {
        int32_t protocolId = 0;
        std::string body;
    };
    // Appends the bytes; the frames completed by them, in order. A frame shorter than its
    // 2-byte protocol id is a protocol error: `error` is set and the reader should be dropped.
    std::vector<Frame> Feed(std::string_view bytes, std::string* error);
    std::size_t buffered() const { return pending_.size(); }

private:
    std::string pending_;
};

// Builds a frame (length + bytes); false (logged) when the bytes exceed 65535.
bool BuildFrame(std::string_view bytes, std::string& frame);

class SocketClient {
public:
    SocketClient();
    ~SocketClient();
    void ConnectServer(const std::string& host, int port);
    void WriteMessage(std::string_view bytes);
    void Close();
    bool connected() const;
    static bool loggedIn;

private:
    void OnReceived(uint64_t generation, const uint8_t* data, std::size_t size);
    void OnDisconnected(int32_t kind, const std::string& message);
    std::unique_ptr<engine::TcpClient> client_;
    std::mutex readMutex_;
    FrameReader reader_;
};

class NetworkManager : public engine::Component {
public:
    void OnInit() {}
    void Unload() {}
    void SendConnect();
    // Sends the buffer's bytes as one frame, then closes the buffer.
    void SendMessage(ByteBuffer* buffer);
    // Network.<func>(args...).
    void CallMethod(const std::string& func, const engine::Value& args);
    // Thread safe.
    static void AddEvent(int32_t code, std::string body);
    static std::size_t PendingEvents();
    SocketClient& socket();

    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<NetworkManager>& c);

private:
    std::unique_ptr<SocketClient> socket_;
};

}  // namespace swish
