// The Lua host replaces its state (every start runs the load script in a new state): the
// session lets go of every script function it holds first, so nothing stale is called and a
// script that registers again does not pile up handlers.
#include "session_fixture.h"

#include "src/startup/app_facade.h"
#include "src/startup/lua_manager.h"
#include "src/startup/util.h"

#include <filesystem>
#include <fstream>

namespace swish::testing {
namespace {

class ScriptRelease : public SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        engine::GameObject::Create("GameManager");
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        const auto file = Util::DataFolder() / "lua" / "net.lua";
        std::filesystem::create_directories(file.parent_path());
        // Registers its push handler twice, as a load script that runs twice would, and
        // sends a request whose answer it waits for.
        std::ofstream(file) << R"(
            pushes = 0
            answers = 0
            local net = NetworkManagerC.instance
            local function OnBag(caller, body) pushes = pushes + 1 end
            net:RegisterPushHandlerLua("Bag.BagPush", OnBag, "bag")
            net:RegisterPushHandlerLua("Bag.BagPush", OnBag, "bag")
            reqId = net:Request("Login.LoginRewardQuery", "", "panel", function() answers = answers + 1 end, 0)
        )";
        Connect();
    }
    // Loads net.lua into a new state; the id of its request.
    uint64_t Load() {
        EXPECT_TRUE(lua->InitLoad());
        EXPECT_TRUE(lua->DoFile("net"));
        auto r = lua->luaState()->DoString("return reqId");
        return r.ok ? static_cast<uint64_t>(r.first().asInt()) : 0;
    }
    int Global(const char* name) {
        auto r = lua->luaState()->DoString(std::string("return ") + name);
        return r.ok ? static_cast<int>(r.first().asInt()) : -1;
    }
    void Push() {
        Receive(ResponseFrame(0, "x", 3, "Bag.BagPush"));
        Pass();
    }
    LuaManager* lua = nullptr;
};

TEST_F(ScriptRelease, ReplacingTheStateReleasesTheSessionsScriptHandlers) {
    const uint64_t oldRequest = Load();
    Pass();
    Push();
    EXPECT_EQ(Global("pushes"), 1) << "a handler registered twice runs once";

    const std::size_t pendingBefore = net->PendingRequestCount();
    const uint64_t newRequest = Load();  // a new state: the old one's functions are released first
    EXPECT_EQ(lua->lastLiveReferences(), 0u) << "the session still holds functions of the old state";
    EXPECT_EQ(net->PendingRequestCount(), pendingBefore) << "the old script request is forgotten, the new one waits";

    // The old request's answer comes now: nothing of the closed state is called.
    Receive(ResponseFrame(oldRequest, ""));
    Pass();
    EXPECT_FALSE(world.log().Contains(engine::LogLevel::Warn, "no longer valid"));
    Push();
    EXPECT_EQ(Global("pushes"), 1) << "the new state's handler ran once, the old one not at all";
    Receive(ResponseFrame(newRequest, ""));
    Pass();
    EXPECT_EQ(Global("answers"), 1);

    lua->Close();
    Push();
    EXPECT_TRUE(world.log().Contains("unhandled push message, protoName Bag.BagPush"));
}

}  // namespace
}  // namespace swish::testing
