// PageView and PageViewMark on the paged-view template: page positions, the nearest page, page
// changes and their handlers, pages made on demand, the easing, stale indices and the marks.
#include "tests/main/main_fixture.h"

#include "src/main/page_view.h"
#include "src/main/page_view_mark.h"

#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace main_test {

using swish::PageView;
using swish::PageViewMark;

// Builds the paged-view template under a canvas and drives the view through its public methods and
// fields, with every page change recorded in `changes`. Pages sit at evenly spaced scroll
// positions from 0 to 1. SetPage stores the new index, calls the handlers, makes a further page if
// one is due and then sets the target; later frames ease the scroll position towards it unless the
// move is immediate. The marks follow the same page changes and can also start one. Tests of the
// easing depend on the frame count, because it begins half a second after the view's first frame.
class PageViewTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        canvas = MakeCanvas();
        root = engine::Instantiate("UI/PageView", canvas);
        ASSERT_NE(root, nullptr);
        view = root->transform()->Find("View")->gameObject()->GetComponent<PageView>();
        marks = root->GetComponent<PageViewMark>();
        ASSERT_NE(view, nullptr);
        page = engine::Resources::Load<engine::Template>("UI/PageView/Page");
        cell = engine::Resources::Load<engine::Template>("UI/PageView/Cell");
        ASSERT_TRUE(page && cell);
        view->OnPageChanged.Add(this, "record", [this](int32_t i) { changes.push_back(i); });
    }
    // One cell per page, `n` pages.
    void MakePages(int n) {
        // One cell fills a page, so adding n cells makes n pages. The forced canvas update lays
        // them out, so that scroll positions are valid without running a frame.
        view->InitGridPage(page, 1);
        for (int i = 0; i < n; ++i) view->AddGrid(engine::Instantiate(cell, view->content.get()));
        engine::Canvas::ForceUpdateCanvases();
    }
    float position() const { return view->horizontalPosition(); }

    engine::RectTransform* canvas = nullptr;
    GameObject* root = nullptr;
    PageView* view = nullptr;
    PageViewMark* marks = nullptr;
    std::shared_ptr<engine::Template> page, cell;
    std::vector<int32_t> changes;
};

TEST_F(PageViewTest, PagePositionsSpanZeroToOne) {
    EXPECT_TRUE(view->posList.empty());
    // Page i of n lies at i / (n - 1), so the middle one of three is at 0.5; a single page lies at
    // 0.
    const std::vector<std::vector<float>> want = {{0}, {0, 1}, {0, 0.5f, 1}, {0, 0.25f, 0.5f, 0.75f, 1}};
    int made = 0;
    for (const auto& positions : want) {
        // Starting the grid again keeps the pages already made: `made` runs on from one row to the
        // next, and the page count must still equal the total.
        view->InitGridPage(page, 1);
        while (made < static_cast<int>(positions.size())) view->AddGrid(engine::Instantiate(cell)), ++made;
        EXPECT_EQ(view->posList, positions);
        EXPECT_EQ(view->createPage, static_cast<int32_t>(positions.size()));
    }
    EXPECT_TRUE(changes.empty()) << "the first page sets the index to 0 without a handler";
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, TheNearestPageWinsAndTheLowerIndexOnATie) {
    MakePages(5);
    struct Case {
        // Pages lie 0.25 apart. 0.375 is 0.125 away from both page 1 and page 2 and goes to the
        // lower one, while 0.13 is just past the midpoint 0.125 and goes to page 1. Positions
        // outside 0 to 1 go to the end pages.
        float at;
        int32_t page;
    } cases[] = {{0.375f, 1}, {0.125f, 0}, {0.13f, 1}, {0.62f, 2}, {0.63f, 3}, {0.9f, 4}, {-0.2f, 0}, {1.3f, 4}};
    for (const Case& c : cases) EXPECT_EQ(view->NearestPage(c.at), c.page) << c.at;
}

TEST_F(PageViewTest, SetPageToTheCurrentPageCallsNothingButSetsTheTarget) {
    MakePages(3);
    view->SetPage(2, true);
    ASSERT_EQ(changes, std::vector<int32_t>{2});
    // Puts the view in a state that the repeated call has to correct: the drag must end and the
    // target return to 1, the position of the last of three pages, though no handler runs.
    view->isDrag = true;
    view->targethorizontal = 0.3f;
    view->SetPage(2, false);
    EXPECT_EQ(changes, std::vector<int32_t>{2});
    EXPECT_FALSE(view->isDrag);
    EXPECT_FLOAT_EQ(view->targethorizontal, 1);
}

