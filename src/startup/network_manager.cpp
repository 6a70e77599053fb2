/*
 * Carries framed messages between a TCP connection and the Lua scripts. Incoming bytes go from
 * SocketClient::OnReceived through FrameReader, which cuts them into frames, into one process-wide
 * event queue. NetworkManager::Update empties that queue and sends each event to the facade as a
 * DISPATCH_MESSAGE command. Connects and losses travel through the same queue, so scripts see them
 * in order with the messages. Outgoing buffers take the direct way through SendMessage,
 * WriteMessage and BuildFrame.
 */
#include "src/startup/network_manager.h"

#include "src/startup/app_const.h"
#include "src/startup/app_facade.h"
#include "src/startup/util.h"

#include "engine/log/log.h"

namespace swish {
namespace {
// Guards g_events, which lets the socket handlers add events on a different thread from the one
// that runs Update.
std::mutex g_eventLock;
std::deque<std::pair<int32_t, std::string>> g_events;
}  // namespace

bool SocketClient::loggedIn = false;

// A frame is a two-byte length, low byte first, then that many bytes, of which the first two are
// the protocol id. The bytes 05 00 65 00 61 62 63 give length 5, id 101 and body "abc", and use up
// 7 bytes. A partial frame stays in pending_ until a later call completes it.
std::vector<FrameReader::Frame> FrameReader::Feed(std::string_view bytes, std::string* error) {
    pending_.append(bytes);
    std::vector<Frame> frames;
    std::size_t at = 0;
    while (pending_.size() - at >= 2) {
        auto b = reinterpret_cast<const uint8_t*>(pending_.data() + at);
        std::size_t length = b[0] | (b[1] << 8);
        // A length below 2 cannot hold the id, and the start of the next frame is then unknown, so
        // everything pending is dropped. Frames cut before this point are still returned.
        if (length < 2) {
            if (error) *error = "frame length " + std::to_string(length) + " is shorter than its protocol id";
            pending_.clear();
            return frames;
        }
        if (pending_.size() - at - 2 < length) break;
        Frame f;
        f.protocolId = static_cast<int16_t>(b[2] | (b[3] << 8));
        f.body = pending_.substr(at + 4, length - 2);
        frames.push_back(std::move(f));
        at += 2 + length;
    }
    pending_.erase(0, at);
    return frames;
}

// The length counts the payload without its own two bytes, as Feed expects, so the payload must
// begin with the protocol id. 300 bytes get the prefix 2C 01. On refusal, frame is left unchanged.
bool BuildFrame(std::string_view bytes, std::string& frame) {
    if (bytes.size() > 0xFFFF) {
        engine::Log::Error("SocketClient.WriteMessage: {0} bytes do not fit a frame (at most 65535); not sent",
                           bytes.size());
        return false;
    }
    frame.clear();
    frame.push_back(static_cast<char>(bytes.size() & 0xFF));
    frame.push_back(static_cast<char>((bytes.size() >> 8) & 0xFF));
    frame.append(bytes);
    return true;
}

// ---- SocketClient ----

SocketClient::SocketClient() : client_(std::make_unique<engine::TcpClient>()) {
    engine::TcpOptions o;
    o.sendTimeoutMs = 1000;
    o.receiveTimeoutMs = 0;  // the scripts' link may sit silent: silence is not a loss
    // Turns off the delay TCP uses to gather small writes, so short messages leave at once.
    o.noDelay = true;
    client_->SetOptions(o);
    engine::TcpHandlers h;
    // A failed connect is only logged here; no event is queued for it.
    h.connected = [this](uint64_t, std::error_code ec) {
        if (ec) {
            engine::Log::Error("SocketClient.ConnectServer {0}", ec.message());
            return;
        }
        NetworkManager::AddEvent(Protocal::Connect, {});
    };
    h.received = [this](uint64_t g, const uint8_t* data, std::size_t size) { OnReceived(g, data, size); };
    h.lost = [this](uint64_t, std::error_code ec) { OnDisconnected(Protocal::Disconnect, ec.message()); };
    client_->SetHandlers(std::move(h));
}

// Destroys the client before the other members go, because its handlers reach the reader and its
// mutex through this object.
SocketClient::~SocketClient() { client_.reset(); }

void SocketClient::ConnectServer(const std::string& host, int port) {
    // The range check also guards the cast to uint16_t below, which would silently wrap a larger
    // port.
    if (host.empty() || port <= 0 || port > 65535) {
        engine::Log::Error("host invalid");
        return;
    }
    {
        // A new connection starts with an empty reader, otherwise half a frame from the last one
        // would be joined to its first bytes.
        std::lock_guard lock(readMutex_);
        reader_ = FrameReader{};
    }
    client_->Connect(host, static_cast<uint16_t>(port));
}

void SocketClient::OnReceived(uint64_t, const uint8_t* data, std::size_t size) {
    std::string error;
    std::vector<FrameReader::Frame> frames;
    {
        std::lock_guard lock(readMutex_);
        frames = reader_.Feed(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    }
    // Frames that arrived ahead of a bad length are queued first, so scripts receive them before
    // the Exception event. Both steps run after readMutex_ is released.
    for (auto& f : frames) NetworkManager::AddEvent(f.protocolId, std::move(f.body));
    if (!error.empty()) OnDisconnected(Protocal::Exception, error);
}

void SocketClient::OnDisconnected(int32_t kind, const std::string& message) {
    client_->Close();
    loggedIn = false;
    // The event body repeats the kind as two bytes, low byte first, so a script can read it from
    // the buffer like any other content.
    std::string body(2, '\0');
    body[0] = static_cast<char>(kind & 0xFF);
    body[1] = static_cast<char>((kind >> 8) & 0xFF);
    NetworkManager::AddEvent(kind, std::move(body));
    engine::Log::Error("Connection was closed by the server:>{0} Distype:>{1}", message,
                       kind == Protocal::Exception ? "Exception" : "Disconnect");
}

void SocketClient::WriteMessage(std::string_view bytes) {
    std::string frame;
    if (!BuildFrame(bytes, frame)) return;
    // A message that cannot be written is logged and dropped; nothing is kept to be sent after a
    // reconnect.
    if (!client_->IsConnected() || !client_->Write(std::move(frame))) engine::Log::Error("client.connected----->>false");
}

void SocketClient::Close() { client_->Close(); }
bool SocketClient::connected() const { return client_->IsConnected(); }

// ---- NetworkManager ----

SocketClient& NetworkManager::socket() {
    if (!socket_) socket_ = std::make_unique<SocketClient>();
    return *socket_;
}

void NetworkManager::SendConnect() { socket().ConnectServer(AppConst::SocketAddress, AppConst::SocketPort); }

// Closes the buffer even when the message was not sent, so the caller must not use it again.
void NetworkManager::SendMessage(ByteBuffer* buffer) {
    if (!buffer) return;
    socket().WriteMessage(buffer->ToBytes());
    buffer->Close();
}

// An array is spread into separate arguments, nil means no arguments, and any other value is
// passed as a single one.
void NetworkManager::CallMethod(const std::string& func, const engine::Value& args) {
    std::vector<engine::Value> list;
    if (args.isArray()) list = args.array();
    else if (!args.isNil()) list.push_back(args);
    Util::CallMethod("Network", func, list);
}

void NetworkManager::AddEvent(int32_t code, std::string body) {
    std::lock_guard lock(g_eventLock);
    g_events.emplace_back(code, std::move(body));
}

std::size_t NetworkManager::PendingEvents() {
    std::lock_guard lock(g_eventLock);
    return g_events.size();
}

void NetworkManager::Update() {
    std::deque<std::pair<int32_t, std::string>> events;
    {
        std::lock_guard lock(g_eventLock);
        // Swapping takes the whole batch in one short lock. Events added while it is being
        // dispatched wait for the next Update.
        events.swap(g_events);
    }
    // Outside the lock: the scripts may send, connect or queue more events.
    for (auto& [code, body] : events) {
        // The buffer lives for this one dispatch only, and the command carries a plain pointer to
        // it, so a receiver must read what it needs before returning.
        ByteBuffer buffer(std::move(body));
        AppFacade::Instance().SendMessageCommand(
            NotiConst::DISPATCH_MESSAGE,
            engine::Value(engine::Array{engine::Value(code), engine::Value(static_cast<engine::Object*>(&buffer))}));
    }
}

void NetworkManager::OnDestroy() {
    socket_.reset();
    engine::Log::Info("~NetworkManager was destroy");
}

// AddEvent is bound through a lambda that takes engine::Bytes, so a script passes the body as raw
// bytes, which are unpacked into the string the queue holds.
void NetworkManager::Reflect(engine::ClassBuilder<NetworkManager>& c) {
    c.base<engine::Component>()
        .method("SendConnect", &NetworkManager::SendConnect)
        .method("SendMessage", &NetworkManager::SendMessage)
        .method("CallMethod", &NetworkManager::CallMethod)
        .method("OnInit", &NetworkManager::OnInit)
        .method("Unload", &NetworkManager::Unload)
        .staticMethod("AddEvent", +[](int32_t code, engine::Bytes body) { NetworkManager::AddEvent(code, body.data); });
}

}  // namespace swish
