// Scene files and templates: object settings, prefab overrides, references across the tree,
// records and enums, errors reported with the file and the place, Instantiate, and files that
// fail as a whole without harming the running game.
#include "tests/scene/part.h"
#include "tests/scene/temp_content.h"

#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layers.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace coretest {
namespace {
using namespace engine;
using Strings = std::vector<std::string>;

// Loads the shared fixture content into a fresh World for each test. A scene can name a component
// type only once it is registered, so the parts are registered before any test body runs. Calls()
// outlives a single test and is emptied here, so that the Awake order can be compared as a whole
// list.
class SceneFiles : public ::testing::Test {
protected:
    World world{{.content = FixtureContent()}};
    void SetUp() override {
        RegisterParts();
        Calls().clear();
    }
    // A failed ASSERT ends this helper only, not the test that called it.
    void LoadMain() { ASSERT_TRUE(world.LoadScene("main")); }
};

TEST_F(SceneFiles, ObjectSettings) {
    LoadMain();
    GameObject* w = GameObject::Find("World");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tag(), "Hoop");
    EXPECT_EQ(w->layer(), 8);
    // The child's layer differs from its parent's 8, so it is not simply taken over from above.
    EXPECT_EQ(w->transform()->Find("Child")->gameObject()->layer(), 9);
    EXPECT_TRUE(ApproxEqual(w->transform()->localPosition(), Vector3(1, 2, 3), 1e-5f));
    EXPECT_TRUE(ApproxEqual(w->transform()->localEulerAngles(), Vector3(0, 90, 0), 1e-3f));
    EXPECT_TRUE(ApproxEqual(w->transform()->localScale(), Vector3(2, 2, 2), 1e-5f));
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    // The main scene loads without a single error, so the tests that count or search errors after
    // loading it see only their own.
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 0) << world.log().Text();
}

TEST_F(SceneFiles, PrefabWithOverrides) {
    LoadMain();
    Part* crate = PartAt("World/CrateA");
    ASSERT_NE(crate, nullptr);
    // A second Part beside the template's would make this 3.
    EXPECT_EQ(crate->gameObject()->components().size(), 2u) << "the override merges into the template's Part";
    EXPECT_FLOAT_EQ(crate->speed, 9);
    EXPECT_EQ(crate->label, "crate") << "fields the override does not name keep the template's values";
    EXPECT_EQ(crate->gameObject()->tag(), "Ball");
    EXPECT_FLOAT_EQ(PartAt("World/CrateA/Lid")->speed, 5);
    Transform* handle = GameObject::Find("World")->transform()->Find("CrateA/Body/Handle");
    ASSERT_NE(handle, nullptr);
    // The lookup by path finds inactive objects too, which is why the handle can be checked at
    // all.
    EXPECT_FALSE(handle->gameObject()->activeSelf());
    Transform* extra = GameObject::Find("World")->transform()->Find("CrateA/Extra");
    ASSERT_NE(extra, nullptr) << "extra children are added after the template's";
    // Index 2 means two children come first, the template's Lid and Body.
    EXPECT_EQ(extra->GetSiblingIndex(), 2);
}

// The field's type decides what a path leads to: target takes a Transform, peer a Part and
// pathTarget a GameObject. World points to Leaf, which is built after it, so references can be
// bound only when the whole tree exists.
TEST_F(SceneFiles, ReferencesAcrossTheTree) {
    LoadMain();
    Part* w = PartAt("World");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->target.get(), GameObject::Find("Other")->transform()->Find("Leaf"));  // absolute
    EXPECT_EQ(w->peer.get(), PartAt("World/Child"));                                  // relative, component
    EXPECT_EQ(w->pathTarget.get(), GameObject::Find("Other"));                         // a plain path text
    EXPECT_EQ(PartAt("World/Child")->target.get(), w->transform());                    // ".."
    EXPECT_EQ(PartAt("Other/Leaf")->peer.get(), PartAt("World/CrateA/Lid"));           // into a prefab
    // Inside the template, "/Crate" names the template's root even after it was renamed.
    EXPECT_EQ(PartAt("World/CrateA")->peer.get(), PartAt("World/CrateA/Lid"));
}

