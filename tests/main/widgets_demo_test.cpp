// End to end on the "widgetsDemo" scene, by real input through the UI event system: a click that
// books gems counts the gem widget to the new balance while the tick plays, a drag released
// between two pages snaps to the nearer one and lights its mark, and the slide chain with its
// count runs while the game is paused.
#include "tests/main/main_fixture.h"

#include "src/main/balance_nodes.h"
#include "src/main/button_slide_animation.h"
#include "src/main/count_animation.h"
#include "src/main/counting_number.h"
#include "src/main/page_view.h"
#include "src/main/page_view_mark.h"

#include "src/main/status_widgets.h"
#include "src/shop/ad_controller.h"

#include "engine/input/input_script.h"
#include "engine/testing/input_injector.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/selectable.h"

namespace main_test {

using swish::PageView;
using swish::SoundController;

class WidgetsDemoTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        ui = std::make_unique<engine::testing::UIDriver>(*world);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with view
        // and marks unset.
        ASSERT_TRUE(world->LoadScene("widgetsDemo"));
        world->Frames(2);
        view = ui->Find("/Canvas/PageView/View")->GetComponent<PageView>();
        marks = ui->Find("/Canvas/PageView")->GetComponent<swish::PageViewMark>();
    }
    void TearDown() override {
        // The driver was built on *world, so it goes before the base class takes its own setup
        // down.
        ui.reset();
        MainTest::TearDown();
    }
    // Gives the index of the one lit mark, or -1 when none or several are lit. Comparing it with a
    // page index therefore also proves that the other marks are off: with marks 1 and 2 both lit,
    // count is 2 and the result is -1.
    int litMark() const {
        int lit = -1, count = 0;
        for (std::size_t i = 0; i < marks->toggleList.size(); ++i)
            if (marks->toggleList[i]->isOn()) lit = static_cast<int>(i), ++count;
        return count == 1 ? lit : -1;
    }
    std::unique_ptr<engine::testing::UIDriver> ui;
    // Borrowed from the loaded scene, like marks: both belong to its objects and are looked up
    // again by each SetUp.
    PageView* view = nullptr;
    swish::PageViewMark* marks = nullptr;
};

TEST_F(WidgetsDemoTest, TheSceneLoadsCleanWithItsOwnServices) {
    EXPECT_EQ(ErrorCount(), 1) << world->log().Text();  // the new player has no server uid yet
    EXPECT_TRUE(LogHas("DataPlayer.initData uid=0"));
    EXPECT_NE(SoundController::instance.get(), nullptr);
    EXPECT_NE(swish::GemNode::instance.get(), nullptr);
    EXPECT_EQ(view->createPage, 5);
    EXPECT_EQ(marks->toggleList.size(), 5u);
    EXPECT_EQ(litMark(), 0);
    EXPECT_EQ(ui->TextOf("/Canvas/GemNode/Text"), "0");
    EXPECT_FALSE(ui->TextOf("/Canvas/NickName").empty()) << "the nickname shows once the player is loaded";
}

TEST_F(WidgetsDemoTest, AddingGemsCountsTheGemTextWhileTheTickPlays) {
    SoundController* sound = SoundController::instance.get();
    ASSERT_TRUE(ui->Click("/Canvas/Buttons/AddGems"));
    // The data holds the full 30 as soon as the click returns; just the text on the widget lags
    // behind and counts up.
    EXPECT_EQ(swish::DataPlayer::getInstance().numGem, 30) << "a real booking";
    EXPECT_EQ(swish::DataPlayer::getInstance().numGemDisplay, 30);
    world->Frames(20);
    // A value strictly between 0 and 30 a third of a second later shows that the text runs through
    // the numbers and does not jump.
    const int midway = std::stoi(ui->TextOf("/Canvas/GemNode/Text"));
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 30);
    EXPECT_EQ(sound->countNumberNum, 1);
    EXPECT_TRUE(sound->countNumberAudioSource->isPlaying());
    // The canvas's own widgets count here as well, so this is a lower bound and not the number of
    // icons.
    EXPECT_GE(ui->Find("/Canvas")->transform()->childCount(), 30) << "the gems fly to the widget";

    world->Frames(50);
    EXPECT_EQ(ui->TextOf("/Canvas/GemNode/Text"), "30");
    EXPECT_EQ(sound->countNumberNum, 0);
    // countNumberNum is the number of counts still running. It is back at 0 when the text is done,
    // and the sound gets one more frame to stop.
    world->Frame();
    EXPECT_FALSE(sound->countNumberAudioSource->isPlaying());
    EXPECT_TRUE(LogHas("WidgetsDemo gems show 30"));
}

