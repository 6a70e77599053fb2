#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/anim/register.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

namespace engine {
namespace {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// Receives the clip events and the state callbacks of the animator next to it.
class Recorder : public Component, public AnimatorStateListener {
public:
    void Mark(std::string label) { Journal().push_back("ev:" + label); }
    void Count(int n) { Journal().push_back(fmt::format("count:{}", n)); }
    void Fl(float f) { Journal().push_back(fmt::format("float:{}", f)); }
    void NoArg() { Journal().push_back("noarg"); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int layer) override {
        Journal().push_back("enter:" + s.shortName);
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& s, int layer) override {
        Journal().push_back("exit:" + s.shortName);
    }
    static void Reflect(ClassBuilder<Recorder>& c) {
        c.base<Component>()
            .method("Mark", &Recorder::Mark)
            .method("Count", &Recorder::Count)
            .method("Fl", &Recorder::Fl)
            .method("NoArg", &Recorder::NoArg);
    }
};

// A receiver whose handler fails: the other receivers and later events still run.
class Thrower : public Component {
public:
    void Mark(std::string) { throw std::runtime_error("bad bounce"); }
    static void Reflect(ClassBuilder<Thrower>& c) { c.base<Component>().method("Mark", &Thrower::Mark); }
};

// Sets a parameter of another animator from a clip event.
class Poker : public Component {
public:
    std::vector<Ref<Animator>> targets;
    void Poke() {
        for (auto& t : targets) t->SetBool("go", true);
    }
    static void Reflect(ClassBuilder<Poker>& c) { c.base<Component>().method("Poke", &Poker::Poke); }
};

// A held pose that leaves, once "go" is set, at the middle of a loop (so when it leaves follows
// from its time), for a moving state.
constexpr const char* kHoldThenMove = R"({
  "parameters": [{"name": "go", "type": "Bool"}],
  "layers": [{"states": [
    {"name": "held", "length": 0.7, "loop": true, "speed": 1.3,
     "tracks": [{"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 2, 0]}]}]},
    {"name": "moving", "length": 1, "loop": true,
     "tracks": [{"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [5, 0, 0]}]}]}],
   "transitions": [{"from": "held", "to": "moving", "hasExitTime": true, "exitTime": 0.5,
                    "conditions": [{"param": "go", "mode": "If"}]}]}]})";

class AnimatorTest : public ::testing::Test {
protected:
    std::unique_ptr<testing::World> world;
    void SetUp() override { Start(1.0 / 60); }
    void Start(double frameDelta) {
        world.reset();
        world = std::make_unique<testing::World>(
            testing::WorldOptions{.content = SWISH_FIXTURES_DIR "/anim", .frameDelta = frameDelta});
        InstallAnimModule();
        RegisterComponent<Recorder>("AnimTestRecorder");
        RegisterComponent<Thrower>("AnimTestThrower");
        RegisterComponent<Poker>("AnimTestPoker");
        Journal().clear();
    }
    Animator* MakeFigure(const char* controller) {
        GameObject* go = GameObject::Create("Figure");
        auto* a = go->AddComponent<Animator>();
        a->SetController(Resources::Load<AnimatorController>(controller));
        EXPECT_TRUE(a->runtimeAnimatorController()) << controller;
        go->AddComponent<Recorder>();
        return a;
    }
};

TEST_F(AnimatorTest, EventTableFiresEachEventOnceInOrderAtAnyFrameRate) {
    const std::vector<std::string> want = {"enter:shoot", "ev:start", "count:1", "float:0.25", "ev:release",
                                           "noarg",       "ev:end",   "exit:shoot", "enter:idle"};
    struct Case {
        const char* name;
        double frameDelta;
        float timeScale;
    };
    for (const Case& c : {Case{"60 fps", 1.0 / 60, 1}, Case{"30 fps", 1.0 / 30, 1}, Case{"4 fps", 0.25, 1},
                          Case{"time scale 0.01", 1.0 / 60, 0.01f}}) {
        SCOPED_TRACE(c.name);
        Start(c.frameDelta);
        Time::SetTimeScale(c.timeScale);
        Animator* a = MakeFigure("anim/events");
        world->Seconds(1.5 / c.timeScale);
        EXPECT_EQ(Journal(), want);
        EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.idle"));
        EXPECT_EQ(world->log().Count("no receiver"), 0);
    }
}

TEST_F(AnimatorTest, LoopingClipFiresItsEventsOncePerLoopEvenInLongFrames) {
    for (double delta : {1.0 / 60, 0.3}) {
        SCOPED_TRACE(delta);
        Start(delta);
        Animator* a = MakeFigure("anim/events");
        a->Play("dribble");
        world->Seconds(0.9);  // loops start at 0, 0.4 and 0.8
        int bounce = 0, grab = 0;
        for (const auto& line : Journal()) {
            bounce += line == "ev:bounce";
            grab += line == "ev:catch";
        }
        EXPECT_EQ(bounce, 3);
        EXPECT_EQ(grab, 2);
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.9 / 0.4, 1e-3);
    }
}

TEST_F(AnimatorTest, AnyStateTriggerIsConsumedOnceAndExitTimesChainBackToIdle) {
    Animator* a = MakeFigure("anim/figure");
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    a->SetTrigger("shoot");
    EXPECT_TRUE(a->GetBool("shoot"));
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("shoot"));
    EXPECT_FALSE(a->GetBool("shoot"));  // consumed by the transition
    world->Seconds(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    std::vector<std::string> enters;
    for (const auto& line : Journal())
        if (line.rfind("enter:", 0) == 0) enters.push_back(line);
    EXPECT_EQ(enters, (std::vector<std::string>{"enter:idle", "enter:shoot", "enter:shoot_end", "enter:idle"}));
}

// Any-state transitions are tried before a state's own (whatever the file order), and one to
// the state already playing only when it may go to itself.
TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndSkipTheirOwnTarget) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "t", "type": "Trigger"}, {"name": "back", "type": "Trigger"}],
      "layers": [{
        "states": [{"name": "a", "loop": true}, {"name": "b", "loop": true}, {"name": "c", "loop": true}],
        "transitions": [
          {"from": "a", "to": "b", "conditions": [{"param": "t", "mode": "If"}]},
          {"from": "any", "to": "c", "conditions": [{"param": "t", "mode": "If"}]},
          {"from": "any", "to": "a", "conditions": [{"param": "back", "mode": "If"}]}
        ]}]})"), "inline");
    GameObject* go = GameObject::Create("Figure");
    auto* a = go->AddComponent<Animator>();
    a->SetController(controller);
    go->AddComponent<Recorder>();
    world->Frame();
    a->SetTrigger("back");
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("a"));
    EXPECT_TRUE(a->GetBool("back")) << "not taken from a itself, so not consumed";
    a->SetTrigger("t");
    world->Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"enter:a", "exit:a", "enter:c", "exit:c", "enter:a"}))
        << "the any-state transition to c, then back to a within the same update";
    EXPECT_FALSE(a->GetBool("back"));
}

