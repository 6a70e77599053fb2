// The Lua host: the by-name call bridge, its fallback, the frame pump and state replacement.
#include "tests/startup/boot_fixture.h"

#include "src/common/notification_center.h"
#include "src/startup/lua_components.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

// Runs LuaManager on its own, without the start-up chain: tests write script files to the data
// folder, open a state and call into it.
class LuaHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::GameObject::Create("GameManager");
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        ASSERT_NE(lua, nullptr);
    }
    void Script(const std::string& name, const std::string& code) { WriteText(Util::DataFolder() / "lua" / name, code); }
    // InitLoad replaces an open state with a new one, so scripts have to be run again after a
    // second Open.
    void Open() { ASSERT_TRUE(lua->InitLoad()); }

    BootWorld boot;
    LuaManager* lua = nullptr;
};

TEST_F(LuaHostTest, CallMethodFindsTheFunctionOrForwardsCtrlModules) {
    Script("t.lua", R"(
        Menu = { Sum = function(a, b) return a + b, "sum" end }
        VsCtrl = { Own = function() return "own" end }
        CtrlManager = { CallMethod = function(name, func, ...) return "ctrl:" .. name .. ":" .. func, select("#", ...) end }
    )");
    Open();
    ASSERT_TRUE(lua->DoFile("t"));

    auto sum = Util::CallMethod("Menu", "Sum", {engine::Value(2), engine::Value(3)});
    // The result is empty for a function that cannot be found; otherwise it holds the function's
    // return values in order.
    ASSERT_TRUE(sum);
    ASSERT_EQ(sum->size(), 2u);
    EXPECT_EQ((*sum)[0].asInt(), 5);
    EXPECT_EQ((*sum)[1].asString(), "sum");

    struct Case {
        const char* module;
        const char* func;
        const char* first;  // nullptr: no results
    };
    // The module's own function wins. Otherwise a name ending in "Ctrl" loses that ending, and the
    // call goes to CtrlManager.CallMethod with the rest as its first argument: "VsCtrl" becomes
    // "Vs", and "Ctrl" becomes an empty name.
    const Case cases[] = {
        {"VsCtrl", "Own", "own"},                 // the module has it
        {"VsCtrl", "ShowVsHomePanel", "ctrl:Vs:ShowVsHomePanel"},
        {"Ctrl", "Open", "ctrl::Open"},           // a bare "Ctrl" forwards with an empty name
        {"Menu", "Missing", nullptr},             // other modules never forward
        {"Nowhere", "Init", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.module) + "." + c.func);
        boot.world.log().Clear();
        auto r = Util::CallMethod(c.module, c.func, {engine::Value(1), engine::Value(2)});
        if (!c.first) {
            EXPECT_FALSE(r);
            EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error,
                                                  std::string("Zentro.Util.CallMethod ") + c.module + "." + c.func + " null"));
        } else {
            ASSERT_TRUE(r);
            EXPECT_EQ(r->at(0).asString(), c.first);
        }
    }
    // The forwarded call keeps every argument after the two names.
    auto fwd = Util::CallMethod("VsCtrl", "X", {engine::Value(1), engine::Value(2), engine::Value(3)});
    ASSERT_TRUE(fwd);
    // The script returns select("#", ...) as its second result, the number of arguments after name
    // and func.
    EXPECT_EQ(fwd->at(1).asInt(), 3);
}

TEST_F(LuaHostTest, NoManagerOrNoStateGivesNoneWithAnError) {
    // A state that was closed: a missing function.
    Script("t.lua", "Game = { OnInitOK = function() end }");
    Open();
    lua->DoFile("t");
    EXPECT_TRUE(Util::CallMethod("Game", "OnInitOK"));
    // Close drops the state but keeps the manager, so the next call still finds a manager and
    // fails on the function.
    lua->Close();
    boot.world.log().Clear();
    EXPECT_FALSE(Util::CallMethod("Game", "OnInitOK"));
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "Zentro.Util.CallMethod Game.OnInitOK null"));
    EXPECT_TRUE(lua->IsInitLoad());  // Close keeps the flag

    // No manager at all.
    engine::DestroyImmediate(lua);
    boot.world.log().Clear();
    EXPECT_FALSE(Util::CallMethod("Game", "OnInitOK"));
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "Util.CallMethod LuaManager not exist"));
}

TEST_F(LuaHostTest, FramePumpRunsTheBeatsOrFailsClearly) {
    Script("beats.lua", R"(
        ticks = { update = 0, late = 0, fixed = 0 }
        UpdateBeat = { Run = function(dt, udt) ticks.update = ticks.update + 1; ticks.dt = dt end }
        LateUpdateBeat = { Run = function() ticks.late = ticks.late + 1 end }
        FixedUpdateBeat = { Run = function(fdt) ticks.fixed = ticks.fixed + 1 end }
        function Ticks() return ticks.update, ticks.late, ticks.fixed end
    )");
    Open();
    lua->DoFile("beats");
    boot.world.Frames(10);
    auto r = lua->CallFunction("Ticks");
    ASSERT_TRUE(r);
    // Nine of ten leaves room for a frame in which the pump is not running yet.
    EXPECT_GE(r->at(0).asInt(), 9);
    EXPECT_GE(r->at(1).asInt(), 9);
    EXPECT_GT(r->at(2).asInt(), 0);

    // A new state without the beat tables: the pump reports the missing table and stays idle.
    boot.world.log().Clear();
    // beats.lua is not run again here, so the new state has no UpdateBeat.
    Open();
    boot.world.Frames(3);
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "Lua table UpdateBeat not exists"));
    auto* looper = boot.world.runtime().activeScene() ? engine::GameObject::Find("GameManager")->GetComponent<LuaLooper>() : nullptr;
    ASSERT_NE(looper, nullptr);
    EXPECT_FALSE(looper->running());
    // The second Open must not stack another looper on the object, or the beats would run twice
    // per frame.
    EXPECT_EQ(engine::GameObject::Find("GameManager")->GetComponents<LuaLooper>().size(), 1u);
}

