// Lifecycle order: Awake/OnEnable at instantiation in pre-order with execution order first,
// Start before the first Update, enable/disable, SetActive, deferred and immediate destroys,
// components added during Update, scene unload and KeepAcrossLoads, re-parenting out of a tree
// queued for destroy, application pause with hooks that change the component list.
#include "tests/core/recorder.h"

#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace coretest {
namespace {
using namespace engine;
using Strings = std::vector<std::string>;

// Builds root "A" with children "B" (inactive when asked) and "C", each with a Recorder
// labelled like the object; activated as one tree, the way a loader does.
struct Tree {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    GameObject* c = nullptr;
};
Tree BuildTree(bool inactiveB = false) {
    Runtime& rt = Runtime::Get();
    Tree t;
    rt.BeginBuild();
    t.a = GameObject::Create("A");
    AddRecorder(t.a, "A");
    t.b = GameObject::Create("B", t.a->transform());
    AddRecorder(t.b, "B");
    t.c = GameObject::Create("C", t.a->transform());
    AddRecorder(t.c, "C");
    if (inactiveB) t.b->SetActive(false);
    rt.EndBuild({t.a});
    return t;
}

struct Case {
    const char* name;
    std::function<void(World&)> run;  // runs after Calls() is cleared
    Strings expected;
};

class LifecycleOrder : public ::testing::TestWithParam<Case> {};

TEST_P(LifecycleOrder, CallsInOrder) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    Calls().clear();
    GetParam().run(world);
    EXPECT_EQ(Calls(), GetParam().expected);
}

