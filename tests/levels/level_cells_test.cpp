// The level cells (open, passed, locked, by day and by night; the lock's shake) and the memory of
// the paged level view.
#include "tests/levels/levels_fixture.h"

#include "src/levels/levels_page_manager.h"
#include "src/main/page_view.h"

#include "engine/core/math/mathf.h"

#include <algorithm>
#include <map>

namespace levels_test {
namespace {

using swish::LevelGridItem;

// Star tints, compared exactly: a won star is opaque white, one not won is black at half opacity.
const engine::Color kWon(1, 1, 1, 1);
const engine::Color kDim(0, 0, 0, 0.5f);

// Cells are made one at a time from the template, without opening the level select screen. What a
// cell shows then follows from the level's config and from the records a test puts in with Pass.
class LevelCells : public LevelsTest {
protected:
    // A night level's code is its day level's code plus 1000, and both share one config: 1002 %
    // 1000 = 2 finds level 2. The cell still gets the full code, which decides its records and
    // what it enters. A level without a config is passed as null.
    LevelGridItem* Cell(int code) {
        GameObject* go = engine::Instantiate("UI/Levels/LevelCell");
        auto* cell = go->GetComponent<LevelGridItem>();
        cell->initGrid(config->levelConfigs.Find(code % 1000) ? *config->levelConfigs.Find(code % 1000) : nullptr, code);
        return cell;
    }
    // Colours come in the order of starImages, so a comparison also checks that stars fill from
    // the first one.
    static std::vector<engine::Color> StarColours(LevelGridItem* cell) {
        std::vector<engine::Color> out;
        for (const auto& star : cell->starImages) out.push_back(star->GetComponent<engine::Image>()->color);
        return out;
    }
    static bool StarsShown(LevelGridItem* cell) {
        return std::all_of(cell->starImages.begin(), cell->starImages.end(), [](const auto& s) { return s->activeSelf(); });
    }
    // Not the opposite of StarsShown: with some stars shown and others hidden both are false, so a
    // half-hidden row fails either check.
    static bool StarsHidden(LevelGridItem* cell) {
        return std::none_of(cell->starImages.begin(), cell->starImages.end(), [](const auto& s) { return s->activeSelf(); });
    }
};

// A cell is open if it has a record of its own, even one of no stars, or if the level before it is
// passed. The first day level needs neither. The first night level waits for day level 5, and
// later night levels follow the night level before them, not their day level.
TEST_F(LevelCells, ACellIsPassedOpenOrLocked) {
    struct Case {
        const char* name;
        int code;
        std::map<int, int> records;  // level code -> stars
        bool open;
        std::vector<engine::Color> stars;  // empty: the stars are hidden
    };
    const Case cases[] = {
        {"the first day level", 1, {}, true, {kDim, kDim, kDim}},
        {"after a passed level", 3, {{2, 1}}, true, {kDim, kDim, kDim}},
        {"after a level not passed", 3, {{1, 3}}, false, {}},
        {"passed with two stars", 2, {{2, 2}}, true, {kWon, kWon, kDim}},
        {"passed with three", 2, {{2, 3}}, true, {kWon, kWon, kWon}},
        {"a record of no stars", 2, {{2, 0}}, true, {kDim, kDim, kDim}},
        {"night 1001 once day level 5 is passed", 1001, {{5, 3}}, true, {kDim, kDim, kDim}},
        {"night 1001 before", 1001, {{4, 3}}, false, {}},
        {"night 1002 after 1001", 1002, {{5, 3}, {1001, 1}}, true, {kDim, kDim, kDim}},
        {"night 1002 without 1001", 1002, {{1, 3}, {2, 3}, {5, 3}}, false, {}},
        {"night 1002 passed", 1002, {{1002, 1}}, true, {kWon, kDim, kDim}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // DataLevels is shared by the whole loop, so without this the records of one case would
        // open cells in the next.
        DataLevels::getInstance().items.clear();
        for (auto [code, stars] : c.records) Pass(code, stars);
        LevelGridItem* cell = Cell(c.code);
        EXPECT_EQ(cell->_level, c.code);
        EXPECT_EQ(cell->_enabled, c.open);
        EXPECT_EQ(cell->lockImage->activeSelf(), !c.open);
        // The text component is switched off on a locked cell, but its number is still filled in,
        // as the next check shows. Night 1002 reads "2".
        EXPECT_EQ(cell->levelText->enabled(), c.open);
        EXPECT_EQ(cell->levelText->text, std::to_string(c.code % 1000));
        EXPECT_FALSE(cell->trophyImage->activeSelf());
        if (c.stars.empty()) {
            EXPECT_TRUE(StarsHidden(cell));
        } else {
            EXPECT_TRUE(StarsShown(cell));
            EXPECT_EQ(StarColours(cell), c.stars);
        }
    }
}

TEST_F(LevelCells, DunkAndHardMarks) {
    struct Case {
        int code;
        bool dunk, hard;
    };
    // The last case is the night code of the dunk level, which keeps the mark because its config
    // is the day level's. No level is passed in this test, so the marks do not wait for progress.
    for (const Case& c : {Case{1, false, false}, Case{kDunkLevel, true, false}, Case{kHardLevel, false, true},
                          Case{1000 + kDunkLevel, true, false}}) {
        LevelGridItem* cell = Cell(c.code);
        EXPECT_EQ(cell->modeIcon->gameObject()->activeSelf(), c.dunk) << c.code;
        EXPECT_EQ(cell->nodeHard->activeSelf(), c.hard) << c.code;
    }
}

TEST_F(LevelCells, PressingAnOpenCellEntersItsLevel) {
    Pass(1);
    Cell(2)->PressButton();
    EXPECT_EQ(entered, (std::vector<int32_t>{2}));
    EXPECT_EQ(LogCount("CommonUtil.EnterScene gameLevel"), 1);
}

TEST_F(LevelCells, PressingALockedCellShakesTheLockAndEntersNothing) {
    LevelGridItem* cell = Cell(3);
    cell->PressButton();
    float most = 0, least = 0;
    for (int i = 0; i < 20; ++i) {
        world->Frame();
        float z = cell->lockImage->transform()->localEulerAngles().z;
        // Euler angles are read as 0 to 360, so a tilt to the other side has to be folded back:
        // 354 becomes -6. Without this the least angle would stay 0 and the most would come near
        // 360.
        if (z > 180) z -= 360;
        most = std::max(most, z);
        least = std::min(least, z);
        // Four frames in, the shake must still be running. Together with the count of 1 after the
        // loop this places its end between the 5th and the 20th frame.
        if (i == 3) EXPECT_EQ(LogCount("PressButton Sequence Done"), 0);
    }
    EXPECT_NEAR(most, 6, 0.05f);
    EXPECT_NEAR(least, -6, 0.05f);
    EXPECT_NEAR(cell->lockImage->transform()->localEulerAngles().z, 0, 1e-3f);
    EXPECT_EQ(LogCount("PressButton Sequence Done"), 1);
    EXPECT_TRUE(entered.empty());
    EXPECT_EQ(LogCount("CommonUtil.EnterScene gameLevel"), 0);
}

// ---- the page memory ----

class PageMemory : public LevelsTest {
protected:
    // A paged view with its page memory and `pages` pages placed in the scene.
    swish::PageView* MakeView(int pages) {
        GameObject* go = engine::CreateUIObject("View");
        // Kept inactive while it is put together, so that the view and its page memory come alive
        // with the content and pages already in place.
        go->SetActive(false);
        GameObject* content = engine::CreateUIObject("Content", go->transform());
        auto* view = go->AddComponent<swish::PageView>();
        view->content = content->transform();
        for (int i = 0; i < pages; ++i)
            view->pageList.emplace_back(engine::CreateUIObject("Page" + std::to_string(i), content->transform()));
        go->AddComponent<swish::LevelsPageManager>()->defPage = engine::Resources::Load<engine::Template>("UI/Levels/LevelPage");
        go->SetActive(true);
        return view;
    }
    // Looks for any log line naming PageView.SetPage. The tests use it to see that a stored page
    // out of range is dealt with before it gets that far.
    bool Warned() const { return world->log().Text().find("PageView.SetPage") != std::string::npos; }
};

// Stored page 5 with a single page becomes index 0, the last there is, and the corrected index is
// written back to the preference.
TEST_F(PageMemory, AStoredPagePastThePagesGivesTheLastPage) {
    SetPref(swish::Const::PREF_LEVELS_PAGE, 5);
    swish::PageView* view = MakeView(1);
    world->Frame();
    EXPECT_EQ(view->currentPageIndex, 0);
    EXPECT_EQ(Pref(swish::Const::PREF_LEVELS_PAGE), 0);
    EXPECT_FALSE(Warned());
    EXPECT_TRUE(view->GetComponent<swish::LevelsPageManager>()->inited);
}

// With no pages there is no last page to fall back on: the index stays at -1 and the stored 3 is
// kept, not overwritten with a corrected value. The second frame shows that nothing comes late.
TEST_F(PageMemory, AViewWithoutPagesIsLeftAlone) {
    SetPref(swish::Const::PREF_LEVELS_PAGE, 3);
    swish::PageView* view = MakeView(0);
    world->Frames(2);
    EXPECT_EQ(view->currentPageIndex, -1);
    EXPECT_FALSE(Warned()) << world->log().Text();
    EXPECT_EQ(Pref(swish::Const::PREF_LEVELS_PAGE), 3);
}

TEST_F(PageMemory, TheStoredPageIsRestoredAndEveryChangeIsStored) {
    SetPref(swish::Const::PREF_LEVELS_PAGE, 2);
    swish::PageView* view = MakeView(3);
    world->Frame();
    EXPECT_EQ(view->currentPageIndex, 2);
    EXPECT_EQ(view->maxPageGridNum, 15);  // cells per page of the view
    // From page 2 back to 1. No frame runs before the preference is read, so the page is stored
    // within the call itself, both for a step and for the direct jump below.
    view->PrePage();
    EXPECT_EQ(Pref(swish::Const::PREF_LEVELS_PAGE), 1);
    view->SetPage(0, true);
    EXPECT_EQ(Pref(swish::Const::PREF_LEVELS_PAGE), 0);
}

// The screen's own grid: one page placed in the template.
TEST_F(PageMemory, TheLevelSelectsGridGoesBackToItsOnlyPage) {
    // Index 4 lies past the screen's single page, so the real screen must make the same correction
    // to 0 as the view built by hand.
    SetPref(swish::Const::PREF_LEVELS_PAGE, 4);
    PassDay(1, 5);
    SetPref(swish::Const::PREF_SHOW_CHAPTER, 1);  // finished: the grid
    Open();
    world->Frame();
    auto* view = Find("ListObj/View")->GetComponent<swish::PageView>();
    EXPECT_EQ(view->createPage, 1);
    EXPECT_EQ(view->currentPageIndex, 0);
    EXPECT_EQ(Pref(swish::Const::PREF_LEVELS_PAGE), 0);
    EXPECT_FALSE(Warned());
}

}  // namespace
}  // namespace levels_test