TEST_F(AnimatorTest, ConditionsOnBoolFloatAndIntParameters) {
    Animator* a = MakeFigure("anim/figure");
    a->SetBool("run", true);
    world->Frames(2);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));  // speed 0.5 is not > 0.9
    a->SetFloat("speed", 1.2f);
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("run"));
    // Leaving run waits for the next half-way point of its loop (0.3 s into each 0.6 s loop).
    a->SetBool("run", false);
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("run"));
    world->Seconds(0.6);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    a->SetInteger("state", 3);
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));
    a->SetInteger("missing", 1);
    a->SetFloat("state", 1);
    EXPECT_TRUE(world->log().Contains("parameter 'missing' does not exist"));
    EXPECT_TRUE(world->log().Contains("parameter 'state' is a Int, not a Float"));
    EXPECT_EQ(a->GetInteger("state"), 3);
}

TEST_F(AnimatorTest, PlayCrossFadeAndSpeed) {
    Animator* a = MakeFigure("anim/figure");
    a->Play("Base Layer.shoot_end", -1, 0.5f);
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("shoot_end"));
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5 + (1.0 / 60) / 0.3, 1e-4);
    a->Play("shoot_end");  // already playing: keeps its time
    world->Frame();
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5 + (2.0 / 60) / 0.3, 1e-4);

    a->Play("idle");
    world->Frame();
    a->CrossFadeInFixedTime("walk", 0.25f);
    world->Frame();
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("walk"));
    world->Seconds(0.25);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("walk"));

    a->Play("walk", 0, 0);
    a->speed = 2;
    world->Seconds(0.15);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3 / 0.6, 0.03);
    a->Play("nowhere");
    EXPECT_TRUE(world->log().Contains("state 'nowhere' not found in controller 'figure'"));
}

TEST_F(AnimatorTest, TransformTracksMoveNamedDescendantsFromASceneFile) {
    ASSERT_TRUE(world->LoadScene("stand"));
    GameObject* stand = GameObject::Find("Stand");
    ASSERT_TRUE(stand);
    auto* a = stand->GetComponent<Animator>();
    ASSERT_TRUE(a && a->runtimeAnimatorController());
    Transform* ring = stand->transform()->Find("Pole/Ring");
    Transform* pole = stand->transform()->Find("Pole");
    world->Seconds(0.5);
    EXPECT_FLOAT_EQ(ring->localPosition().y, 3);  // "still" has no tracks
    a->Play("Base Layer.pole_updown", 0, 0);
    world->Frame();  // enters at 0 and plays one frame
    world->Seconds(0.5 - 1.0 / 60);
    EXPECT_NEAR(ring->localPosition().y, 3.5f, 1e-3);
    EXPECT_NEAR(pole->localEulerAngles().y, 90, 0.05);
    EXPECT_NEAR(stand->transform()->localScale().x, 1.5f, 1e-3);
    world->Seconds(2);  // one loop later: the same pose
    EXPECT_NEAR(ring->localPosition().y, 3.5f, 1e-3);
}

// A pose of one key per track still counts its time, puts back what others moved, and leaves
// in the frame its condition is set.
TEST_F(AnimatorTest, HeldPoseKeepsTimeRestoresItselfAndLeavesOnItsCondition) {
    ASSERT_TRUE(world->LoadScene("stand"));
    GameObject* stand = GameObject::Find("Stand");
    ASSERT_TRUE(stand);
    auto* a = stand->GetComponent<Animator>();
    Transform* ring = stand->transform()->Find("Pole/Ring");
    Transform* pole = stand->transform()->Find("Pole");
    a->Play("held", 0, 0);
    world->Frame();
    world->Frames(89);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 90.0 / 60, 1e-4);
    EXPECT_FLOAT_EQ(ring->localPosition().y, 4);
    EXPECT_NEAR(pole->localEulerAngles().y, 45, 0.05);

    ring->SetLocalPosition({0, 9, 0});
    pole->SetLocalRotation(Quaternion::identity());
    world->Frame();
    EXPECT_FLOAT_EQ(ring->localPosition().y, 4);
    EXPECT_NEAR(pole->localEulerAngles().y, 45, 0.05);

    a->SetTrigger("raise");
    world->Frame();
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("pole_updown"));
    EXPECT_NEAR(ring->localPosition().y, 3 + 1.0 / 60, 1e-3);
}

// A held pose leaves the frame's step; read after thousands of skipped frames of changing length
// it gives the time, the pose and the transition frame of an animator stepped every frame.
TEST_F(AnimatorTest, SleepingHeldPoseReadsAsIfSteppedEveryFrame) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kHoldThenMove), "hold_then_move");
    auto figure = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        GameObject::Create("Arm")->transform()->SetParent(go->transform(), false);
        auto* a = go->AddComponent<Animator>();
        a->speed = 0.9f;
        a->SetController(controller);
        return a;
    };
    Animator* sleeper = figure("Sleeper");
    Animator* stepped = figure("Stepped");
    stepped->SetEnabled(false);  // out of the frame's step: this test steps it every frame
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.013, 0.25, 1.0 / 60};
    auto frame = [&](int i) {
        world->SetFrameDelta(deltas[(i / 7) % 5]);
        world->Frame();
        stepped->Step(static_cast<double>(Time::deltaTime()) * stepped->speed);
    };
    auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(sleeper->GetCurrentAnimatorStateInfo(0).normalizedTime, stepped->GetCurrentAnimatorStateInfo(0).normalizedTime);
        EXPECT_EQ(sleeper->GetCurrentAnimatorStateInfo(0).shortName, stepped->GetCurrentAnimatorStateInfo(0).shortName);
        EXPECT_EQ(sleeper->transform()->Find("Arm")->localPosition(), stepped->transform()->Find("Arm")->localPosition());
    };
    int i = 0;
    for (; i < 3; ++i) frame(i);
    EXPECT_TRUE(sleeper->asleep());
    for (; i < 2000; ++i) frame(i);
    same("read while asleep");
    EXPECT_TRUE(sleeper->asleep());
    for (; i < 6000; ++i) frame(i);  // past the system's history: caught up on the way
    same("after a long sleep");
    // A write to a held target wakes it: the next step puts the pose back.
    sleeper->transform()->Find("Arm")->SetLocalPosition({7, 7, 7});
    EXPECT_FALSE(sleeper->asleep());
    frame(i++);
    same("a moved target put back");
    EXPECT_TRUE(sleeper->asleep());

    sleeper->SetBool("go", false);  // the value it has: nothing a condition reads changes
    EXPECT_TRUE(sleeper->asleep());
    sleeper->SetBool("go", true);
    stepped->SetBool("go", true);
    EXPECT_FALSE(sleeper->asleep());
    for (int k = 0; k < 60 && stepped->GetCurrentAnimatorStateInfo(0).IsName("held"); ++k, ++i) {
        frame(i);
        same("leaving at the loop's middle");
    }
    EXPECT_TRUE(stepped->GetCurrentAnimatorStateInfo(0).IsName("moving"));
    frame(i++);
    same("moving");
    EXPECT_FALSE(sleeper->asleep());
}

