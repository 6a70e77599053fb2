// The scripts reach the session through the binding: NetworkManagerC.instance, Request with a
// raw body and a Lua handler, push handlers.
#include "session_fixture.h"

#include "engine/script/lua_state.h"

#include <filesystem>

namespace swish::testing {
namespace {

TEST_F(SessionFixture, ScriptsSendRequestsAndHearResponsesAndPushes) {
    Connect();
    engine::LuaState lua;
    ASSERT_TRUE(lua.Open(std::filesystem::absolute(world.dataDir())));
    auto r = lua.DoString(R"(
        got = {}
        local net = NetworkManagerC.instance
        reqId = net:Request("Login.LoginRewardQuery", "\8\1", "panel", function(h, body, data)
            got.handler, got.body, got.data = h, body, data
        end, 42)
        net:RegisterPushHandlerLua("Bag.BagPush", function(caller, body) got.push = body end, "bag")
        return reqId
    )");
    ASSERT_TRUE(r.ok) << r.error;
    const uint64_t id = static_cast<uint64_t>(r.first().asInt());
    Pass();
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back().route, "Login.LoginRewardQuery");
    EXPECT_EQ(written.back().body, "\x08\x01");
    Receive(ResponseFrame(id, "\x10\x05") + ResponseFrame(0, "zz", 3, "Bag.BagPush"));
    Pass();
    auto check = lua.DoString("return got.handler, got.body, got.data, got.push");
    ASSERT_TRUE(check.ok) << check.error;
    ASSERT_EQ(check.values.size(), 4u);
    EXPECT_EQ(check.values[0].asString(), "panel");
    EXPECT_EQ(check.values[1].asString(), "\x10\x05");
    EXPECT_EQ(check.values[2].asInt(), 42);
    EXPECT_EQ(check.values[3].asString(), "zz");

    // The start-up reads the version gate through the registry.
    auto gate = lua.DoString("return NetworkManagerC.instance.versionSatisfy, NetworkManagerC.instance:MinVer()");
    ASSERT_TRUE(gate.ok) << gate.error;
    EXPECT_TRUE(gate.values[0].asBool());  // the fake list's "ver" 0.0.1 is below the app's
    EXPECT_EQ(gate.values[1].asString(), "0.0.1");
}

}  // namespace
}  // namespace swish::testing
