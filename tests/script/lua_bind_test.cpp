// The registry-driven binding: a test component's fields, methods, static members, enum, event
// and handler parameters used from scripts; destroyed objects; records.
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/script/lua_state.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
using engine::Value;

// Checks that C++ members described in a Reflect function work from Lua, and that misuse comes
// back as a script error. SetUp registers the probe types, creates a live ScriptProbe and opens a
// Lua state; Run then hands that probe to a piece of Lua code. The tests compare both sides, the
// values the script returns and the fields of the C++ object. Lua globals last as long as the
// state, so one chunk can leave a handler or an object for the next. The static members of
// ScriptProbe and the registry outlast a single test, so the tests must not assume fresh values
// there.
enum class ProbeMode { Idle = 0, Running = 3 };

// A plain value type with no Object base. Scripts see it as a table or as a box made by
// ProbeStats.new, not as a tracked object.
struct ProbeStats {
    int shots = 0;
    double ratio = 0;
    // The names given here are the keys scripts use, and a key outside this list is refused by
    // ProbeStats.new.
    static void Reflect(engine::ClassBuilder<ProbeStats>& c) {
        c.field("shots", &ProbeStats::shots).field("ratio", &ProbeStats::ratio);
    }
};

// Carries one member for each form of binding under test, so a change to Reflect or to a signature
// here shifts the expected messages below.
class ScriptProbe : public engine::Component {
public:
    int score = 0;
    float speed = 1.5f;
    std::string label = "probe";
    int64_t big = 0;
    // A Ref reads null after its target is destroyed, where a raw pointer would dangle.
    engine::Ref<ScriptProbe> buddy;
    ProbeMode mode = ProbeMode::Idle;
    std::vector<int> numbers;
    ProbeStats stats;
    engine::Event<int, std::string> _OnGoal;

    static engine::Ref<ScriptProbe> instance;
    static int created;
    static engine::Event<int> _OnAnyGoal;

    // Two ways to receive a Lua function: a typed std::function that drops results, and a Callable
    // that takes a list of values, returns a list and can be asked whether it is still valid.
    std::function<void(int)> doneHandler;
    std::shared_ptr<engine::Callable> laterHandler;

    // Runs inside AddComponent, so instance is the most recently added probe.
    // ObjectsKeepTheirIdentity relies on this when it adds a second one.
    void Awake() override {
        instance = this;
        ++created;
    }
    // Returning the new total rather than the argument makes the order of calls visible in the
    // results.
    int Add(int a) { return score += a; }
    int AddTwo(int a, int b) { return score += a + b; }
    std::string Describe() const { return label + ":" + std::to_string(score); }
    void Explode() { throw std::runtime_error("probe exploded"); }
    // Raises the instance event first and the static one second, so one call exercises both.
    void Goal(int points) {
        _OnGoal.Raise(points, "swish");
        _OnAnyGoal.Raise(points);
    }
    void OnDone(std::function<void(int)> fn) { doneHandler = std::move(fn); }
    void Later(std::shared_ptr<engine::Callable> fn) { laterHandler = std::move(fn); }
    ProbeStats GetStats() const { return stats; }
    void SetStats(ProbeStats s) { stats = s; }
    static int Twice(int x) { return 2 * x; }

    static void Reflect(engine::ClassBuilder<ScriptProbe>& c) {
        // The base entry brings in inherited members such as enabled and CompareTag. Add is
        // registered twice and the argument count picks the overload, while description has just a
        // getter and is therefore read-only. The stats field is not registered, so scripts reach
        // it through GetStats and SetStats.
        c.base<engine::Component>()
            .field("score", &ScriptProbe::score)
            .field("speed", &ScriptProbe::speed)
            .field("label", &ScriptProbe::label)
            .field("big", &ScriptProbe::big)
            .field("buddy", &ScriptProbe::buddy)
            .field("mode", &ScriptProbe::mode)
            .field("numbers", &ScriptProbe::numbers)
            .property("description", &ScriptProbe::Describe)
            .method("Add", &ScriptProbe::Add)
            .method("Add", &ScriptProbe::AddTwo)
            .method("Describe", &ScriptProbe::Describe)
            .method("Explode", &ScriptProbe::Explode)
            .method("Goal", &ScriptProbe::Goal)
            .method("OnDone", &ScriptProbe::OnDone)
            .method("Later", &ScriptProbe::Later)
            .method("GetStats", &ScriptProbe::GetStats)
            .method("SetStats", &ScriptProbe::SetStats)
            .event("_OnGoal", &ScriptProbe::_OnGoal)
            .staticEvent("_OnAnyGoal", &ScriptProbe::_OnAnyGoal)
            .staticField("instance", &ScriptProbe::instance)
            .staticField("created", &ScriptProbe::created)
            .staticMethod("Twice", &ScriptProbe::Twice)
            .constant("MAX_SCORE", 99);
    }
};
// These live for the whole process. The created counter is not reset between tests, so its value
// depends on which tests ran before.
engine::Ref<ScriptProbe> ScriptProbe::instance;
int ScriptProbe::created = 0;
engine::Event<int> ScriptProbe::_OnAnyGoal;