TEST_F(SceneFiles, ReferencesAreSetBeforeAwakeInPreOrder) {
    LoadMain();
    // Parents come before their children and siblings follow in order. Each line shows the
    // references as Awake saw them: the crate already knows its lid, although the lid wakes after
    // it.
    EXPECT_EQ(Calls(), (Strings{"world.Awake target=Leaf peer=child", "child.Awake target=World peer=none",
                                "crate.Awake target=none peer=lid", "lid.Awake target=CrateA peer=none",
                                "leaf.Awake target=none peer=lid"}))
        << "the inactive Handle is not awoken";
}

TEST_F(SceneFiles, RecordsAndEnums) {
    LoadMain();
    Part* w = PartAt("World");
    EXPECT_EQ(w->kind, PartKind::PLUM);
    // An ASSERT, because the lines below index both slots.
    ASSERT_EQ(w->slots.size(), 2u);
    EXPECT_EQ(w->slots[0].id, "a");
    EXPECT_FLOAT_EQ(w->slots[0].weight, 1.5f);
    EXPECT_EQ(w->slots[1].id, "b");
    EXPECT_FLOAT_EQ(w->slots[1].weight, 0);
}

TEST_F(SceneFiles, ErrorsNameTheFileAndThePlaceAndTheRestLoads) {
    // A missing reference, an unknown component type, a bad enum name or an unknown field costs
    // only that one setting or component, so the load still counts as a success. The entries in
    // kBadEntries, further down, fail the whole file instead.
    ASSERT_TRUE(world.LoadScene("broken"));
    auto& log = world.log();
    // The place is the path through the file, counted from zero: the first object, its first
    // component, the field target.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scene 'broken': objects[0].components[0].target: reference '/A/Nope' not found"))
        << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects[0].components[0].kind"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'BANANA' is not a PartKind; allowed: PEAR, PLUM"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects[0].components[1]: unknown component type 'NoSuchType'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects[0].components[2].pathTarget: reference 'Missing/Child' not found"))
        << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no settable field 'nofield'"));
    // Everything else still loaded.
    Part* a = PartAt("A");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 3);
    // A reference that could not be found stays empty.
    EXPECT_FALSE(a->target);
    EXPECT_NE(PartAt("B"), nullptr);
}

TEST_F(SceneFiles, InstantiateUnderAParentResolvesWithinEachCopy) {
    ASSERT_TRUE(world.LoadScene("empty"));
    auto t = Resources::Load<Template>("items/crate");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Crate");
    GameObject* holder = GameObject::Create("Holder");
    // Moved off the origin so that the two ways to place a copy give different results: the first
    // copy lands on its parent at (5, 0, 0), while the position given for the second, (0, 0, 7),
    // is a world position that the parent does not shift.
    holder->transform()->SetPosition({5, 0, 0});
    GameObject* one = Instantiate(t, holder->transform());
    // Checked before the second copy is made, which would add its own calls. The handle wakes here
    // because no override switches it off, and the lid's target is its own copy's root, still
    // named Crate.
    EXPECT_EQ(Calls(), (Strings{"crate.Awake target=none peer=lid", "lid.Awake target=Crate peer=none",
                                "handle.Awake target=none peer=none"}))
        << "Awake ran before Instantiate returned";
    GameObject* two = Instantiate(t, Vector3(0, 0, 7), Quaternion::identity(), holder->transform());
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->transform()->parent(), holder->transform());
    EXPECT_TRUE(ApproxEqual(one->transform()->position(), Vector3(5, 0, 0), 1e-5f));
    EXPECT_TRUE(ApproxEqual(two->transform()->position(), Vector3(0, 0, 7), 1e-5f));
    Part* p1 = one->GetComponent<Part>();
    Part* p2 = two->GetComponent<Part>();
    EXPECT_EQ(p1->peer.get(), one->transform()->Find("Lid")->gameObject()->GetComponent<Part>());
    EXPECT_EQ(p2->peer.get(), two->transform()->Find("Lid")->gameObject()->GetComponent<Part>());
    // The two lids are different objects, so neither copy points into the other or back into the
    // template.
    EXPECT_NE(p1->peer.get(), p2->peer.get());
    EXPECT_EQ(one->scene(), holder->scene());
    // An unknown template is logged and gives null; nothing is thrown at the caller.
    EXPECT_EQ(Instantiate("items/none"), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "template 'items/none' not found"));
}

