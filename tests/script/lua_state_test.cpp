// The Lua host: calls by name, errors, function references, replacing the state, the loader.
#include "engine/core/event.h"
#include "engine/log/log.h"
#include "engine/script/lua_state.h"

#include <gtest/gtest.h>
#include <lua5.4/lua.hpp>

#include <fstream>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using engine::Array;
using engine::Bytes;
using engine::LuaState;
using engine::Map;
using engine::Value;

// These tests drive LuaState from C++ and compare what comes back. The main fixture opens a state
// on the script folder and runs Main, so that functions such as Echo and Game.Counter exist before
// the first call. The sandbox tests open a bare state and probe it with DoString, and the loader
// tests build a temporary folder to see which names resolve. Chunks that are meant to be refused
// set the global leaked, so a nil there shows that they never ran.
const fs::path kScripts = fs::path(SWISH_FIXTURES_DIR) / "script";

class LuaStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Open must come before DoFile, since the functions belong to the state it creates. The
        // asserts are fatal, and GoogleTest skips the test body when SetUp fails fatally.
        ASSERT_TRUE(lua.Open(kScripts));
        ASSERT_TRUE(lua.DoFile("Main").ok);
    }
    // Members are destroyed in reverse order, so the capture declared before lua is still in place
    // while the state is torn down.
    engine::LogCapture log;
    LuaState lua;
};

TEST_F(LuaStateTest, EchoKeepsEveryArgumentKind) {
    Value array = Array{1, "two", 3.5};
    Value map = Map{{"name", "swish"}, {"score", 12}};
    // The checks below use positions in this list, so a new kind belongs at the end. The nil
    // stands before the two tables to show that a gap does not cut the list short, and the bytes
    // need an explicit length because the literal alone would stop at its zero byte.
    std::vector<Value> args = {int32_t(-7), int64_t(1) << 40, 0.25f, 2.5, true, "text",
                               Bytes{std::string("a\0b", 3)}, Value(), array, map};
    auto r = lua.Call("Echo", args);
    ASSERT_TRUE(r.ok) << r.error;
    // Trailing nils stay: Lua returns every argument it was given.
    ASSERT_EQ(r.values.size(), args.size());
    EXPECT_EQ(r.values[0], Value(-7));
    EXPECT_EQ(r.values[1].kind(), Value::Kind::Int);
    // 1 << 40 is 1099511627776, whose low 32 bits are all zero, so a conversion through a 32-bit
    // integer would give 0 here.
    EXPECT_EQ(r.values[1].asInt(), int64_t(1) << 40);
    // 0.25 is exact in binary, so the float argument equals the double after widening; a value
    // like 0.1f would not.
    EXPECT_EQ(r.values[2], Value(0.25));
    EXPECT_EQ(r.values[3], Value(2.5));
    EXPECT_EQ(r.values[4], Value(true));
    EXPECT_EQ(r.values[5], Value("text"));
    // A byte string comes back as a Lua string with its zero byte.
    EXPECT_EQ(r.values[6], Value(std::string("a\0b", 3)));
    EXPECT_TRUE(r.values[7].isNil());
    EXPECT_EQ(r.values[8], array);
    // The map is checked key by key, as Lua promises no order when a table is walked.
    ASSERT_TRUE(r.values[9].isMap());
    EXPECT_EQ(r.values[9]["name"], Value("swish"));
    EXPECT_EQ(r.values[9]["score"], Value(12));
}

TEST_F(LuaStateTest, NumbersKeepIntegerOrFloatKind) {
    // The value 3.0 has no fraction, so it would turn into an integer if the conversion looked at
    // the amount and not at the kind. The string "3" must likewise stay a string, although Lua
    // arithmetic would accept it as a number.
    struct Case {
        Value arg;
        const char* kind;
    } cases[] = {{Value(3), "integer"}, {Value(3.0), "float"}, {Value(int64_t(-1)), "integer"},
                 {Value("3"), "string"}, {Value(Array{}), "table"}, {Value(), "nil"}};
    for (const auto& c : cases) {
        auto r = lua.Call("Describe", {c.arg});
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.first(), Value(c.kind)) << c.arg.toString();
    }
}

