// Fault: a connect that times out must end the attempt and clear the connecting flag, so the
// next connect can start at once; the old socket's late completion is ignored.
#include "session_fixture.h"

#include "tools/devserver/dev_server.h"

#include <asio.hpp>

#include <chrono>
#include <thread>

namespace swish::testing {
namespace {

using namespace std::chrono_literals;
using asio::ip::tcp;

// A listener with a backlog of 0 that never accepts: once its queue is full, further handshakes
// get no answer and a connect hangs until its time-out.
struct SilentListener {
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::vector<tcp::socket> fillers;
    SilentListener() {
        tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
        acceptor.open(ep.protocol());
        acceptor.bind(ep);
        acceptor.listen(0);
        for (int i = 0; i < 3; ++i) {
            fillers.emplace_back(io);
            fillers.back().async_connect(acceptor.local_endpoint(), [](std::error_code) {});
        }
        io.run_for(200ms);
    }
    int port() const { return acceptor.local_endpoint().port(); }
};

template <class P>
bool WaitReal(P pred, std::chrono::seconds limit = 10s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

TEST_F(SessionFixture, ConnectTimeOutClearsTheFlagAndTheNextConnectGoesAhead) {
    SilentListener silent;
    devserver::DevServer server;
    ASSERT_TRUE(server.Start({}));

    auto& client = net->client();
    client.ConnectServer("127.0.0.1", silent.port());
    EXPECT_TRUE(client.IsConnecting());
    client.ConnectServer("127.0.0.1", silent.port());
    EXPECT_TRUE(world.log().Contains("NetworkTcpClient.ConnectServer already connecting"));
    ASSERT_TRUE(WaitReal([&] { return !client.IsConnecting(); }));  // the 3 s time-out ended it
    EXPECT_FALSE(client.IsConnected());
    // Where the kernel answers the extra handshake after all, the attempt fails instead.
    EXPECT_TRUE(world.log().Contains("NetworkTcpClient.OnConnectTimeout") ||
                world.log().Contains("NetworkTcpClient.OnConnect error"));

    client.ConnectServer("127.0.0.1", server.gamePort());
    // The attempt ends once its Connect event is queued: IsConnected alone turns true a moment
    // before, and frames run then would miss the event.
    ASSERT_TRUE(WaitReal([&] { return client.IsConnected() && !client.IsConnecting(); }));
    world.Frames(2);
    EXPECT_EQ(world.log().Count("NetworkManagerC.ProcessEvent ConnectFail"), 1);
    EXPECT_EQ(world.log().Count("NetworkManagerC.ProcessEvent Connect"), 2);  // "Connect" is in "ConnectFail" too
    EXPECT_TRUE(client.IsConnected());
}

}  // namespace
}  // namespace swish::testing
