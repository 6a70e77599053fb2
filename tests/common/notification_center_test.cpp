/*
 * Pins down the notification bus, the typed bag it carries, its event names and the weighted
 * random pick. Handlers and fake script functions append to one shared list of strings, so a
 * single comparison checks who ran, how often and in what order. A post goes through the game
 * handlers first and the script observers after them. Several tests change the registrations or
 * throw during a post to fix what the rest of that post does.
 */
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/common/random_util.h"

#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace swish {
namespace {

// A script function stand-in: records its calls; two fakes are the same function by id.
class FakeScriptFn : public engine::Callable {
public:
    // The log is borrowed and must outlive the fake. The optional body lets a test act on the bus
    // from inside the call.
    FakeScriptFn(int id, std::vector<std::string>* log, std::function<void(std::span<const engine::Value>)> body = {})
        : id_(id), log_(log), body_(std::move(body)) {}
    // Logs id and argument count, so "lua1/2" is function 1 called with two arguments. The entry
    // is written before the body runs, so whatever the body triggers is logged after it.
    std::vector<engine::Value> Call(std::span<const engine::Value> args) override {
        log_->push_back("lua" + std::to_string(id_) + "/" + std::to_string(args.size()));
        lastArgs.assign(args.begin(), args.end());
        if (body_) body_(args);
        return {};
    }
    // Equality goes by id, so two separate Fn(1) objects count as one function. For another kind
    // of callable the cast gives null and the answer is false.
    bool Same(const engine::Callable& o) const override {
        auto* f = dynamic_cast<const FakeScriptFn*>(&o);
        return f && f->id_ == id_;
    }
    bool Valid() const override { return true; }
    std::string Name() const override { return "fn" + std::to_string(id_); }
    // Arguments of the latest call, copied because the span is not ours to keep after Call
    // returns.
    std::vector<engine::Value> lastArgs;

private:
    int id_;
    std::vector<std::string>* log_;
    std::function<void(std::span<const engine::Value>)> body_;
};

// Has two methods so that tests can register the same object twice under different methods.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnEvent(const GenericDictionary&) { log->push_back(name); }
    void Other(const GenericDictionary&) { log->push_back(name + "-other"); }
};

// Uses a bus of its own instead of getInstance(), so registrations do not leak from one test into
// another.
class BusTest : public ::testing::Test {
protected:
    NotificationCenter bus;
    std::vector<std::string> calls;
    engine::LogCapture capture;
    std::shared_ptr<FakeScriptFn> Fn(int id, std::function<void(std::span<const engine::Value>)> body = {}) {
        return std::make_shared<FakeScriptFn>(id, &calls, std::move(body));
    }
};

TEST_F(BusTest, GameHandlersRunBeforeScriptObserversInRegistrationOrder) {
    Listener a{&calls, "a"}, b{&calls, "b"};
    // Registered first yet expected last: script observers wait until the game handlers are done.
    // The "/1" shows that without a caller the bag is the sole argument.
    bus.RegisterLua("e", Fn(1));
    bus.Register("e", DelegateNoti(&a, &Listener::OnEvent));
    bus.Register("e", DelegateNoti(&b, &Listener::OnEvent));
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "lua1/1"}));
    EXPECT_TRUE(capture.Contains("NotificationCenter.Notify e Lua cnt: 1"));
    EXPECT_TRUE(capture.Contains("NotificationCenter.Notify e Lua:fn1"));
}

TEST_F(BusTest, UnobservedNameLogsOneLine) {
    bus.Notify("nobody");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(capture.Count("NotificationCenter.Notify nobody"), 1);
}

// A game handler is identified by object and method, so three registrations leave two handlers,
// and removing OnEvent leaves Other.
TEST_F(BusTest, DuplicatesAreIgnoredAndOneUnRegisterRemoves) {
    Listener a{&calls, "a"};
    bus.Register("e", DelegateNoti(&a, &Listener::OnEvent));
    bus.Register("e", DelegateNoti(&a, &Listener::OnEvent));  // made afresh, equal
    bus.Register("e", DelegateNoti(&a, &Listener::Other));     // another method: distinct
    EXPECT_EQ(bus.HandlerCount("e"), 2);
    bus.UnRegister("e", DelegateNoti(&a, &Listener::OnEvent));
    // Unregistering under an unknown name does nothing.
    bus.UnRegister("missing", DelegateNoti(&a, &Listener::OnEvent));
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"a-other"}));

    bus.RegisterLua("e", Fn(1));
    bus.RegisterLua("e", Fn(1));  // same function, same (no) caller
    EXPECT_EQ(bus.LuaObserverCount("e"), 1);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "NotificationCenter.RegisterLua duplicate e"));
    // A script observer is identified by function and caller together, so the same function counts
    // again with another caller.
    bus.RegisterLua("e", Fn(1), engine::Value("caller-a"));  // another caller: added
    EXPECT_EQ(bus.LuaObserverCount("e"), 2);
    bus.UnRegisterLua("e", Fn(1));
    EXPECT_EQ(bus.LuaObserverCount("e"), 1);
}