// Handlers see the new index before the target moves and before a page is made on demand.
TEST_F(PageViewTest, HandlersRunBeforeTheTargetAndThePageOnDemand) {
    // Sets the limit of five pages; the layout then makes the first two, and the others follow as
    // the last page made is reached.
    view->InitPage(page, 5);
    std::vector<int32_t> made;
    view->CreateItemCall = [&](GameObject*, int32_t index) { made.push_back(index); };
    view->LayoutNorPage();
    ASSERT_EQ(view->createPage, 2);
    EXPECT_EQ(made, (std::vector<int32_t>{0, 1}));
    // Copies the view's state at the moment of the call, since the page count and the target have
    // both changed once SetPage returns.
    struct Seen {
        int32_t index, current, pages;
        float target;
    };
    std::vector<Seen> seen;
    view->OnPageChanged.Add(this, "seen", [&](int32_t i) {
        seen.push_back({i, view->currentPageIndex, view->createPage, view->targethorizontal});
    });
    // Page 1 is the last of the two made, so a third is added. That moves page 1 from position 1
    // to 0.5, which is why the target has to be worked out after the page is made.
    view->SetPage(1, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].current, 1);
    EXPECT_EQ(seen[0].pages, 2) << "the page on demand comes after the handlers";
    EXPECT_FLOAT_EQ(seen[0].target, 0);
    EXPECT_EQ(view->createPage, 3);
    EXPECT_FLOAT_EQ(view->targethorizontal, 0.5f) << "the target is read among the new positions";
    EXPECT_EQ(made, (std::vector<int32_t>{0, 1, 2}));

    // Goes to pages 2, 3 and 4. The first two steps each reach the last page made and add one,
    // which brings the count to the limit of five.
    view->NextPage();
    view->NextPage();
    view->NextPage();  // page 4 is the limit: no sixth page
    EXPECT_EQ(view->createPage, 5);
    EXPECT_EQ(view->getCurrentPageIndex(), 4);
    view->NextPage();
    EXPECT_EQ(view->getCurrentPageIndex(), 4) << "NextPage on the last page does nothing";
}

TEST_F(PageViewTest, FifteenCellsPerPagePutCellFifteenOnPageOne) {
    view->InitGridPage(page, 15);
    std::vector<GameObject*> cells;
    // The sixteenth cell is the first that doesn't fit, and it causes the second page to be made.
    for (int i = 0; i < 16; ++i) {
        cells.push_back(engine::Instantiate(cell));
        view->AddGrid(cells.back());
    }
    ASSERT_EQ(view->createPage, 2);
    EXPECT_EQ(cells[14]->transform()->parent(), view->pageList[0]->transform());
    EXPECT_EQ(cells[15]->transform()->parent(), view->pageList[1]->transform());
    EXPECT_EQ(view->gridList.size(), 16u);
    // Moving a cell under its page must not leave it with a changed scale.
    EXPECT_EQ(cells[15]->transform()->localScale(), Vector3(1, 1, 1));
}