const Case kCases[] = {
    {"ActiveTreeAwakesInPreOrder",
     [](World&) { BuildTree(); },
     {"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake", "C.OnEnable"}},
    {"InactiveChildIsNotAwoken",
     [](World&) { BuildTree(true); },
     {"A.Awake", "A.OnEnable", "C.Awake", "C.OnEnable"}},
    {"InactiveChildAwakesWhenActivated",
     [](World&) {
         Tree t = BuildTree(true);
         Calls().clear();
         t.b->SetActive(true);
     },
     {"B.Awake", "B.OnEnable"}},
    {"StartBeforeFirstUpdateThenPerFrameOrder",
     [](World& w) {
         Runtime& rt = w.runtime();
         rt.BeginBuild();
         GameObject* g = GameObject::Create("G");
         AddRecorder(g, "G");
         rt.EndBuild({g});
         Calls().clear();
         engine::Time::SetFixedDeltaTime(1.0f);  // no fixed step in one frame
         w.Frame();
     },
     {"G.Start", "G.Update", "G.LateUpdate"}},
    {"ExecutionOrderSortsFirst",
     [](World& w) {
         Runtime& rt = w.runtime();
         rt.BeginBuild();
         GameObject* a = GameObject::Create("A");
         AddRecorder<LateRecorder>(a, "late");
         AddRecorder(a, "plain");
         GameObject* b = GameObject::Create("B", a->transform());
         AddRecorder<EarlyRecorder>(b, "early");
         rt.EndBuild({a});
     },
     {"early.Awake", "early.OnEnable", "plain.Awake", "plain.OnEnable", "late.Awake", "late.OnEnable"}},
    {"DisableAndEnableComponent",
     [](World&) {
         Tree t = BuildTree();
         Calls().clear();
         t.b->GetComponent<Recorder>()->SetEnabled(false);
         t.b->GetComponent<Recorder>()->SetEnabled(false);  // no second call
         t.b->GetComponent<Recorder>()->SetEnabled(true);
     },
     {"B.OnDisable", "B.OnEnable"}},
    {"SetActiveOnParentReachesChildren",
     [](World&) {
         Tree t = BuildTree();
         Calls().clear();
         t.a->SetActive(false);
         t.a->SetActive(true);
     },
     {"A.OnDisable", "B.OnDisable", "C.OnDisable", "A.OnEnable", "B.OnEnable", "C.OnEnable"}},
    {"InactiveChildStaysQuietWhenParentToggles",
     [](World&) {
         Tree t = BuildTree(true);
         Calls().clear();
         t.a->SetActive(false);
         t.a->SetActive(true);
     },
     {"A.OnDisable", "C.OnDisable", "A.OnEnable", "C.OnEnable"}},
    {"StartRunsOnceAcrossDisableAndEnable",
     [](World& w) {
         Tree t = BuildTree();
         engine::Time::SetFixedDeltaTime(1.0f);
         w.Frame();
         auto* rec = t.a->GetComponent<Recorder>();
         rec->SetEnabled(false);
         Calls().clear();
         w.Frame();  // a disabled component gets no per-frame calls
         rec->SetEnabled(true);
         w.Frame();
         Strings mine = CallsOf("A");
         Calls() = mine;
     },
     {"A.OnEnable", "A.Update", "A.LateUpdate"}},
    {"UpdateOrderFollowsExecutionOrderAcrossObjects",
     [](World& w) {
         AddRecorder<LateRecorder>(GameObject::Create("L"), "late");
         AddRecorder(GameObject::Create("P"), "plain");
         AddRecorder<EarlyRecorder>(GameObject::Create("E"), "early");
         engine::Time::SetFixedDeltaTime(1.0f);
         w.Frame();
         Calls().clear();
         w.Frame();
     },
     {"early.Update", "plain.Update", "late.Update", "early.LateUpdate", "plain.LateUpdate", "late.LateUpdate"}},
    {"DestroyImmediateChildrenBeforeParents",
     [](World&) {
         Tree t = BuildTree();
         Calls().clear();
         DestroyImmediate(t.a);
     },
     {"C.OnDisable", "C.OnDestroy", "B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"}},
    {"DestroyOfNeverAwokenChildCallsNothingForIt",
     [](World&) {
         Tree t = BuildTree(true);
         Calls().clear();
         DestroyImmediate(t.a);
     },
     {"C.OnDisable", "C.OnDestroy", "A.OnDisable", "A.OnDestroy"}},
    {"DisabledComponentGetsOnlyOnDestroy",
     [](World&) {
         Tree t = BuildTree();
         t.c->GetComponent<Recorder>()->SetEnabled(false);
         Calls().clear();
         DestroyImmediate(t.c);
     },
     {"C.OnDestroy"}},
};

