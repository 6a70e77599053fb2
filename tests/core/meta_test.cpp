// Meta: every field kind set and read back through Value, methods by name and arity, static
// members, events through the type-erased side, messages, enums by name, and numbers a field or
// an argument cannot hold refused at the border.
#include "tests/core/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace coretest {
namespace {
using namespace engine;

// The gap between 2 and 5 makes value and list position differ, so code that mixed them up would
// fail.
enum class Fruit { APPLE = 1, PEAR = 2, PLUM = 5 };
// Registered as flags, so combinations such as 5 are valid although no enumerator has that value.
enum class Bits { NONE = 0, LOW = 1, MID = 2, HIGH = 4 };

// A plain record without a component base. Through Value it travels as a map keyed by the names
// given in Reflect.
struct Inner {
    int depth = 0;
    std::string note;
    static void Reflect(ClassBuilder<Inner>& c) { c.field("depth", &Inner::depth).field("note", &Inner::note); }
};

// Holds another record, so an array of Slot exercises conversion three levels deep: array, record,
// nested record.
struct Slot {
    std::string id;
    float weight = 0;
    Inner inner;
    static void Reflect(ClassBuilder<Slot>& c) {
        c.field("id", &Slot::id).field("weight", &Slot::weight).field("inner", &Slot::inner);
    }
};

// Carries the field kinds, overloaded methods, an event and static members that the tests reach by
// name through the registry. The tests also read the C++ members directly to confirm where a value
// landed.
class Everything : public Component {
public:
    bool flag = false;
    int count = 0;
    int64_t big = 0;
    uint8_t small = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    Fruit fruit = Fruit::APPLE;
    Bits bits = Bits::NONE;
    // Registered under the name "weight" with a range above 0, so the default has to be non-zero
    // to be valid.
    float weightKg = 1;
    float share = 0;
    Vector2 v2;
    Vector3 v3;
    Quaternion rot = Quaternion::identity();
    Color tint;
    Ref<Transform> target;
    Ref<Everything> peer;
    std::vector<Slot> slots;
    std::vector<int> numbers;
    Inner inner;
    Event<int> changed;

    // Statics belong to the class and outlive a test's world; SetUp does not reset them.
    static int instances;
    static Ref<Everything> instance;
    static int Twice(int x) { return 2 * x; }

    int Add(int a, int b) { return a + b; }
    int Add3(int a, int b, int c) { return a + b + c; }
    std::string Describe() const { return text + "!"; }
    std::string DescribeWith(std::string suffix) const { return text + suffix; }
    // Writes to the shared call log. The text at the end shows which object's state the call ran
    // with.
    void Ping(int v) { Note("ping " + std::to_string(v) + " " + text); }