class LuaBindTest : public ::testing::Test {
protected:
    // Registration comes before lua.Open, so the registry already holds the types when the state
    // starts. AddComponent also needs the class registered by then to serve the same probe to
    // scripts.
    void SetUp() override {
        engine::RegisterEnum<ProbeMode>("ProbeMode", {{"Idle", ProbeMode::Idle}, {"Running", ProbeMode::Running}});
        engine::RegisterClass<ProbeStats>("ProbeStats");
        engine::RegisterComponent<ScriptProbe>("ScriptProbe");
        engine::Registry::Get().SetConstant("Test.Const", "SCENE_MENU", "menu");
        // The event is static, so a handler left by an earlier test would otherwise still be
        // attached.
        ScriptProbe::_OnAnyGoal.Clear();
        go = engine::GameObject::Create("Probe");
        probe = go->AddComponent<ScriptProbe>();
        ASSERT_TRUE(lua.Open(std::filesystem::path(SWISH_FIXTURES_DIR) / "script"));
    }
    // TearDown runs before the fixture's members are destroyed, so Lua handlers are dropped while
    // their state still exists.
    void TearDown() override { ScriptProbe::_OnAnyGoal.Clear(); }

    // Runs a chunk with the probe as its first argument (`...`).
    engine::LuaResult Run(const std::string& code) {
        // The chunk returns a function, and calling that function runs the code with probe as a
        // named parameter. The closing end shares the last line of the code, so code must not
        // finish with a Lua line comment.
        std::string wrapped = "return function(probe) " + code + " end";
        auto fn = lua.DoString(wrapped, "probe test");
        EXPECT_TRUE(fn.ok) << fn.error;
        // A syntax error is returned as a failed result, because there is no function to invoke.
        if (!fn.ok) return fn;
        // The value holds a general callable. The cast reaches Invoke, which reports a script
        // error in its LuaResult.
        auto ref = std::dynamic_pointer_cast<engine::LuaFunctionRef>(fn.first().asFunction());
        Value arg(static_cast<engine::Object*>(probe));
        return ref->Invoke(std::span<const Value>(&arg, 1));
    }

    // Members are destroyed in reverse order, so the Lua state closes before the World that owns
    // the objects it refers to. The two raw pointers below do not own anything and dangle once the
    // object is destroyed.
    engine::testing::World world;
    engine::LuaState lua;
    engine::GameObject* go = nullptr;
    ScriptProbe* probe = nullptr;
};

