/*
 * Drives the TCP client over real loopback sockets and checks what it reports, then tests the
 * worker thread that runs queued jobs. The client calls its handlers on its io thread; they store
 * each event with its connection's generation, and the test thread waits on a condition variable
 * for the event it expects. The other end is worked by hand with blocking calls, so the test
 * decides when bytes go out or a link closes. The record is declared before the client and so
 * outlives it, as handlers may still fire during shutdown.
 */
#include "engine/net/tcp_client.h"
#include "engine/net/worker_thread.h"

#include <gtest/gtest.h>

#include <asio.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <list>
#include <future>
#include <atomic>

namespace {
using asio::ip::tcp;
using namespace std::chrono_literals;

// What the client reported, gathered from its io thread.
struct Recorder {
    // Held while an event is stored and while a wait checks its condition, so a condition never
    // sees half an event.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<uint64_t, std::error_code>> connects, losses;
    std::vector<uint64_t> timeouts;
    std::vector<std::pair<uint64_t, std::string>> stale;
    std::string bytes;
    std::vector<uint64_t> readGenerations;

    // The handlers keep a pointer to this record, so it must not be moved or destroyed while a
    // client still uses them.
    engine::TcpHandlers Handlers() {
        engine::TcpHandlers h;
        h.connected = [this](uint64_t g, std::error_code ec) { Add([&] { connects.emplace_back(g, ec); }); };
        h.connectTimeout = [this](uint64_t g) { Add([&] { timeouts.push_back(g); }); };
        h.received = [this](uint64_t g, const uint8_t* d, std::size_t n) {
            Add([&] {
                bytes.append(reinterpret_cast<const char*>(d), n);
                readGenerations.push_back(g);
            });
        };
        h.lost = [this](uint64_t g, std::error_code ec) { Add([&] { losses.emplace_back(g, ec); }); };
        h.stale = [this](uint64_t g, const char* what) { Add([&] { stale.emplace_back(g, what); }); };
        return h;
    }
    // The lock is released before the notify, so the woken thread does not run straight into a
    // held mutex.
    template <class F> void Add(F f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
    // Calls pred with the mutex held, so pred may read the lists but must not lock the mutex
    // again. Returns false when the limit passes and pred still does not hold.
    template <class P> bool WaitFor(P pred, std::chrono::seconds limit = 20s) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, pred);
    }
};

// A loopback peer the test drives by hand with blocking calls.
class Peer {
public:
    // Port 0 lets the system pick a free one. Once listen has run, the kernel completes handshakes
    // by itself, so a client can connect before Accept is called.
    explicit Peer(int backlog = asio::socket_base::max_listen_connections) : acceptor_(io_) {
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
        acceptor_.open(ep.protocol());
        acceptor_.bind(ep);
        acceptor_.listen(backlog);
    }
    uint16_t port() const { return acceptor_.local_endpoint().port(); }
    tcp::socket& Accept() {
        // A list never moves its elements, so references returned by earlier calls stay valid as
        // sockets are added.
        sockets_.emplace_back(io_);
        acceptor_.accept(sockets_.back());
        return sockets_.back();
    }
    void Send(tcp::socket& s, std::string_view data) { asio::write(s, asio::buffer(data.data(), data.size())); }
    // Blocks until exactly n bytes have come, however the sender's writes were split, and throws
    // when the link ends before that.
    std::string Receive(tcp::socket& s, std::size_t n) {
        std::string out(n, '\0');
        asio::read(s, asio::buffer(out));
        return out;
    }
    // Declared first, so it is destroyed after the acceptor and the sockets that use it.
    asio::io_context io_;

private:
    tcp::acceptor acceptor_;
    std::list<tcp::socket> sockets_;
};

