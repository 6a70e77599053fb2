// Resources by path and kind, confined to their folder; scene loads at the end of the frame,
// asynchronous loads awaited by a routine, and the scene-loaded event.
#include "tests/scene/part.h"
#include "tests/scene/temp_content.h"

#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace coretest {
namespace {
using namespace engine;
using Strings = std::vector<std::string>;

// Drives scene loads and resource lookups through a World built on fixture content, then checks
// the active scene, the live objects and the log. Requests made with LoadScene and LoadSceneAsync
// take effect while world.Frame() runs, so the tests compare the state before and after stepping
// frames. Calls() is a list that outlives a single test, so SetUp empties it. The folder test
// builds its own World over a temporary copy, because it needs files outside the content folder.
class Scenes : public ::testing::Test {
protected:
    World world{{.content = FixtureContent()}};
    void SetUp() override {
        RegisterParts();
        Calls().clear();
    }
};

TEST_F(Scenes, ResourcesLoadByPathAndKind) {
    auto text = Resources::Load<TextAsset>("notes/readme");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello notes");
    EXPECT_EQ(text->path, "notes/readme");
    EXPECT_EQ(Resources::Load<TextAsset>("notes/readme"), text) << "loaded once, then cached";
    // Only a template exists at this path.
    EXPECT_EQ(Resources::Load<TextAsset>("items/crate"), nullptr);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "'items/crate' is a prefab, not a text (type mismatch)"))
        << world.log().Text();
    // The mismatch above logged an error, which would otherwise be counted by the check that a
    // missing path logs none.
    world.log().Clear();
    EXPECT_EQ(Resources::Load<TextAsset>("notes/missing"), nullptr);
    EXPECT_EQ(Resources::Load<Template>("notes/missing"), nullptr);
    EXPECT_EQ(world.log().CountLevel(LogLevel::Error), 0) << "a missing path is just null";
    // An empty kind accepts whatever the path holds, so the template refused as text is found
    // here.
    EXPECT_NE(Resources::LoadKind("", "items/crate"), nullptr);
    EXPECT_EQ(Resources::List("notes"), (Strings{"notes/readme"}));
}

// Names from files, bundles and scripts never reach outside their folder: not with "..", not
// as an absolute path, not through a link inside the folder.
TEST(ContentFolder, NamesThatLeaveTheirFolderAreRefused) {
    // Declared before the World, so the folder is removed after the World is gone.
    TempContent files;
    // The targets really exist: from content/scenes or content/resources, ../../outside lands on
    // root/outside. A null result below therefore means refusal, not a missing file.
    files.Write("outside.scene", R"({"objects": [{"name": "Outsider"}]})");
    files.Write("outside.txt", "secret");
    files.Write("secrets/plan.txt", "secret");
    std::filesystem::create_symlink(files.root / "outside.scene", files.content / "scenes" / "linked.scene");
    std::filesystem::create_symlink(files.root / "secrets", files.content / "resources" / "linked");
    World world({.content = files.content});
    // Gives the refused loads a known active scene that they must leave in place.
    ASSERT_TRUE(world.LoadScene("empty"));

    // Joining a folder with an absolute path in std::filesystem yields the absolute path alone, so
    // a plain join would reach this file.
    const std::string absolute = (files.root / "outside").string();
    for (const std::string& name : {std::string("../../outside"), absolute, std::string("linked")}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SceneManager::SceneExists(name));
        EXPECT_FALSE(SceneManager::LoadSceneNow(name));
        EXPECT_EQ(SceneManager::activeSceneName(), "empty");
        EXPECT_EQ(GameObject::Find("Outsider"), nullptr);
    }
    for (const std::string& path : {std::string("../../outside"), absolute, std::string("linked/plan")}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Resources::LoadKind("text", path), nullptr);
        EXPECT_EQ(Resources::LoadKind("", path), nullptr);
    }
    EXPECT_TRUE(Resources::List("..").empty());
    EXPECT_TRUE(Resources::List("linked").empty());
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "'../../outside' leaves the folder")) << world.log().Text();
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "is a link that leads out of the folder"));
    // Names inside still work.
    EXPECT_NE(Resources::Load<TextAsset>("notes/readme"), nullptr);
    EXPECT_TRUE(SceneManager::LoadSceneNow("main"));
}