    // The names in quotes are what scripts and files use; they need not match the C++ members. A
    // range applies to the field named just before it. Add and Describe are each registered twice,
    // and the number of arguments picks the overload.
    static void Reflect(ClassBuilder<Everything>& c) {
        c.base<Component>()
            .field("flag", &Everything::flag)
            .field("count", &Everything::count)
            .field("big", &Everything::big)
            .field("small", &Everything::small)
            .field("ratio", &Everything::ratio)
            .field("precise", &Everything::precise)
            .field("text", &Everything::text)
            .field("fruit", &Everything::fruit)
            .field("bits", &Everything::bits)
            .field("weight", &Everything::weightKg).range(FieldRange::Above(0), "kg")
            .field("share", &Everything::share).range(FieldRange::Between(0, 1))
            .field("v2", &Everything::v2)
            .field("v3", &Everything::v3)
            .field("rot", &Everything::rot)
            .field("tint", &Everything::tint)
            .field("target", &Everything::target)
            .field("peer", &Everything::peer)
            .field("slots", &Everything::slots)
            .field("numbers", &Everything::numbers)
            .field("inner", &Everything::inner)
            .method("Add", &Everything::Add)
            .method("Add", &Everything::Add3)
            .method("Describe", &Everything::Describe)
            .method("Describe", &Everything::DescribeWith)
            .method("Ping", &Everything::Ping)
            .event("changed", &Everything::changed)
            .staticField("instances", &Everything::instances)
            .staticField("instance", &Everything::instance)
            .staticMethod("Twice", &Everything::Twice)
            .constant("MAX", 7);
    }
};
int Everything::instances = 0;
Ref<Everything> Everything::instance;

// Only has Ping: a second receiver for SendMessage.
class Pinger : public Component {
public:
    // The different prefix lets a test tell from the log which component answered and in what
    // order.
    void Ping(int v) { Note("pinger " + std::to_string(v)); }
    static void Reflect(ClassBuilder<Pinger>& c) { c.base<Component>().method("Ping", &Pinger::Ping); }
};

// A receiver whose Ping throws.
class BrokenPinger : public Component {
public:
    // Takes the same argument as the other receivers, so the call gets through conversion and
    // fails inside the method itself.
    void Ping(int) { throw std::runtime_error("broken pinger"); }
    static void Reflect(ClassBuilder<BrokenPinger>& c) { c.base<Component>().method("Ping", &BrokenPinger::Ping); }
};

// Runs from SetUp before each test, so registering the same types repeatedly has to work. Bits
// comes after Everything, which has a field of that type, so an enum registered later than its
// user is covered as well.
void RegisterAll() {
    RegisterEnum<Fruit>("Fruit", {{"APPLE", Fruit::APPLE}, {"PEAR", Fruit::PEAR}, {"PLUM", Fruit::PLUM}});
    RegisterClass<Inner>("Inner");
    RegisterClass<Slot>("Slot");
    RegisterComponent<Everything>("Everything");
    RegisterFlags<Bits>("Bits", {{"NONE", Bits::NONE}, {"LOW", Bits::LOW}, {"MID", Bits::MID}, {"HIGH", Bits::HIGH}});
    RegisterComponent<Pinger>("Pinger");
    RegisterComponent<BrokenPinger>("BrokenPinger");
    RegisterRecorders();
}

// Gives each test a fresh world with one Everything on a game object called "E". Set, Get and
// SetError go through FieldInfo and Value, the route a script or file would take, and not through
// the C++ members.
class Meta : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp runs, so the world exists by the time
    // GameObject::Create is called.
    World world{{.content = FixtureContent()}};
    // A plain pointer into the world: once a test destroys the game object, it must not be used
    // again.
    Everything* e = nullptr;
    const ClassInfo* info = nullptr;
    void SetUp() override {
        RegisterAll();
        // The log is shared between tests, so entries from an earlier one would break exact
        // comparisons.
        Calls().clear();
        // Created by its registered name, which returns a base pointer. The cast relies on that
        // name having been registered for this very class.
        e = static_cast<Everything*>(GameObject::Create("E")->AddComponent("Everything"));
        ASSERT_NE(e, nullptr);
        info = e->classInfo();
        ASSERT_NE(info, nullptr);
    }
    // For values that must be accepted. ASSERT leaves just this helper, so the calling test
    // carries on after a failure.
    void Set(const char* field, const Value& v) {
        const FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        std::string err;
        ASSERT_TRUE(f->set(Instance(e), v, err)) << field << ": " << err;
    }
    // The name must exist: the lookup result is used without a null check.
    Value Get(const char* field) { return info->FindField(field)->get(Instance(e)); }
    // For values that must be refused; hands back the message for the test to inspect. EXPECT is
    // used because ASSERT cannot appear in a function that returns a value.
    std::string SetError(const char* field, const Value& v) {
        std::string err;
        EXPECT_FALSE(info->FindField(field)->set(Instance(e), v, err)) << field;
        return err;
    }
};

// in and out differ where the setter converts, as with 41.0 stored as 41 or a name stored as its
// number.
struct FieldCase {
    const char* field;
    Value in;
    Value out;  // what the getter gives back
};