TEST_F(PageViewTest, GridPagesOnDemandOnlyAfterInitPage) {
    view->LayoutGrid(cell, 1, 3);
    EXPECT_EQ(view->createPage, 0) << "no page limit yet";
    std::vector<int32_t> positions;
    view->CreateItemCall = [&](GameObject*, int32_t q) { positions.push_back(q); };
    view->InitPage(page, 3);
    view->LayoutGrid(cell, 1, 3);
    // Two pages of three cells are made at first, and the call gets the position over the whole
    // grid, 0 to 5, not the one within the page.
    EXPECT_EQ(view->createPage, 2);
    EXPECT_EQ(positions, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Position 4 with three cells to a page is on page 4 / 3 = 1. Position 9 would be on page 3,
    // which doesn't exist, and gives null.
    EXPECT_EQ(view->GetGridParentByPos(4), view->pageList[1].get());
    EXPECT_EQ(view->GetGridParentByPos(9), nullptr);
    view->SetPage(1, true);  // the last page made: one more on demand
    EXPECT_EQ(view->createPage, 3);
    EXPECT_EQ(view->gridList.size(), 9u);
}

TEST_F(PageViewTest, WithNoPageDragsEasingAndSetPageDoNothing) {
    engine::PointerEventData e;
    view->OnBeginDrag(e);
    view->OnEndDrag(e);
    // 60 frames go past the half-second wait, so the easing itself has to cope with an empty page
    // list.
    world->Frames(60);
    view->SetPage(2, true);
    // -1 stands for no page yet, and a refused SetPage leaves it so.
    EXPECT_EQ(view->currentPageIndex, -1);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(LogHas("PageView.SetPage 2: no page yet"));
    EXPECT_EQ(ErrorCount(), 0);
}

// A stored index past the pages (content changed since it was stored) goes to the last page.
TEST_F(PageViewTest, AStaleIndexIsClampedToThePagesMade) {
    MakePages(5);
    view->SetPage(9, true);
    // Handlers get the index after clamping, so 9 is reported as 4 and -3 as 0.
    EXPECT_EQ(view->getCurrentPageIndex(), 4);
    EXPECT_FLOAT_EQ(view->targethorizontal, 1);
    EXPECT_NEAR(position(), 1, 1e-4f);
    view->SetPage(-3, false);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(view->targethorizontal, 0);
    EXPECT_EQ(changes, (std::vector<int32_t>{4, 0}));
}

TEST_F(PageViewTest, ImmediateMovesAtOnceAndTheEasingWaitsHalfASecond) {
    MakePages(5);
    world->Frame();  // the view's first frame: its start time
    view->SetPage(3, true);
    EXPECT_NEAR(position(), 0.75f, 1e-4f);
    view->targethorizontal = 0;  // the easing would pull back, but not yet
    // 25 frames are about 0.42 s, still inside the wait. Ten more make about 0.58 s, so the last
    // few frames move the view towards 0.
    world->Frames(25);
    EXPECT_NEAR(position(), 0.75f, 1e-4f);
    world->Frames(10);
    EXPECT_LT(position(), 0.74f);
}

TEST_F(PageViewTest, TheEasingTakesAboutSevenPercentAFrameAt60Fps) {
    MakePages(5);
    world->Frames(31);  // past the half second
    view->SetPage(4, false);
    std::vector<float> left;
    for (int i = 0; i < 5; ++i) {
        world->Frame();
        left.push_back(1 - position());
    }
    // Each frame covers 4 times the frame time of what is left, so the rest shrinks by 1 - 4/60,
    // about 0.933, per frame: 1, 0.933, 0.871 and so on. Comparing neighbouring values tests the
    // rate without depending on the distance.
    for (std::size_t i = 1; i < left.size(); ++i) EXPECT_NEAR(left[i] / left[i - 1], 1 - 4.f / 60, 0.002f);
    EXPECT_NEAR(1 - left[0], 4.f / 60, 0.002f);
    view->isDrag = true;  // a drag holds the easing
    const float held = position();
    world->Frames(5);
    EXPECT_FLOAT_EQ(position(), held);
}

TEST_F(PageViewTest, MarksKeepExactlyOneOnAndIgnoreAPageWithoutAMark) {
    // Set before the first frame, when the marks are made. Three marks for five pages leave pages
    // 3 and 4 without one.
    marks->count = 3;
    MakePages(5);
    world->Frame();  // the marks are made before the first frame
    ASSERT_EQ(marks->toggleList.size(), 3u);
    // Lists every mark that is on, so comparing it with a single index also proves that the others
    // are off.
    auto on = [&] {
        std::vector<int> out;
        for (std::size_t i = 0; i < marks->toggleList.size(); ++i)
            if (marks->toggleList[i]->isOn()) out.push_back(static_cast<int>(i));
        return out;
    };
    EXPECT_EQ(on(), std::vector<int>{0});
    view->SetPage(2, false);
    EXPECT_EQ(on(), std::vector<int>{2});
    // Goes the other way: the mark changes the page, and the view's page change then updates the
    // marks.
    marks->ShowPage(1);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    EXPECT_EQ(on(), std::vector<int>{1});
    view->SetPage(4, false);
    view->SetPage(3, false);
    EXPECT_EQ(on(), std::vector<int>{1}) << "pages without a mark leave the marks alone";
    int warned = 0;
    for (const auto& l : world->log().Lines()) warned += l.text.find("no mark for page") != std::string::npos;
    // Two page changes had no mark, but the warning is written once.
    EXPECT_EQ(warned, 1);
}

}  // namespace main_test