// Everything a reader sees of the named bones, as bits: local and world placement, the world
// version and the change flag.
std::vector<uint32_t> PoseBits(Animator* a, std::initializer_list<const char*> paths) {
    std::vector<uint32_t> out;
    auto add = [&](const auto& value) {
        std::array<uint32_t, sizeof value / 4> words;
        std::memcpy(words.data(), &value, sizeof value);
        out.insert(out.end(), words.begin(), words.end());
    };
    for (const char* path : paths) {
        Transform* t = a->transform()->Find(path);
        add(t->localPosition());
        add(t->localRotation());
        add(t->localScale());
        add(t->position());
        add(t->rotation());
        out.push_back(static_cast<uint32_t>(t->worldVersion()));
        out.push_back(t->hasChanged);
    }
    return out;
}

// Two layers on one figure, the second also moving the hand; each layer changes state once.
constexpr const char* kTwoLayers = R"({
  "parameters": [{"name": "rest", "type": "Bool"}, {"name": "stop", "type": "Bool"}],
  "layers": [
   {"name": "Body", "states": [
     {"name": "wave", "length": 1, "loop": true,
      "tracks": [{"path": "Arm", "property": "localRotation", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [20, 0, 90]}, {"t": 1, "value": [0, 0, 0]}]},
                 {"path": "Arm/Hand", "property": "localPosition", "keys": [{"t": 0, "value": [0, 1, 0]}, {"t": 1, "value": [0, 2, 0]}]}]},
     {"name": "rest", "length": 2, "loop": true,
      "tracks": [{"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 2, "value": [0, 1, 0]}]}]}],
    "transitions": [{"from": "wave", "to": "rest", "hasExitTime": true, "exitTime": 0.3, "conditions": [{"param": "rest", "mode": "If"}]}]},
   {"name": "Nod", "states": [
     {"name": "nod", "length": 0.6, "loop": true,
      "tracks": [{"path": "Arm/Hand", "property": "localPosition", "keys": [{"t": 0, "value": [1, 0, 0]}, {"t": 0.6, "value": [3, 0, 0]}]}]},
     {"name": "still", "length": 1, "loop": true,
      "tracks": [{"path": "Arm", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 2]}]}]}],
    "transitions": [{"from": "nod", "to": "still", "conditions": [{"param": "stop", "mode": "If"}]}]}]})";

// Only watches: a transform another watches never holds an animator's writes back.
class Bystander : public TransformWatcher {
public:
    void OnLocalWritten(Transform&) override {}
};

// A figure nobody looks at writes no pose; whenever it is looked at (its own bones, a point
// below them, after a state change of either layer, after game code moved a bone) it reads to
// the bit as a figure whose pose is written every frame.
TEST_F(AnimatorTest, PoseWrittenOnlyWhenReadReadsAsOneWrittenEveryFrame) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kTwoLayers), "two_layers");
    Bystander bystander;
    auto figure = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        Transform* arm = GameObject::Create("Arm", go->transform())->transform();
        Transform* hand = GameObject::Create("Hand", arm)->transform();
        GameObject::Create("Finger", hand)->transform()->SetLocalPosition({0, 0.2f, 0});
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    };
    Animator* lazy = figure("Lazy");
    Animator* eager = figure("Eager");
    Transform* eagerArm = eager->transform()->Find("Arm");
    ASSERT_TRUE(eagerArm->Watch(&bystander));
    ASSERT_TRUE(eagerArm->Find("Hand")->Watch(&bystander));
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.013, 0.25, 1.0 / 60};
    int i = 0;
    auto frames = [&](int n) {
        for (int k = 0; k < n; ++k, ++i) {
            world->SetFrameDelta(deltas[(i / 7) % 5]);
            world->Frame();
        }
    };
    auto bits = [](Animator* a) { return PoseBits(a, {"Arm", "Arm/Hand", "Arm/Hand/Finger"}); };
    auto finger = [](Animator* a) { return a->transform()->Find("Arm/Hand/Finger")->position(); };

    frames(3);
    EXPECT_TRUE(lazy->transform()->Find("Arm")->deferred());
    EXPECT_FALSE(eagerArm->deferred());
    EXPECT_TRUE(lazy->asleep()) << "a moving pose nobody sees is not stepped";
    EXPECT_FALSE(eager->asleep());
    frames(200);
    EXPECT_EQ(finger(lazy), finger(eager));  // a point below the bones asks for them
    EXPECT_EQ(bits(lazy), bits(eager));
    frames(37);
    EXPECT_EQ(bits(lazy), bits(eager));
    // Game code moves a bone the animator holds back: the animator's pose comes first.
    frames(11);
    for (Animator* a : {lazy, eager}) a->transform()->Find("Arm/Hand")->SetLocalPosition({9, 9, 9});
    EXPECT_EQ(bits(lazy), bits(eager));
    frames(5);
    EXPECT_EQ(bits(lazy), bits(eager));
    // What a state's entry sees: the second layer leaves for a state without the hand, which
    // holds the first layer's pose of the same frame, written after the second layer's last.
    std::vector<Vector3> entered[2];
    for (int k : {0, 1})
        (k ? eager : lazy)->stateEntered.Add(&entered[k], "look", [&entered, k](Animator& a, const AnimatorStateInfo&, int) {
            entered[k].push_back(a.transform()->Find("Arm/Hand")->localPosition());
        });
    frames(3);  // unread again: the change comes while both layers hold their writes back
    for (Animator* a : {lazy, eager}) a->SetBool("stop", true);
    frames(40);
    EXPECT_EQ(bits(lazy), bits(eager));
    ASSERT_EQ(entered[0].size(), 1u);
    EXPECT_EQ(entered[0], entered[1]);
    // The first layer leaves the arm's turn where its last frame of waving put it.
    for (Animator* a : {lazy, eager}) a->SetBool("rest", true);
    frames(90);
    EXPECT_TRUE(lazy->GetCurrentAnimatorStateInfo(0).IsName("rest"));
    EXPECT_EQ(entered[0], entered[1]);
    EXPECT_EQ(finger(lazy), finger(eager));
    EXPECT_EQ(bits(lazy), bits(eager));
    // Gone: the pose it held back is written.
    frames(9);
    const auto before = bits(eager);
    EXPECT_EQ(bits(lazy), before);
    frames(1);
    lazy->SetEnabled(false);
    eager->SetEnabled(false);
    EXPECT_EQ(bits(lazy), bits(eager));
    EXPECT_NE(bits(eager), before);
    eagerArm->Unwatch(&bystander);
    eagerArm->Find("Hand")->Unwatch(&bystander);
}