TEST_F(Meta, EveryFieldKindRoundTrips) {
    GameObject* other = GameObject::Create("Other");
    // The cases run in order on one component, each overwriting what the previous one left in that
    // field. Enums go in by name or number and come back as the number: "PLUM" reads 5.
    const FieldCase cases[] = {
        {"flag", true, true},
        {"count", 42, 42},
        {"count", 41.0, 41},  // a whole double converts
        {"big", int64_t(1) << 40, int64_t(1) << 40},
        {"small", 200, 200},
        {"ratio", 0.25, 0.25},
        {"precise", 1e-9, 1e-9},
        {"text", "hello", "hello"},
        {"fruit", "PLUM", 5},
        {"fruit", 2, 2},
        {"fruit", 5.0, 5},
        {"bits", 5, 5},  // LOW | HIGH
        {"weight", 0.5, 0.5},
        {"share", 1, 1.0},
        {"v2", Vector2(1, 2), Vector2(1, 2)},
        {"v2", Array{3, 4}, Vector2(3, 4)},
        {"v3", Array{1, 2, 3}, Vector3(1, 2, 3)},
        {"v3", Map{{"x", 5}, {"y", 6}, {"z", 7}}, Vector3(5, 6, 7)},
        {"rot", Quaternion::Euler(0, 90, 0), Quaternion::Euler(0, 90, 0)},
        {"rot", Array{0, 90, 0}, Quaternion::Euler(0, 90, 0)},  // Euler degrees
        {"tint", Color(1, 0, 0, 1), Color(1, 0, 0, 1)},
        {"tint", "#00FF0080", Color(0, 1, 0, 128 / 255.f)},
        {"tint", Array{0, 0, 1}, Color(0, 0, 1, 1)},
        {"target", Value(other->transform()), Value(other->transform())},
        {"target", Value(other), Value(other->transform())},  // a game object gives its transform
        {"target", Value(), Value()},
        {"peer", Value(e), Value(e)},
        {"numbers", Array{1, 2, 3}, Array{1, 2, 3}},
        {"inner", Map{{"depth", 3}, {"note", "n"}}, Map{{"depth", 3}, {"note", "n"}}},
    };
    for (const auto& c : cases) {
        // Names the field and the input in any failure below, since the loop shares the same
        // lines.
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString());
        Set(c.field, c.in);
        Value got = Get(c.field);
        // Colours get a tolerance because channels pass through floats and hex bytes: 0x80 is 128
        // / 255, about 0.502.
        if (c.out.kind() == Value::Kind::Color) {
            const Color* col = got.get<Color>();
            ASSERT_NE(col, nullptr);
            const Color want = *c.out.get<Color>();
            EXPECT_NEAR(col->g, want.g, 1e-3);
            EXPECT_NEAR(col->a, want.a, 1e-3);
        } else {
            EXPECT_EQ(got, c.out) << "got " << got.toString();
        }
    }
}

TEST_F(Meta, ArrayOfRecordsWithNestedRecord) {
    // The second record leaves out "inner" and gives a whole number for a float field; both must
    // be accepted.
    Value slots = Array{Map{{"id", "a"}, {"weight", 1.5}, {"inner", Map{{"depth", 1}}}},
                        Map{{"id", "b"}, {"weight", 2}}};
    Set("slots", slots);
    // ASSERT, because the lines below index into the vector.
    ASSERT_EQ(e->slots.size(), 2u);
    EXPECT_EQ(e->slots[0].id, "a");
    EXPECT_FLOAT_EQ(e->slots[0].weight, 1.5f);
    EXPECT_EQ(e->slots[0].inner.depth, 1);
    EXPECT_EQ(e->slots[1].id, "b");
    Value back = Get("slots");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1]["id"], Value("b"));
    EXPECT_EQ(back[0]["inner"]["depth"], Value(1));
    // An unknown key inside a record names the record, the index and the key.
    std::string err = SetError("slots", Array{Map{{"id", "x"}, {"wieght", 1}}});
    EXPECT_NE(err.find("[0]"), std::string::npos) << err;
    EXPECT_NE(err.find("wieght"), std::string::npos) << err;
    EXPECT_EQ(e->slots.size(), 2u) << "a failed set leaves the field as it was";
}