TEST_F(LuaStateTest, ModuleFunctionsAndSeveralResults) {
    auto sum = lua.Call("Sum", {Value(Array{1, 2, 3, 4})});
    ASSERT_TRUE(sum.ok);
    // Both results are kept in order: 1 + 2 + 3 + 4 gives 10, and 4 equals the number of elements.
    EXPECT_EQ(sum.values, (std::vector<Value>{10, 4}));

    // A dotted name reaches a function inside a table, and both arguments come back in order after
    // "ok".
    auto init = lua.Call("Game.OnInitOK", {5, "x"});
    ASSERT_TRUE(init.ok) << init.error;
    EXPECT_EQ(init.values, (std::vector<Value>{"ok", 5, "x"}));

    auto nested = lua.Call("Nested", {7});
    ASSERT_TRUE(nested.ok);
    EXPECT_EQ(nested.first()["value"], Value(7));
    EXPECT_EQ(nested.first()["list"], Value(Array{7, 8}));

    EXPECT_TRUE(lua.HasFunction("Echo"));
    EXPECT_TRUE(lua.HasFunction("Game.OnInitOK"));
    EXPECT_FALSE(lua.HasFunction("Game.Missing"));
    // Here the table itself is absent, while in the line above only the field is. Both must end in
    // false rather than in an error.
    EXPECT_FALSE(lua.HasFunction("Missing.Func"));
    EXPECT_FALSE(lua.HasFunction("loadedCount"));  // a number, not a function
    // Indexing a number raises an error in plain Lua, so the lookup has to stop at loadedCount and
    // answer false.
    EXPECT_FALSE(lua.HasFunction("loadedCount.x"));
}

TEST_F(LuaStateTest, MissingFunctionLogsAndReturnsNone) {
    // The names fail at different steps: an absent global, an absent field of a real table, an
    // absent table, and a step into a function as if it were a table.
    for (const char* name : {"NoSuch", "Game.NoSuch", "NoModule.Func", "Echo.inner"}) {
        // Without clearing, the "no such function" line of an earlier name would satisfy the check
        // for a later one.
        log.Clear();
        auto r = lua.Call(name, {1});
        EXPECT_FALSE(r.ok) << name;
        EXPECT_TRUE(r.values.empty());
        EXPECT_EQ(log.Count(name), 1) << log.Text();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no such function"));
    }
    // Scripts that make reading an unknown global an error (strict mode) are looked up safely,
    // and the host's DoFile does not depend on the global dofile.
    ASSERT_TRUE(lua.DoString("dofile = nil setmetatable(_G, {__index = function(_, k) error('undefined ' .. k) end})").ok);
    // An ordinary read of Strict would now run the raising __index, yet the lookup still has to
    // end in a plain false.
    EXPECT_FALSE(lua.HasFunction("Strict.Missing"));
    EXPECT_FALSE(lua.Call("Strict").ok);
    // Lua calls __index only for keys that are absent, so existing globals are found as before.
    EXPECT_TRUE(lua.HasFunction("Echo"));
    EXPECT_EQ(lua.DoFile("Logic/Values").first(), Value(1));
}

TEST_F(LuaStateTest, LuaErrorIsContainedAndLoggedWithTheFunctionName) {
    auto r = lua.Call("Fail", {"kaboom"});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.values.empty());
    EXPECT_NE(r.error.find("kaboom"), std::string::npos);
    // A traceback has to be taken before the stack unwinds, which is the job of the message
    // handler in a protected call.
    EXPECT_NE(r.error.find("stack traceback"), std::string::npos);
    EXPECT_NE(r.error.find("Main.lua"), std::string::npos);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Lua error in Fail"));

    // A non-string error object is described rather than lost.
    auto t = lua.DoString("error({code = 1})", "tableError");
    EXPECT_FALSE(t.ok);
    EXPECT_NE(t.error.find("error object is a table value"), std::string::npos);

    // The state is still usable, and its stack did not grow.
    int top = lua_gettop(lua.raw());
    // A value left behind by each failed call would put the top five higher than before.
    for (int i = 0; i < 5; ++i) lua.Call("Fail", {"again"});
    EXPECT_EQ(lua_gettop(lua.raw()), top);
    EXPECT_EQ(lua.Call("Game.Counter").first(), Value(1));
}

TEST_F(LuaStateTest, ReferencesToTheSameFunctionAreTheSame) {
    auto a = lua.GetFunction("Echo");
    auto b = lua.GetFunction("Echo");
    auto other = lua.GetFunction("Sum");
    ASSERT_TRUE(a && b && other);
    // Each lookup makes its own reference object, so handlers have to be compared with Same, which
    // looks at the function behind the reference and not at the pointer.
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->Same(*b));
    EXPECT_TRUE(b->Same(*a));
    EXPECT_FALSE(a->Same(*other));
    EXPECT_EQ(a->Name(), "Echo");
    EXPECT_EQ(lua.GetFunction("NoSuch"), nullptr);

    // A function handed over as a value and handed back again is the same handler.
    auto kept = lua.Call("Keep", {Value(std::shared_ptr<engine::Callable>(a))});
    ASSERT_TRUE(kept.ok);
    auto back = kept.first().asFunction();
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Same(*a));
    // The reference that went through Lua still calls Echo, so 4 and 5 come back unchanged.
    EXPECT_EQ(back->Call(std::vector<Value>{4, 5}), (std::vector<Value>{4, 5}));

    // An event keeps one handler per function and removes it through another reference.
    engine::Event<int> ev;
    ev.AddCallable(a);
    ev.AddCallable(b);
    EXPECT_EQ(ev.HandlerCount(), 1u);
    // This is a third reference object that was never added itself. It removes the handler because
    // the match is made with Same.
    ev.RemoveCallable(*back);
    EXPECT_EQ(ev.HandlerCount(), 0u);
}