// A clip event that wakes a sleeper later in the step order moves it in the same frame, as the
// step would have; one earlier in the order was stepped already and moves in the next frame.
TEST_F(AnimatorTest, SleeperWokenDuringTheStepMovesAtItsPlaceInTheOrder) {
    auto sleeping = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "parameters": [{"name": "go", "type": "Bool"}],
      "layers": [{"states": [{"name": "held", "length": 1, "loop": true}, {"name": "moving", "length": 1, "loop": true}],
                  "transitions": [{"from": "held", "to": "moving", "conditions": [{"param": "go", "mode": "If"}]}]}]})"),
                                                 "sleeping");
    auto poking = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "layers": [{"states": [{"name": "tick", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "Poke"}]}]}]})"),
                                               "poking");
    auto make = [](const char* name, const std::shared_ptr<AnimatorController>& c) {
        auto* a = GameObject::Create(name)->AddComponent<Animator>();
        a->SetController(c);
        return a;
    };
    Animator* before = make("Before", sleeping);
    Animator* poke = make("Poke", poking);
    Animator* after = make("After", sleeping);
    auto* poker = poke->gameObject()->AddComponent<Poker>();
    poker->targets = {before, after};
    world->Frames(25);
    ASSERT_TRUE(before->asleep());
    ASSERT_TRUE(after->asleep());
    ASSERT_TRUE(poke->asleep()) << "until its clip event";
    world->RunUntil([&] { return before->GetBool("go"); }, 20);
    EXPECT_TRUE(after->GetCurrentAnimatorStateInfo(0).IsName("moving"));
    EXPECT_TRUE(before->GetCurrentAnimatorStateInfo(0).IsName("held"));
    world->Frame();
    EXPECT_TRUE(before->GetCurrentAnimatorStateInfo(0).IsName("moving"));
}

// Reads the bones of figures from clip events, and sets their speed.
class Looker : public Component {
public:
    std::vector<Ref<Transform>> bones;
    std::vector<Ref<Animator>> figures;
    std::vector<std::array<float, 7>> seen;
    void Look() {
        for (auto& b : bones) {
            const Vector3 p = b->localPosition();
            const Quaternion q = b->localRotation();
            seen.push_back({p.x, p.y, p.z, q.x, q.y, q.z, q.w});
        }
    }
    void Speed(float s) {
        for (auto& f : figures) f->speed = s;
    }
    static void Reflect(ClassBuilder<Looker>& c) {
        c.base<Component>().method("Look", &Looker::Look).method("Speed", &Looker::Speed);
    }
};

// A swing nobody looks at, then a clip that plays once and stays on its last pose ("mood" is
// read by no condition).
constexpr const char* kSwingThenOnce = R"({
  "parameters": [{"name": "end", "type": "Bool"}, {"name": "mood", "type": "Float"}],
  "layers": [{"states": [
    {"name": "swing", "length": 0.8, "loop": true,
     "tracks": [{"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.8, "value": [4, 0, 0]}]},
                {"path": "Arm", "property": "localRotation", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.4, "value": [0, 90, 30]}, {"t": 0.8, "value": [0, 0, 0]}]}]},
    {"name": "once", "length": 0.5,
     "tracks": [{"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.5, "value": [0, 3, 0]}]}]}],
   "transitions": [{"from": "swing", "to": "once", "conditions": [{"param": "end", "mode": "If"}]}]}]})";

// A figure with one bone, "Arm", playing the controller.
Animator* ArmFigure(const char* name, const std::shared_ptr<AnimatorController>& controller) {
    GameObject* go = GameObject::Create(name);
    GameObject::Create("Arm", go->transform());
    auto* a = go->AddComponent<Animator>();
    a->SetController(controller);
    return a;
}

// Looks every `look` seconds; sets the speed once every `loop` seconds.
std::shared_ptr<AnimatorController> Looking(float look, float loop, float speed) {
    return AnimatorController::FromJson(nlohmann::json::parse(fmt::format(R"({{"layers": [
      {{"name": "Eyes", "states": [{{"name": "look", "length": {0}, "loop": true, "events": [{{"time": {1}, "function": "Look"}}]}}]}},
      {{"name": "Hands", "states": [{{"name": "set", "length": {2}, "loop": true, "events": [{{"time": {3}, "function": "Speed", "float": {4}}}]}}]}}]}})",
                                                                           look, look / 2, loop, loop / 2, speed)),
                                        "looking");
}

// A moving pose nobody sees, and a clip played to its end, sleep; whatever is read of them (by an
// animator earlier or later in the step, by game code between frames, right after a parameter
// woke them), and whenever their speed changes (in a clip event before or after them in the
// step, or from game code), they read to the bit as figures stepped and written every frame.
TEST_F(AnimatorTest, UnseenSleepersReadAndChangeSpeedAsIfSteppedEveryFrame) {
    RegisterComponent<Looker>("AnimTestLooker");
    auto swing = AnimatorController::FromJson(nlohmann::json::parse(kSwingThenOnce), "swing_then_once");
    auto looker = [](const char* name, const std::shared_ptr<AnimatorController>& c) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Animator>()->SetController(c);
        return go->AddComponent<Looker>();
    };
    auto figure = [&](const char* name) { return ArmFigure(name, swing); };
    // Step order: the first looker, the figures, the last looker.
    Looker* first = looker("First", Looking(0.1f, 1.1f, 1.7f));
    Animator* lazy = figure("Lazy");
    Animator* eager = figure("Eager");
    Looker* last = looker("Last", Looking(0.13f, 0.9f, 0.45f));
    Bystander bystander;
    Transform* lazyArm = lazy->transform()->Find("Arm");
    Transform* eagerArm = eager->transform()->Find("Arm");
    ASSERT_TRUE(eagerArm->Watch(&bystander));
    for (Looker* l : {first, last}) {
        l->figures = {lazy, eager};
        l->bones = {lazyArm, eagerArm};
    }
    auto same = [&](const char* when, int frame) {
        SCOPED_TRACE(fmt::format("{} frame {}", when, frame));
        const AnimatorStateInfo a = lazy->GetCurrentAnimatorStateInfo(0), b = eager->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(a.shortName, b.shortName);
        EXPECT_EQ(std::memcmp(&a.normalizedTime, &b.normalizedTime, sizeof(float)), 0) << a.normalizedTime << " " << b.normalizedTime;
    };
    auto samePose = [&](const char* when, int frame) {
        SCOPED_TRACE(fmt::format("{} frame {}", when, frame));
        EXPECT_EQ(lazyArm->localPosition(), eagerArm->localPosition());
        const Quaternion a = lazyArm->localRotation(), b = eagerArm->localRotation();
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    };
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.013, 1.0 / 60, 0.05};
    int asleep = 0;
    for (int i = 0; i < 600; ++i) {
        world->SetFrameDelta(deltas[(i / 11) % 5]);
        if (i % 97 == 50)
            for (Animator* a : {lazy, eager}) a->speed = 0.6f + 0.01f * static_cast<float>(i % 7);
        if (i % 23 == 5) {
            for (Animator* a : {lazy, eager}) a->SetFloat("mood", static_cast<float>(i));
            samePose("woken by a parameter", i);
        }
        if (i % 9 == 4) samePose("between frames", i);
        world->Frame();
        asleep += lazy->asleep();
        same("swing", i);
    }
    EXPECT_GT(asleep, 300) << "woken by each look, asleep again after its next step";
    EXPECT_FALSE(eager->asleep());
    for (const Looker* l : {first, last}) {
        std::vector<std::array<float, 7>> seen[2];  // of the lazy figure, of the eager one
        for (std::size_t k = 0; k < l->seen.size(); ++k) seen[k % 2].push_back(l->seen[k]);
        EXPECT_GT(seen[0].size(), 40u);
        EXPECT_EQ(seen[0], seen[1]);
    }
    for (Looker* l : {first, last}) l->GetComponent<Animator>()->SetEnabled(false);
    for (Animator* a : {lazy, eager}) a->SetBool("end", true);
    for (int i = 0; i < 60; ++i) {
        world->Frame();
        // Seen: nothing is held back.
        EXPECT_EQ(lazyArm->TransformPoint({0, 0, 1}), eagerArm->TransformPoint({0, 0, 1}));
    }
    same("played once", 0);
    EXPECT_TRUE(lazy->GetCurrentAnimatorStateInfo(0).IsName("once"));
    EXPECT_TRUE(lazy->asleep());
    samePose("played once", 0);
    EXPECT_EQ(lazyArm->localPosition(), Vector3(0, 3, 0));
    eagerArm->Unwatch(&bystander);
}