INSTANTIATE_TEST_SUITE_P(Table, LifecycleOrder, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A component that destroys its object (or adds a component) during Update.
class Actor : public Component {
public:
    std::function<void(Actor&)> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

TEST(Lifecycle, DestroyDuringUpdateIsDeferredToFrameEnd) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    Tree t = BuildTree();
    Ref<GameObject> refA(t.a), refB(t.b);
    Ref<Recorder> recB(t.b->GetComponent<Recorder>());
    bool validDuringFrame = false, markedDuringFrame = false;
    auto* actor = t.c->AddComponent<Actor>();
    engine::Time::SetFixedDeltaTime(1.0f);
    world.Frame();  // everything starts
    actor->onUpdate = [&](Actor&) {
        Destroy(refA.get());
        // Still there this frame, but marked.
        validDuringFrame = refA && refB && recB;
        markedDuringFrame = refB->isDestroying();
    };
    Calls().clear();
    world.Frame();
    EXPECT_TRUE(validDuringFrame);
    EXPECT_TRUE(markedDuringFrame);
    ASSERT_GE(Calls().size(), 6u) << ::testing::PrintToString(Calls());
    Strings tail(Calls().end() - 6, Calls().end());
    EXPECT_EQ(tail, (Strings{"C.OnDisable", "C.OnDestroy", "B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
    // LateUpdate of the marked objects still ran before the destroys.
    EXPECT_EQ(CallsOf("A"), (Strings{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(recB);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    GameObject* g = GameObject::Create("G");
    auto* actor = g->AddComponent<Actor>();
    actor->onUpdate = [](Actor& self) {
        AddRecorder(self.gameObject(), "late-added");
        self.onUpdate = nullptr;
    };
    engine::Time::SetFixedDeltaTime(1.0f);
    world.Frame();  // actor starts, its Update adds the recorder
    world.Frame();
    // Awake/OnEnable ran at once with the default label; from then on the label is set.
    EXPECT_EQ(Calls(), (Strings{"R.Awake", "R.OnEnable", "late-added.Start", "late-added.Update",
                                "late-added.LateUpdate"}));
}

// Sorts first, so a component it adds would be reached later in the same Update pass.
class Adder : public Component {
public:
    static constexpr int kExecutionOrder = -1000;
    bool done = false;
    void Update() override {
        if (done) return;
        done = true;
        GameObject* other = GameObject::Create("Other");
        other->AddComponent<Recorder>();
    }
};

TEST(Lifecycle, ComponentAddedDuringUpdateGetsNoUpdateThatFrame) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    GameObject* g = GameObject::Create("G");
    g->AddComponent<Adder>();
    engine::Time::SetFixedDeltaTime(1.0f);
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"R.Awake", "R.OnEnable"}))
        << "a component added during Update must get neither Start nor Update in that frame";
}

// Update calls turned off and on again: off leaves the component out from the next call on; on
// during the Update pass calls it in this frame if the pass has not reached its place yet.
TEST(Lifecycle, UpdateCallsTurnedOffAndOnKeepTheirPlaceInThePass) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    GameObject* first = GameObject::Create("First");
    auto* early = first->AddComponent<Actor>();
    auto* x = AddRecorder(GameObject::Create("X"), "X");
    GameObject* last = GameObject::Create("Last");
    auto* late = last->AddComponent<Actor>();
    engine::Time::SetFixedDeltaTime(1.0f);
    world.Frame();  // everything starts

    auto updatesOfX = [&](const std::function<void()>& beforeFrame) {
        beforeFrame();
        Calls().clear();
        world.Frame();
        int n = 0;
        for (const auto& c : Calls()) n += c == "X.Update";
        return n;
    };
    EXPECT_EQ(updatesOfX([&] { x->SetUpdateCalls(false); }), 0);
    EXPECT_EQ(Calls(), (Strings{"X.LateUpdate"}));  // only Update is left out
    EXPECT_EQ(updatesOfX([] {}), 0);
    // Turned on ahead of the pass: called at its place in the same frame.
    EXPECT_EQ(updatesOfX([&] { early->onUpdate = [&](Actor&) { x->SetUpdateCalls(true); }; }), 1);
    early->onUpdate = nullptr;
    // Turned off ahead of the pass: not called.
    EXPECT_EQ(updatesOfX([&] { early->onUpdate = [&](Actor&) { x->SetUpdateCalls(false); }; }), 0);
    early->onUpdate = nullptr;
    // Turned on behind the pass: called from the next frame on.
    EXPECT_EQ(updatesOfX([&] { late->onUpdate = [&](Actor&) { x->SetUpdateCalls(true); }; }), 0);
    late->onUpdate = nullptr;
    EXPECT_EQ(updatesOfX([] {}), 1);
    // Off and on again ahead of the pass: called once.
    EXPECT_EQ(updatesOfX([&] {
        early->onUpdate = [&](Actor&) {
            x->SetUpdateCalls(false);
            x->SetUpdateCalls(true);
            x->SetUpdateCalls(false);
            x->SetUpdateCalls(true);
        };
    }), 1);
}

// Update calls switched on and off in every frame (before it, from a hook ahead of the pass, by
// a component's own Update) are made in the order of the components' places, once each.
TEST(Lifecycle, UpdateCallsSwitchedEveryFrameKeepThePlaceOrder) {
    World world({.content = FixtureContent()});
    std::vector<Actor*> actors;
    for (int i = 0; i < 6; ++i) {
        auto* a = GameObject::Create(fmt::format("A{}", i))->AddComponent<Actor>();
        a->onUpdate = [i](Actor& self) {
            Note(fmt::format("A{}", i));
            if (i == 5) self.SetUpdateCalls(false);  // on again only when something turns it on
        };
        actors.push_back(a);
    }
    world.Frame();  // everything starts
    auto on = [](int i, int k) { return i % 2 == 0 ? (k * 7 + i * 3) % 5 < 2 : (k * 5 + i) % 4 < 2; };
    int frame = 0;
    Runtime::Get().AddPhaseHook(Phase::Update, "test.switch", [&] {
        for (int i = 1; i < 6; i += 2) actors[i]->SetUpdateCalls(on(i, frame));
    });
    for (frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        for (int i = 0; i < 6; i += 2) actors[i]->SetUpdateCalls(on(i, frame));
        Calls().clear();
        world.Frame();
        Strings want;
        for (int i = 0; i < 6; ++i)
            if (on(i, frame)) want.push_back(fmt::format("A{}", i));
        EXPECT_EQ(Calls(), want);
    }
    Runtime::Get().RemovePhaseHook(Phase::Update, "test.switch");
}

// Components turned on during the pass, by listed ones or by ones that joined it themselves, are
// called at their places in the same pass when ahead of the walk, among the listed ones; one
// turned on behind the walk waits for the next pass.
TEST(Lifecycle, UpdateCallsTurnedOnDuringThePassJoinItInPlaceOrder) {
    World world({.content = FixtureContent()});
    std::vector<Actor*> actors;
    for (int i = 0; i < 7; ++i) actors.push_back(GameObject::Create(fmt::format("A{}", i))->AddComponent<Actor>());
    world.Frame();  // everything starts
    for (int i : {1, 2, 4, 6}) actors[i]->SetUpdateCalls(false);
    world.Frame();  // the list is edited after a pass: A0, A3 and A5 stay listed
    auto plain = [&] {
        for (int i = 0; i < 7; ++i) actors[i]->onUpdate = [i](Actor&) { Note(fmt::format("A{}", i)); };
    };
    auto turnOn = [&](int who, std::vector<int> them) {
        actors[who]->onUpdate = [who, them, &actors](Actor&) {
            Note(fmt::format("A{}", who));
            for (int t : them) actors[t]->SetUpdateCalls(true);
        };
    };
    plain();
    turnOn(0, {6, 2});  // ahead of listed ones, given out of order
    turnOn(2, {4});     // a joiner adds one between two listed ones
    turnOn(3, {1});     // behind the walk
    Calls().clear();
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"A0", "A2", "A3", "A4", "A5", "A6"}));
    plain();
    Calls().clear();
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"A0", "A1", "A2", "A3", "A4", "A5", "A6"}));
}