TEST_F(Scenes, LoadSceneTakesPlaceAtTheEndOfTheFrame) {
    ASSERT_TRUE(world.LoadScene("main"));
    // A Ref turns false once its object is destroyed, which shows when the old scene goes away.
    Ref<GameObject> old(GameObject::Find("World"));
    int loadedEvents = 0;
    std::string loadedName;
    // Added after main is loaded, so the count covers just the load requested below.
    SceneManager::sceneLoaded().Add(&world, "count", [&](Scene& s) {
        ++loadedEvents;
        loadedName = s.name();
    });
    bool sawOldInLateUpdate = false;
    // Samples the old object in the middle of the frame. The flag starts false, so a hook that did
    // not run fails the test as well.
    world.runtime().AddPhaseHook(Phase::Tween, "check", [&] { sawOldInLateUpdate = bool(old); });
    SceneManager::LoadScene("next");
    EXPECT_EQ(SceneManager::activeSceneName(), "main") << "not before the end of the frame";
    EXPECT_TRUE(old);
    world.Frame();
    EXPECT_TRUE(sawOldInLateUpdate);
    EXPECT_EQ(SceneManager::activeSceneName(), "next");
    EXPECT_FALSE(old);
    EXPECT_NE(GameObject::Find("NextRoot"), nullptr);
    EXPECT_EQ(loadedEvents, 1);
    EXPECT_EQ(loadedName, "next");
    world.Frame();
    EXPECT_EQ(loadedEvents, 1) << "one request, one load";
}

TEST_F(Scenes, LastLoadRequestInAFrameWins) {
    SceneManager::LoadScene("main");
    SceneManager::LoadScene("next");
    world.Frame();
    EXPECT_EQ(SceneManager::activeSceneName(), "next");
    // World belongs to main, so finding it would mean that the replaced request left objects
    // behind.
    EXPECT_EQ(GameObject::Find("World"), nullptr);
}

// Holds what the routine and the test share: the routine sets op and done, and both append to
// progress.
class Loader : public Component {
public:
    std::shared_ptr<SceneLoadOperation> op;
    std::vector<float> progress;
    bool done = false;
};

// The coroutine keeps the raw pointer while suspended, so the Loader must live until the routine
// has resumed.
Routine AwaitLoad(Loader* self) {
    self->op = SceneManager::LoadSceneAsync("next");
    self->progress.push_back(self->op->progress());
    co_await std::static_pointer_cast<AsyncOperation>(self->op);
    self->done = true;
    Note(fmt::format("resumed@{} scene={}", Time::frameCount(), SceneManager::activeSceneName()));
}

TEST_F(Scenes, LoadSceneAsyncReportsProgressAndCompletes) {
    ASSERT_TRUE(world.LoadScene("main"));
    GameObject* host = GameObject::Create("Host");
    // Without this the host would go away with main, and the test would read loader after its
    // destruction.
    KeepAcrossLoads(host);
    auto* loader = host->AddComponent<Loader>();
    loader->StartRoutine(AwaitLoad(loader));
    Calls().clear();
    // The frame limit makes a load that does not finish fail the test instead of hanging it.
    for (int i = 0; i < 4 && !loader->done; ++i) {
        world.Frame();
        loader->progress.push_back(loader->op->progress());
    }
    EXPECT_TRUE(loader->done);
    ASSERT_GE(loader->progress.size(), 3u);
    // Entry 0 was pushed by the routine before it waited, entry 1 after the first frame, entry 2
    // after the second.
    EXPECT_FLOAT_EQ(loader->progress[0], 0.f);
    EXPECT_GT(loader->progress[1], 0.f);
    EXPECT_LT(loader->progress[1], 1.f);
    EXPECT_FLOAT_EQ(loader->progress[2], 1.f);
    EXPECT_TRUE(loader->op->isDone());
    EXPECT_FALSE(loader->op->failed);
    EXPECT_EQ(SceneManager::activeSceneName(), "next");
    // The new scene's Awake ran, then the routine resumed in the frame after the switch.
    EXPECT_EQ(Calls(), (Strings{"next.Awake target=none peer=none", "resumed@3 scene=next"}));
}

TEST_F(Scenes, LoadSceneAsyncOfMissingSceneFails) {
    // A missing scene still yields an operation. It ends as both done and failed, so code that
    // waits for isDone() does not wait forever.
    auto op = SceneManager::LoadSceneAsync("nowhere");
    world.Frames(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "nowhere"));
}

}  // namespace
}  // namespace coretest