// A clip event earlier in the step sets the speed of a figure asleep playing on unseen, in a
// frame nothing else wakes it: it moves on at the new speed in that very frame, as one stepped.
TEST_F(AnimatorTest, ASpeedSetByAnEarlierClipEventCountsInItsFrame) {
    RegisterComponent<Looker>("AnimTestLooker");
    auto swing = AnimatorController::FromJson(nlohmann::json::parse(kSwingThenOnce), "swing_then_once");
    GameObject* setterObject = GameObject::Create("Setter");
    setterObject->AddComponent<Animator>()->SetController(Looking(0.3f, 0.7f, 1.7f));
    auto* setter = setterObject->AddComponent<Looker>();
    auto figure = [&](const char* name) { return ArmFigure(name, swing); };
    Animator* lazy = figure("Lazy");
    Animator* eager = figure("Eager");
    Bystander bystander;
    Transform* eagerArm = eager->transform()->Find("Arm");
    ASSERT_TRUE(eagerArm->Watch(&bystander));
    setter->figures = {lazy, eager};
    int asleep = 0;
    for (int i = 0; i < 300; ++i) {
        if (i % 29 == 3)
            for (Animator* a : {lazy, eager}) a->speed = 0.8f;  // game code: the next event changes it again
        world->Frame();
        asleep += lazy->asleep();
        const float a = lazy->GetCurrentAnimatorStateInfo(0).normalizedTime, b = eager->GetCurrentAnimatorStateInfo(0).normalizedTime;
        ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << "frame " << i << ": " << a << " " << b;
    }
    EXPECT_GT(asleep, 200);
    eagerArm->Unwatch(&bystander);
}

// Notes each clip event with the times of both layers of its animator.
class Ticker : public Component {
public:
    std::vector<std::string> heard;
    void Mark(std::string label) {
        auto* a = GetComponent<Animator>();
        heard.push_back(fmt::format("{} {:a} {:a}", label, a->GetCurrentAnimatorStateInfo(0).normalizedTime,
                                    a->GetCurrentAnimatorStateInfo(1).normalizedTime));
    }
    static void Reflect(ClassBuilder<Ticker>& c) { c.base<Component>().method("Mark", &Ticker::Mark); }
};

// A pose that does not change between clip events, on two layers: one looping with events at
// its start, inside and at its end, one playing once with two.
constexpr const char* kTicking = R"({
  "layers": [
   {"name": "Loop", "states": [{"name": "tick", "length": 0.37, "loop": true, "speed": 1.2,
     "events": [{"time": 0, "function": "Mark", "string": "start"}, {"time": 0.2, "function": "Mark", "string": "mid"},
                {"time": 0.37, "function": "Mark", "string": "end"}],
     "tracks": [{"path": "Arm", "property": "localPosition", "keys": [{"t": 0, "value": [0, 1, 0]}]}]}]},
   {"name": "Once", "states": [{"name": "once", "length": 2,
     "events": [{"time": 0.5, "function": "Mark", "string": "b1"}, {"time": 1.9, "function": "Mark", "string": "b2"}]}]}]})";

// Between its clip events a figure is not stepped; its events come in the same frames, in the
// same order, at the same times, as those of a figure stepped every frame, at any frame length
// and speed.
TEST_F(AnimatorTest, FigureAsleepUntilItsNextEventHearsEveryEventOfOneSteppedEveryFrame) {
    RegisterComponent<Ticker>("AnimTestTicker");
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kTicking), "ticking");
    auto figure = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        GameObject::Create("Arm", go->transform());
        go->AddComponent<Ticker>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    };
    Animator* sleeper = figure("Sleeper");
    Animator* stepped = figure("Stepped");
    stepped->SetEnabled(false);  // out of the frame's step: this test steps it every frame
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.013, 0.25, 1.0 / 60, 0.4};
    int asleep = 0;
    for (int i = 0; i < 900; ++i) {
        world->SetFrameDelta(deltas[(i / 13) % 6]);
        if (i % 101 == 60)
            for (Animator* a : {sleeper, stepped}) a->speed = 0.5f + 0.1f * static_cast<float>(i % 9);
        world->Frame();
        stepped->Step(static_cast<double>(Time::deltaTime()) * stepped->speed);
        asleep += sleeper->asleep();
        EXPECT_EQ(sleeper->GetComponent<Ticker>()->heard, stepped->GetComponent<Ticker>()->heard) << "frame " << i;
        if (HasFailure()) break;
    }
    EXPECT_GT(asleep, 600);
    EXPECT_GT(stepped->GetComponent<Ticker>()->heard.size(), 300u);
    EXPECT_EQ(sleeper->transform()->Find("Arm")->localPosition(), Vector3(0, 1, 0));
}

// A bone outside the figure whose held-back pose was asked for is let go: another may watch it,
// also once the animator is gone.
TEST_F(AnimatorTest, ABoneWhosePoseWasAskedForIsLetGo) {
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "layers": [{"states": [{"name": "wave", "length": 1, "loop": true, "events": [{"time": 0.5, "function": "NoArg"}],
        "tracks": [{"path": "../Flag", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 1, "value": [0, 2, 0]}]}]}]}]})"),
                                                   "flag");
    Transform* pole = GameObject::Create("Pole")->transform();
    Transform* flag = GameObject::Create("Flag", pole)->transform();
    GameObject* figure = GameObject::Create("Figure", pole);
    figure->AddComponent<Recorder>();
    auto* a = figure->AddComponent<Animator>();
    a->SetController(controller);
    world->Frames(3);
    ASSERT_TRUE(flag->deferred());
    EXPECT_GT(flag->localPosition().y, 0);
    EXPECT_FALSE(a->asleep());
    DestroyImmediate(figure);
    Bystander bystander;
    EXPECT_TRUE(flag->Watch(&bystander));
    flag->Unwatch(&bystander);
}