// A hook that throws is logged with its class and hook and ends only that call, also when it
// freed its own object before throwing.
class Thrower : public Component {
public:
    std::string in;         // the hook that throws
    bool destroy = false;   // frees its object first
    void Throw(const char* hook) {
        if (in != hook) return;
        if (destroy) DestroyImmediate(gameObject());
        throw std::runtime_error("boom");
    }
    void Awake() override { Throw("Awake"); }
    void OnEnable() override { Throw("OnEnable"); }
    void Start() override { Throw("Start"); }
    void FixedUpdate() override { Throw("FixedUpdate"); }
    void Update() override { Throw("Update"); }
    void LateUpdate() override { Throw("LateUpdate"); }
    void OnDisable() override { Throw("OnDisable"); }
    void OnDestroy() override { Throw("OnDestroy"); }
};

TEST(Lifecycle, AHookThatThrowsIsLoggedByClassAndEndsOnlyThatCall) {
    struct Case {
        const char* hook;
        bool destroy;
    };
    const Case cases[] = {{"Awake", false},      {"OnEnable", false}, {"Start", false},
                          {"FixedUpdate", false}, {"Update", false},   {"LateUpdate", false},
                          {"OnDisable", false},   {"OnDestroy", false}, {"Update", true},
                          {"LateUpdate", true},   {"Start", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}{}", c.hook, c.destroy ? ", destroying its object" : ""));
        World world({.content = FixtureContent()});
        RegisterRecorders();
        world.SetFrameDelta(0.02);  // one fixed step a frame
        Runtime::Get().BeginBuild();
        GameObject* g = GameObject::Create("T");
        auto* t = g->AddComponent<Thrower>();
        t->in = c.hook;
        t->destroy = c.destroy;
        GameObject* after = GameObject::Create("After");
        AddRecorder(after, "R");
        Runtime::Get().EndBuild({g, after});
        Ref<GameObject> ref(g);
        Calls().clear();
        world.Frame();
        world.Frame();
        if (GameObject* live = ref.get()) DestroyImmediate(live);
        EXPECT_TRUE(world.log().Contains(LogLevel::Error, fmt::format("Thrower.{} threw: boom", c.hook)));
        EXPECT_EQ(CallsOf("R"), (Strings{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate",
                                         "R.FixedUpdate", "R.Update", "R.LateUpdate"}))
            << "the others are called as ever";
    }
}