// The failed load returns false and leaves both the active scene's name and its objects as they
// were.
TEST_F(SceneFiles, MissingSceneKeepsTheCurrentOne) {
    LoadMain();
    EXPECT_FALSE(world.LoadScene("nowhere"));
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    EXPECT_NE(GameObject::Find("World"), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "nowhere"));
}

// A setter refuses what its field cannot hold: a number outside the registered range, a value
// an enum does not name, a fraction for an integer. The refusal is logged; the field keeps its
// value and the rest of the file loads.
TEST(FieldLimits, RangesAndEnumsAreEnforcedFromFiles) {
    // Declared before the World, so it is destroyed after the World that reads from it.
    TempContent files;
    // Mass 0 sits on the limit itself, which is excluded. Constraints 20 is 16 + 4, two named
    // flags together, while 1 is no named flag. The speed 1e300 fits a double but is far above the
    // largest float, about 3.4e38.
    files.Write("content/scenes/limits.scene", R"({"objects": [
        {"name": "Zero", "components": [{"type": "Rigidbody", "mass": 0}]},
        {"name": "Negative", "components": [{"type": "Rigidbody", "mass": -1, "collisionDetectionMode": 42}]},
        {"name": "Frozen", "components": [{"type": "Rigidbody", "mass": 2, "constraints": 20}]},
        {"name": "OddBits", "components": [{"type": "Rigidbody", "constraints": 1}]},
        {"name": "Kind", "components": [{"type": "Part", "kind": 42, "speed": 1e300, "label": "kept"}]}
    ]})");
    World world({.content = files.content});
    RegisterParts();
    RegisterPhysicsTypes();
    ASSERT_TRUE(world.LoadScene("limits"));
    auto body = [](const char* name) { return GameObject::Find(name)->GetComponent<Rigidbody>(); };
    // The refused values leave the mass at 1, the value a new body starts with.
    EXPECT_FLOAT_EQ(body("Zero")->mass, 1.0f);
    EXPECT_FLOAT_EQ(body("Negative")->mass, 1.0f);
    // Two fields of the same component are refused, and each gets its own error below.
    EXPECT_EQ(body("Negative")->collisionDetectionMode, CollisionDetectionMode::Discrete);
    EXPECT_FLOAT_EQ(body("Frozen")->mass, 2.0f);
    EXPECT_EQ(body("Frozen")->constraints,
              RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX)
        << "a union of named flags is a value";
    EXPECT_EQ(body("OddBits")->constraints, RigidbodyConstraints::None);
    Part* kind = PartAt("Kind");
    EXPECT_EQ(kind->kind, PartKind::PEAR);
    EXPECT_FLOAT_EQ(kind->speed, 0);
    // The label comes after two refused fields of the same component and is still set.
    EXPECT_EQ(kind->label, "kept");
    auto& log = world.log();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects[0].components[0].mass: must be > 0 (kg), got 0")) << log.Text();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects[1].components[0].mass: must be > 0 (kg), got -1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "collisionDetectionMode: 42 is not a CollisionDetectionMode"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "objects[3].components[0].constraints: 1 is not a RigidbodyConstraints"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kind: 42 is not a PartKind; allowed: PEAR, PLUM"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "speed: 1e+300 is outside the float range"));
    // The limit and the unit named in the message can also be read from the registry. The range is
    // optional, hence the ASSERT before it is used.
    const FieldInfo* mass = Registry::Get().FindClass("Rigidbody")->FindField("mass");
    ASSERT_TRUE(mass->range);
    EXPECT_EQ(mass->range->ToString(), "> 0");
    EXPECT_EQ(mass->unit, "kg");
}