TEST_F(Meta, WrongKindsAreErrors) {
    // The messages are matched by one key word, the kind that was expected, so their wording can
    // change around it.
    EXPECT_NE(SetError("count", "seven").find("integer"), std::string::npos);
    EXPECT_NE(SetError("v3", Array{1, 2}).find("Vector3"), std::string::npos);
    EXPECT_NE(SetError("tint", "#GG0000").find("colour"), std::string::npos);
    EXPECT_NE(SetError("target", 5).find("object"), std::string::npos);
    // A Ref field refuses an object of another type (a bare object without the component).
    GameObject* plain = GameObject::Create("Plain");
    // The same kind of value worked for "target" because a game object has a transform; this one
    // has no Everything to offer.
    EXPECT_NE(SetError("peer", Value(plain)).find("Everything"), std::string::npos);
}

// What a file or a script hands over must fit the field: never a silent narrowing (4294967301
// booking 5, 3e9 turning into a spend, 2.9 into 2) nor an undefined cast (1e300).
TEST_F(Meta, NumbersAFieldCannotHoldAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // error is a fragment that must occur in the message, not the whole text.
    struct Case {
        const char* field;
        Value in;
        const char* error;
    } cases[] = {
        {"count", int64_t(4294967301), "4294967301 is outside [-2147483648, 2147483647]"},
        {"count", 3e9, "3000000000 is outside [-2147483648, 2147483647]"},
        {"count", 2.9, "2.9 is not a whole number"},
        {"count", 1e300, "1e+300 is outside"},
        {"count", nan, "nan is not a whole number"},
        {"count", -inf, "-inf is not a whole number"},
        {"big", 1e300, "is outside [-9223372036854775808, 9223372036854775807]"},
        {"big", 9.3e18, "is outside"},
        {"small", 256, "256 is outside [0, 255]"},
        {"small", -1, "-1 is outside [0, 255]"},
        {"ratio", 1e300, "1e+300 is outside the float range"},
        {"v3", Array{1, 2, 1e300}, "expected Vector3"},
        {"fruit", 42, "42 is not a Fruit; allowed: APPLE, PEAR, PLUM"},
        {"fruit", 2.5, "2.5 is not a whole number"},
        {"bits", 8, "8 is not a Bits"},
        {"bits", -1, "-1 is not a Bits"},
        {"weight", 0, "must be > 0 (kg), got 0"},
        {"weight", -1.5, "must be > 0 (kg), got -1.5"},
        {"weight", nan, "must be > 0 (kg), got nan"},
        {"share", 1.5, "must be in [0, 1], got 1.5"},
    };
    // Every case is checked twice: for its message and for the field being untouched afterwards.
    // NaN matters most for "weight", since a test written as value <= 0 would let it pass.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString());
        // Read before the attempt, so a setter that wrote first and validated later would be
        // caught.
        Value before = Get(c.field);
        std::string err = SetError(c.field, c.in);
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
        EXPECT_EQ(Get(c.field), before) << "a refused value leaves the field as it was";
    }
    // The same rule holds for method arguments.
    Value result;
    std::string err;
    // Arguments are counted from 1 in the messages. The first is too large here, and in the next
    // call the second is a fraction, so the count must follow the faulty one.
    Value big[] = {int64_t(4294967301), 1};
    EXPECT_FALSE(CallMethod(e, "Add", big, &result, err));
    EXPECT_NE(err.find("argument 1: 4294967301 is outside"), std::string::npos) << err;
    Value fraction[] = {1, 0.5};
    EXPECT_FALSE(CallMethod(e, "Add", fraction, &result, err));
    EXPECT_NE(err.find("argument 2: 0.5 is not a whole number"), std::string::npos) << err;
    // The lenient reads give their fallback instead of an undefined cast.
    EXPECT_EQ(Value(1e300).asInt(-7), -7);
    EXPECT_EQ(Value(nan).asInt(3), 3);
    // The lenient read drops the fraction towards zero, -2.9 to -2, whereas setting a field with a
    // fraction is refused.
    EXPECT_EQ(Value(-2.9).asInt(), -2);
    EXPECT_FLOAT_EQ(Value(1e300).asFloat(1), 1);
    // The registration carries the range and the unit; a game object's layer has one too.
    const FieldInfo* weight = info->FindField("weight");
    // The range is optional, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(weight->range);
    EXPECT_EQ(weight->range->ToString(), "> 0");
    EXPECT_EQ(weight->unit, "kg");
    // Taken from the GameObject class itself, to show that built-in fields obey the same rule. The
    // layer stays at 0 after the refusal.
    const FieldInfo* layer = Registry::Get().Find<GameObject>()->FindField("layer");
    EXPECT_FALSE(layer->set(Instance(e->gameObject()), 42, err));
    EXPECT_NE(err.find("must be in [0, 31], got 42"), std::string::npos) << err;
    EXPECT_EQ(e->gameObject()->layer(), 0);
}

