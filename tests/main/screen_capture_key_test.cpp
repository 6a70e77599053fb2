// ScreenCaptureTest: the S key asks for a screenshot in the data folder's "screenshots/", named
// by the local time; headless nothing can save one and the request is only logged; S typed into
// a focused input field takes no picture; the object stays across scene loads, once.
#include "tests/main/main_fixture.h"

#include "src/main/screen_capture_test.h"

#include "engine/scene/data_paths.h"
#include "engine/testing/input_injector.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/input_field.h"
#include "engine/view/screen_capture.h"

namespace main_test {

using swish::ScreenCaptureTest;

// Sends whole key presses to one ScreenCaptureTest object and reads the outcome from the log or
// from the list of pending captures. The clock is pinned in SetUp so that file names can be
// compared exactly, and TearDown gives the system clock back for later tests.
class ScreenCaptureKeyTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        // 2024-03-01 12:00:00 UTC, one hour east of it.
        engine::WallClock::SetManual(1709294400000, 3600);
        keys = std::make_unique<engine::testing::InputInjector>();
        capture = GameObject::Create("ScreenCaptureTest")->AddComponent<ScreenCaptureTest>();
        world->Frame();
    }
    void TearDown() override {
        keys.reset();
        engine::WallClock::SetSystem();
        MainTest::TearDown();
    }
    // The key is held for one frame and then released for one, so a second call counts as a new
    // press.
    void PressS() {
        keys->KeyDown(engine::KeyCode::S);
        world->Frame();
        keys->KeyUp(engine::KeyCode::S);
        world->Frame();
    }
    std::unique_ptr<engine::testing::InputInjector> keys;
    ScreenCaptureTest* capture = nullptr;
};

TEST_F(ScreenCaptureKeyTest, HeadlessTheKeyOnlyLogs) {
    PressS();
    EXPECT_TRUE(LogHas("ScreenCaptureTest.Capture no window to read;"));
    EXPECT_TRUE(LogHas("Screenshot_2024-03-01_13-00-00.png not saved"));
    EXPECT_TRUE(engine::ScreenCapture::pending().empty());
}

TEST_F(ScreenCaptureKeyTest, WithASaverTheKeyAsksForALocalTimeNamedPicture) {
    std::vector<std::filesystem::path> saved;
    engine::ScreenCapture::SetSaver([&](const std::filesystem::path& f) {
        saved.push_back(f);
        return true;
    });
    PressS();
    ASSERT_EQ(engine::ScreenCapture::pending().size(), 1u);
    // 12:00 UTC plus the 3600-second offset gives 13-00-00 in the name.
    EXPECT_EQ(engine::ScreenCapture::pending()[0],
              engine::DataPaths::PersistentDataPath() / "screenshots" / "Screenshot_2024-03-01_13-00-00.png");
    // Further frames without a press must add nothing to the list.
    world->Frames(3);
    EXPECT_EQ(engine::ScreenCapture::pending().size(), 1u) << "one picture per key press";
}

TEST_F(ScreenCaptureKeyTest, SInAFocusedInputFieldTakesNoPicture) {
    // With a saver in place, an empty list below can only be due to the focused field, not to the
    // headless refusal.
    engine::ScreenCapture::SetSaver([](const std::filesystem::path&) { return true; });
    engine::RectTransform* canvas = MakeCanvas();
    GameObject* go = engine::CreateUIObject("Name", canvas);
    auto* field = go->AddComponent<engine::InputField>();
    field->ActivateInputField();
    PressS();
    EXPECT_TRUE(engine::ScreenCapture::pending().empty());
    // The same press now succeeds, which shows that focus made the difference.
    field->DeactivateInputField();
    PressS();
    EXPECT_EQ(engine::ScreenCapture::pending().size(), 1u);
}

TEST_F(ScreenCaptureKeyTest, KeptAcrossLoadsAndOnlyOnce) {
    ASSERT_TRUE(world->LoadScene("sample"));
    // The same pointer after the load means the object was carried over, not created anew.
    ASSERT_EQ(ScreenCaptureTest::instance.get(), capture);
    GameObject::Create("Second")->AddComponent<ScreenCaptureTest>();
    world->Frame();
    EXPECT_EQ(ScreenCaptureTest::instance.get(), capture);
    // The later duplicate loses its whole game object within a frame, and the first instance stays
    // in charge.
    EXPECT_EQ(GameObject::Find("Second"), nullptr);
}

}  // namespace main_test