// ---- files that fail as a whole ----

// One object entry that makes its whole file fail, and the error's place after the entry's own.
struct BadEntry {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    const char* entry;
    // Appended directly to the entry's own place, so it starts with the dot or colon that follows
    // it: ".tag: must be a string, not number" becomes "objects[1].tag: must be a string, not
    // number" in a scene.
    const char* place;
};

// Kinds of failure that stop a whole file: a JSON value of the wrong kind where the structure
// needs another, at several depths, a setter that throws, and a template that does not exist. The
// expected text may be just the start of the message, since the log is searched for a part of it.
const BadEntry kBadEntries[] = {
    {"NameIsANumber", R"({"name": 5})", ".name: must be a string, not number"},
    {"TagIsANumber", R"({"name": "X", "tag": 5})", ".tag: must be a string, not number"},
    {"ComponentsIsANumber", R"({"name": "X", "components": 7})", ".components: must be an array, not number"},
    {"ComponentIsANumber", R"({"name": "X", "components": [7]})",
     ".components[0]: a component entry must be a JSON object, not number"},
    {"ClassNameIsANumber", R"({"name": "X", "components": [{"type": 5}]})",
     ".components[0].type: must be a class name, not number"},
    {"ChildNameIsANumber", R"({"name": "X", "children": [{"name": 5}]})", ".children[0].name: must be a string"},
    {"OverrideNameIsANumber", R"({"prefab": "items/crate", "overrides": {"Lid": {"name": 5}}})",
     ".overrides.Lid.name: must be a string"},
    // The template's own child is read while the override looks for "Lid".
    {"TemplateChildNameIsANumber", R"({"prefab": "items/numbered", "overrides": {"Lid": {"tag": "Ball"}}})",
     "<items/numbered>.children[0].name: must be a string"},
    {"SetterThrows", R"({"name": "X", "components": [{"type": "Part", "fragile": 1}]})",
     ".components[0].fragile: the part breaks"},
    {"MissingTemplate", R"({"prefab": "items/none"})", ": template 'items/none' not found"},
};

std::string NameOf(const ::testing::TestParamInfo<BadEntry>& info) { return info.param.name; }
// GoogleTest finds this by the argument's type, so it has to stay in the same namespace as
// BadEntry. A failing test then shows the JSON entry instead of the struct's raw bytes.
void PrintTo(const BadEntry& e, std::ostream* os) { *os << e.entry; }

// The fixture content plus a scene and a template whose second object is the bad entry; the
// first one is fine, to show that nothing of a failed file is left.
struct BadFiles : ::testing::TestWithParam<BadEntry> {
    TempContent files;
    // Made in SetUp once the files are written. It is declared after them and so is destroyed
    // first.
    std::unique_ptr<World> world;
    void SetUp() override {
        // In a fmt text "{{" and "}}" stand for single braces, and the lone "{}" takes the bad
        // entry. That entry is the second object, so its place in the errors is objects[1].
        files.Write("content/scenes/bad.scene",
                    fmt::format(R"({{"name": "bad", "objects": [{{"name": "Fine", "components": [{{"type": "Recorder",
                                "label": "fine"}}]}}, {}]}})", GetParam().entry));
        // Used only by the entry TemplateChildNameIsANumber, whose override makes the loader look
        // through this template's children.
        files.Write("content/resources/items/numbered.prefab", R"({"name": "Numbered", "children": [{"name": 5}]})");
        // The same pair as children of a template, so here the place is root.children[1].
        files.Write("content/resources/items/bad.prefab",
                    fmt::format(R"({{"name": "Bad", "children": [{{"name": "Fine", "components": [{{"type": "Recorder",
                                "label": "fine"}}]}}, {}]}})", GetParam().entry));
        world = std::make_unique<World>(engine::testing::WorldOptions{.content = files.content});
        RegisterParts();
        RegisterRecorders();
        Calls().clear();
    }

    // The runtime is not left building: an object made now is awoken at once.
    void ExpectLifecycleRuns() {
        // If a failed load left this flag set, objects made later would wait for an Awake that
        // does not come.
        EXPECT_FALSE(world->runtime().building());
        Calls().clear();
        GameObject::Create("Later")->AddComponent<Recorder>();
        EXPECT_EQ(Calls(), (Strings{"R.Awake", "R.OnEnable"}));
    }
};

