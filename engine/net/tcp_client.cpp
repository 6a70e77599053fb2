/*
 * Runs one TCP connection at a time on a private asio thread. Connect, Close and Write change
 * shared state under the mutex and post the socket work to that thread, where the handlers are
 * called too. Each attempt has its own Conn, stamped with a generation; completions capture it by
 * shared pointer and ask IsCurrent before acting, so late events of a replaced connection end in
 * Stale. A connection goes from StartConnect through OnConnected into a loop of reads, with queued
 * writes beside it, until ReportLost or CloseConn ends it.
 */
#include "engine/net/tcp_client.h"

#include "engine/core/guard.h"
#include "engine/log/log.h"

#ifndef ASIO_STANDALONE
#define ASIO_STANDALONE
#endif
#include <asio.hpp>

#include <deque>
#include <vector>

namespace engine {
using asio::ip::tcp;

struct TcpClient::Io {
    asio::io_context context;
    // Keeps run() from returning while no operation is pending. Declared after context because it
    // is built from it.
    asio::executor_work_guard<asio::io_context::executor_type> work{context.get_executor()};
};

struct TcpClient::Conn {
    explicit Conn(asio::io_context& io)
        : socket(io), resolver(io), connectTimer(io), writeTimer(io), receiveTimer(io) {}
    uint64_t generation = 0;
    tcp::socket socket;
    tcp::resolver resolver;
    asio::steady_timer connectTimer;
    asio::steady_timer writeTimer;
    asio::steady_timer receiveTimer;
    int receiveTimeoutMs = 0;
    uint64_t receiveArm = 0;  // a deadline that fires after being moved on belongs to an older arm
    // Filled by the one read in flight and reused by the next.
    std::vector<uint8_t> buffer;
    // The front frame is the one being sent; asio refers to its bytes, so it stays until the write
    // completes. Adding at the back of a deque does not move it.
    std::deque<std::string> writes;
    // Keeps to one async_write at a time, as overlapping ones could mix their bytes. After a
    // failed write it stays true, so nothing more is sent on this connection.
    bool writing = false;
    // Stops a connect timer handler that was already queued when the timer was cancelled.
    bool connectDone = false;
    bool timedOut = false;
};

TcpClient::TcpClient(TcpOptions options) : io_(std::make_unique<Io>()), options_(options) {
    thread_ = std::thread([this] {
        for (;;) {
            try {
                // Returns normally once the context is stopped. An exception leaves run() early,
                // so the loop enters it again and the remaining operations go on.
                io_->context.run();
                return;
            } catch (const std::exception& e) {
                Log::Error("TcpClient: io thread error {}", e.what());
            }
        }
    });
}

// Must not run inside a handler: handlers run on the io thread, which cannot join itself.
TcpClient::~TcpClient() {
    Close();
    io_->work.reset();
    // Let queued closes run, then stop whatever still waits.
    asio::post(io_->context, [this] { io_->context.stop(); });
    if (thread_.joinable()) thread_.join();
}

void TcpClient::SetHandlers(TcpHandlers handlers) {
    std::lock_guard lock(mutex_);
    handlers_ = std::move(handlers);
}

// Values take effect when they are next read: the buffer size at Connect, the connect time-out
// when the attempt starts, no-delay and the receive time-out once connected, the send time-out
// with each frame.
void TcpClient::SetOptions(TcpOptions options) {
    std::lock_guard lock(mutex_);
    options_ = options;
}

uint64_t TcpClient::generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

bool TcpClient::IsCurrent(const std::shared_ptr<Conn>& c) {
    std::lock_guard lock(mutex_);
    return current_ == c && generation_ == c->generation;
}

uint64_t TcpClient::Connect(const std::string& host, uint16_t port) {
    std::shared_ptr<Conn> old, fresh;
    uint64_t gen;
    {
        std::lock_guard lock(mutex_);
        old = std::move(current_);
        fresh = std::make_shared<Conn>(io_->context);
        // Close advances the number too: if this gives 5, a Close makes it 6 and the next Connect
        // returns 7. Handlers get the number, so callers can tell attempts apart.
        gen = fresh->generation = ++generation_;
        fresh->buffer.resize(options_.readBufferBytes ? options_.readBufferBytes : 65536);
        current_ = fresh;
        connected_ = false;
        connecting_ = true;
    }
    asio::post(io_->context, [this, old, fresh, host, port] {
        // The old connection is closed before the new attempt starts, both in one task on the io
        // thread.
        if (old) CloseConn(old);
        StartConnect(fresh, host, port);
    });
    return gen;
}

void TcpClient::Close() {
    std::shared_ptr<Conn> c;
    {
        std::lock_guard lock(mutex_);
        c = std::move(current_);
        ++generation_;
        connected_ = false;
        connecting_ = false;
    }
    if (c) asio::post(io_->context, [c] { CloseConn(c); });
}

// Call on the io thread only. Pending operations still complete, normally with operation_aborted,
// and hold c until then. Calling it twice does no harm, which Stale relies on.
void TcpClient::CloseConn(const std::shared_ptr<Conn>& c) {
    std::error_code ignored;
    c->connectTimer.cancel();
    c->writeTimer.cancel();
    c->receiveTimer.cancel();
    c->resolver.cancel();
    c->socket.close(ignored);
}

void TcpClient::Stale(const std::shared_ptr<Conn>& c, const char* what) {
    CloseConn(c);
    if (handlers_.stale) Guard("TcpClient", "stale", [&] { handlers_.stale(c->generation, what); });
}

void TcpClient::StartConnect(std::shared_ptr<Conn> c, std::string host, uint16_t port) {
    if (!IsCurrent(c)) {  // replaced before the io thread got to it
        Stale(c, "connect");
        return;
    }
    TcpOptions opt;
    {
        std::lock_guard lock(mutex_);
        opt = options_;
    }
    c->connectTimer.expires_after(std::chrono::milliseconds(static_cast<int64_t>(opt.connectTimeoutSeconds * 1000)));
    c->connectTimer.async_wait([this, c, opt](std::error_code ec) {
        // With cancelOnConnectTimeout off, the time-out is only reported and the attempt goes on,
        // so connected may still follow.
        if (ec || c->connectDone || !IsCurrent(c)) return;
        if (handlers_.connectTimeout) Guard("TcpClient", "connectTimeout", [&] { handlers_.connectTimeout(c->generation); });
        if (opt.cancelOnConnectTimeout) {
            c->timedOut = true;
            std::error_code ignored;
            c->resolver.cancel();
            c->socket.close(ignored);  // the pending connect completes with operation_aborted
        }
    });
    c->resolver.async_resolve(host, std::to_string(port), [this, c](std::error_code ec, tcp::resolver::results_type results) {
        // A resolve that finished just before the attempt was replaced, closed or timed out
        // still succeeds; connecting then would open the closed socket again (and a silent peer
        // would hold it with no completion for minutes).
        if (!ec && (c->timedOut || !IsCurrent(c))) ec = asio::error::operation_aborted;
        if (ec) {
            OnConnected(c, ec);
            return;
        }
        // Tries the resolved addresses in turn until one accepts.
        asio::async_connect(c->socket, results, [this, c](std::error_code ec, const tcp::endpoint&) { OnConnected(c, ec); });
    });
}

void TcpClient::OnConnected(const std::shared_ptr<Conn>& c, std::error_code ec) {
    c->connectDone = true;
    c->connectTimer.cancel();
    if (!IsCurrent(c)) {
        Stale(c, "connect");
        return;
    }
    // Closing the socket made the connect fail with operation_aborted; the handler is told the
    // real reason instead.
    if (c->timedOut) ec = std::make_error_code(std::errc::timed_out);
    TcpOptions opt;
    {
        std::lock_guard lock(mutex_);
        opt = options_;
        connecting_ = false;
        if (!ec) connected_ = true;
    }
    if (!ec) {
        std::error_code ignored;
        c->socket.set_option(tcp::no_delay(opt.noDelay), ignored);
        // Socket time-out options do nothing for asio's non-blocking sockets: timers keep them.
        c->receiveTimeoutMs = opt.receiveTimeoutMs;
        ArmReceiveDeadline(c);
        // Started before the connected handler is called, yet no data can be delivered ahead of
        // it: the read's completion needs this same thread.
        StartRead(c);
    } else {
        std::error_code ignored;
        c->socket.close(ignored);
    }
    if (handlers_.connected) Guard("TcpClient", "connected", [&] { handlers_.connected(c->generation, ec); });
}

void TcpClient::StartRead(std::shared_ptr<Conn> c) {
    // Completes with whatever has arrived, up to the buffer size, so a received block may hold
    // part of a message or several.
    c->socket.async_read_some(asio::buffer(c->buffer), [this, c](std::error_code ec, std::size_t n) {
        if (!IsCurrent(c)) {
            Stale(c, "read");
            return;
        }
        if (ec) {
            ReportLost(c, ec);
            return;
        }
        ArmReceiveDeadline(c);
        // The data pointer is good only during the call, since the next read overwrites the
        // buffer.
        if (handlers_.received) Guard("TcpClient", "received", [&] { handlers_.received(c->generation, c->buffer.data(), n); });
        StartRead(c);
    });
}

// Runs on the io thread, like every completion of the connection.
void TcpClient::ArmReceiveDeadline(const std::shared_ptr<Conn>& c) {
    // Zero or less turns the deadline off. It limits the silence between two reads, not the life
    // of the connection.
    if (c->receiveTimeoutMs <= 0) return;
    uint64_t arm = ++c->receiveArm;
    c->receiveTimer.expires_after(std::chrono::milliseconds(c->receiveTimeoutMs));
    c->receiveTimer.async_wait([this, c, arm](std::error_code ec) {
        // If arm 3 expires just as a read completes, its handler may already be queued when arm 4
        // is set; 3 != 4 makes it return.
        if (ec || arm != c->receiveArm || !IsCurrent(c)) return;
        ReportLost(c, std::make_error_code(std::errc::timed_out));
    });
}

bool TcpClient::Write(std::string frame) {
    std::shared_ptr<Conn> c;
    {
        std::lock_guard lock(mutex_);
        // False until OnConnected has succeeded and again after a loss. True means only that the
        // frame was queued: it may still end in Stale or be lost with the connection.
        if (!connected_ || !current_) return false;
        c = current_;
    }
    asio::post(io_->context, [this, c, frame = std::move(frame)]() mutable {
        if (!IsCurrent(c)) {
            Stale(c, "write");
            return;
        }
        c->writes.push_back(std::move(frame));
        if (!c->writing) WriteNext(c);
    });
    return true;
}

void TcpClient::WriteNext(std::shared_ptr<Conn> c) {
    c->writing = true;
    int sendMs;
    {
        std::lock_guard lock(mutex_);
        sendMs = options_.sendTimeoutMs;
    }
    // The time-out covers one frame and starts anew with the next.
    if (sendMs > 0) {
        c->writeTimer.expires_after(std::chrono::milliseconds(sendMs));
        c->writeTimer.async_wait([this, c](std::error_code ec) {
            if (ec || !IsCurrent(c)) return;
            ReportLost(c, std::make_error_code(std::errc::timed_out));
        });
    }
    asio::async_write(c->socket, asio::buffer(c->writes.front()), [this, c](std::error_code ec, std::size_t n) {
        c->writeTimer.cancel();
        if (!IsCurrent(c)) {
            Stale(c, "write");
            return;
        }
        if (ec) {
            ReportLost(c, ec);
            return;
        }
        c->writes.pop_front();
        // A Write made inside this handler is only posted, so it cannot change the queue before
        // the test below.
        if (handlers_.sent) Guard("TcpClient", "sent", [&] { handlers_.sent(c->generation, n); });
        if (!c->writes.empty()) WriteNext(c);
        else c->writing = false;
    });
}

void TcpClient::ReportLost(const std::shared_ptr<Conn>& c, std::error_code ec) {
    {
        std::lock_guard lock(mutex_);
        // current_ is left in place after a loss, so operations aborted by the close below still
        // pass IsCurrent and come here again. The cleared connected_ turns them away, and lost is
        // reported once per connection.
        if (current_ != c || !connected_) return;
        connected_ = false;
    }
    std::error_code ignored;
    c->writeTimer.cancel();
    c->receiveTimer.cancel();
    c->socket.close(ignored);
    if (handlers_.lost) Guard("TcpClient", "lost", [&] { handlers_.lost(c->generation, ec); });
}

}  // namespace engine