// Update calls switched between two passes (in a fixed step, after the pass, at the frame's end,
// also with a new object that rebuilds the call lists) take effect from the next Update pass on,
// at the component's place, once a pass, and in no other pass.
TEST(Lifecycle, UpdateCallsSwitchedBetweenPassesReachTheNextUpdatePassOnly) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    AddRecorder(GameObject::Create("First"), "F");
    auto* x = AddRecorder(GameObject::Create("X"), "X");
    AddRecorder(GameObject::Create("Last"), "L");
    world.SetFrameDelta(0.02);
    engine::Time::SetFixedDeltaTime(0.02f);  // one fixed step a frame
    world.Frame();  // everything starts
    struct Case {
        const char* name;
        Phase phase;
        std::vector<bool> switches;  // in this order, in one hook call
        bool rebuild;                // an object made in the same hook
    };
    const Case cases[] = {
        {"on in a fixed step", Phase::Physics, {true}, false},
        {"on after the pass", Phase::Animation, {true}, false},
        {"on at the frame's end, lists rebuilt", Phase::FrameEnd, {true}, true},
        {"on and off again after the pass", Phase::Animation, {true, false}, false},
        {"off after the pass", Phase::Tween, {false}, false},
        {"off in a fixed step, lists rebuilt", Phase::Physics, {false}, true},
        {"off and on again in a fixed step, lists rebuilt", Phase::Physics, {false, true}, true},
        {"off and on again at the frame's end", Phase::FrameEnd, {false, true}, false},
    };
    auto updates = [](bool withX) { return withX ? Strings{"F.Update", "X.Update", "L.Update"} : Strings{"F.Update", "L.Update"}; };
    auto passes = [] {
        Strings u;
        int fixedX = 0, lateX = 0;
        for (const auto& c : Calls()) {
            if (c.ends_with(".Update")) u.push_back(c);
            fixedX += c == "X.FixedUpdate";
            lateX += c == "X.LateUpdate";
        }
        EXPECT_EQ(fixedX, 1);
        EXPECT_EQ(lateX, 1);
        return u;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool before = !c.switches.front(), after = c.switches.back();
        x->SetUpdateCalls(before);
        GameObject::Create("rebuild");  // the lists as they stand before the switch
        world.Frame();
        bool armed = true;
        Runtime::Get().AddPhaseHook(c.phase, "test.switch", [&] {
            if (!std::exchange(armed, false)) return;
            for (bool on : c.switches) x->SetUpdateCalls(on);
            if (c.rebuild) GameObject::Create("new");
        });
        Calls().clear();
        world.Frame();
        Runtime::Get().RemovePhaseHook(c.phase, "test.switch");
        EXPECT_EQ(passes(), updates(c.phase == Phase::Physics ? after : before)) << "the frame of the switch";
        for (const char* frame : {"the next frame", "the one after"}) {
            Calls().clear();
            world.Frame();
            EXPECT_EQ(passes(), updates(after)) << frame;
        }
    }
}