TEST(TcpClient, DeliversBytesInOrderAcrossReadsAndWritesWholeFrames) {
    Peer peer;
    Recorder rec;
    engine::TcpClient client;
    client.SetHandlers(rec.Handlers());
    uint64_t gen = client.Connect("127.0.0.1", peer.port());
    EXPECT_TRUE(client.IsConnecting());
    tcp::socket& s = peer.Accept();
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }));
    EXPECT_EQ(rec.connects[0], std::make_pair(gen, std::error_code()));
    EXPECT_TRUE(client.IsConnected());
    EXPECT_FALSE(client.IsConnecting());

    // One frame split over two sends, then two frames in one send.
    peer.Send(s, std::string("\x00\x05he", 4));
    ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes.size() == 4; }));
    // The literal is split after \x01 because a is a hex digit too and would be read as part of
    // the escape.
    peer.Send(s, std::string("llo\x00\x01" "a\x00\x01" "b", 9));
    ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes.size() == 13; }));
    EXPECT_EQ(rec.bytes, std::string("\x00\x05hello\x00\x01" "a\x00\x01" "b", 13));
    for (auto g : rec.readGenerations) EXPECT_EQ(g, gen);

    // Large enough that the system may take it in several parts; the peer must still get all of
    // it, and after frame-1.
    std::string big(300000, 'q');
    EXPECT_TRUE(client.Write("frame-1"));
    EXPECT_TRUE(client.Write(big));
    EXPECT_EQ(peer.Receive(s, 7), "frame-1");
    EXPECT_EQ(peer.Receive(s, big.size()), big);
}

TEST(TcpClient, PeerClosingMidFrameReportsTheLossOnce) {
    Peer peer;
    Recorder rec;
    engine::TcpClient client;
    client.SetHandlers(rec.Handlers());
    uint64_t gen = client.Connect("127.0.0.1", peer.port());
    tcp::socket& s = peer.Accept();
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }));
    // The length says 9 but only 3 letters follow, so the close comes in the middle of a frame.
    peer.Send(s, std::string("\x00\x09par", 5));
    ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes.size() == 5; }));
    s.close();
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.losses.empty(); }));
    EXPECT_EQ(rec.losses[0].first, gen);
    EXPECT_EQ(rec.losses[0].second, asio::error::eof);
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Write("after"));
    client.Close();  // a closed link after the loss stays quiet
    std::lock_guard lock(rec.mutex);
    EXPECT_EQ(rec.losses.size(), 1u);
}

TEST(TcpClient, CloseEndsThePendingReadWithoutALoss) {
    Peer peer;
    Recorder rec;
    {
        // The inner block destroys the client before the last check, so a loss reported during its
        // shutdown would be noticed as well.
        engine::TcpClient client;
        client.SetHandlers(rec.Handlers());
        uint64_t gen = client.Connect("127.0.0.1", peer.port());
        peer.Accept();
        ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }));
        client.Close();
        EXPECT_FALSE(client.IsConnected());
        ASSERT_TRUE(rec.WaitFor([&] { return !rec.stale.empty(); }));
        // The read that Close ended comes back as stale, under the generation of the closed link,
        // and not as a loss.
        EXPECT_EQ(rec.stale[0], std::make_pair(gen, std::string("read")));
    }
    EXPECT_TRUE(rec.losses.empty());
}

TEST(TcpClient, APeerSilentPastTheReceiveTimeoutIsLost) {
    Peer peer;
    Recorder rec;
    engine::TcpOptions options;
    options.receiveTimeoutMs = 200;
    engine::TcpClient client(options);
    client.SetHandlers(rec.Handlers());
    uint64_t gen = client.Connect("127.0.0.1", peer.port());
    tcp::socket& s = peer.Accept();
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }));
    // The deadline is moved on when the bytes arrive, which is after this moment.
    auto beforeLastBytes = std::chrono::steady_clock::now();
    peer.Send(s, "hi");
    ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes == "hi"; }));
    // The peer stays connected and says nothing more.
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.losses.empty(); }, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - beforeLastBytes, 200ms) << "the deadline counts from the last bytes";
    // The code is timed_out and not eof, which tells a silent peer from one that closed.
    EXPECT_EQ(rec.losses[0], std::make_pair(gen, std::make_error_code(std::errc::timed_out)));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.Write("after"));
    std::lock_guard lock(rec.mutex);
    EXPECT_EQ(rec.losses.size(), 1u);
}

// A listener with a backlog of 0 that never accepts: once its queue holds a connection,
// further handshakes get no answer and a connect hangs until its timeout.
struct SilentListener {
    Peer peer{0};
    // Kept open as long as the listener, so the queue places they hold are not given back.
    std::vector<tcp::socket> fillers;
    SilentListener() {
        for (int i = 0; i < 3; ++i) {
            fillers.emplace_back(peer.io_);
            fillers.back().async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), peer.port()),
                                         [](std::error_code) {});
        }
        peer.io_.run_for(200ms);  // let the kernel queue what it will
    }
};