// Reads the hand's world position after the animators, as a ball held in the hand follows it.
class HandFollower : public Component {
public:
    Ref<Transform> hand;
    std::vector<Vector3> followed;
    void LateUpdate() override { followed.push_back(hand->position()); }
    static void Reflect(ClassBuilder<HandFollower>& c) { c.base<Component>(); }
};

// A shot: the hand, the arm and the elbow move; a release event; then back to a still stance.
constexpr const char* kShot = R"({
  "parameters": [{"name": "shoot", "type": "Trigger"}],
  "layers": [{"states": [
    {"name": "stand", "length": 1, "loop": true,
     "tracks": [{"path": "Hand", "property": "localPosition", "keys": [{"t": 0, "value": [0, 1, 0]}]},
                {"path": "Arm", "property": "localRotation", "keys": [{"t": 0, "value": [0, 0, 10]}]}]},
    {"name": "shoot", "length": 0.6,
     "events": [{"time": 0.42, "function": "Mark", "string": "release"}],
     "tracks": [{"path": "Hand", "property": "localPosition", "keys": [{"t": 0, "value": [0, 1, 0]}, {"t": 0.3, "value": [0, 2.5, 0.4]}, {"t": 0.6, "value": [0, 2, 1]}]},
                {"path": "Arm", "property": "localRotation", "keys": [{"t": 0, "value": [0, 0, 10]}, {"t": 0.3, "value": [40, 5, 170]}, {"t": 0.6, "value": [20, 0, 120]}]},
                {"path": "Arm/Elbow", "property": "localRotation", "keys": [{"t": 0, "value": [0, 0, 0]}, {"t": 0.6, "value": [0, 80, 0]}]},
                {"path": "Arm/Elbow", "property": "localPosition", "keys": [{"t": 0, "value": [0, 0.3, 0]}, {"t": 0.6, "value": [0, 0.35, 0]}]}]}],
   "transitions": [{"from": "any", "to": "shoot", "conditions": [{"param": "shoot", "mode": "If"}]},
                   {"from": "shoot", "to": "stand", "hasExitTime": true, "exitTime": 1}]}]})";

// The hand a ball follows is read every frame; the arm nobody reads stays held back meanwhile,
// and every read of either (the hand after the animators, the arm between frames or below it,
// after a state change, after game code moved it) sees the bits of a figure written each frame.
TEST_F(AnimatorTest, AHandReadEveryFrameIsWrittenAloneWhileTheArmNobodyReadsIsHeldBack) {
    RegisterComponent<HandFollower>("AnimTestHandFollower");
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kShot), "shot");
    auto figure = [&](const char* name) {
        GameObject* go = GameObject::Create(name);
        Transform* arm = GameObject::Create("Arm", go->transform())->transform();
        GameObject::Create("Finger", GameObject::Create("Elbow", arm)->transform())->transform()->SetLocalPosition({0, 0.2f, 0});
        Transform* hand = GameObject::Create("Hand", go->transform())->transform();
        go->AddComponent<Recorder>();
        auto* a = go->AddComponent<Animator>();
        a->SetController(controller);
        go->AddComponent<HandFollower>()->hand = hand;
        return a;
    };
    Animator* lazy = figure("Lazy");
    Animator* eager = figure("Eager");
    Bystander bystander;
    for (const char* path : {"Arm", "Arm/Elbow", "Hand"}) ASSERT_TRUE(eager->transform()->Find(path)->Watch(&bystander));
    auto bits = [](Animator* a) { return PoseBits(a, {"Arm", "Arm/Elbow", "Arm/Elbow/Finger", "Hand"}); };
    Transform* lazyArm = lazy->transform()->Find("Arm");
    int heldFrames = 0;
    for (int i = 0; i < 400; ++i) {
        if (i % 50 == 10)
            for (Animator* a : {lazy, eager}) a->SetTrigger("shoot");
        if (i == 137)
            for (Animator* a : {lazy, eager}) a->transform()->Find("Arm/Elbow")->SetLocalPosition({1, 1, 1});
        world->Frame();
        const bool shooting = lazy->GetCurrentAnimatorStateInfo(0).IsName("shoot");
        heldFrames += shooting && lazyArm->deferred() && !lazy->transform()->Find("Hand")->deferred();
        if (i % 17 == 3) {
            SCOPED_TRACE(fmt::format("frame {}", i));
            EXPECT_EQ(bits(lazy), bits(eager));
        }
    }
    EXPECT_GT(heldFrames, 100) << "the arm is held back while the hand is read";
    EXPECT_EQ(lazy->GetComponent<HandFollower>()->followed, eager->GetComponent<HandFollower>()->followed);
    EXPECT_EQ(bits(lazy), bits(eager));
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "ev:release"), 16);  // 8 shots, two figures
    for (const char* path : {"Arm", "Arm/Elbow", "Hand"}) eager->transform()->Find(path)->Unwatch(&bystander);
}

// Hears clip events and state changes beside a Recorder, from whenever it is added.
class Echo : public Component, public AnimatorStateListener {
public:
    void Mark(std::string label) { Journal().push_back("echo:" + label); }
    void OnStateEnter(Animator&, const AnimatorStateInfo& s, int) override { Journal().push_back("echo-enter:" + s.shortName); }
    static void Reflect(ClassBuilder<Echo>& c) { c.base<Component>().method("Mark", &Echo::Mark); }
};

// State callbacks and clip events reach the components the object has at each call: one added
// later hears the next, one removed or disabled hears nothing more.
TEST_F(AnimatorTest, CallbacksAndEventsReachTheComponentsTheObjectHasAtEachCall) {
    RegisterComponent<Echo>("AnimTestEcho");
    auto controller = AnimatorController::FromJson(nlohmann::json::parse(kShot), "shot");
    GameObject* go = GameObject::Create("Figure");
    GameObject::Create("Elbow", GameObject::Create("Arm", go->transform())->transform());
    GameObject::Create("Hand", go->transform());
    auto* recorder = go->AddComponent<Recorder>();
    auto* a = go->AddComponent<Animator>();
    a->SetController(controller);
    auto shot = [&] {
        Journal().clear();
        a->SetTrigger("shoot");
        world->Seconds(0.7);
        return Journal();
    };
    world->Frames(2);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(shot(), (Lines{"exit:stand", "enter:shoot", "ev:release", "exit:shoot", "enter:stand"}));
    auto* echo = go->AddComponent<Echo>();
    EXPECT_EQ(shot(), (Lines{"exit:stand", "enter:shoot", "echo-enter:shoot", "ev:release", "echo:release", "exit:shoot",
                             "enter:stand", "echo-enter:stand"}));
    echo->SetEnabled(false);  // a disabled listener hears no state change; its methods still receive events
    EXPECT_EQ(shot(), (Lines{"exit:stand", "enter:shoot", "ev:release", "echo:release", "exit:shoot", "enter:stand"}));
    echo->SetEnabled(true);
    DestroyImmediate(recorder);
    EXPECT_EQ(shot(), (Lines{"echo-enter:shoot", "echo:release", "echo-enter:stand"}));
    go->AddComponent<Recorder>();
    EXPECT_EQ(shot(), (Lines{"exit:stand", "echo-enter:shoot", "enter:shoot", "echo:release", "ev:release", "exit:shoot",
                             "echo-enter:stand", "enter:stand"}));
}