// A phase runs the hooks it had when it began, also when one of them removes, replaces or adds
// hooks (of its own phase or another); the change holds from the next run on.
TEST(Lifecycle, HooksChangingTheHooksDuringAPhaseTakeEffectFromItsNextRun) {
    World world({.content = FixtureContent()});
    Runtime& rt = Runtime::Get();
    auto hook = [&rt](Phase p, std::string name) {
        rt.AddPhaseHook(p, name, [name] { Note(name); });
    };
    hook(Phase::Input, "b");
    hook(Phase::Input, "c");
    hook(Phase::Animation, "x");
    int runs = 0;
    rt.AddPhaseHook(Phase::Input, "a", [&] {
        Note("a");
        if (++runs != 1) return;
        rt.RemovePhaseHook(Phase::Input, "b");
        rt.AddPhaseHook(Phase::Input, "c", [] { Note("c2"); });  // replaced
        rt.AddPhaseHook(Phase::Input, "d", [] { Note("d"); });
        rt.RemovePhaseHook(Phase::Animation, "x");
        rt.AddPhaseHook(Phase::Animation, "y", [] { Note("y"); });
    });
    Calls().clear();
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"b", "c", "a", "y"})) << "the input hooks as they were; the animation ones changed before their run";
    Calls().clear();
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"c2", "a", "d", "y"}));
}

TEST(Lifecycle, SceneUnloadDisablesThenDestroysAndKeptObjectsSurvive) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    Runtime& rt = world.runtime();
    rt.BeginSceneSwitch("first");
    rt.BeginBuild();
    GameObject* kept = GameObject::Create("Kept");
    AddRecorder(kept, "kept");
    GameObject* gone = GameObject::Create("Gone");
    AddRecorder(gone, "gone");
    rt.EndBuild({kept, gone});
    KeepAcrossLoads(kept);
    Ref<GameObject> keptRef(kept), goneRef(gone);
    Calls().clear();
    rt.BeginSceneSwitch("second");
    EXPECT_EQ(Calls(), (Strings{"gone.OnDisable", "gone.OnDestroy"}));
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(rt.activeScene()->name(), "second");
    EXPECT_EQ(kept->scene(), rt.keptScene());
    EXPECT_EQ(GameObject::Find("Kept"), kept);
    // The kept object still runs frames.
    Calls().clear();
    engine::Time::SetFixedDeltaTime(1.0f);
    world.Frame();
    EXPECT_EQ(Calls(), (Strings{"kept.Start", "kept.Update", "kept.LateUpdate"}));
}

TEST(Lifecycle, KeepAcrossLoadsSurvivesSceneManagerLoad) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    ASSERT_TRUE(world.LoadScene("empty"));
    GameObject* kept = GameObject::Create("Kept");
    KeepAcrossLoads(kept);
    GameObject* gone = GameObject::Create("Gone");
    Ref<GameObject> keptRef(kept), goneRef(gone);
    ASSERT_TRUE(SceneManager::LoadSceneNow("empty"));
    EXPECT_TRUE(keptRef);
    EXPECT_FALSE(goneRef);
}

TEST(Lifecycle, DestroyComponentOnlyRemovesThatComponent) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    Tree t = BuildTree();
    auto* rec = t.b->GetComponent<Recorder>();
    Ref<Recorder> ref(rec);
    Calls().clear();
    Destroy(rec);
    EXPECT_EQ(t.b->GetComponent<Recorder>(), nullptr) << "a component marked for destruction is not found";
    EXPECT_TRUE(ref);
    engine::Time::SetFixedDeltaTime(1.0f);
    world.Frame();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Ref<GameObject>(t.b));
    EXPECT_EQ(CallsOf("B"), (Strings{"B.Start", "B.Update", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}));
}