// A post works on the handler list as it stood at the start. The first post still reaches b after
// its removal, giving remover, b; the second gives just remover.
TEST_F(BusTest, HandlerRemovedMidPostStillRunsThatPost) {
    Listener b{&calls, "b"};
    struct Remover {
        NotificationCenter* bus;
        Listener* victim;
        std::vector<std::string>* log;
        void OnEvent(const GenericDictionary&) {
            log->push_back("remover");
            // Builds a fresh delegate equal to the registered one. On the second post it finds
            // nothing to remove, which is harmless.
            bus->UnRegister("e", DelegateNoti(victim, &Listener::OnEvent));
        }
    } remover{&bus, &b, &calls};
    bus.Register("e", DelegateNoti(&remover, &Remover::OnEvent));
    bus.Register("e", DelegateNoti(&b, &Listener::OnEvent));
    bus.Notify("e");
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "b", "remover"}));
}

// The script observers are looked up after the game handlers have run, so one added by a handler
// is called in the same post.
TEST_F(BusTest, ScriptObserverAddedByGameHandlerRunsInSamePost) {
    auto fn = Fn(7);
    struct Adder {
        NotificationCenter* bus;
        std::shared_ptr<FakeScriptFn> fn;
        void OnEvent(const GenericDictionary&) { bus->RegisterLua("e", fn); }
    } adder{&bus, fn};
    bus.Register("e", DelegateNoti(&adder, &Adder::OnEvent));
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"lua7/1"}));
}

TEST_F(BusTest, ScriptObserverArgumentsWithAndWithoutCaller) {
    auto withCaller = Fn(1), without = Fn(2);
    bus.RegisterLua("e", withCaller, engine::Value("self"));
    bus.RegisterLua("e", without);
    GenericDictionary bag;
    bag.Add("id", 3);
    bus.Notify("e", bag);
    // With a caller the arguments are caller then bag; without one, just the bag. Both receive the
    // address of the posted bag, not a copy.
    ASSERT_EQ(withCaller->lastArgs.size(), 2u);
    EXPECT_EQ(withCaller->lastArgs[0].asString(), "self");
    EXPECT_EQ(withCaller->lastArgs[1].asObject(), &bag);
    ASSERT_EQ(without->lastArgs.size(), 1u);
    EXPECT_EQ(without->lastArgs[0].asObject(), &bag);
}

TEST_F(BusTest, ClearLuaObserversKeepsGameHandlersAndNotTheRestOfThePost) {
    Listener a{&calls, "a"};
    bus.Register("e", DelegateNoti(&a, &Listener::OnEvent));
    // Clears the script observers from inside one of them. The first post still reaches function
    // 2, and the second calls only the game handler.
    bus.RegisterLua("e", Fn(1, [this](auto) { bus.ClearLuaObservers(); }));
    bus.RegisterLua("e", Fn(2));
    bus.Notify("e");  // the copy goes on after the clear
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "lua1/1", "lua2/1", "a"}));
    EXPECT_EQ(bus.HandlerCount("e"), 1);
}

// A script function that the binding registered as a game handler (Register) must not outlive
// the script state either.
TEST_F(BusTest, ClearLuaObserversAlsoDropsScriptFunctionsRegisteredAsGameHandlers) {
    Listener a{&calls, "a"};
    bus.Register("e", DelegateNoti(&a, &Listener::OnEvent));
    // Wrapped as a game handler, the function sits in the handler list, so clearing the script
    // observers has to search that list too: the count falls from 2 to 1.
    bus.Register("e", DelegateNoti::FromScript(Fn(3)));
    bus.Notify("e");
    bus.ClearLuaObservers();
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "lua3/1", "a"}));
    EXPECT_EQ(bus.HandlerCount("e"), 1);
}