TEST_F(LuaStateTest, ReplacingTheStateCallsNothingStale) {
    auto counter = lua.GetFunction("Game.Counter");
    ASSERT_TRUE(counter);
    // This leaves the old state's counter at 1, and its next call there would give 2.
    EXPECT_EQ(counter->Call({}), (std::vector<Value>{1}));
    engine::Event<> ev;
    ev.AddCallable(counter);
    std::function<void()> viaTraits;
    ASSERT_TRUE(engine::FromValue(Value(std::shared_ptr<engine::Callable>(counter)), viaTraits));
    // The event and the std::function share the one reference object, so neither of them adds to
    // the count.
    EXPECT_EQ(lua.LiveReferences(), 1u);
    uint64_t generation = lua.generation();

    ASSERT_TRUE(lua.Open(kScripts));  // replace: the old references go invalid first
    EXPECT_EQ(lua.generation(), generation + 1);
    ASSERT_TRUE(lua.DoFile("Main.lua").ok);
    // Main has run again, so the new state has a Game.Counter too. A reference stays tied to the
    // state it came from and is not looked up again by name.
    EXPECT_FALSE(counter->Valid());
    EXPECT_TRUE(counter->Call({}).empty());
    // Neither this call nor the next has a result to compare. Their proof is the counter check
    // below: had either reached the new state, that check would see at least 2 and not 1.
    ev.Raise();
    viaTraits();
    EXPECT_EQ(lua.LiveReferences(), 0u);
    // The new state starts fresh: nothing ran its counter.
    EXPECT_EQ(lua.Call("Game.Counter").first(), Value(1));

    lua.Close();
    EXPECT_FALSE(lua.IsOpen());
    EXPECT_FALSE(lua.Call("Echo", {1}).ok);
    EXPECT_FALSE(lua.HasFunction("Echo"));
    counter.reset();  // dropping a reference after its state is gone is harmless
}

TEST_F(LuaStateTest, ClosingFromInsideACallWaitsForTheCallToReturn) {
    // A script that asks the host to close its own state (as a restart does) finishes its
    // call on the still-open lua_State; the close happens when the call returns.
    struct CloseNow : engine::Callable {
        // A plain pointer that owns nothing; the fixture's lua outlives the call that uses it.
        LuaState* lua;
        std::vector<Value> Call(std::span<const Value>) override {
            // This runs while the Lua call is still on the C++ stack, so freeing the lua_State at
            // this point would pull it from under the running script.
            lua->Close();
            return {"closed"};
        }
        bool Same(const engine::Callable& o) const override { return &o == this; }
        bool Valid() const override { return true; }
        std::string Name() const override { return "CloseNow"; }
    };
    auto closer = std::make_shared<CloseNow>();
    closer->lua = &lua;
    ASSERT_TRUE(lua.DoString("function Restart(close) local r = close(); return r .. '!' end").ok);
    auto r = lua.Call("Restart", {Value(std::shared_ptr<engine::Callable>(closer))});
    ASSERT_TRUE(r.ok) << r.error;
    // The script adds the "!" after close() has returned, so this text shows that it ran on to its
    // end.
    EXPECT_EQ(r.first(), Value("closed!"));
    EXPECT_FALSE(lua.IsOpen());
}

TEST_F(LuaStateTest, FullGcCollectsDroppedTables) {
    // The global junk keeps all 20000 small tables reachable, so the memory measured next includes
    // them.
    ASSERT_TRUE(lua.DoString("junk = {} for i = 1, 20000 do junk[i] = {i} end").ok);
    std::size_t before = lua.MemoryBytes();
    ASSERT_TRUE(lua.DoString("junk = nil").ok);
    // Setting junk to nil only makes the tables unreachable. Without a full collection their
    // memory would go at the collector's own pace and the comparison would depend on timing.
    lua.FullGC();
    EXPECT_LT(lua.MemoryBytes(), before / 2);
}