TEST_P(BadFiles, AFailedSceneLoadKeepsTheSceneItHad) {
    ASSERT_TRUE(world->LoadScene("main"));
    // A Ref turns empty when its object is destroyed, so it can be tested safely after the load,
    // which a plain pointer could not.
    Ref<Part> before(PartAt("World"));
    // Taken once the main scene is complete, as the number to come back to after the failure.
    std::size_t objects = world->runtime().objectCount();
    Calls().clear();
    EXPECT_FALSE(world->LoadScene("bad"));
    EXPECT_TRUE(world->log().Contains(LogLevel::Error, std::string("scene 'bad': objects[1]") + GetParam().place))
        << world->log().Text();
    EXPECT_TRUE(world->log().Contains(LogLevel::Error, "the scene 'main' stays"));
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    EXPECT_TRUE(before) << "the old scene was not unloaded";
    EXPECT_EQ(PartAt("World"), before.get());
    // "Fine" comes before the bad entry and was already built when the file failed, so it has to
    // be taken away again.
    EXPECT_EQ(GameObject::Find("Fine"), nullptr);
    EXPECT_EQ(world->runtime().objectCount(), objects) << "what the failed file built is gone";
    // "Fine" has a Recorder, so waking it, or running its OnDestroy while cleaning up, would leave
    // a line here.
    EXPECT_TRUE(Calls().empty()) << "nothing was awoken or destroyed";
    // Has to come after the checks of the object count and of Calls(), because it clears the list
    // and adds an object.
    ExpectLifecycleRuns();
    // One more frame shows that the failed load left nothing pending that would still change the
    // scene.
    world->Frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
}

TEST_P(BadFiles, AFailedInstantiateReturnsNoneAndLeavesNothing) {
    ASSERT_TRUE(world->LoadScene("empty"));
    GameObject* holder = GameObject::Create("Holder");
    // Counted with the holder in place, so that only what the template adds could change it.
    std::size_t objects = world->runtime().objectCount();
    Calls().clear();
    // Null is the whole answer for the caller, even for the entry whose setter throws: the
    // exception does not get out of Instantiate.
    EXPECT_EQ(Instantiate("items/bad", holder->transform()), nullptr);
    EXPECT_TRUE(world->log().Contains(LogLevel::Error, std::string("template 'items/bad': root.children[1]") +
                                                           GetParam().place))
        << world->log().Text();
    EXPECT_EQ(holder->transform()->childCount(), 0);
    EXPECT_EQ(world->runtime().objectCount(), objects);
    EXPECT_TRUE(Calls().empty());
    ExpectLifecycleRuns();
}

// Two tests with ten entries make twenty runs, each named after its entry, such as
// AFailedSceneLoadKeepsTheSceneItHad/SetterThrows.
INSTANTIATE_TEST_SUITE_P(Entries, BadFiles, ::testing::ValuesIn(kBadEntries), NameOf);

TEST(BadSceneFile, LoadsAtTheEndOfTheFrameAndAsynchronouslyFailAndKeepTheScene) {
    TempContent files;
    files.Write("content/scenes/bad.scene", R"({"objects": [{"name": "X", "components": [{"type": "Part", "fragile": 1}]}]})");
    World world({.content = files.content});
    RegisterParts();
    ASSERT_TRUE(world.LoadScene("main"));
    // This call only asks for the change, which is carried out at the end of the frame, so the
    // failure shows after Frame().
    SceneManager::LoadScene("bad");
    world.Frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    auto op = SceneManager::LoadSceneAsync("bad");
    world.Frames(3);
    EXPECT_TRUE(op->isDone());
    // A failed load still finishes, so code waiting for isDone does not hang; failed is what tells
    // the two outcomes apart.
    EXPECT_TRUE(op->failed);
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    EXPECT_NE(GameObject::Find("World"), nullptr);
    // One error for each of the two attempts: a failure is logged once, whichever way the load was
    // started.
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 2) << world.log().Text();
}