TEST(Lifecycle, DestroyWithDelayWaitsForScaledTime) {
    World world({.content = FixtureContent(), .frameDelta = 0.1});
    GameObject* g = GameObject::Create("G");
    Ref<GameObject> ref(g);
    Destroy(g, 0.35f);
    world.Frames(3);
    EXPECT_TRUE(ref);
    world.Frames(1);
    EXPECT_FALSE(ref);
}

// Destroying an object that is queued for a deferred destroy at once must not touch it again.
TEST(Lifecycle, DeferredThenImmediateDestroyOfSameTree) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Calls().clear();
    Tree t = BuildTree();
    Destroy(t.b);
    Destroy(t.c->GetComponent<Recorder>());
    DestroyImmediate(t.a);
    Calls().clear();
    world.Frame();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(world.runtime().objectCount(), 0u);
}

// Only the subtree under the object Destroy was called on is queued: a child moved out is
// rescued (found again, kept at the end of the frame), an object moved in goes with it.
TEST(Lifecycle, ReparentingOutOfAQueuedTreeRescuesTheChild) {
    World world({.content = FixtureContent()});
    RegisterRecorders();
    Tree t = BuildTree();
    GameObject* d = GameObject::Create("D", t.b->transform());
    GameObject* mover = GameObject::Create("Mover");
    Destroy(t.a);
    Destroy(t.c);
    t.b->transform()->SetParent(nullptr);
    t.c->transform()->SetParent(nullptr);
    mover->transform()->SetParent(t.a->transform());
    EXPECT_FALSE(t.b->isDestroying());
    EXPECT_FALSE(d->isDestroying()) << "the rescued child's own children come along";
    EXPECT_TRUE(t.c->isDestroying()) << "destroyed itself, it stays queued wherever it goes";
    EXPECT_TRUE(mover->isDestroying());
    EXPECT_EQ(GameObject::Find("B"), t.b);
    EXPECT_EQ(GameObject::Find("D"), d);
    EXPECT_EQ(GameObject::Find("Mover"), nullptr);
    EXPECT_EQ(FindObjectOfType<Recorder>(), t.b->GetComponent<Recorder>());
    Ref<GameObject> a(t.a), b(t.b), c(t.c), moved(mover), rescuedChild(d);
    world.Frame();
    EXPECT_FALSE(a);
    EXPECT_FALSE(c);
    EXPECT_FALSE(moved);
    ASSERT_TRUE(b);
    EXPECT_EQ(GameObject::Find("B"), t.b);
    EXPECT_EQ(GameObject::Find("D"), d);
}

// Records its pause hook and destroys `victim` (a component before it on the object) there.
class PauseRecorder : public Component {
public:
    std::string label;
    Ref<Component> victim;
    void OnApplicationPause(bool paused) override {
        Note(label + (paused ? ".Pause" : ".Resume"));
        if (Component* v = victim.get()) DestroyImmediate(v);
    }
};

TEST(Lifecycle, ApplicationPauseReachesEveryComponentWhileHooksChangeTheList) {
    World world({.content = FixtureContent()});
    GameObject* g = GameObject::Create("G");
    auto* x = g->AddComponent<PauseRecorder>();
    x->label = "x";
    auto* y = g->AddComponent<PauseRecorder>();
    y->label = "y";
    y->victim = x;
    g->AddComponent<PauseRecorder>()->label = "z";
    Calls().clear();
    world.runtime().SendApplicationPause(true);
    EXPECT_EQ(Calls(), (Strings{"x.Pause", "y.Pause", "z.Pause"}));
    Calls().clear();
    world.runtime().SendApplicationPause(false);
    EXPECT_EQ(Calls(), (Strings{"y.Resume", "z.Resume"}));
}

}  // namespace
}  // namespace coretest
