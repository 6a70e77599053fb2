// The sample UI scene loads headless and is clicked through by object path.
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "tests/ui/ui_test_support.h"

namespace uitest {
namespace {

TEST(UISampleScene, LoadsAndClicksThrough) {
    UIWorld w;
    ASSERT_TRUE(w.world.LoadScene("sample_ui"));
    EXPECT_EQ(w.world.log().CountLevel(LogLevel::Error), 0);
    w.world.Frame();
    GameObject* panel = w.ui.Find("/Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(RectOf(panel), nullptr);
    EXPECT_EQ(w.ui.TextOf("/Canvas/Panel/Title"), "Settings");
    EXPECT_EQ(w.ui.TextOf("/Canvas/Panel/List/Content/Item2"), "Court three");

    // The slider: press three quarters along its track.
    auto* slider = w.ui.Find("/Canvas/Panel/Volume")->GetComponent<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 5);
    Rect track = RectOf(slider)->WorldRect();
    w.ui.PointerDown({track.x + track.width * 0.75f, track.center().y});
    w.ui.PointerUp({track.x + track.width * 0.75f, track.center().y});
    EXPECT_EQ(slider->value(), 8);  // whole numbers: 7.5 rounds to 8
    EXPECT_NEAR(RectOf(w.ui.Find("/Canvas/Panel/Volume/Fill Area/Fill"))->anchorMax().x, 0.8f, 1e-5f);

    // The list: its content is fitted to the rows and scrolls with a drag.
    auto* list = w.ui.Find("/Canvas/Panel/List")->GetComponent<ScrollRect>();
    RectTransform* content = RectOf(w.ui.Find("/Canvas/Panel/List/Content"));
    EXPECT_NEAR(content->rect().height, 5 * 150 + 4 * 10, 1e-3f);
    Vector2 c = w.ui.CenterOf("/Canvas/Panel/List");
    w.ui.Drag(c, c + Vector2(0, 150), 10);
    EXPECT_GT(content->anchoredPosition().y, 100);
    list->StopMovement();

    // Close hides the panel; the open button (under it until then) brings it back.
    ASSERT_TRUE(w.ui.Click("/Canvas/Panel/CloseButton"));
    EXPECT_FALSE(panel->activeSelf());
    ASSERT_TRUE(w.ui.Click("/Canvas/OpenButton"));
    EXPECT_TRUE(panel->activeSelf());
}

}  // namespace
}  // namespace uitest