// Makes an object (with a Recorder) when its field is set: game code creating objects while
// a scene is being built.
class Spawner : public Component {
public:
    // The work is a side effect of the setter, which runs while the scene file is being read. The
    // getter has nothing to report and returns an empty text.
    static void Reflect(ClassBuilder<Spawner>& c) {
        c.base<Component>().property("spawn", [](Spawner&) { return std::string(); }, [](Spawner&, std::string name) {
            AddRecorder(GameObject::Create(name), name);
        });
    }
};

// The new tree is built before the old scene goes, yet the game sees the same order as before:
// the old scene's OnDisable and OnDestroy, then the new scene's Awake. References in the new
// file never bind to the old scene's objects, and an object made while the new scene is built
// belongs to it and wakes with it.
TEST(SceneSwitch, OldSceneGoesBeforeTheNewOneWakesAndIsNotReferenced) {
    TempContent files;
    files.Write("content/scenes/old.scene", R"({"objects": [{"name": "Rec", "components": [{"type": "Recorder", "label": "old"}]}]})");
    files.Write("content/scenes/new.scene",
                R"({"objects": [{"name": "New", "components": [{"type": "Recorder", "label": "new"},
                    {"type": "Part", "label": "part", "pathTarget": "/Rec"}, {"type": "Spawner", "spawn": "made"}]}]})");
    World world({.content = files.content});
    RegisterParts();
    RegisterRecorders();
    RegisterComponent<Spawner>("Spawner");
    ASSERT_TRUE(world.LoadScene("old"));
    // Drops the old scene's own Awake and OnEnable, so the list below holds only what the switch
    // causes.
    Calls().clear();
    ASSERT_TRUE(world.LoadScene("new"));
    // "made" is created while New's third component is being read, yet it wakes only after the
    // components of New, which were waiting for the tree to be complete.
    EXPECT_EQ(Calls(), (Strings{"old.OnDisable", "old.OnDestroy", "new.Awake", "new.OnEnable",
                                "part.Awake target=none peer=none", "made.Awake", "made.OnEnable"}));
    // "Rec" still existed in the old scene while the new tree was built, so a lookup across all
    // objects would have found it. The reference stays empty and is logged instead.
    EXPECT_FALSE(PartAt("New")->pathTarget);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "reference '/Rec' not found")) << world.log().Text();
    ASSERT_NE(GameObject::Find("made"), nullptr);
    EXPECT_EQ(GameObject::Find("made")->scene(), SceneManager::activeScene());
}

TEST(ProjectSettingsFile, TagsAndLayersFromTheSettingsFolder) {
    // No scene is loaded and no type registered: creating the World with this content is enough to
    // read the settings.
    World world({.content = FixtureContent()});
    EXPECT_TRUE(Tags::IsDefined("Ball"));
    EXPECT_TRUE(Tags::IsDefined("Untagged"));
    EXPECT_FALSE(Tags::IsDefined("Nope"));
    EXPECT_EQ(LayerMask::NameToLayer("ball"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // -1 marks an unknown name, since 0 is a real layer, Default.
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "hoop");
    // One bit for each layer: 256 for layer 8 and 512 for layer 9, together 768.
    EXPECT_EQ(LayerMask::GetMask({"ball", "hoop"}), (1u << 8) | (1u << 9));
    // The pair 8 and 10 is switched off, and the answer must not depend on which of the two is
    // named first.
    EXPECT_FALSE(LayerMask::Collides(8, 10));
    EXPECT_FALSE(LayerMask::Collides(10, 8));
    EXPECT_TRUE(LayerMask::Collides(8, 9));
}

}  // namespace
}  // namespace coretest
