// The UI on engine services without a test driver: pointers read from engine::Input (as an
// input script or the injector feeds it headless) and the layout size read from engine::Screen.
#include "engine/input/input_script.h"
#include "engine/input/register.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_pointer_source.h"
#include "engine/ui/selectable.h"
#include "engine/view/screen.h"
#include "tests/ui/ui_test_support.h"

#include <fmt/format.h>

namespace uitest {
namespace {

// A headless world as the app builds one: input first, then the UI with its default source.
struct InputWorld {
    engine::testing::World world;
    RectTransform* canvas = nullptr;
    int clicks = 0;
    InputWorld() {
        InstallInputModule();
        InstallUIModule();
        UIScreen::SetSize(1080, 1920);
        canvas = MakeCanvas();
    }
    // A 200 x 200 button centred at screen (540 + at.x, 960 + at.y).
    Button* MakeButton(Vector2 at) {
        RectTransform* r = MakeRect("Button", canvas, {200, 200}, at);
        r->gameObject()->AddComponent<Image>();
        auto* b = r->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this] { ++clicks; });
        return b;
    }
};

TEST(UIPointerInput, InputScriptClicksAButton) {
    // Lines at frames 2 and 4 after the script starts; X Y of the button centre or elsewhere.
    struct Case { const char* name; const char* lines; int wantClicks; } cases[] = {
        {"mouse", "frame {0} mouse down 0 540 960\nframe {1} mouse up 0 540 960\n", 1},
        {"mouse moved off before release", "frame {0} mouse down 0 540 960\nframe {1} mouse up 0 900 300\n", 0},
        {"touch", "frame {0} touch down 3 560 940\nframe {1} touch up 3 560 940\n", 1},
        {"touch canceled elsewhere", "frame {0} touch down 3 540 960\nframe {1} touch cancel 3 100 100\n", 0},
        // The followed finger stays on empty space; a second finger on the button is ignored,
        // also after the first one lifts.
        {"second finger", "frame {0} touch down 0 100 100\nframe {0} touch down 1 540 960\n"
                          "frame {1} touch up 0 100 100\nframe {2} touch up 1 540 960\n", 0},
    };
    for (const auto& c : cases) {
        InputWorld w;
        w.MakeButton({});
        long long f = Time::frameCount();
        std::string text = fmt::format(fmt::runtime(c.lines), f + 2, f + 4, f + 6);
        InstallInputScript(ParseInputScript(text, "clicks.txt"));
        w.world.Frames(10);
        EXPECT_EQ(w.clicks, c.wantClicks) << c.name;
    }
}

TEST(UIPointerInput, InjectorTapAndHoverReachTheEventSystem) {
    InputWorld w;
    w.MakeButton({-300, 0});
    engine::testing::InputInjector input;
    // No mouse has been reported yet: nothing hovers (the mouse would read as the corner).
    w.world.Frames(2);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(-1));
    input.MouseMove({240, 960});
    w.world.Frames(2);
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(-1));
    // Game code asks about touch 0, which the mouse stands in for on a desktop.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject(0));
    input.Tap({240, 960}, 0);
    w.world.Frames(3);
    EXPECT_EQ(w.clicks, 1);
    input.Tap({840, 960}, 0);  // off the button
    w.world.Frames(3);
    EXPECT_EQ(w.clicks, 1);
}

TEST(UIPointerInput, ASourceSetBeforeInstallIsKept) {
    struct Fixed : PointerSource {
        std::vector<PointerSample> Sample() override { return {}; }
    };
    engine::testing::World world;
    auto mine = std::make_shared<Fixed>();
    world.runtime().Service<ui::EventRouter>().SetSource(mine);
    InstallUIModule();
    EXPECT_EQ(ui::Router().source(), mine.get());
    engine::testing::World other;
    InstallUIModule();
    EXPECT_NE(dynamic_cast<ui::InputPointerSource*>(ui::Router().source()), nullptr);
}

TEST(UIScreenSize, LayoutFollowsTheScreenResolution) {
    InputWorld w;
    struct Restore { ~Restore() { Screen::SetResolution(1080, 1920); } } restore;
    RectTransform* panel = MakeRect("Panel", w.canvas, {200, 100}, {}, {1, 1}, {1, 1});
    panel->SetPivot({1, 1});
    Screen::SetResolution(2160, 3840);
    EXPECT_EQ(UIScreen::width(), 2160);
    EXPECT_EQ(UIScreen::height(), 3840);
    w.world.Frame();  // layout runs each frame
    // The scaler matches the 1080 wide reference: factor 2, the canvas still 1080 x 1920 units.
    EXPECT_FLOAT_EQ(w.canvas->GetComponent<Canvas>()->scaleFactor, 2.f);
    ExpectRect(w.canvas->rect(), -540, -960, 1080, 1920);
    ExpectRect(panel->WorldRect(), 2160 - 400, 3840 - 200, 400, 200);
    // UIScreen's own setter moves the one screen too.
    UIScreen::SetSize(540, 960);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    w.world.Frame();
    EXPECT_FLOAT_EQ(w.canvas->GetComponent<Canvas>()->scaleFactor, 0.5f);
    ExpectRect(panel->WorldRect(), 540 - 100, 960 - 50, 100, 50);
}

}  // namespace
}  // namespace uitest
