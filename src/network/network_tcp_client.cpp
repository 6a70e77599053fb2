/*
 * Runs one TCP link through connect, read, write and loss, and passes the outcome to the
 * NetworkManagerC as events, frames or a disconnect call. The socket's completions carry a
 * generation number, which is compared with the current one under lockObj so that news of an
 * earlier socket changes nothing. Received bytes go through OnRead and Feed into the frame reader;
 * requests go through SendMessage and WriteMessage. The lock is recursive because these methods
 * take it again when they call each other.
 */
#include "src/network/network_tcp_client.h"

#include "src/network/network_manager.h"

#include "engine/log/log.h"

#include <asio/error.hpp>

namespace swish {

const char* NetworkTcpClient::ProtocalName(Protocal p) {
    switch (p) {
        case Protocal::Connect: return "Connect";
        case Protocal::ConnectFail: return "ConnectFail";
        case Protocal::DisConnect: return "DisConnect";
    }
    return "?";
}

NetworkTcpClient::NetworkTcpClient(NetworkManagerC& manager) : manager_(manager) {
    engine::TcpOptions opt;
    opt.connectTimeoutSeconds = CONN_TIMEOUT;
    opt.cancelOnConnectTimeout = true;  // a timed-out attempt is closed, so a reconnect can start
    opt.sendTimeoutMs = 1000;
    // The link sits silent between clock rounds (3 s) and while a reply is awaited; a server
    // that stops answering is found by the clock round (NetworkManagerC), not by the socket.
    opt.receiveTimeoutMs = 0;
    opt.noDelay = true;
    opt.readBufferBytes = MAX_READ;
    tcp_ = std::make_unique<engine::TcpClient>(opt);
    engine::TcpHandlers h;
    h.connected = [this](uint64_t gen, std::error_code ec) { OnConnected(gen, ec); };
    h.received = [this](uint64_t gen, const uint8_t* data, std::size_t n) { OnRead(gen, data, n); };
    h.lost = [this](uint64_t gen, std::error_code ec) { OnLost(gen, ec); };
    h.sent = [](uint64_t, std::size_t) {};
    h.stale = [](uint64_t gen, const char* what) {
        engine::Log::Debug("NetworkTcpClient.{0} not valid client (generation {1})", what, gen);
    };
    tcp_->SetHandlers(std::move(h));
}

NetworkTcpClient::~NetworkTcpClient() {
    // Needed ahead of the implicit member destruction: reader_ and the address are declared after
    // tcp_, so they would be destroyed first while a completion could still use them.
    tcp_.reset();  // joins the io thread: no completion runs after this
}

// The address is stored even when a link is up or being made; the overload without arguments then
// uses it for the next connect.
void NetworkTcpClient::ConnectServer(const std::string& host, int port) {
    {
        std::lock_guard lock(lockObj);
        lastHost_ = host;
        lastPort_ = port;
    }
    ConnectServer();
}



void NetworkTcpClient::ConnectServer() {
    std::lock_guard lock(lockObj);
    engine::Log::Info("NetworkTcpClient.ConnectServer host:{0}, port:{1}", lastHost_, lastPort_);
    // Both flags are tested, since a second Connect here would replace an attempt or a link that
    // is still in use.
    if (IsConnecting() || isConnected_) {
        engine::Log::Info("NetworkTcpClient.ConnectServer already {0}", IsConnecting() ? "connecting" : "connected");
        return;
    }
    // The range is checked before the cast to 16 bits, which would wrap: 65537 would become port
    // 1. The caller learns of a bad address through the same ConnectFail event as a failed
    // attempt.
    if (lastPort_ <= 0 || lastPort_ > 65535 || lastHost_.empty()) {
        engine::Log::Error("NetworkTcpClient.ConnectServer error: bad address {0}:{1}", lastHost_, lastPort_);
        manager_.AddEventFromNonMainThread(Protocal::ConnectFail);
        return;
    }
    // Drops a half-received frame of the previous link, which would otherwise be joined to the
    // first bytes of the new one.
    reader_.Reset();
    connectingFlag_ = true;
    tcp_->Connect(lastHost_, static_cast<uint16_t>(lastPort_));
}

void NetworkTcpClient::Close() {
    std::lock_guard lock(lockObj);
    // With the generation at 0 and the flag down, a read or loss that was already waiting for the
    // lock fails its check and is dropped.
    isConnected_ = false;
    connectingFlag_ = false;
    linkGeneration_ = 0;
    reader_.Reset();
    tcp_->Close();
}

void NetworkTcpClient::OnConnected(uint64_t generation, std::error_code ec) {
    {
        std::lock_guard lock(lockObj);
        // The flags are left alone here, because they describe the newer attempt and not the one
        // that just completed.
        if (generation != tcp_->generation()) {
            engine::Log::Error("NetworkTcpClient.OnConnect not valid client");
            return;
        }
        if (ec) {
            if (ec == std::errc::timed_out) engine::Log::Warn("NetworkTcpClient.OnConnectTimeout");
            else engine::Log::Warn("NetworkTcpClient.OnConnect error {0}", ec.message());
            // The event goes out before the flag is cleared, but a ConnectServer call made in
            // answer to it waits for lockObj and so finds the flag down.
            manager_.AddEventFromNonMainThread(Protocal::ConnectFail);
            connectingFlag_ = false;
            return;
        }
        engine::Log::Info("NetworkTcpClient.OnConnect succ");
        reader_.Reset();
        bytesSent_ = 0;
        bytesReceived_ = 0;
        linkGeneration_ = generation;
        isConnected_ = true;
        manager_.AddEventFromNonMainThread(Protocal::Connect);
    }
    // The sign-in takes the request locks, so it is queued only after the socket lock is free.
    // The attempt counts as under way until it is queued.
    manager_.Signin();
    // Until this line a fresh link reports both IsConnected and IsConnecting as true.
    connectingFlag_ = false;
}

bool NetworkTcpClient::Feed(const uint8_t* data, std::size_t size) {
    std::lock_guard lock(lockObj);
    // The callback runs with lockObj held, so OnFrame must not wait for a thread that needs this
    // lock. The body is a view and owns no bytes.
    auto status = reader_.Feed(data, size, [this](const MAIN::MsgHeader& header, std::string_view body) {
        manager_.OnFrame(header, body);
    });
    // Counted once its frames are queued: a count equal to what the server sent means every
    // answer waits in the queues, none in this call.
    bytesReceived_ += size;
    if (status == MsgFrameReader::Status::Ok) return true;
    engine::Log::Error("NetworkManagerC.OnReceive protocol error: {0}; dropping the link", reader_.error());
    // Skipped if the link is already marked down, so one loss is not reported twice. The
    // generation is saved before it is zeroed, because the manager is told which link went.
    if (isConnected_) {
        const uint64_t gen = linkGeneration_;
        isConnected_ = false;
        linkGeneration_ = 0;
        tcp_->Close();
        OnDisconnected("protocol error");
        manager_.OnDisconnect(gen);
    }
    return false;
}

void NetworkTcpClient::OnRead(uint64_t generation, const uint8_t* data, std::size_t size) {
    std::lock_guard lock(lockObj);
    if (generation != linkGeneration_ || !isConnected_) {
        engine::Log::Debug("NetworkTcpClient.OnRead NOT validConn");
        return;
    }
    Feed(data, size);
}

void NetworkTcpClient::OnLost(uint64_t generation, std::error_code ec) {
    std::lock_guard lock(lockObj);
    if (generation != linkGeneration_ || !isConnected_) return;
    // The state is cleared before the manager is called, so a reconnect started from there is not
    // turned away as already connected.
    isConnected_ = false;
    linkGeneration_ = 0;
    OnDisconnected(ec == asio::error::eof ? "bytesRead < 1" : ec.message());
    manager_.OnDisconnect(generation);
}

void NetworkTcpClient::OnDisconnected(const std::string& why) {
    engine::Log::Warn("NetworkTcpClient.OnDisconnected {0}", why);
}

// True means the write was accepted, not that the server has the frame; bytesSent_ counts accepted
// frames only.
bool NetworkTcpClient::WriteMessage(std::string frame) {
    std::lock_guard lock(lockObj);
    if (testWire_) {
        if (!testWire_(frame)) return false;
        bytesSent_ += frame.size();
        return true;
    }
    // The size is read first because the move may leave the string empty.
    const std::size_t size = frame.size();
    if (!isConnected_ || !tcp_->Write(std::move(frame))) {
        engine::Log::Warn("NetworkTcpClient.WriteMessage write data, but socket not connected");
        return false;
    }
    bytesSent_ += size;
    return true;
}

// A frame that cannot be encoded gives TooLarge and never reaches the socket, so the link is
// unaffected. NotConnected means that the frame was good but the write was refused.
NetworkTcpClient::SendResult NetworkTcpClient::SendMessage(const NetworkRequester& request, std::string* error) {
    engine::Log::Debug("NetworkTcpClient.SendMessage {0} {1}", request.id, request.type);
    std::string frame;
    std::string why;
    if (!EncodeRequestFrame(request.id, request.type, request.bytes, frame, &why)) {
        engine::Log::Error("NetworkTcpClient.SendMessage write message error, requestId:{0} {1}", request.id, why);
        if (error) *error = why;
        return SendResult::TooLarge;
    }
    if (!WriteMessage(std::move(frame))) {
        if (error) *error = "not connected";
        return SendResult::NotConnected;
    }
    return SendResult::Sent;
}

void NetworkTcpClient::SetTestWire(std::function<void(const std::string&)> wire) {
    if (!wire) {
        ClearTestWire();
        return;
    }
    SetTestWireChecked([wire = std::move(wire)](const std::string& f) {
        wire(f);
        return true;
    });
}

void NetworkTcpClient::SetTestWireChecked(std::function<bool(const std::string&)> wire) {
    std::lock_guard lock(lockObj);
    testWire_ = std::move(wire);
    isConnected_ = static_cast<bool>(testWire_);
    // The offset keeps the number apart from 0 (no link) and from the socket's own: with the
    // socket at generation 3 the wire gets 1000003, so reads tagged 3 fail the check in OnRead.
    linkGeneration_ = testWire_ ? 1000000 + tcp_->generation() : 0;
    reader_.Reset();
}

}  // namespace swish
