// The scripts reach the session through the binding: NetworkManagerC.instance, Request with a
// raw body and a Lua handler, push handlers.
#include "session_fixture.h"

#include "engine/core/meta.h"
#include "engine/script/lua_state.h"

#include <filesystem>
#include <set>
#include <string>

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
    auto gate = lua.DoString("return NetworkManagerC.instance:VersionSatisfy(), NetworkManagerC.instance:MinVer()");
    ASSERT_TRUE(gate.ok) << gate.error;
    EXPECT_TRUE(gate.values[0].asBool());  // the fake list's "ver" 0.0.1 is below the app's
    EXPECT_EQ(gate.values[1].asString(), "0.0.1");
}

// The scripts see exactly the session's operations; no field they could write (a downloaded
// script setting versionSatisfy would open the version gate).
TEST_F(SessionFixture, TheScriptSurfaceIsExactlyTheSessionsOperations) {
    const engine::ClassInfo* ci = engine::Registry::Get().FindClass("NetworkManagerC");
    ASSERT_NE(ci, nullptr);
    std::set<std::string> methods;
    for (const auto& m : ci->methods) methods.insert(m.name);
    const std::set<std::string> want = {
        "OnResInited", "Reconnect", "Signin", "OnSigninRet", "OnLoginRet", "Ping", "OnPingRet",
        "AddEventFromNonMainThread", "isClientConnected", "IsConnecting", "IsLoggedin", "NetSwitch",
        "VsSwitch", "VsItemSwitch", "EmojiSwitch", "VersionSatisfy", "MinVer", "Request",
        "RegisterPushHandler", "RemovePushHandler", "RegisterPushHandlerLua", "RemovePushHandlerLua",
        "InvalidateObj", "TimeReq",
        "OnTimeRet", "getDisconnectSeconds", "isSynced", "OnDisconnect", "OnReceive"};
    EXPECT_EQ(methods, want);
    EXPECT_TRUE(ci->fields.empty());
    ASSERT_EQ(ci->staticFields.size(), 1u);
    EXPECT_EQ(ci->staticFields[0].name, "instance");
    EXPECT_FALSE(ci->staticFields[0].set) << "instance must be read-only";

    engine::LuaState lua;
    ASSERT_TRUE(lua.Open(std::filesystem::absolute(world.dataDir())));
    for (const char* write : {"NetworkManagerC.instance.versionSatisfy = true", "NetworkManagerC.instance = nil",
                              "NetworkManagerC.instance.isSync = false"}) {
        auto r = lua.DoString(write);
        EXPECT_FALSE(r.ok) << write;
    }
    EXPECT_FALSE(net->VersionSatisfy());
    EXPECT_EQ(NetworkManagerC::instance.get(), net);
    // A bad connection event is refused at the border.
    EXPECT_FALSE(lua.DoString("NetworkManagerC.instance:AddEventFromNonMainThread(7)").ok);
}

// A script's game-form push handler: called with the body, removed by the same function.
TEST_F(SessionFixture, ScriptsAddAndRemoveGameFormPushHandlers) {
    Connect();
    engine::LuaState lua;
    ASSERT_TRUE(lua.Open(std::filesystem::absolute(world.dataDir())));
    auto r = lua.DoString(R"(
        bodies = {}
        function OnBag(body) bodies[#bodies + 1] = body end
        NetworkManagerC.instance:RegisterPushHandler("Bag.BagPush", OnBag)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    Receive(ResponseFrame(0, "a", 3, "Bag.BagPush"));
    Pass();
    ASSERT_TRUE(lua.DoString("NetworkManagerC.instance:RemovePushHandler('Bag.BagPush', OnBag)").ok);
    Receive(ResponseFrame(0, "b", 3, "Bag.BagPush"));
    Pass();
    auto got = lua.DoString("return #bodies, bodies[1]");
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.values[0].asInt(), 1);
    EXPECT_EQ(got.values[1].asString(), "a");
    EXPECT_TRUE(world.log().Contains("unhandled push message, protoName Bag.BagPush"));
}

// A script push handler registered twice runs once; removed, it runs no more.
TEST_F(SessionFixture, AScriptPushHandlerRegisteredTwiceRunsOnceAndCanBeRemoved) {
    Connect();
    engine::LuaState lua;
    ASSERT_TRUE(lua.Open(std::filesystem::absolute(world.dataDir())));
    auto r = lua.DoString(R"(
        heard = 0
        function OnMatched(caller, body) heard = heard + 1 end
        NetworkManagerC.instance:RegisterPushHandlerLua("VsMatch.MatchedPush", OnMatched, nil)
        NetworkManagerC.instance:RegisterPushHandlerLua("VsMatch.MatchedPush", OnMatched, nil)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    Receive(ResponseFrame(0, "a", 3, "VsMatch.MatchedPush"));
    Pass();
    ASSERT_TRUE(lua.DoString("NetworkManagerC.instance:RemovePushHandlerLua('VsMatch.MatchedPush', OnMatched)").ok);
    Receive(ResponseFrame(0, "b", 3, "VsMatch.MatchedPush"));
    Pass();
    auto got = lua.DoString("return heard");
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.values[0].asInt(), 1);
}

// The connect callback queues the sign-in; when that link drops before it was written, the
// next link still carries one sign-in, not two.
TEST_F(SessionFixture, ASignInQueuedOnADroppedLinkIsNotSentTwice) {
    net->OnResInited();
    net->Signin();  // the first link's connect
    Pass();         // not connected: nothing written
    net->Signin();  // the next link's connect
    net->client().SetTestWire([this](const std::string& f) { Capture(f); });
    Pass();
    int signins = 0;
    for (const auto& w : written) signins += w.route == "Login.Signin";
    EXPECT_EQ(signins, 1);
    EXPECT_EQ(net->PendingRequestCount(), 1u);  // the written one waits for its answer
}

}  // namespace
}  // namespace swish::testing