TEST_F(LuaBindTest, FieldsReadAndWrite) {
    // Starting with two numbers shows that assigning a table replaces the vector: the result is
    // three long, not five.
    probe->numbers = {1, 2};
    auto r = Run(R"(
        probe.score = 41
        probe.speed = 2.25
        probe.label = "swish"
        probe.big = 1 << 40
        probe.mode = ProbeMode.Running
        probe.numbers = {3, 4, 5}
        return probe.score, probe.speed, probe.label, probe.big, probe.mode, #probe.numbers,
               probe.description, probe.enabled, probe.name, probe.gameObject.name
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(probe->score, 41);
    EXPECT_FLOAT_EQ(probe->speed, 2.25f);
    EXPECT_EQ(probe->label, "swish");
    EXPECT_EQ(probe->big, int64_t(1) << 40);
    EXPECT_EQ(probe->mode, ProbeMode::Running);
    EXPECT_EQ(probe->numbers, (std::vector<int>{3, 4, 5}));
    // An enum reads back as its number, so Running gives 3, and the next 3 is the length of
    // numbers. 2.25 has an exact float form, so it survives the trip through the float field
    // unchanged. 1 << 40 needs more than 32 bits and would be lost in an int.
    EXPECT_EQ(r.values, (std::vector<Value>{41, 2.25, "swish", int64_t(1) << 40, 3, 3, "swish:41", true,
                                            "Probe", "Probe"}));

    // An enum field also takes the value's name.
    ASSERT_TRUE(Run("probe.mode = 'Idle'").ok);
    EXPECT_EQ(probe->mode, ProbeMode::Idle);
}

TEST_F(LuaBindTest, BadWritesAreScriptErrors) {
    // The message is searched for as a substring, so an entry may stop early. The one for 0/0 ends
    // after the argument number, because the printed form of NaN varies between platforms.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"probe.score = 'many'", "ScriptProbe.score: expected integer, got string"},
        {"probe.mode = 'Flying'", "'Flying' is not a ProbeMode"},
        {"probe.description = 'x'", "ScriptProbe.description is read-only"},
        {"probe.nothing = 1", "ScriptProbe has no field 'nothing'"},
        {"ScriptProbe.MAX_SCORE = 1", "ScriptProbe.MAX_SCORE is a constant"},
        {"probe:Add(1, 2, 3)", "ScriptProbe.Add: takes 1 or 2 arguments, got 3"},
        {"probe.Add(5)", "ScriptProbe.Add: no instance (call it with ':')"},
        // A number the parameter or field cannot hold is an error at the border, never a
        // silent narrowing.
        {"probe:Add(4294967301)", "ScriptProbe.Add: argument 1: 4294967301 is outside [-2147483648, 2147483647]"},
        {"probe:Add(3e9)", "ScriptProbe.Add: argument 1: 3000000000 is outside"},
        {"probe:Add(2.9)", "ScriptProbe.Add: argument 1: 2.9 is not a whole number"},
        {"probe:Add(1, 0/0)", "ScriptProbe.Add: argument 2: "},
        {"probe.score = 1e300", "ScriptProbe.score: 1e+300 is outside"},
        {"probe.big = math.huge", "ScriptProbe.big: inf is not a whole number"},
        {"probe.mode = 42", "ScriptProbe.mode: 42 is not a ProbeMode; allowed: Idle, Running"},
        {"probe.speed = 1e300", "ScriptProbe.speed: 1e+300 is outside the float range"},
    };
    // The cases share one probe, so a write that slipped through in one of them would show in the
    // checks after the loop. For example, 4294967301 is 2^32 + 5 and would add 5 if it were cut to
    // 32 bits.
    for (const auto& c : cases) {
        auto r = Run(c.code);
        EXPECT_FALSE(r.ok) << c.code;
        EXPECT_NE(r.error.find(c.message), std::string::npos) << c.code << "\n" << r.error;
    }
    EXPECT_EQ(probe->score, 0) << "nothing was booked";
    EXPECT_EQ(probe->big, 0);
    EXPECT_EQ(probe->mode, ProbeMode::Idle);
    // A whole float is a whole number.
    auto whole = Run("return probe:Add(2.0)");
    ASSERT_TRUE(whole.ok) << whole.error;
    // The total is 2 because score was still 0 before this call.
    EXPECT_EQ(whole.values, (std::vector<Value>{2}));
}

