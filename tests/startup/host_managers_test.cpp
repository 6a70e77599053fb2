// Host managers and utilities: pools, background music, bundles, digests and small helpers.
#include "tests/startup/boot_fixture.h"

#include "src/startup/host_managers.h"
#include "src/startup/resource_manager.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

TEST(ObjectPool, GetReturnsTheLastReleasedAndRefusesADoubleRelease) {
    engine::LogCapture log;
    int gets = 0, pushes = 0;
    // The first callback runs on a successful Get and the second on an accepted Release; the
    // totals below show that the empty Get and the two refused releases ran neither.
    ObjectPool<TestObjectClass> pool([&](TestObjectClass&) { ++gets; }, [&](TestObjectClass&) { ++pushes; });
    EXPECT_EQ(pool.Get(), nullptr);  // only released elements can be taken
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ObjectPool.Get"));
    auto a = std::make_shared<TestObjectClass>(TestObjectClass{"a", 1, 1.5f});
    auto b = std::make_shared<TestObjectClass>(TestObjectClass{"b", 2, 2.5f});
    pool.Release(a);
    pool.Release(b);
    pool.Release(b);  // twice: reported, not pushed again
    pool.Release(a);  // also when it is not on top
    EXPECT_EQ(log.Count("Trying to destroy object that is already released to pool."), 2);
    EXPECT_EQ(pool.countInactive(), 2);
    EXPECT_EQ(pushes, 2);
    // Last in, first out: b was released after a.
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(gets, 2);
    EXPECT_EQ(a->ToString(), "name=a value1=1 = value2=1.5");
}

TEST(Util, DigestsAndText) {
    BootWorld boot;
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // A missing file gives no digest at all, so a caller has to test the result before using it.
    EXPECT_FALSE(Util::md5file(boot.world.dataDir() / "missing.txt"));
    WriteText(boot.world.dataDir() / "abc.txt", "abc");
    EXPECT_EQ(Util::md5file(boot.world.dataDir() / "abc.txt"), "900150983cd24fb0d6963f7d28e17f72");
    // Takes what follows the last underscore, or the whole text when there is none.
    EXPECT_EQ(Util::Uid("ball_skin_12"), "12");
    EXPECT_EQ(Util::Uid("plain"), "plain");
    EXPECT_FLOAT_EQ(Util::Float(engine::Value(1.005)), 1.0f);  // 1.005f is just below the half
    EXPECT_FLOAT_EQ(Util::Float(engine::Value(2.675)), 2.67f);
    EXPECT_FLOAT_EQ(Util::Float(engine::Value(0.125)), 0.12f);  // halves to even
    for (int i = 0; i < 50; ++i) {
        // The upper bound is exclusive: 3 or 4 can come out, 5 cannot.
        int r = Util::Random(3, 5);
        EXPECT_TRUE(r == 3 || r == 4);
    }
    EXPECT_EQ(Util::DataPath(), (boot.world.dataDir() / "game").string() + "/");
}

// The two managers run here without the boot chain; SoundManager plays through the AudioSource
// that sits on the GameManager object.
class HostManagersTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = engine::GameObject::Create("GameManager");
        music = host->AddComponent<engine::AudioSource>();
        // Off, so that a playing source below is the work of PlayBacksound.
        music->playOnAwake = false;
        res = AppFacade::Instance().AddManager<ResourceManager>("ResourceManager");
        sound = AppFacade::Instance().AddManager<SoundManager>("SoundManager");
        boot.world.Frame();  // Start
    }
    BootWorld boot;
    engine::GameObject* host = nullptr;
    engine::AudioSource* music = nullptr;
    ResourceManager* res = nullptr;
    SoundManager* sound = nullptr;
};

TEST_F(HostManagersTest, BundlesLoadOnceAndAnswerWithOrWithoutTheExtension) {
    // The folder is created inside the comma expression: arguments are evaluated before copy_file
    // runs, so the target directory exists by then, and the expression yields the copy option.
    std::filesystem::copy_file(boot.packed() / "fonts.bundle", Util::DataFolder() / "fonts.bundle",
                               (std::filesystem::create_directories(Util::DataFolder()), std::filesystem::copy_options::overwrite_existing));
    // A background load answers null at once; the bundle is to be had later, when
    // isAssetBundleLoaded turns true over the following frames.
    EXPECT_EQ(res->LoadAssetBundle("fonts", true), nullptr);
    EXPECT_FALSE(res->isAssetBundleLoaded("fonts"));
    auto pending = res->AbRequest();
    ASSERT_TRUE(pending);
    ASSERT_TRUE(boot.world.RunUntil([&] { return res->isAssetBundleLoaded("fonts"); }));
    EXPECT_TRUE(res->isAssetBundleLoaded("fonts.bundle"));
    // The request handle lives just as long as the load, so an empty one means that nothing is
    // pending.
    EXPECT_FALSE(res->AbRequest());
    auto bundle = res->LoadAssetBundle("fonts", true);  // already loaded: at once, no new request
    ASSERT_TRUE(bundle);
    EXPECT_FALSE(res->AbRequest());
    EXPECT_TRUE(res->LoadText("fonts", "default").isString());
    boot.world.log().Clear();
    // An unknown asset in a loaded bundle gives nil and an error line, not an exception.
    EXPECT_TRUE(res->LoadText("fonts", "nothing").isNil());
    EXPECT_TRUE(boot.world.log().Contains(engine::LogLevel::Error, "ResourceManager.LoadText null: fonts nothing"));

    // A missing bundle still completes its background load and counts as loaded.
    res->LoadAssetBundle("absent", true);
    // Code that waits for isAssetBundleLoaded would hang on a missing file if failure did not
    // count as done.
    ASSERT_TRUE(boot.world.RunUntil([&] { return res->isAssetBundleLoaded("absent"); }));
    res->UnloadAllAssetBundles();
    EXPECT_FALSE(res->isAssetBundleLoaded("fonts"));
}

TEST_F(HostManagersTest, BackgroundMusicComparesTheWholeClipName) {
    auto clip = [](const std::string& name) {
        auto c = std::make_shared<engine::AudioClip>();
        c->path = name;
        return c;
    };
    sound->Add("bg1", clip("bg1"));
    sound->Add("bg10", clip("bg10"));
    sound->PlayBacksound("bg10", true);
    // Asserted, because the next lines dereference the clip.
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->path, "bg10");
    EXPECT_TRUE(music->isPlaying());
    float t = music->time();
    sound->PlayBacksound("bg10", true);  // the same clip keeps playing
    EXPECT_EQ(music->clip->path, "bg10");
    EXPECT_EQ(music->time(), t);
    sound->PlayBacksound("bg1", true);  // "bg1" is part of "bg10" but another clip
    EXPECT_EQ(music->clip->path, "bg1");
    // With false the music stops and the source lets go of its clip.
    sound->PlayBacksound("bg1", false);
    EXPECT_FALSE(music->clip);
    EXPECT_FALSE(music->isPlaying());
}

}  // namespace
}  // namespace swish::testing