TEST_F(Meta, EnumByNameAndBadNameListsAllowedNames) {
    const EnumInfo* fruit = Registry::Get().FindEnum("Fruit");
    ASSERT_NE(fruit, nullptr);
    int64_t v = 0;
    // Lookup reports success by its return value and writes the number to v. PEAR is 2, its value
    // and not its position.
    EXPECT_TRUE(fruit->Lookup("PEAR", v));
    EXPECT_EQ(v, 2);
    EXPECT_EQ(*fruit->NameOf(5), "PLUM");
    std::string err = SetError("fruit", "BANANA");
    EXPECT_NE(err.find("BANANA"), std::string::npos) << err;
    // The message has to list the choices in registration order, so whoever wrote BANANA can
    // correct it.
    EXPECT_NE(err.find("APPLE, PEAR, PLUM"), std::string::npos) << err;
    EXPECT_EQ(e->fruit, Fruit::APPLE);
}

TEST_F(Meta, CallMethodByNameAndArity) {
    e->text = "hi";
    Value result;
    std::string err;
    // Two arguments select Add and three select Add3, although both are registered as "Add".
    Value two[] = {2, 3};
    ASSERT_TRUE(CallMethod(e, "Add", two, &result, err)) << err;
    EXPECT_EQ(result, Value(5));
    Value three[] = {1, 2, 3};
    ASSERT_TRUE(CallMethod(e, "Add", three, &result, err)) << err;
    EXPECT_EQ(result, Value(6));
    // An empty list must choose the Describe without parameters, not the one with a suffix left
    // empty.
    ASSERT_TRUE(CallMethod(e, "Describe", {}, &result, err)) << err;
    EXPECT_EQ(result, Value("hi!"));
    Value suffix[] = {"?"};
    ASSERT_TRUE(CallMethod(e, "Describe", suffix, &result, err)) << err;
    EXPECT_EQ(result, Value("hi?"));
    // Missing trailing arguments take default values.
    Value one[] = {4};
    // No Add takes a single argument. The missing ones become 0, so the sum is 4 + 0.
    ASSERT_TRUE(CallMethod(e, "Add", one, &result, err)) << err;
    EXPECT_EQ(result, Value(4));
    // Errors: unknown method, wrong argument kind.
    EXPECT_FALSE(CallMethod(e, "Nope", {}, &result, err));
    EXPECT_NE(err.find("Nope"), std::string::npos);
    Value bad[] = {"x", 1};
    EXPECT_FALSE(CallMethod(e, "Add", bad, &result, err));
    EXPECT_NE(err.find("argument 1"), std::string::npos) << err;
    // Base-class methods are found through the derived class.
    Value tag[] = {"Untagged"};
    // CompareTag is not in Everything's own Reflect, so finding it proves that the search
    // continues into the base.
    ASSERT_TRUE(CallMethod(e, "CompareTag", tag, &result, err)) << err;
    EXPECT_EQ(result, Value(true));
}