TEST_F(LuaBindTest, MethodsWithOverloadsByArgumentCount) {
    // Lua evaluates the list from left to right, so the total goes 0 + 5 = 5, then 5 + 3 = 8, is
    // described as probe:8, and ends at 8 + 10 = 18. The last call passes the instance by hand,
    // which is what the colon form does.
    auto r = Run("return probe:Add(5), probe:Add(1, 2), probe:Describe(), ScriptProbe.Add(probe, 10)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<Value>{5, 8, "probe:8", 18}));
    // Methods of a base class and of the game object reached through a property.
    auto base = Run("return probe:CompareTag('Untagged'), probe.gameObject:CompareTag('Player')");
    ASSERT_TRUE(base.ok) << base.error;
    EXPECT_EQ(base.values, (std::vector<Value>{true, false}));
}

TEST_F(LuaBindTest, CppExceptionBecomesAScriptError) {
    auto r = Run("local ok, err = pcall(probe.Explode, probe) return ok, err");
    // The chunk itself succeeds, since pcall caught the error and returned it as values.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values[0], Value(false));
    EXPECT_NE(r.values[1].asString().find("probe exploded"), std::string::npos);
    // Without pcall the same exception ends the chunk and arrives in the LuaResult, so it does not
    // unwind through the C++ caller.
    auto direct = Run("probe:Explode()");
    EXPECT_FALSE(direct.ok);
    EXPECT_NE(direct.error.find("probe exploded"), std::string::npos);
}

TEST_F(LuaBindTest, StaticMembersConstantsAndEnums) {
    // The == operator may be answered by a metamethod, while rawequal compares the Lua values
    // themselves. Both being true means the static field and the argument give the same Lua
    // object.
    auto r = Run(R"(
        return ScriptProbe.instance == probe, ScriptProbe.created, ScriptProbe.Twice(21),
               ScriptProbe.MAX_SCORE, probe.MAX_SCORE, ProbeMode.Running, ProbeMode.Idle,
               Test.Const.SCENE_MENU, rawequal(ScriptProbe.instance, probe)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // The counter is compared with the C++ static instead of a fixed number, because probes from
    // earlier tests are counted too.
    EXPECT_EQ(r.values, (std::vector<Value>{true, ScriptProbe::created, 42, 99, 99, 3, 0, "menu", true}));

    ASSERT_TRUE(Run("ScriptProbe.created = 7").ok);
    EXPECT_EQ(ScriptProbe::created, 7);
    // Assigning nil empties the Ref, and assigning an object fills it again.
    ASSERT_TRUE(Run("ScriptProbe.instance = nil").ok);
    EXPECT_EQ(ScriptProbe::instance.get(), nullptr);
    ASSERT_TRUE(Run("ScriptProbe.instance = probe").ok);
    EXPECT_EQ(ScriptProbe::instance.get(), probe);
    // Scripts may add their own members to a class table.
    ASSERT_TRUE(Run("function ScriptProbe.Helper() return 'mine' end").ok);
    EXPECT_EQ(lua.Call("ScriptProbe.Helper").first(), Value("mine"));
}

TEST_F(LuaBindTest, EventsTakeAndDropLuaHandlers) {
    // onGoal and goals are globals on purpose: later chunks need the same function value to remove
    // the handler and the same table to read the results.
    auto r = Run(R"(
        goals = {}
        onGoal = function(points, text) goals[#goals + 1] = text .. points end
        probe._OnGoal:Add(onGoal)
        probe._OnGoal:Add(onGoal)  -- the same function is one handler
        ScriptProbe._OnAnyGoal:Add(function(points) anyGoal = points end)
        return probe._OnGoal:Count()
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.first(), Value(1));
    probe->Goal(2);
    probe->Goal(3);
    // Goal(2) and Goal(3) append swish2 and swish3, while the static event's handler overwrites
    // anyGoal and so keeps the last number.
    EXPECT_EQ(lua.DoString("return table.concat(goals, ','), anyGoal").values, (std::vector<Value>{"swish2,swish3", 3}));

    ASSERT_TRUE(Run("probe._OnGoal:Remove(onGoal)").ok);
    EXPECT_EQ(probe->_OnGoal.HandlerCount(), 0u);
    probe->Goal(4);
    // Still two entries, so Goal(4) no longer reached the removed handler.
    EXPECT_EQ(lua.DoString("return #goals").first(), Value(2));

    // An error in a handler is logged and does not stop the raise.
    ASSERT_TRUE(Run("probe._OnGoal:Add(function() error('bad handler') end)"
                    "probe._OnGoal:Add(function(p) last = p end)").ok);
    // The failing handler was added first, so last becoming 5 shows that the raise went on past
    // it.
    probe->Goal(5);
    EXPECT_EQ(lua.DoString("return last").first(), Value(5));
    EXPECT_TRUE(world.log().Contains("bad handler"));
}

TEST_F(LuaBindTest, LuaFunctionsAsHandlerParameters) {
    ASSERT_TRUE(Run(R"(
        probe:OnDone(function(n) done = n end)
        probe:Later(function(a, b) return a + b, 'sum' end)
    )").ok);
    ASSERT_TRUE(probe->doneHandler && probe->laterHandler);
    probe->doneHandler(12);
    EXPECT_EQ(lua.DoString("return done").first(), Value(12));
    std::vector<Value> args = {2, 3};
    // All results of the Lua function come back in order, here 2 + 3 and the text.
    EXPECT_EQ(probe->laterHandler->Call(args), (std::vector<Value>{5, "sum"}));
    EXPECT_TRUE(probe->laterHandler->Valid());
    // The handlers outlive the state they came from, so they have to notice that it is closed.
    lua.Close();
    EXPECT_FALSE(probe->laterHandler->Valid());
    probe->doneHandler(13);  // the state is gone: nothing is called
}

TEST_F(LuaBindTest, DestroyedObjectReadsNil) {
    // The global keeps the Lua side of the probe reachable after the C++ object is gone.
    auto keep = Run("held = probe return probe.score");
    ASSERT_TRUE(keep.ok);
    // Destroys the component along with its game object. The fixture's go and probe pointers must
    // not be used in this test from here on.
    engine::DestroyImmediate(go);
    // Reading a field of a destroyed object gives nil, but calling a method on it raises, so the
    // call is wrapped in pcall to keep the chunk running.
    auto r = lua.DoString(R"(
        local ok, err = pcall(function() return held:Describe() end)
        return held.score, held.gameObject, IsNull(held), IsNull(nil), ok, err, ScriptProbe.instance,
               tostring(held)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // Stops the test before the indexed reads below if a value is absent.
    ASSERT_EQ(r.values.size(), 8u);
    EXPECT_TRUE(r.values[0].isNil());
    EXPECT_TRUE(r.values[1].isNil());
    EXPECT_EQ(r.values[2], Value(true));
    EXPECT_EQ(r.values[3], Value(true));
    EXPECT_EQ(r.values[4], Value(false));
    EXPECT_NE(r.values[5].asString().find("ScriptProbe.Describe: object destroyed"), std::string::npos);
    EXPECT_TRUE(r.values[6].isNil());  // the static Ref reads null
    EXPECT_EQ(r.values[7], Value("ScriptProbe (destroyed)"));
    // A write has no value to return, so it fails loudly instead of being dropped.
    auto write = lua.DoString("held.score = 1");
    EXPECT_FALSE(write.ok);
    EXPECT_NE(write.error.find("object destroyed"), std::string::npos);
    auto ev = lua.DoString("return held._OnGoal");
    EXPECT_TRUE(ev.first().isNil());
    // Handed back to C++, a destroyed object is nil.
    EXPECT_TRUE(lua.DoString("return held").first().isNil());
}

TEST_F(LuaBindTest, ObjectsKeepTheirIdentity) {
    // Its Awake makes this second probe the static instance, which is why t[ScriptProbe.instance]
    // finds the entry stored under probe.buddy.
    auto* other = engine::GameObject::Create("Other")->AddComponent<ScriptProbe>();
    probe->buddy = other;
    // Lua looks up table keys by raw identity and ignores __eq, so the lookup works just when both
    // paths give the same Lua object.
    auto r = Run(R"(
        local t = {}
        t[probe.buddy] = "buddy"
        return probe.buddy == probe.buddy, t[ScriptProbe.instance], probe == probe.buddy,
               probe.buddy.gameObject.name
    )");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.values, (std::vector<Value>{true, "buddy", false, "Other"}));
    ASSERT_TRUE(Run("probe.buddy = probe").ok);
    EXPECT_EQ(probe->buddy.get(), probe);
    // Objects created from scripts through registered methods.
    auto made = lua.DoString("local g = GameObject.Create('FromLua') g:AddComponent('ScriptProbe') return g");
    ASSERT_TRUE(made.ok) << made.error;
    // The cast gives null when the script returned no game object, and the assert below then ends
    // the test.
    auto* g = dynamic_cast<engine::GameObject*>(made.first().asObject());
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->name(), "FromLua");
    EXPECT_NE(g->GetComponent<ScriptProbe>(), nullptr);
}

TEST_F(LuaBindTest, RecordsAsBoxesAndTables) {
    probe->stats = {4, 0.5};
    // A box keeps its fields between statements, so shots from the constructor and ratio set
    // afterwards both reach SetStats.
    auto r = Run(R"(
        local s = probe:GetStats()           -- a record result is a plain table
        local box = ProbeStats.new({shots = 9})
        box.ratio = 0.75
        probe:SetStats(box)                  -- a boxed record converts back
        local fromTable = ProbeStats.new()
        return s.shots, s.ratio, box.shots, fromTable.shots
    )");
    ASSERT_TRUE(r.ok) << r.error;
    // The last 0 is the C++ default, as new() was given no table.
    EXPECT_EQ(r.values, (std::vector<Value>{4, 0.5, 9, 0}));
    EXPECT_EQ(probe->stats.shots, 9);
    EXPECT_DOUBLE_EQ(probe->stats.ratio, 0.75);
    ASSERT_TRUE(Run("probe:SetStats({shots = 2, ratio = 1.0})").ok);
    EXPECT_EQ(probe->stats.shots, 2);
    auto bad = Run("ProbeStats.new({misses = 1})");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("ProbeStats has no field 'misses'"), std::string::npos);
}

// getmetatable gives a metatable's name only: a script cannot call a __gc by hand (and then
// use the freed box) nor change a metatable.
TEST_F(LuaBindTest, MetatablesAreProtected) {
    // A minimal asset of its own, so the test needs no content files.
    struct TextAsset : engine::Asset {
        const char* kind() const override { return "text"; }
    };
    auto asset = std::make_shared<TextAsset>();
    asset->path = "texts/hello";
    // A global function is used instead of Run, because Run passes the probe alone and this check
    // also needs the asset.
    ASSERT_TRUE(lua.DoString(R"(
        function Metatables(probe, asset)
            local names = {}
            for _, v in ipairs({probe, probe._OnGoal, ProbeStats.new(), asset, ScriptProbe}) do
                names[#names + 1] = tostring(getmetatable(v))
            end
            local freed = pcall(function() getmetatable(probe).__gc(probe) end)
            local changed = pcall(setmetatable, ScriptProbe, {})
            return names, freed, changed, probe.score, asset.path
        end)").ok);
    probe->score = 7;
    auto r = lua.Call("Metatables", {Value(static_cast<engine::Object*>(probe)), Value(std::shared_ptr<engine::Asset>(asset))});
    ASSERT_TRUE(r.ok) << r.error;
    // Record boxes and component instances share one metatable name, while a class table answers
    // with its class name. Reading score and path afterwards shows that the objects still work
    // after the failed attempts.
    EXPECT_EQ(r.values, (std::vector<Value>{Value(engine::Array{"swish.Instance", "swish.Event", "swish.Instance",
                                                                "swish.Asset", "ScriptProbe"}),
                                            false, false, 7, "texts/hello"}));
}

// The collector finalizes in reverse order of creation, so a finalizer can reach a box whose
// own finalizer already ran. Using that box is a script error, not a read of freed memory.
TEST_F(LuaBindTest, ABoxUsedAfterItsFinalizerIsAScriptError) {
    // The holder gets its __gc before the boxes are made, so their finalizers run ahead of it. Its
    // own finalizer then stores the table in the global kept, which makes the finished boxes
    // reachable again.
    auto r = Run(R"(
        local holder = setmetatable({}, {__gc = function(t) kept = t end})
        holder.stats = ProbeStats.new({shots = 3})
        holder.goal = probe._OnGoal
        holder = nil
        collectgarbage()
        collectgarbage()
        local okStats, errStats = pcall(function() return kept.stats.shots end)
        local okGoal, errGoal = pcall(function() return kept.goal:Count() end)
        return okStats, errStats, okGoal, errGoal, IsNull(kept.stats)
    )");
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 5u);
    EXPECT_EQ(r.values[0], Value(false));
    EXPECT_NE(r.values[1].asString().find("ProbeStats: used after it was collected"), std::string::npos)
        << r.values[1].toString();
    EXPECT_EQ(r.values[2], Value(false));
    EXPECT_NE(r.values[3].asString().find("ScriptProbe._OnGoal: used after it was collected"), std::string::npos)
        << r.values[3].toString();
    // IsNull answers true without raising, so a script can test such a box before using it.
    EXPECT_EQ(r.values[4], Value(true));
    // Handed back to C++, the released box is nil.
    EXPECT_TRUE(lua.DoString("return kept.stats").first().isNil());
}

TEST_F(LuaBindTest, EveryRegisteredClassAndEnumIsReachable) {
    for (const auto& info : engine::Registry::Get().Classes()) {
        auto r = lua.DoString("return " + info.name, info.name);
        ASSERT_TRUE(r.ok) << info.name;
        // An undefined global is nil without an error in plain Lua, so a successful chunk alone
        // would prove little.
        EXPECT_FALSE(r.first().isNil()) << info.name;
    }
    for (const auto& e : engine::Registry::Get().Enums()) {
        // Compares the number seen by scripts with the registered one, name by name.
        for (const auto& [name, value] : e.values) {
            auto r = lua.DoString("return " + e.name + "." + name, e.name);
            EXPECT_EQ(r.first(), Value(value)) << e.name << "." << name;
        }
    }
}

}  // namespace