// ---- the libraries a script gets ----

TEST(LuaSandbox, OpensOnlyWhatScriptsMayUse) {
    engine::LogCapture log;
    LuaState lua;
    ASSERT_TRUE(lua.Open(kScripts));
    // Some names go through package.loaded, because a library taken only out of the globals could
    // still be reached there and through require.
    const char* absent[] = {"io", "package.loaded.io", "os.execute", "os.remove", "os.rename", "os.getenv",
                            "os.exit", "os.tmpname", "package.loaded.os.execute", "package.loadlib",
                            "package.cpath", "package.searchpath", "debug.getmetatable", "debug.getregistry",
                            "debug.getupvalue", "debug.setupvalue", "debug.sethook", "debug.getinfo",
                            "package.loaded.debug.getinfo"};
    for (const char* name : absent) {
        // For a name such as os.execute the table os must still exist, since indexing nil would
        // raise an error and fail the ok check before the value is looked at.
        auto r = lua.DoString(std::string("return ") + name + " == nil", name);
        ASSERT_TRUE(r.ok) << name << ": " << r.error;
        EXPECT_EQ(r.first(), Value(true)) << name;
    }
    const char* kept[] = {"os.time", "os.clock", "os.date", "string.format", "table.concat", "math.floor",
                          "utf8.char", "coroutine.wrap", "debug.traceback", "require", "load", "pcall",
                          "collectgarbage"};
    for (const char* name : kept) {
        auto r = lua.DoString(std::string("return type(") + name + ")", name);
        EXPECT_EQ(r.first(), Value("function")) << name << ": " << r.error;
    }
    // The native modules are still there.
    EXPECT_EQ(lua.DoString("return type(require 'cjson'.encode)").first(), Value("function"));
}

TEST(LuaSandbox, LoadTakesTextOnly) {
    engine::LogCapture log;
    LuaState lua;
    ASSERT_TRUE(lua.Open(kScripts));
    auto text = lua.DoString(R"(
        x = 9
        return load("return 1 + 1")(), load("return x", "c", "t", {x = 5})(), load("return x")(),
               load("return x", "c", "bt")()
    )");
    ASSERT_TRUE(text.ok) << text.error;
    // The results are 1 + 1 = 2, then 5 from the chunk's own environment {x = 5}, then 9 twice
    // from the global x. The last call shows that mode "bt" still accepts text.
    EXPECT_EQ(text.values, (std::vector<Value>{2, 5, 9, 9}));
    // A real precompiled chunk, as a string and through a reader, in every mode.
    auto binary = lua.DoString(R"(
        local dump = string.dump(function() leaked = true return "ran" end)
        local reads = 0
        local function reader() reads = reads + 1 if reads == 1 then return dump end end
        local a, ea = load(dump)
        local b, eb = load(dump, "b", "b")
        local c, ec = load(reader, "r", "bt")
        return a == nil and b == nil and c == nil, ea, eb, ec, leaked
    )");
    ASSERT_TRUE(binary.ok) << binary.error;
    // leaked is nil and comes last, so a size of 5 also relies on trailing nils being kept.
    ASSERT_EQ(binary.values.size(), 5u);
    EXPECT_EQ(binary.values[0], Value(true));
    // Positions 1 to 3 hold the messages for the default mode, for "b", which asks for binary
    // outright, and for the reader, which hands over the dump once and then ends the chunk with
    // nil.
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(binary.values[i].asString().find("attempt to load a binary chunk"), std::string::npos)
            << binary.values[i].toString();
    EXPECT_TRUE(binary.values[4].isNil());
}

// ---- the loader ----

// A precompiled chunk as string.dump makes it: the fixture loads in a plain state, so only the
// loader's rule keeps it out.
std::string RealBytecode() {
    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    std::string out;
    if (luaL_dostring(plain, "return string.dump(load('leaked = true return \"bytecode\"'))") == LUA_OK) {
        size_t n = 0;
        // Bytecode can hold zero bytes, so the length comes from lua_tolstring. The copy has to be
        // made before lua_close, because s points into a string that the state owns.
        const char* s = lua_tolstring(plain, -1, &n);
        out.assign(s, n);
    }
    lua_close(plain);
    return out;
}

class LuaLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // folders.
        base = fs::temp_directory_path() / ("swish-lua-" + std::to_string(::getpid()));
        fs::remove_all(base);
        root = base / "lua";
        fs::create_directories(root / "Logic");
        // This file lies one level above the folder that is opened, so running it means that a
        // name has left the folder.
        Write(base / "outside.lua", "leaked = true return 'outside'");
        Write(root / "Logic" / "Load.lua", "return 'load'");
        Write(root / "Main.lua", "return 'main'");
        bytecode = RealBytecode();
        Write(root / "Bytecode.lua", bytecode);
        fs::create_symlink(base / "outside.lua", root / "Link.lua");
        ASSERT_TRUE(lua.Open(root));
    }
    void TearDown() override {
        lua.Close();
        fs::remove_all(base);
    }
    // Streaming a std::string writes its full size, zero bytes included, which the bytecode needs.
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    engine::LogCapture log;
    fs::path base, root;
    std::string bytecode;
    LuaState lua;
};

TEST_F(LuaLoaderTest, RequireAndDofileFindScriptsOnlyInTheFolder) {
    // In Lua 5.4 require also returns loader data, but a call that is not last in a return list is
    // cut to one value, so exactly five results arrive.
    auto r = lua.DoString(
        "return require 'Logic.Load', require 'Logic/Load', dofile 'Main', dofile 'Main.lua', "
        "loadfile('Logic/Load')()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<Value>{"load", "load", "main", "main", "load"}));
    EXPECT_EQ(lua.DoFile("Logic/Load").first(), Value("load"));

    auto values = LuaState();
    // A second state on another folder shows that the script root belongs to each state and is not
    // shared.
    ASSERT_TRUE(values.Open(kScripts));
    auto v = values.DoFile("Logic/Values");
    ASSERT_TRUE(v.ok);
    ASSERT_EQ(v.values.size(), 3u);
    EXPECT_EQ(v.values[2]["three"], Value(3));
}

TEST_F(LuaLoaderTest, NamesLeavingTheFolderAreRefused) {
    const std::string attempts[] = {
        "return require '..outside'",  // dots become folders: "//outside"
        "return dofile '../outside'",
        "return dofile 'Logic/../../outside'",
        "return dofile '" + (base / "outside.lua").string() + "'",
        "return dofile 'Link'",  // a link inside the folder pointing out of it
        "return require 'Missing'",
    };
    for (const auto& code : attempts) EXPECT_FALSE(lua.DoString(code).ok) << code;
    // The outside script sets leaked as its first step, so nil shows that no attempt ran even a
    // part of it.
    EXPECT_TRUE(lua.DoString("return leaked").first().isNil());
    // loadfile reports a failure as nil plus a message instead of raising, and select(2, ...)
    // picks the message.
    auto missing = lua.DoString("return select(2, loadfile 'Missing')");
    EXPECT_NE(missing.first().asString().find("no file"), std::string::npos);
}

TEST_F(LuaLoaderTest, PrecompiledChunksAreRefused) {
    // The chunk is first loaded and run in a plain state. Otherwise damaged bytecode would be
    // refused too, and the checks below would pass for the wrong reason.
    lua_State* plain = luaL_newstate();
    ASSERT_EQ(luaL_loadbufferx(plain, bytecode.data(), bytecode.size(), "fixture", "b"), LUA_OK);
    ASSERT_EQ(lua_pcall(plain, 0, 1, 0), LUA_OK);
    EXPECT_STREQ(lua_tostring(plain, -1), "bytecode");
    lua_close(plain);

    // loadfile needs the assert to turn its nil and message into an error, so that all three
    // routes can be checked alike.
    for (const char* code : {"return dofile 'Bytecode'", "return require 'Bytecode'", "return assert(loadfile 'Bytecode')()"}) {
        auto r = lua.DoString(code);
        EXPECT_FALSE(r.ok) << code;
        EXPECT_NE(r.error.find("attempt to load a binary chunk"), std::string::npos) << r.error;
    }
    // The host's own DoFile has to follow the same rule as the functions a script can call.
    EXPECT_FALSE(lua.DoFile("Bytecode").ok);
    EXPECT_TRUE(lua.DoString("return leaked").first().isNil());
}

TEST_F(LuaLoaderTest, SyntaxErrorsNameTheScript) {
    LuaState fixtures;
    ASSERT_TRUE(fixtures.Open(kScripts));
    auto r = fixtures.DoFile("Logic/Broken");
    EXPECT_FALSE(r.ok);
    // The chunk name is the path inside the script folder with its extension, followed by the line
    // of the error.
    EXPECT_NE(r.error.find("Logic/Broken.lua:2"), std::string::npos) << r.error;
}

TEST(LuaStateOpen, RelativeFolderIsRefused) {
    engine::LogCapture log;
    LuaState lua;
    EXPECT_FALSE(lua.Open("lua"));
    EXPECT_FALSE(lua.IsOpen());
    EXPECT_TRUE(log.Contains("lua is not a full path"));
}

}  // namespace