TEST_F(Meta, StaticFieldsMethodsAndConstants) {
    const StaticFieldInfo* sf = info->FindStaticField("instances");
    ASSERT_NE(sf, nullptr);
    std::string err;
    // No Instance is needed: a static field's setter writes straight to the class variable.
    ASSERT_TRUE(sf->set(7, err)) << err;
    EXPECT_EQ(Everything::instances, 7);
    EXPECT_EQ(sf->get(), Value(7));
    const StaticFieldInfo* inst = info->FindStaticField("instance");
    ASSERT_TRUE(inst->set(Value(e), err)) << err;
    EXPECT_EQ(Everything::instance.get(), e);
    EXPECT_EQ(inst->get(), Value(e));
    const MethodInfo* twice = info->FindStaticMethod("Twice");
    ASSERT_NE(twice, nullptr);
    Value arg[] = {21};
    Value r;
    // An empty Instance is passed because a static method has no object to act on.
    ASSERT_TRUE(twice->invoke(Instance(), arg, r, err)) << err;
    EXPECT_EQ(r, Value(42));
    ASSERT_NE(info->FindConstant("MAX"), nullptr);
    EXPECT_EQ(info->FindConstant("MAX")->value, Value(7));
    // The static ref reads null once the object is gone.
    DestroyImmediate(e->gameObject());
    EXPECT_EQ(inst->get(), Value());
    EXPECT_FALSE(Everything::instance);
}

// A handler a script would hand over.
class TestCallable : public Callable {
public:
    // seen is borrowed, not owned, so the vector must outlive the handler.
    explicit TestCallable(std::string n, std::vector<Value>* seen) : name_(std::move(n)), seen_(seen) {}
    // Records the arguments in order and returns no values.
    std::vector<Value> Call(std::span<const Value> args) override {
        for (const auto& a : args) seen_->push_back(a);
        return {};
    }
    // Handlers are equal by name, not by address, so two separate objects can stand for the same
    // script function. A callable of another type makes the cast null and compares unequal.
    bool Same(const Callable& o) const override {
        auto* t = dynamic_cast<const TestCallable*>(&o);
        return t && t->name_ == name_;
    }
    bool Valid() const override { return valid; }
    std::string Name() const override { return name_; }
    // Public so that a test can switch the handler off and on again.
    bool valid = true;

private:
    std::string name_;
    std::vector<Value>* seen_;
};

TEST_F(Meta, EventAddAndRemoveThroughTheRegistry) {
    const EventInfo* ev = info->FindEvent("changed");
    ASSERT_NE(ev, nullptr);
    EventBase* base = ev->get(Instance(e));
    // The registry must hand out the event member itself; a copy would collect handlers that
    // changed.Raise does not reach.
    ASSERT_EQ(base, &e->changed);
    std::vector<Value> seen;
    auto fn = std::make_shared<TestCallable>("f", &seen);
    base->AddCallable(fn);
    base->AddCallable(std::make_shared<TestCallable>("f", &seen));  // same handler: kept once
    EXPECT_EQ(base->HandlerCount(), 1u);
    e->changed.Raise(9);
    EXPECT_EQ(seen, (std::vector<Value>{9}));
    fn->valid = false;  // its script state is gone
    // Raise has to ask Valid() first: seen stays at one entry and 10 is not recorded.
    e->changed.Raise(10);
    EXPECT_EQ(seen.size(), 1u);
    // Valid again, so the silence after the removal cannot be put down to an invalid handler.
    fn->valid = true;
    // A temporary with the same name is enough, since removal matches through Same().
    base->RemoveCallable(TestCallable("f", &seen));
    e->changed.Raise(11);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(base->HandlerCount(), 0u);
}

