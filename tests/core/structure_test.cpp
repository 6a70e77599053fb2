// What caches of the object tree rely on: every change of the tree's shape moves the runtime's
// structure version (and nothing else does), and GetComponent answers as a cast would however
// often and in whatever order it is asked.
#include "tests/core/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace coretest {
namespace {
using namespace engine;

class Plain : public Component {};
struct Hittable {
    virtual ~Hittable() = default;
    int hits = 0;
};
// Derives from a class and an interface, so the interface sits at an offset inside it.
class Target : public Recorder, public Hittable {};

TEST(Structure, EveryChangeOfShapeMovesTheVersionAndNothingElse) {
    struct Case {
        const char* what;
        std::function<void(GameObject* parent, GameObject* child, GameObject* other)> change;
        bool moves;
    } cases[] = {
        {"object created", [](GameObject* p, GameObject*, GameObject*) { GameObject::Create("New", p->transform()); }, true},
        {"object deactivated", [](GameObject*, GameObject* c, GameObject*) { c->SetActive(false); }, true},
        {"parent changed", [](GameObject*, GameObject* c, GameObject* o) { c->transform()->SetParent(o->transform()); }, true},
        {"sibling order", [](GameObject*, GameObject* c, GameObject*) { c->transform()->SetAsFirstSibling(); }, true},
        {"component added", [](GameObject*, GameObject* c, GameObject*) { c->AddComponent<Plain>(); }, true},
        {"component disabled", [](GameObject*, GameObject* c, GameObject*) { c->GetComponent<Recorder>()->SetEnabled(false); }, true},
        {"component destroyed", [](GameObject*, GameObject* c, GameObject*) { Destroy(c->GetComponent<Recorder>()); }, true},
        {"object destroyed", [](GameObject*, GameObject* c, GameObject*) { DestroyImmediate(c); }, true},
        {"moved", [](GameObject*, GameObject* c, GameObject*) { c->transform()->SetLocalPosition({1, 2, 3}); }, false},
        {"renamed and tagged", [](GameObject*, GameObject* c, GameObject*) {
             c->SetName("Renamed");
             c->SetLayer(3);
         }, false},
        {"field set", [](GameObject*, GameObject* c, GameObject*) { c->GetComponent<Recorder>()->label = "x"; }, false},
        {"already active", [](GameObject*, GameObject* c, GameObject*) { c->SetActive(true); }, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        World world;
        GameObject* parent = GameObject::Create("Parent");
        GameObject* child = GameObject::Create("Child", parent->transform());
        GameObject::Create("Sibling", parent->transform());
        AddRecorder(child, "C");
        GameObject* other = GameObject::Create("Other");
        const uint64_t before = Runtime::Get().structureVersion();
        k.change(parent, child, other);
        EXPECT_EQ(Runtime::Get().structureVersion() != before, k.moves);
    }
}

// Turning subtrees off and on keeps each object's place in the updates, and a component that
// first starts when its object is turned on joins them in the same frame as it would otherwise.
TEST(Structure, SubtreesTurnedOffAndOnKeepTheirPlaceInTheUpdates) {
    World world;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C", b->transform());
    AddRecorder(a, "a");
    AddRecorder(b, "b");
    AddRecorder(c, "c");
    GameObject* late = GameObject::Create("Late");
    late->SetActive(false);
    AddRecorder(late, "late");
    world.Frame();
    auto updates = [] {
        std::vector<std::string> out;
        for (const auto& call : Calls())
            if (call.ends_with(".Update")) out.push_back(call);
        return out;
    };
    Calls().clear();
    b->SetActive(false);
    world.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update"}));
    Calls().clear();
    late->SetActive(true);
    b->SetActive(true);
    world.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "late.Update"}));
    EXPECT_EQ(CallsOf("late").front(), "late.Awake");
    Calls().clear();
    a->SetActive(false);
    a->SetActive(true);
    world.Frame();
    EXPECT_EQ(updates(), (std::vector<std::string>{"a.Update", "b.Update", "c.Update", "late.Update"}));
}

