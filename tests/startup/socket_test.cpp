// The scripts' socket client: events reach Network.OnSocket on the main thread, outside the lock.
#include "tests/startup/boot_fixture.h"

#include "src/startup/app_const.h"
#include "src/startup/boot.h"
#include "src/startup/network_manager.h"
#include "tests/net/pump.h"

#include <asio.hpp>
#include <gtest/gtest.h>

#include <thread>

namespace swish::testing {
namespace {

// Builds just the Lua and network managers, with no resource update, and registers the dispatch
// command by hand so that queued events have a way to SocketCommand.
class SocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject::Create("GameManager");
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        net = AppFacade::Instance().AddManager<NetworkManager>("NetworkManager");
        AppFacade::Instance().RegisterCommand(NotiConst::DISPATCH_MESSAGE, [](const std::string&, const engine::Value& b) {
            SocketCommand::Execute(b);
        });
        // The raw literal leaves its escapes to Lua, where \3\0 is two bytes: the length 3, low
        // byte first, in front of abc. Codes 101 to 103 are recorded without reading the buffer.
        WriteText(Util::DataFolder() / "lua/net.lua", R"(
            got = {}
            Network = {}
            function Network.OnSocket(code, buffer)
                local text = ""
                if code ~= 101 and code ~= 103 and code ~= 102 then text = buffer:ReadString() end
                table.insert(got, code .. ":" .. text)
                -- Queuing from inside the dispatch must not wait for the queue's lock.
                if code == 7 then NetworkManager.AddEvent(8, "\3\0abc") end
            end
            function Got() return table.concat(got, ",") end
        )");
        ASSERT_TRUE(lua->InitLoad());
        ASSERT_TRUE(lua->DoFile("net"));
    }
    std::string Got() { return lua->CallFunction("Got")->at(0).asString(); }

    BootWorld boot;
    LuaManager* lua = nullptr;
    NetworkManager* net = nullptr;
};

TEST_F(SocketTest, QueuedEventsReachTheScriptsInOrder) {
    // The explicit size keeps the zero byte: 2, 0, h, i is four bytes, while a plain literal would
    // end after the first. The 2 and 0 are the text's length, low byte first.
    NetworkManager::AddEvent(7, std::string("\2\0hi", 4));
    NetworkManager::AddEvent(9, std::string("\1\0z", 3));
    EXPECT_EQ(Got(), "");  // nothing before the frame's dispatch
    boot.world.Frame();
    EXPECT_EQ(Got(), "7:hi,9:z");
    boot.world.Frame();  // the event queued during the dispatch comes next frame
    EXPECT_EQ(Got(), "7:hi,9:z,8:abc");
    EXPECT_EQ(NetworkManager::PendingEvents(), 0u);
}

TEST_F(SocketTest, FramesFromALoopbackServer) {
    using asio::ip::tcp;
    asio::io_context io;
    // Port 0 lets the system pick a free port. The acceptor is listening once constructed, so the
    // client may connect before the thread reaches accept.
    tcp::acceptor acceptor(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    const int port = acceptor.local_endpoint().port();
    std::thread server([&] {
        tcp::socket s(io);
        acceptor.accept(s);
        // A frame (length 5: id 42, then the string "ok") split inside its length, then a
        // second whole frame, then the server hangs up.
        const std::string a("\x06", 1), b(std::string("\0\x2a\0\x02\0ok", 7) + std::string("\x06\0\x2b\0\x02\0no", 8));
        // Sends only the low byte of the first length. Together with the next write the frame is
        // 06 00, 2a 00, 02 00, o, k: six bytes after the length, id 0x2a = 42, then a text of two
        // bytes.
        asio::write(s, asio::buffer(a));
        std::this_thread::yield();
        asio::write(s, asio::buffer(b));
        std::error_code ec;
        s.shutdown(tcp::socket::shutdown_both, ec);
        s.close(ec);
    });
    AppConst::SocketAddress = "127.0.0.1";
    AppConst::SocketPort = port;
    net->SendConnect();
    bool done = nettest::FramesUntil(boot.world, [&] { return Got().find("103:") != std::string::npos; });
    // Joined before the assertion, because ASSERT_TRUE returns from the test and destroying a
    // thread that is still joinable ends the program.
    server.join();
    ASSERT_TRUE(done) << Got();
    EXPECT_EQ(Got(), "101:,42:ok,43:no,103:");
}

}  // namespace
}  // namespace swish::testing