// A post made inside a handler finishes first, its script observers included, before the outer
// post reaches its next handler; hence "after" comes last.
TEST_F(BusTest, NestedPostRunsCompletelyInPlace) {
    Listener inner{&calls, "inner"}, after{&calls, "after"};
    struct Poster {
        NotificationCenter* bus;
        std::vector<std::string>* log;
        void OnEvent(const GenericDictionary&) {
            log->push_back("outer");
            bus->Notify("inner");
        }
    } poster{&bus, &calls};
    bus.Register("outer", DelegateNoti(&poster, &Poster::OnEvent));
    bus.Register("outer", DelegateNoti(&after, &Listener::OnEvent));
    bus.Register("inner", DelegateNoti(&inner, &Listener::OnEvent));
    bus.RegisterLua("inner", Fn(3));
    bus.Notify("outer");
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner", "lua3/1", "after"}));
}

// The exception passes through Notify to the poster, so neither the later handler nor the script
// observer runs. Both game handlers stay registered.
TEST_F(BusTest, ThrowingObserverStopsThePostAndReachesThePoster) {
    Listener later{&calls, "later"};
    struct Thrower {
        void OnEvent(const GenericDictionary&) { throw std::runtime_error("boom"); }
    } thrower;
    bus.Register("e", DelegateNoti(&thrower, &Thrower::OnEvent));
    bus.Register("e", DelegateNoti(&later, &Listener::OnEvent));
    bus.RegisterLua("e", Fn(1));
    EXPECT_THROW(bus.Notify("e"), std::runtime_error);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bus.HandlerCount("e"), 2);  // the lists are unharmed
}

// Lambdas cannot be compared, so the owner's address and the name serve as identity. The second
// registration counts as a duplicate and "dup" is not logged.
TEST_F(BusTest, LambdaHandlersAreIdentifiedByOwnerAndName) {
    int owner = 0;
    bus.Register("e", DelegateNoti(&owner, "k", [this](const GenericDictionary&) { calls.push_back("k"); }));
    bus.Register("e", DelegateNoti(&owner, "k", [this](const GenericDictionary&) { calls.push_back("dup"); }));
    bus.Notify("e");
    // An empty function is enough here, since removal matches on owner and name alone.
    bus.UnRegister("e", DelegateNoti(&owner, "k", {}));
    bus.Notify("e");
    EXPECT_EQ(calls, (std::vector<std::string>{"k"}));
}