TEST_F(Meta, SendMessageReachesEveryComponentWithTheMethod) {
    e->text = "e";
    GameObject* go = e->gameObject();
    go->AddComponent<Pinger>();
    go->AddComponent<Recorder>();  // has no Ping
    // The return value counts the receivers that were called: Everything and Pinger. The Recorder
    // is passed over without an error.
    EXPECT_EQ(go->SendMessage("Ping", 3), 2);
    // The Recorder's start-up entries come first because adding it already ran them. The pings
    // then follow in the order the components were added.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"R.Awake", "R.OnEnable", "ping 3 e", "pinger 3"}));
    EXPECT_EQ(go->SendMessage("NoSuchMethod"), 0);
}

// Only calls that went through count; a component queued for destroy is not called.
TEST_F(Meta, SendMessageCountsOnlySuccessfulCallsAndSkipsDestroyedComponents) {
    e->text = "e";
    GameObject* go = e->gameObject();
    go->AddComponent<BrokenPinger>();
    // Destroy queues the component, so it is still attached when the message goes out and has to
    // be skipped explicitly.
    Destroy(go->AddComponent<Pinger>());
    // Everything succeeds, while the exception from BrokenPinger is caught and logged, so it
    // neither reaches this test nor counts.
    EXPECT_EQ(go->SendMessage("Ping", 3), 1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ping 3 e"})) << "the queued Pinger is skipped";
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "broken pinger"));
    // "three" does not convert to the int that Ping takes, so no method body runs.
    EXPECT_EQ(go->SendMessage("Ping", "three"), 0) << "no receiver took a text";
    EXPECT_EQ(go->BroadcastMessage("Ping", 4), 1);
}

TEST_F(Meta, BroadcastMessageReachesActiveDescendants) {
    GameObject* root = e->gameObject();
    GameObject* child = GameObject::Create("Child", root->transform());
    child->AddComponent<Pinger>();
    GameObject* hidden = GameObject::Create("Hidden", root->transform());
    hidden->AddComponent<Pinger>();
    // Switching the object off must keep its Pinger out of the broadcast, even though its parent
    // is active.
    hidden->SetActive(false);
    Calls().clear();
    // One receiver on the root and one on Child.
    EXPECT_EQ(root->BroadcastMessage("Ping", 1), 2);
    // The root answers before its child. The first entry ends in a space because e->text is empty.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"ping 1 ", "pinger 1"}));
    // SendMessage stays on the object it is called on: the child's own Pinger and nothing on the
    // parent.
    EXPECT_EQ(child->SendMessage("Ping", 2), 1);
}

TEST_F(Meta, LookupWalksBaseClasses) {
    // Neither name is registered by Everything itself; both are reached through base<Component>().
    EXPECT_NE(info->FindField("enabled"), nullptr);
    EXPECT_NE(info->FindField("gameObject"), nullptr);
    EXPECT_TRUE(info->IsA(Registry::Get().Find<Component>()));
    const auto fields = info->AllFields();
    ASSERT_FALSE(fields.empty());
    EXPECT_EQ(fields.front()->name, "enabled") << "base fields come first";
    // Setting "enabled" through the registry runs the lifecycle.
    auto* rec = GameObject::Create("R")->AddComponent<Recorder>();
    // Adding the Recorder logged its start-up calls; clearing leaves just what the setter causes.
    Calls().clear();
    std::string err;
    // The registered setter must go through the component's own logic. Writing the flag directly
    // would change the value without OnDisable running.
    ASSERT_TRUE(rec->classInfo()->FindField("enabled")->set(Instance(rec), false, err)) << err;
    EXPECT_EQ(Calls(), (std::vector<std::string>{"R.OnDisable"}));
}

}  // namespace
}  // namespace coretest