// Enabling, disabling or destroying animators from a clip event during the step: the step goes
// over the animators it began with, at their places; one enabled during it starts next frame.
class Shuffler : public Component {
public:
    std::vector<Ref<Animator>> toggle, destroy, disable;
    Ref<Animator> enable;
    void Shuffle() {
        for (auto& a : toggle) {
            a->SetEnabled(false);
            a->SetEnabled(true);
        }
        for (auto& a : disable) a->SetEnabled(false);
        for (auto& a : destroy) DestroyImmediate(a->gameObject());
        if (enable) enable->SetEnabled(true);
    }
    static void Reflect(ClassBuilder<Shuffler>& c) { c.base<Component>().method("Shuffle", &Shuffler::Shuffle); }
};

TEST_F(AnimatorTest, AnimatorsSwitchedDuringTheStepAreSteppedAsTheListStoodWhenItBegan) {
    RegisterComponent<Shuffler>("AnimTestShuffler");
    auto plain = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "layers": [{"states": [{"name": "run", "length": 1, "loop": true,
        "tracks": [{"path": "", "property": "localScale", "keys": [{"t": 0, "value": [1, 1, 1]}, {"t": 1, "value": [2, 2, 2]}]}]}]}]})"),
                                               "plain");
    auto shuffling = AnimatorController::FromJson(nlohmann::json::parse(R"({
      "layers": [{"states": [{"name": "tick", "length": 0.1, "events": [{"time": 0.05, "function": "Shuffle"}]}]}]})"),
                                                   "shuffling");
    std::vector<std::string> entered;
    auto make = [&](const char* name, const std::shared_ptr<AnimatorController>& c) {
        auto* a = GameObject::Create(name)->AddComponent<Animator>();
        a->SetController(c);
        a->stateEntered.Add(&entered, "order", [&entered, name](Animator&, const AnimatorStateInfo&, int) { entered.push_back(name); });
        return a;
    };
    Animator* first = make("First", plain);
    make("Shuffle", shuffling);
    Animator* toggled = make("Toggled", plain);
    Animator* destroyed = make("Destroyed", plain);
    Animator* disabled = make("Disabled", plain);
    Animator* last = make("Last", plain);
    Animator* late = make("Late", plain);
    late->SetEnabled(false);
    auto* shuffler = GameObject::Find("Shuffle")->AddComponent<Shuffler>();
    shuffler->toggle = {toggled};
    shuffler->destroy = {destroyed};
    shuffler->disable = {disabled};
    shuffler->enable = late;
    world->Frames(2);  // the event comes at 0.05 s: the third frame at 60 fps
    ASSERT_EQ(entered, (std::vector<std::string>{"First", "Shuffle", "Toggled", "Destroyed", "Disabled", "Last"}));
    const float frame = first->GetCurrentAnimatorStateInfo(0).normalizedTime / 2;
    entered.clear();
    world->Frame();
    ASSERT_FALSE(GameObject::Find("Destroyed"));
    EXPECT_EQ(entered, (std::vector<std::string>{"Toggled"})) << "reset by its disable, stepped at its place";
    EXPECT_FLOAT_EQ(toggled->GetCurrentAnimatorStateInfo(0).normalizedTime, frame);
    EXPECT_FLOAT_EQ(last->GetCurrentAnimatorStateInfo(0).normalizedTime, 3 * frame);
    EXPECT_FLOAT_EQ(late->GetCurrentAnimatorStateInfo(0).normalizedTime, 0) << "enabled during the step";
    EXPECT_FLOAT_EQ(disabled->GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
    entered.clear();
    world->Frame();
    EXPECT_EQ(entered, (std::vector<std::string>{"Late"}));
    EXPECT_FLOAT_EQ(toggled->GetCurrentAnimatorStateInfo(0).normalizedTime, 2 * frame);
    EXPECT_FLOAT_EQ(late->GetCurrentAnimatorStateInfo(0).normalizedTime, frame);
    EXPECT_FLOAT_EQ(last->GetCurrentAnimatorStateInfo(0).normalizedTime, 4 * frame);
    EXPECT_FLOAT_EQ(first->GetCurrentAnimatorStateInfo(0).normalizedTime, 4 * frame);
}

TEST_F(AnimatorTest, EventsWithoutAReceiverAreReportedAndHandlerErrorsContained) {
    GameObject* go = GameObject::Create("Lonely");
    auto* a = go->AddComponent<Animator>();
    a->SetController(Resources::Load<AnimatorController>("anim/events"));
    world->Seconds(0.2);
    EXPECT_TRUE(world->log().Contains("event 'Mark' of state 'Base Layer.shoot' has no receiver on 'Lonely'"));

    Animator* b = MakeFigure("anim/events");
    b->gameObject()->AddComponent<Thrower>();
    int entered = 0;
    b->stateEntered.Add(b, "count", [&](Animator&, const AnimatorStateInfo&, int) { ++entered; });
    world->Seconds(1.5);
    EXPECT_TRUE(world->log().Contains("bad bounce"));
    EXPECT_EQ(Journal().size(), 9u);  // the recorder saw every event and callback
    EXPECT_EQ(entered, 2);            // shoot, then idle
}

// A track read from the key pair of its last reading answers as a fresh search does, whatever
// the order of the times (forward play, a loop's wrap, a jump back, repeated and outside keys).
TEST(AnimatorTrack, ReadingFromTheLastKeyPairAnswersAsASearch) {
    TransformTrack track;
    track.keys = {{0, {0, 0, 0}}, {0.25f, {1, 0, 0}}, {0.25f, {2, 0, 0}}, {0.5f, {2, 4, 0}}, {1, {0, 0, 8}}};
    std::size_t segment = 0;
    for (float t : {-1.f, 0.f, 0.1f, 0.2f, 0.25f, 0.3f, 0.5f, 0.7f, 1.f, 1.5f, 0.05f, 0.6f, 0.25f, 0.26f, 0.f, 0.9f}) {
        const Vector3 want = track.Evaluate(t);
        const Vector3 got = track.Evaluate(t, segment);
        EXPECT_EQ(got, want) << "t " << t;
    }
}

