// Scene files and templates: object settings, prefab overrides, references across the tree,
// records and enums, errors reported with the file and the place, Instantiate.
#include "tests/scene/part.h"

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

class SceneFiles : public ::testing::Test {
protected:
    World world{{.content = FixtureContent()}};
    void SetUp() override {
        RegisterParts();
        Calls().clear();
    }
    void LoadMain() { ASSERT_TRUE(world.LoadScene("main")); }
};

TEST_F(SceneFiles, ObjectSettings) {
    LoadMain();
    GameObject* w = GameObject::Find("World");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tag(), "Hoop");
    EXPECT_EQ(w->layer(), 8);
    EXPECT_EQ(w->transform()->Find("Child")->gameObject()->layer(), 9);
    EXPECT_TRUE(ApproxEqual(w->transform()->localPosition(), Vector3(1, 2, 3), 1e-5f));
    EXPECT_TRUE(ApproxEqual(w->transform()->localEulerAngles(), Vector3(0, 90, 0), 1e-3f));
    EXPECT_TRUE(ApproxEqual(w->transform()->localScale(), Vector3(2, 2, 2), 1e-5f));
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 0) << world.log().Text();
}

TEST_F(SceneFiles, PrefabWithOverrides) {
    LoadMain();
    Part* crate = PartAt("World/CrateA");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->gameObject()->components().size(), 2u) << "the override merges into the template's Part";
    EXPECT_FLOAT_EQ(crate->speed, 9);
    EXPECT_EQ(crate->label, "crate") << "fields the override does not name keep the template's values";
    EXPECT_EQ(crate->gameObject()->tag(), "Ball");
    EXPECT_FLOAT_EQ(PartAt("World/CrateA/Lid")->speed, 5);
    Transform* handle = GameObject::Find("World")->transform()->Find("CrateA/Body/Handle");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->gameObject()->activeSelf());
    Transform* extra = GameObject::Find("World")->transform()->Find("CrateA/Extra");
    ASSERT_NE(extra, nullptr) << "extra children are added after the template's";
    EXPECT_EQ(extra->GetSiblingIndex(), 2);
}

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
    EXPECT_EQ(Calls(), (Strings{"world.Awake target=Leaf peer=child", "child.Awake target=World peer=none",
                                "crate.Awake target=none peer=lid", "lid.Awake target=CrateA peer=none",
                                "leaf.Awake target=none peer=lid"}))
        << "the inactive Handle is not awoken";
}

TEST_F(SceneFiles, RecordsAndEnums) {
    LoadMain();
    Part* w = PartAt("World");
    EXPECT_EQ(w->kind, PartKind::PLUM);
    ASSERT_EQ(w->slots.size(), 2u);
    EXPECT_EQ(w->slots[0].id, "a");
    EXPECT_FLOAT_EQ(w->slots[0].weight, 1.5f);
    EXPECT_EQ(w->slots[1].id, "b");
    EXPECT_FLOAT_EQ(w->slots[1].weight, 0);
}

TEST_F(SceneFiles, ErrorsNameTheFileAndThePlaceAndTheRestLoads) {
    ASSERT_TRUE(world.LoadScene("broken"));
    auto& log = world.log();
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
    EXPECT_FALSE(a->target);
    EXPECT_NE(PartAt("B"), nullptr);
}

TEST_F(SceneFiles, InstantiateUnderAParentResolvesWithinEachCopy) {
    ASSERT_TRUE(world.LoadScene("empty"));
    auto t = Resources::Load<Template>("items/crate");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->name(), "Crate");
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({5, 0, 0});
    GameObject* one = Instantiate(t, holder->transform());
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
    EXPECT_NE(p1->peer.get(), p2->peer.get());
    EXPECT_EQ(one->scene(), holder->scene());
    EXPECT_EQ(Instantiate("items/none"), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "template 'items/none' not found"));
}

TEST_F(SceneFiles, MissingSceneKeepsTheCurrentOne) {
    LoadMain();
    EXPECT_FALSE(world.LoadScene("nowhere"));
    EXPECT_EQ(SceneManager::activeSceneName(), "main");
    EXPECT_NE(GameObject::Find("World"), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "nowhere"));
}

TEST(ProjectSettingsFile, TagsAndLayersFromTheSettingsFolder) {
    World world({.content = FixtureContent()});
    EXPECT_TRUE(Tags::IsDefined("Ball"));
    EXPECT_TRUE(Tags::IsDefined("Untagged"));
    EXPECT_FALSE(Tags::IsDefined("Nope"));
    EXPECT_EQ(LayerMask::NameToLayer("ball"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("nope"), -1);
    EXPECT_EQ(LayerMask::LayerToName(9), "hoop");
    EXPECT_EQ(LayerMask::GetMask({"ball", "hoop"}), (1u << 8) | (1u << 9));
    EXPECT_FALSE(LayerMask::Collides(8, 10));
    EXPECT_FALSE(LayerMask::Collides(10, 8));
    EXPECT_TRUE(LayerMask::Collides(8, 9));
}

}  // namespace
}  // namespace coretest