TEST(TcpClient, ConnectTimesOutAgainstAListenerThatNeverAnswers) {
    SilentListener silent;
    Recorder rec;
    engine::TcpOptions options;
    options.connectTimeoutSeconds = 0.3;
    engine::TcpClient client(options);
    client.SetHandlers(rec.Handlers());
    uint64_t gen = client.Connect("127.0.0.1", silent.peer.port());
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }));
    // Only the connect report was waited for, so this entry must already be there: the timeout
    // handler runs before the connect handler.
    EXPECT_EQ(rec.timeouts, std::vector<uint64_t>{gen});
    EXPECT_EQ(rec.connects[0].first, gen);
    EXPECT_EQ(rec.connects[0].second, std::errc::timed_out) << rec.connects[0].second.message();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsConnecting());
}

TEST(TcpClient, ReplacedSocketsLateCompletionIsIgnored) {
    SilentListener silent;
    Peer good;
    Recorder rec;
    engine::TcpOptions options;
    // Longer than the 20 seconds the test waits, so the stale report must come from the second
    // Connect and not from a timeout.
    options.connectTimeoutSeconds = 30;
    options.cancelOnConnectTimeout = false;
    engine::TcpClient client(options);
    client.SetHandlers(rec.Handlers());
    uint64_t first = client.Connect("127.0.0.1", silent.peer.port());
    uint64_t second = client.Connect("127.0.0.1", good.port());
    EXPECT_NE(first, second);
    EXPECT_EQ(client.generation(), second);
    tcp::socket& s = good.Accept();
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty() && !rec.stale.empty(); }));
    EXPECT_EQ(rec.stale[0], std::make_pair(first, std::string("connect")));
    good.Send(s, "xy");
    ASSERT_TRUE(rec.WaitFor([&] { return rec.bytes == "xy"; }));
    std::lock_guard lock(rec.mutex);
    ASSERT_EQ(rec.connects.size(), 1u);
    EXPECT_EQ(rec.connects[0], std::make_pair(second, std::error_code()));
    EXPECT_EQ(rec.readGenerations, std::vector<uint64_t>{second});
    EXPECT_TRUE(rec.losses.empty());
}

TEST(TcpClient, RefusedConnectIsReported) {
    uint16_t port;
    {
        // Destroyed at the end of the block, which leaves the port without a listener, so a
        // connect to it is refused.
        Peer gone;
        port = gone.port();
    }
    Recorder rec;
    engine::TcpClient client;
    client.SetHandlers(rec.Handlers());
    client.Connect("127.0.0.1", port);
    ASSERT_TRUE(rec.WaitFor([&] { return !rec.connects.empty(); }));
    EXPECT_EQ(rec.connects[0].second, asio::error::connection_refused);
    EXPECT_FALSE(client.IsConnecting());
}

TEST(WorkerThread, RunsJobsInOrderSurvivesThrowsAndStopsCooperatively) {
    std::vector<int> ran;
    std::mutex m;
    engine::WorkerThread worker("Downloads");
    for (int i = 0; i < 5; ++i)
        worker.Post([&, i] {
            // The throw must end this job only; 3 and 4 still have to run on the same worker.
            if (i == 2) throw std::runtime_error("bad job");
            std::lock_guard lock(m);
            ran.push_back(i);
        });
    worker.WaitIdle();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 3, 4}));

    std::promise<void> started;
    std::atomic<bool> sawStop{false};
    // Keeps the worker busy until Stop asks it to end, so the job posted next is still queued when
    // Stop comes.
    worker.Post([&] {
        started.set_value();
        while (!worker.stopRequested()) std::this_thread::yield();
        sawStop = true;
    });
    worker.Post([&] { ran.push_back(99); });
    // Without this wait Stop could come before the job had started and drop it, leaving sawStop
    // false.
    started.get_future().wait();
    worker.Stop();
    EXPECT_TRUE(sawStop);
    EXPECT_EQ(ran.back(), 4) << "jobs not started are dropped at stop";
    // A post after Stop is discarded, so nothing is left pending.
    worker.Post([&] { ran.push_back(100); });
    EXPECT_EQ(worker.pending(), 0u);
}

}  // namespace