// The turns kept from the last angles give Quaternion::Euler to the bit, whichever angles change.
TEST(AnimatorTurns, KeptTurnsGiveEulerToTheBit) {
    Animator::EulerTurns turns;
    const Vector3 angles[] = {{75, 0, -30}, {75, 0, 6},     {75, 0, 5.9f},  {180, 0, 25},  {180, 0, 45},
                              {0, -6, 0},   {0, 6, 0},      {0, 5.5f, 0},   {-0.f, 0, 0},  {33.3f, 271, -720},
                              {33.3f, 271, 12.5f}, {90, 90, 90}, {-90, 90, 90}, {360, 1e-4f, -1e-4f}};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(fmt::format("{} {} {}", a.x, a.y, a.z));
        const Quaternion got = turns.Rotation(a), want = Quaternion::Euler(a);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << fmt::format("{} {} {} {} vs {} {} {} {}", got.x, got.y, got.z, got.w, want.x, want.y, want.z, want.w);
    }
}

// A sleeper's missed frames added at once give the bits of adding them one by one, as its steps
// would have; where they would not (a start off the frame times' grid, sums too large to stay
// exact) the system says so and the sleeper adds them one by one.
// A loop's time into its clip, from the loop count last read, is std::fmod's to the bit: played
// on frame after frame, across loop ends, jumped back or far ahead, at times that are whole
// loops, and outside what a guess can give.
TEST(AnimatorLoops, WrapGivesTheBitsOfFmod) {
    auto same = [](double time, double length, double& loops) {
        const double a = Animator::Wrap(time, length, loops), b = std::fmod(time, length);
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    const double deltas[] = {1.0 / 60, 1.0 / 30, 0.013, 0.25, 0.7};
    for (const float length : {0.37f, 0.5f, 1.0f / 3, 2.2f, 0.1f, 4.55f}) {
        SCOPED_TRACE(length);
        double loops = 0, time = 0;
        int wrong = 0;
        for (int i = 0; i < 20000; ++i) {
            time += deltas[(i / 13) % 5] * (1 + (i % 3));
            if (i % 997 == 500) time = 0;             // a state entered again
            if (i % 1499 == 700) time = time / 3;     // a jump back
            if (i % 2003 == 900) time = time * 1000;  // far ahead
            wrong += !same(time, length, loops);
        }
        EXPECT_EQ(wrong, 0);
        for (const double k : {0.0, 1.0, 2.0, 7.0, 123.0, 4096.0, 1e6})
            for (const double nudge : {0.0, 1e-12, -1e-12}) {
                const double t = std::max(0.0, k * length + nudge);
                EXPECT_TRUE(same(t, length, loops)) << t;
                EXPECT_TRUE(same(std::nextafter(t, 0.0), length, loops)) << t;
            }
        for (const double odd : {1e300, -0.5, -0.0, 0.0})
            EXPECT_TRUE(same(odd, length, loops)) << odd;
    }
}

TEST(AnimatorCatchUp, AddsAtOnceOnlyWhereThatGivesTheBitsOfOneByOne) {
    auto repeat = [](std::vector<float> pattern, int times) {
        std::vector<float> out;
        for (int k = 0; k < times; ++k) out.insert(out.end(), pattern.begin(), pattern.end());
        return out;
    };
    struct Case {
        const char* name;
        std::vector<float> deltas;
        double time;
        bool atOnce;
        bool rounds = false;  // adding one by one rounds: a single addition would differ
    };
    const Case cases[] = {
        {"60 fps from 0", repeat({1.f / 60}, 3000), 0, true},
        {"mixed frames from a float start", repeat({1.f / 60, 1.f / 30, 0.013f, 0.25f, 0, 1.f / 60}, 500), 0.7f * 2.4f, true},
        {"slow motion from a negative start", repeat({1.f / 60 * 0.3f, 1.f / 60}, 900), -3.5f, true},
        {"a start off the grid", repeat({1.f / 60}, 300), 1e-9, false},
        {"a time too large", repeat({1.f / 60}, 300), 2e7, false, true},
        {"a frame of infinite length", {1.f / 60, std::numeric_limits<float>::infinity(), 1.f / 60}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnimatorSystem system;
        system.asleep.emplace_back(nullptr);  // a sleeper keeps the history
        for (float d : c.deltas) system.Step(d);
        const std::size_t n = c.deltas.size();
        for (auto [from, to] : {std::pair<std::size_t, std::size_t>{0, n}, {n / 3, n - 1}}) {
            double oneByOne = c.time, sum = 0;
            for (std::size_t f = from; f < to; ++f) {
                oneByOne = oneByOne + std::max(0.0, static_cast<double>(c.deltas[f]) * 1.f) * 1.0;
                sum += std::max(0.0, static_cast<double>(c.deltas[f]));
            }
            double atOnce = 0;
            ASSERT_EQ(system.AddAtOnce(c.time, from, to, atOnce), c.atOnce) << from << ".." << to;
            if (c.atOnce) EXPECT_EQ(std::memcmp(&atOnce, &oneByOne, sizeof atOnce), 0) << atOnce << " vs " << oneByOne;
            if (c.rounds) EXPECT_NE(c.time + sum, oneByOne);
        }
    }
}

TEST(AnimatorControllerFormat, ErrorsNameTheFileAndPlace) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"layers": []})", "layers: needs at least one layer"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "b", "hasExitTime": true}]}]})",
         "layers[0].transitions[0].to: 'b' is not a state of layer 'Base Layer'"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "any", "to": "a", "conditions": [{"param": "x"}]}]}]})",
         "layers[0].transitions[0].conditions[0].param: 'x' is not a parameter"},
        {R"({"parameters": [{"name": "f", "type": "Float"}], "layers": [{"states": [{"name": "a"}],
             "transitions": [{"from": "any", "to": "a", "conditions": [{"param": "f", "mode": "Equals"}]}]}]})",
         "conditions[0].mode: mode does not fit parameter 'f'"},
        {R"({"layers": [{"states": [{"name": "a", "events": [{"time": 0, "function": "F", "int": 1, "string": "s"}]}]}]})",
         "layers[0].states[0].events[0]: an event takes one argument"},
        {R"({"layers": [{"states": [{"name": "a"}], "transitions": [{"from": "a", "to": "a"}]}]})",
         "needs conditions or an exit time"},
        {R"({"layers": [{"states": [{"name": "a", "tracks": [{"path": "x", "property": "color", "keys": [{"t": 0, "value": [0,0,0]}]}]}]}]})",
         "layers[0].states[0].tracks[0].property: 'color' is not localPosition"},
    };
    for (const auto& c : cases) {
        try {
            AnimatorController::FromJson(nlohmann::json::parse(c.json), "bad.controller");
            ADD_FAILURE() << "no error for " << c.json;
        } catch (const LoadError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("animator controller 'bad.controller': "), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace engine