TEST_F(LuaHostTest, StartMainNeedsAGlobalMain) {
    Script("Main.lua", "x = 1");
    Open();
    // Running the file is not enough: x = 1 loads without an error, yet StartMain fails because
    // there is no function to call.
    EXPECT_FALSE(lua->StartMain());
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "defines no global function Main"));
    Script("Main.lua", "function Main() Util.Log('main ran') end");
    // StartMain reads Main.lua anew, so the rewritten file takes effect in the state that is
    // already open.
    EXPECT_TRUE(lua->StartMain());
    EXPECT_TRUE(boot.world.log().Contains("main ran"));
}

// Every script function the game holds is dropped before a state is replaced, and nothing
// from the old state can be called afterwards.
TEST_F(LuaHostTest, ReplacingTheStateDropsEveryHeldFunction) {
    Script("hold.lua", R"(
        calls = 0
        local bus = NotificationCenter.getInstance()
        bus:RegisterLua("UPDATE_LIST", function(bag) calls = calls + 1 end, nil)
        function Hold(panel, button)
            panel:AddClick(button, function(obj) calls = calls + 1 end)
        end
    )");
    // Running hold.lua registers an observer on the bus, and the Hold call further down gives the
    // panel a click function, so two native holders keep functions of this state.
    Open();
    lua->DoFile("hold");
    auto* panelObj = engine::GameObject::Create("ShopPanel");
    auto* panel = panelObj->AddComponent<LuaBehaviour>();
    auto* buttonObj = engine::GameObject::Create("Buy", panelObj->transform());
    buttonObj->AddComponent<engine::Button>();
    ASSERT_TRUE(lua->CallFunction("Hold", {engine::Value(static_cast<engine::Object*>(panel)),
                                           engine::Value(static_cast<engine::Object*>(buttonObj))}));
    int released = 0;
    LuaManager::AddReleaseHook("test.network", [&] { ++released; });
    EXPECT_EQ(panel->clickCount(), 1u);
    EXPECT_EQ(NotificationCenter::getInstance().LuaObserverCount("UPDATE_LIST"), 1);

    Open();  // replaces the state
    // The hook list is static and the callback refers to the local released, so it has to go
    // before the test ends.
    LuaManager::RemoveReleaseHook("test.network");
    EXPECT_EQ(released, 1);
    // Counts the script references still held when the old state went; anything above zero would
    // be a holder that outlived it.
    EXPECT_EQ(lua->lastLiveReferences(), 0u);
    EXPECT_EQ(panel->clickCount(), 0u);
    EXPECT_EQ(NotificationCenter::getInstance().LuaObserverCount("UPDATE_LIST"), 0);
    // A click and a post now reach nothing (and nothing stale).
    buttonObj->GetComponent<engine::Button>()->onClick.Invoke();
    NotificationCenter::getInstance().Notify(NotificationCenter::UPDATE_LIST);
    // That warning would come from a handler that is still attached to the old state; its absence
    // shows that the handlers are gone, not just refused.
    EXPECT_FALSE(boot.world.log().Contains(engine::LogLevel::Warn, "no longer valid"));
}

TEST_F(LuaHostTest, ClickHandlerGetsThePanelObjectFromViewManager) {
    Script("click.lua", R"(
        ViewManager = { GetLuaObj = function(id) return "panel#" .. id end }
        got = nil
        function Hold(panel, button) panel:AddClick(button, function(obj) got = obj end) end
        function Got() return got end
    )");
    Open();
    lua->DoFile("click");
    auto* panelObj = engine::GameObject::Create("ShopPanel");
    auto* panel = panelObj->AddComponent<LuaBehaviour>();
    auto* buttonObj = engine::GameObject::Create("Buy", panelObj->transform());
    auto* button = buttonObj->AddComponent<engine::Button>();
    lua->CallFunction("Hold", {engine::Value(static_cast<engine::Object*>(panel)), engine::Value(static_cast<engine::Object*>(buttonObj))});
    button->onClick.Invoke();
    // The handler's argument is what ViewManager.GetLuaObj returns for the panel's instance ID,
    // here the text "panel#" plus that ID.
    EXPECT_EQ(lua->CallFunction("Got")->at(0).asString(), "panel#" + std::to_string(panel->GetInstanceID()));
    panel->RemoveClick(buttonObj);
    // Running the file again resets got in the same state. Hold is not called again, so a value in
    // got could come from the removed click alone.
    lua->DoFile("click");  // got = nil
    button->onClick.Invoke();
    EXPECT_TRUE(lua->CallFunction("Got")->at(0).isNil());
}

TEST(SceneLuaPath, TrimsOnlyForTheEmptyTest) {
    struct Case {
        const char* path;
        const char* expect;
    };
    // Spaces and slashes are stripped just to decide whether the path is empty: " / " counts as
    // empty. Otherwise the untrimmed path, a slash and the name are joined, hence the double slash
    // for "Scenes/" and the kept space for " Scenes".
    const Case cases[] = {
        {"", "gameFree"}, {" / ", "gameFree"}, {"Scenes", "Scenes/gameFree"}, {"Scenes/", "Scenes//gameFree"},
        {" Scenes", " Scenes/gameFree"},
    };
    for (const Case& c : cases) EXPECT_EQ(SceneLua::ScriptPath(c.path, "gameFree"), c.expect) << "'" << c.path << "'";
}

}  // namespace
}  // namespace swish::testing