TEST_F(BusTest, EmptyBagIsSharedAndItsGettersTolerateAbsentKeys) {
    const GenericDictionary* seen[2] = {};
    int i = 0;
    int owner = 0;
    // Keeps the bag's address beyond the post, which works because the empty bag is shared and
    // stays alive. Two posts fill the two slots.
    bus.Register("e", DelegateNoti(&owner, "k", [&](const GenericDictionary& b) { seen[i++] = &b; }));
    bus.Notify("e");
    bus.Notify("e", nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    const GenericDictionary& bag = *seen[0];
    // For an absent key the string getter gives "" and the array getter an empty array. The
    // integer getter returns the default if one is passed and throws otherwise.
    EXPECT_EQ(bag.GetValueStr("x"), std::optional<std::string>(""));
    ASSERT_NE(bag.GetValueIntArr("x"), nullptr);
    EXPECT_TRUE(bag.GetValueIntArr("x")->empty());
    EXPECT_EQ(bag.GetValueInt("x", 7), 7);
    EXPECT_THROW(bag.GetValueInt("x"), KeyNotFoundError);
    EXPECT_EQ(bag.Count(), 0);
}

enum class Dress : int32_t { BALL = 1, POLE = 2 };

// Reads go by the stored type, not by whether the value would fit: the 64-bit 3 is refused as an
// int, while an enum over int32_t reads as its number.
TEST(GenericDictionaryTest, TypedReadsAndErrors) {
    GenericDictionary bag;
    bag.Add("i", 5);
    bag.Add("uid", int64_t{1} << 40);
    bag.Add("small64", int64_t{3});
    bag.Add("type", Dress::POLE);
    bag.Add("s", std::string("file.txt"));
    // A stored null differs from an absent key: the string getter gives nullopt instead of "", and
    // the array getter a null pointer instead of an empty array.
    bag.Add("nul", nullptr);
    bag.Add("arr", std::vector<int32_t>{1, 2});
    EXPECT_EQ(bag.Count(), 7);
    // Adding an existing key throws and leaves the first value, 5, in place.
    EXPECT_THROW(bag.Add("i", 6), DuplicateKeyError);
    EXPECT_EQ(bag.GetValueInt("i"), 5);

    struct Case {
        const char* key;
        bool intOk;
    };
    for (const Case& c : {Case{"i", true}, Case{"type", true}, Case{"uid", false}, Case{"small64", false},
                          Case{"s", false}, Case{"arr", false}}) {
        SCOPED_TRACE(c.key);
        if (c.intOk) EXPECT_NO_THROW(bag.GetValueInt(c.key));
        else EXPECT_THROW(bag.GetValueInt(c.key), InvalidCastError);
    }
    EXPECT_EQ(bag.GetValue<int64_t>("uid"), int64_t{1} << 40);
    EXPECT_EQ(bag.GetValue<Dress>("type"), Dress::POLE);
    EXPECT_EQ(bag.GetValueInt("type"), 2);
    // No widening either: a stored 32-bit int cannot be read as 64-bit.
    EXPECT_THROW(bag.GetValue<int64_t>("i"), InvalidCastError);
    EXPECT_THROW(bag.GetValue<std::string>("missing"), KeyNotFoundError);
    EXPECT_EQ(bag.GetValueStr("s"), std::optional<std::string>("file.txt"));
    EXPECT_EQ(bag.GetValueStr("nul"), std::nullopt);
    EXPECT_THROW(bag.GetValueStr("i"), InvalidCastError);
    EXPECT_EQ(bag.GetValueIntArr("nul"), nullptr);
    EXPECT_EQ(*bag.GetValueIntArr("arr"), (std::vector<int32_t>{1, 2}));
    EXPECT_THROW(bag.GetValueIntArr("i"), InvalidCastError);
    // The default covers absent keys only; a value of the wrong type still throws.
    EXPECT_THROW(bag.GetValueInt("s", 1), InvalidCastError);
}

TEST(NotificationCenterNames, TheThreeOddValuesAndUniqueness) {
    EXPECT_STREQ(NotificationCenter::RANK_VS_PERIOD_CHOOSE, "rank_vs_season_choose");
    EXPECT_STREQ(NotificationCenter::UPDATE_DOWNLOAD_EXTRACTING, "UPDATE_DOWNLOADED_EXTRACTING");
    EXPECT_STREQ(NotificationCenter::UPDATE_DOWNLOAD_EXTRACTED, "UPDATE_DOWNLOADED_EXTRACTED");
    int odd = 0;
    for (const auto& [constant, value] : NotificationCenter::EventNames()) {
        std::string c = constant, v = value, lower = c;
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // A value is regular when it equals its constant's name as written or in lower case.
        // "rank_vs_season_choose" matches neither form of RANK_VS_PERIOD_CHOOSE, so it counts as
        // odd.
        if (v != c && v != lower) ++odd;
    }
    EXPECT_EQ(odd, 3);
    EXPECT_EQ(&NotificationCenter::getInstance(), &NotificationCenter::getInstance());
}

TEST(RandomUtilTest, WeightedIndexNeverReadsPastTheEnd) {
    // A fixed seed makes the draws repeatable, so the lower bound on hits cannot fail at random.
    RandomUtil::Seed(42);
    EXPECT_EQ(RandomUtil::WeightedIndex({}), -1);
    std::vector<int32_t> zeros = {0, 0, 0};
    std::vector<int> hits(3);
    // With all weights 0 each index should get about 1000 of the 3000 draws, so 800 leaves room
    // for chance. The result can index hits because -1 is expected for an empty list only.
    for (int i = 0; i < 3000; ++i) hits[static_cast<std::size_t>(RandomUtil::WeightedIndex(zeros))]++;
    for (int h : hits) EXPECT_GT(h, 800);  // even pick for a total of 0
    // A negative weight counts as 0 and does not lower the total, so all the weight lies on index
    // 2 and each draw must return it.
    std::vector<int32_t> negative = {-5, 0, 4};
    for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomUtil::WeightedIndex(negative), 2);
}

}  // namespace
}  // namespace swish