// The runtime keeps its tagged objects listed; finds by tag answer as a walk of every object in
// creation order would.
TEST(Structure, FindsByTagFollowTagsActivationAndDestruction) {
    World world;
    GameObject* first = GameObject::Create("First");
    GameObject* second = GameObject::Create("Second");
    GameObject* third = GameObject::Create("Third", second->transform());
    EXPECT_EQ(GameObject::FindWithTag("ring"), nullptr);
    third->SetTag("ring");
    second->SetTag("ring");
    EXPECT_EQ(GameObject::FindWithTag("ring"), second) << "made before third";
    first->SetTag("ring");
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ring"), (std::vector<GameObject*>{first, second, third}));
    first->SetTag("pole");
    EXPECT_EQ(GameObject::FindWithTag("pole"), first);
    EXPECT_EQ(GameObject::FindWithTag("ring"), second);
    second->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("ring"), nullptr) << "third is inactive with its parent";
    second->SetActive(true);
    Destroy(second);
    EXPECT_EQ(GameObject::FindWithTag("ring"), nullptr) << "both on the way out";
    world.Frame();
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("ring"), std::vector<GameObject*>{});
    GameObject* later = GameObject::Create("Later");
    later->SetTag("ring");
    EXPECT_EQ(GameObject::FindWithTag("ring"), later);
    first->SetTag("Untagged");
    EXPECT_EQ(GameObject::FindWithTag("pole"), nullptr);
    auto untagged = GameObject::FindGameObjectsWithTag("Untagged");
    EXPECT_NE(std::find(untagged.begin(), untagged.end(), first), untagged.end());
    EXPECT_EQ(std::find(untagged.begin(), untagged.end(), later), untagged.end());
}

TEST(Structure, GetComponentAnswersAsACastWouldEveryTime) {
    World world;
    GameObject* a = GameObject::Create("A");
    auto* plain = a->AddComponent<Plain>();
    auto* target = a->AddComponent<Target>();
    GameObject* b = GameObject::Create("B");
    auto* recorder = AddRecorder(b, "R");
    for (int round = 0; round < 3; ++round) {  // the first round learns, the others remember
        SCOPED_TRACE(round);
        EXPECT_EQ(a->GetComponent<Plain>(), plain);
        EXPECT_EQ(a->GetComponent<Recorder>(), target) << "a derived class answers for its base";
        EXPECT_EQ(a->GetComponent<Hittable>(), static_cast<Hittable*>(target)) << "the interface, at its offset";
        EXPECT_EQ(b->GetComponent<Recorder>(), recorder);
        EXPECT_EQ(b->GetComponent<Target>(), nullptr) << "a base is not its derived class";
        EXPECT_EQ(b->GetComponent<Hittable>(), nullptr);
        EXPECT_EQ(a->GetComponents<Component>().size(), 3u);  // with the Transform
    }
    a->GetComponent<Hittable>()->hits = 2;
    EXPECT_EQ(target->hits, 2);
}

// Many classes asked against one type: past what the remembered answers hold, the cast is asked
// anew and still answers.
template <int N> class Numbered : public Component {};
template <int... N> void AddNumbered(GameObject* g, std::integer_sequence<int, N...>) {
    (g->AddComponent<Numbered<N>>(), ...);
}

TEST(Structure, GetComponentAnswersPastManyClassesAskedAbout) {
    World world;
    GameObject* many = GameObject::Create("Many");
    AddNumbered(many, std::make_integer_sequence<int, 90>{});
    auto* recorder = AddRecorder(many, "R");
    GameObject* none = GameObject::Create("None");
    AddNumbered(none, std::make_integer_sequence<int, 90>{});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(many->GetComponent<Recorder>(), recorder);
        EXPECT_EQ(none->GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(many->GetComponent<Numbered<89>>(), many->components()[90].get());
        EXPECT_EQ(many->GetComponents<Recorder>(), std::vector<Recorder*>{recorder});
    }
}

// A Ref reads its object while the table of generations grows and moves under it, and null once
// the object is gone, also after its slot serves a new object.
TEST(Structure, RefsFollowTheirObjectWhileTheTableGrowsAndReadNullOnceItIsGone) {
    World world;
    GameObject* kept = GameObject::Create("Kept");
    GameObject* doomed = GameObject::Create("Doomed");
    Ref<GameObject> keptRef(kept), doomedRef(doomed);
    Ref<Transform> doomedTransform(doomed->transform());
    std::vector<GameObject*> crowd;
    for (int i = 0; i < 5000; ++i) crowd.push_back(GameObject::Create("Crowd"));
    EXPECT_EQ(keptRef.get(), kept);
    EXPECT_EQ(doomedRef.get(), doomed);
    DestroyImmediate(doomed);
    EXPECT_EQ(doomedRef.get(), nullptr);
    EXPECT_EQ(doomedTransform.get(), nullptr);
    EXPECT_FALSE(doomedRef);
    for (GameObject* g : crowd) DestroyImmediate(g);
    for (int i = 0; i < 5000; ++i) GameObject::Create("Again");  // takes the freed slots
    EXPECT_EQ(doomedRef.get(), nullptr);
    EXPECT_EQ(doomedTransform.get(), nullptr);
    EXPECT_EQ(keptRef.get(), kept);
}

}  // namespace
}  // namespace coretest