// Five pages lie at scroll positions 0, 0.25, 0.5, 0.75 and 1, so the border between two
// neighbours is halfway, for instance 0.375 between pages 1 and 2. The page index and the mark are
// checked as soon as the drag returns, the scroll position after 90 more frames, because the view
// still has to slide there.
TEST_F(WidgetsDemoTest, ADragReleasedBetweenPagesSnapsToTheNearerOneAndLightsItsMark) {
    const Vector2 c = ui->CenterOf("/Canvas/PageView/View");
    // 900 / 3200 is about 0.28, nearest to page 1 at 0.25.
    ui->Drag({c.x + 390, c.y}, {c.x - 510, c.y}, 12);  // 900 px of 3200: just past page 1
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(litMark(), 1);
    world->Frames(90);
    EXPECT_NEAR(view->horizontalPosition(), 0.25f, 0.01f);

    // 600 px add 0.1875 to 0.25, which lies beyond the border at 0.375.
    ui->Drag({c.x + 300, c.y}, {c.x - 300, c.y}, 10);  // to about 0.43: between 1 and 2, nearer 2
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_EQ(litMark(), 2);
    world->Frames(90);
    EXPECT_NEAR(view->horizontalPosition(), 0.5f, 0.01f);

    // Moving the other way, 300 px take about 0.09 off 0.5. The result is still above 0.375, so a
    // short pull back does not change the page.
    ui->Drag({c.x - 200, c.y}, {c.x + 100, c.y}, 8);  // back to about 0.41: nearer 2 again
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_EQ(litMark(), 2);
}

TEST_F(WidgetsDemoTest, TheSlideChainAndItsCountRunWhileTheGameIsPaused) {
    // The scene plays the same slides when it opens; waiting them out makes sure that what is seen
    // below comes from the click.
    world->Frames(300);  // the opening slides and count are over
    ASSERT_TRUE(ui->Click("/Canvas/Buttons/Pause"));
    ASSERT_EQ(engine::Time::timeScale(), 0);
    EXPECT_EQ(ui->TextOf("/Canvas/Buttons/Pause/Label"), "resume");
    ASSERT_TRUE(ui->Click("/Canvas/Buttons/Slides"));
    auto* first = ui->Find("/Canvas/SlideBonus")->GetComponent<swish::ButtonSlideAnimation>();
    auto* second = ui->Find("/Canvas/SlideTotal")->GetComponent<swish::ButtonSlideAnimation>();
    auto* count = ui->Find("/Canvas/SlideTotal/Count")->GetComponent<swish::CountAnimation>();
    // The count is back at "0" straight after the click, before its panel has slid in, so no old
    // total shows.
    EXPECT_EQ(ui->TextOf("/Canvas/SlideTotal/Count"), "0");
    world->Frames(5);
    EXPECT_NE(first->getRect->anchoredPosition(), first->originalPosition) << "sliding in";
    // The second slide stays at its hidden place while the first is moving: the chain runs one
    // after the other.
    EXPECT_EQ(second->getRect->anchoredPosition(), second->hidePosition) << "waiting for the first";
    // The time scale is 0, so this ends within 600 frames only if the slides and the count do not
    // depend on scaled time. The count is the last link, which is why both slides must be in place
    // once it is done.
    ASSERT_TRUE(world->RunUntil([&] { return count->endedAnimation; }, 600));
    EXPECT_TRUE(first->endedAnimation);
    EXPECT_EQ(second->getRect->anchoredPosition(), second->originalPosition);
    EXPECT_EQ(ui->TextOf("/Canvas/SlideTotal/Count"), "1200");
    // Rules out that the chain finished because something had resumed the game.
    EXPECT_EQ(engine::Time::timeScale(), 0) << "still paused";
}

}  // namespace main_test

namespace main_test {

// The tour that a headless run plays (`swish --input tests/main/widgetsDemo_tour.input`), through
// the input module as a person's mouse would: every widget leaves its trace.
TEST_F(MainTest, TheHeadlessTourShowsEveryWidgetWorking) {
    ASSERT_TRUE(world->LoadScene("widgetsDemo"));
    engine::testing::InputInjector mouse;
    mouse.Play(engine::LoadInputScript(SWISH_ROOT_DIR "/tests/main/widgetsDemo_tour.input"));
    // Has to cover the whole script and whatever its last inputs set going; a longer script needs
    // more frames here.
    world->Frames(1300);
    // Each line is looked for anywhere in the log, so the list proves that the steps happened but
    // not their order.
    for (const char* line : {"WidgetsDemo.AddGems 30 booked true balance 30", "WidgetsDemo gems show 30",
                             "UIUtil.MoneyMoveAnim COIN 20", "WidgetsDemo coins show 250", "WidgetsDemo.Pulse",
                             "UIFader._Fade One hidePos", "WidgetsDemo.ShowScore", "WidgetsDemo.ToggleGradient false",
                             "WidgetsDemo.ShowStar", "WidgetsDemo.Miss shows -3", "WidgetsDemo.ToggleAdFill no fill",
                             "WidgetsDemo.WatchAd shown true",
                             "WidgetsDemo.OnPageChanged 1", "WidgetsDemo.PlaySlides time scale 0",
                             "WidgetsDemo slide count show 1200", "WidgetsDemo.ToggleGradient true"})
        EXPECT_TRUE(LogHas(line)) << line;
    auto* watch = GameObject::Find("ButtonWatchAd")->GetComponent<swish::ButtonWatchAd>();
    EXPECT_GT(watch->lastShowTimeMs, 0);
    EXPECT_FALSE(RewardedLoaded()) << "the ad watched after the ads button found no fill to follow it";
    // The tour pauses the game on its way, as the slides logged at time scale 0 show, and must
    // have resumed it by the end.
    EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace main_test
