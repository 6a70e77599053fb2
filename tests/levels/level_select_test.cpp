// The level select: the chapter it shows, stepping and wrapping round, card or grid, the start and
// list buttons, the day and night halves, the star labels and the city card, on the real template
// with 3 chapters of 5 levels (night opens after day level 5).
#include "tests/levels/levels_fixture.h"

#include "src/levels/city_info.h"
#include "src/levels/total_star_num.h"

#include "engine/view/light.h"
#include "engine/view/sprite.h"

namespace levels_test {
namespace {

using swish::Const;

class LevelSelect : public LevelsTest {
protected:
    int EnteredScenes() const { return LogCount("CommonUtil.EnterScene gameLevel"); }
    std::string CityName() const { return screen()->cityNames[0]->text; }
};

// ---- the chapter to show ----

TEST_F(LevelSelect, TheChapterToShowTrustsTheStoredDayChapterOnlyWhileItIsOpen) {
    struct Case {
        const char* name;
        StageDayMode mode;
        int stored;      // "show_chapter" before; -99: none
        int want;        // the chapter shown
        int storedAfter;
    };
    const Case cases[] = {
        {"an open chapter is kept", StageDayMode::DAY, 1, 1, 1},
        {"past the open chapters", StageDayMode::DAY, 3, 2, 2},
        {"-1 after the highest level was entered", StageDayMode::DAY, -1, 2, 2},
        {"none stored", StageDayMode::DAY, -99, 2, 2},
        {"night ignores and keeps the preference", StageDayMode::NIGHT, 2, 1, 2},
    };
    PassDay(1, 7);  // chapter 2 in progress by day, nothing by night
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::PlayerPrefs::DeleteKey(Const::PREF_SHOW_CHAPTER);
        if (c.stored != -99) SetPref(Const::PREF_SHOW_CHAPTER, c.stored);
        EXPECT_EQ(LevelsLayerManager::GetCurChapter(c.mode), c.want);
        EXPECT_EQ(Pref(Const::PREF_SHOW_CHAPTER), c.storedAfter);
    }
}

TEST_F(LevelSelect, AFreshProfileShowsChapterOneOnTheCardAndStartsLevelOne) {
    LevelsLayerManager* s = Open();
    EXPECT_EQ(s->curChapter, 1);
    EXPECT_EQ(s->curLevel, 1);
    EXPECT_FALSE(s->showingList);
    EXPECT_TRUE(Shown(s->infoNode));
    EXPECT_FALSE(Shown(s->listObj));
    EXPECT_EQ(CityName(), "HARBOR CITY");
    EXPECT_EQ(s->levelText->text, "1");
    EXPECT_EQ(LogCount("LevelsLayerManager.ChooseChapter showingList=False"), 1);
    s->ClickStart();
    EXPECT_EQ(entered, (std::vector<int32_t>{1}));
    EXPECT_EQ(EnteredScenes(), 1);
    EXPECT_EQ(Pref(Const::PREF_SHOW_CHAPTER), -1);  // the highest open day level was entered
}

// ---- stepping through the chapters ----

TEST_F(LevelSelect, StepsWrapRoundAndEachChapterOpensOnTheCardOrTheGrid) {
    PassDay(1, 7);  // chapter 1 finished, 2 in progress, 3 locked
    LevelsLayerManager* s = Open();
    ASSERT_EQ(s->curChapter, 2);
    EXPECT_FALSE(s->showingList);
    struct Step {
        void (LevelsLayerManager::*press)();
        int chapter;
        bool grid;
        const char* city;
    };
    const Step steps[] = {
        {&LevelsLayerManager::NextChapter, 3, true, "SAND DUNES"},   // locked: the grid
        {&LevelsLayerManager::NextChapter, 1, true, "HARBOR CITY"},  // past the last: the first; finished
        {&LevelsLayerManager::PrevChapter, 3, true, "SAND DUNES"},   // before the first: the last
        {&LevelsLayerManager::PrevChapter, 2, false, "OLD BRIDGE"},  // in progress: the card
    };
    for (const Step& step : steps) {
        const int gridLines = LogCount("LevelsLayerManager.ChooseChapter showingList=True");
        (s->*step.press)();
        SCOPED_TRACE(step.city);
        EXPECT_EQ(s->curChapter, step.chapter);
        EXPECT_EQ(s->showingList, step.grid);
        EXPECT_EQ(Shown(s->listObj), step.grid);
        EXPECT_EQ(Shown(s->infoNode), !step.grid);
        EXPECT_EQ(LogCount("LevelsLayerManager.ChooseChapter showingList=True") - gridLines, step.grid ? 1 : 0);
        EXPECT_EQ(CityName(), step.city);
        EXPECT_GT(LogCount("LevelsLayerManager.ChooseChapter " + std::to_string(step.chapter)), 0);
    }
    // Only open day chapters are remembered.
    EXPECT_EQ(Pref(Const::PREF_SHOW_CHAPTER), 2);
}

TEST_F(LevelSelect, TheGridShowsTheChaptersCellsInOrder) {
    PassDay(1, 7);
    LevelsLayerManager* s = Open();
    s->PrevChapter();
    world->Frame();  // the cells of an earlier grid are gone at the end of the frame
    EXPECT_EQ(CellCodes(), (std::vector<int>{1, 2, 3, 4, 5}));
    s->NextChapter();
    s->NextChapter();
    world->Frame();
    EXPECT_EQ(CellCodes(), (std::vector<int>{11, 12, 13, 14, 15}));
    for (auto* cell : Cells()) EXPECT_FALSE(cell->_enabled) << cell->_level;  // a locked chapter
}

// ---- the start and list buttons ----

TEST_F(LevelSelect, StartOnAGridGoesToTheHighestOpenChapterAndOnTheCardEntersTheNextLevel) {
    PassDay(1, 7);
    LevelsLayerManager* s = Open();
    // Another chapter's grid: to chapter 2, which decides card or grid itself (in progress: card).
    s->NextChapter();
    ASSERT_TRUE(s->showingList);
    s->ClickStart();
    EXPECT_EQ(s->curChapter, 2);
    EXPECT_FALSE(s->showingList);
    EXPECT_TRUE(Shown(s->infoNode));
    EXPECT_TRUE(entered.empty());
    // The highest open chapter's grid: the card, nothing entered.
    s->SwitchList();
    ASSERT_TRUE(s->showingList);
    s->ClickStart();
    EXPECT_EQ(s->curChapter, 2);
    EXPECT_FALSE(s->showingList);
    EXPECT_TRUE(entered.empty());
    // On the card, start enters the next level.
    s->ClickStart();
    EXPECT_EQ(entered, (std::vector<int32_t>{8}));
    EXPECT_EQ(EnteredScenes(), 1);
    EXPECT_EQ(Pref(Const::PREF_SHOW_CHAPTER), -1);
}

TEST_F(LevelSelect, StartOnTheLastChapterFinishedShowsItsCard) {
    PassDay(1, 15);
    LevelsLayerManager* s = Open();
    EXPECT_EQ(s->curChapter, 3);
    EXPECT_TRUE(s->showingList);  // finished
    s->ClickStart();
    EXPECT_EQ(s->curChapter, 3);
    EXPECT_FALSE(s->showingList);
    EXPECT_EQ(s->curLevel, 15);
    EXPECT_TRUE(entered.empty());
}

TEST_F(LevelSelect, TheListButtonOpensThisChaptersGridAndClosingReturnsToTheHighestOpenChapter) {
    PassDay(1, 7);
    LevelsLayerManager* s = Open();
    s->SwitchList();
    EXPECT_TRUE(s->showingList);
    EXPECT_EQ(s->curChapter, 2);
    world->Frame();
    EXPECT_EQ(CellCodes(), (std::vector<int>{6, 7, 8, 9, 10}));
    s->PrevChapter();  // chapter 1 (finished): its grid
    ASSERT_TRUE(s->showingList);
    s->SwitchList();   // closing goes back to chapter 2, on the card
    EXPECT_FALSE(s->showingList);
    EXPECT_EQ(s->curChapter, 2);
    EXPECT_EQ(CityName(), "OLD BRIDGE");
    EXPECT_TRUE(Shown(s->infoNode));
}

// ---- day and night ----

TEST_F(LevelSelect, NightStaysLockedUntilTheUnlockLevelIsPassed) {
    PassDay(1, 4);
    LevelsLayerManager* s = Open();
    EXPECT_TRUE(Shown(s->nightLock));
    s->switchDayNight();
    EXPECT_EQ(DialogText(), "Pass mission 5 to unlock");
    EXPECT_EQ(s->dayMode, StageDayMode::DAY);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Const::PREF_STAGE_MODE));
    EXPECT_TRUE(Shown(s->nightButton));
    EXPECT_FALSE(Shown(s->dayButton));
}

TEST_F(LevelSelect, NightDimsTheGlobeLightsTheCitiesAndShowsTheNightLevels) {
    PassDay(1, 5);
    LevelsLayerManager* s = Open();
    EXPECT_FALSE(Shown(s->nightLock));
    EXPECT_EQ(engine::RenderSettings::skybox(), levelsSky);
    s->switchDayNight();
    EXPECT_EQ(s->dayMode, StageDayMode::NIGHT);
    EXPECT_EQ(Pref(Const::PREF_STAGE_MODE), 2);
    EXPECT_EQ(engine::RenderSettings::skybox(), nightSky);
    EXPECT_TRUE(Shown(s->dayButton));
    EXPECT_FALSE(Shown(s->nightButton));
    // The night half: nothing passed, so chapter 1 on the card with night level 1001.
    EXPECT_EQ(s->curChapter, 1);
    EXPECT_FALSE(s->showingList);
    EXPECT_EQ(s->levelText->text, "1001");
    world->Seconds(1.05);
    const engine::Light* globeLight = s->earthLights[0].get();
    EXPECT_NEAR(globeLight->color.r, 0.2f, 1e-4f);
    EXPECT_NEAR(globeLight->color.a, 1, 1e-4f);
    for (const auto& place : earth()->places)
        EXPECT_EQ(place->GetComponentInChildren<engine::Light>(true)->intensity, 1) << place->name();
    // The night cells read 1, 2, ... for codes 1001, 1002, ...
    s->SwitchList();
    world->Frame();
    EXPECT_EQ(CellCodes(), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_EQ(Cells()[1]->levelText->text, "2");
    // Closing the screen brings the white light and the day sky back.
    panel->SetActive(false);
    EXPECT_EQ(engine::RenderSettings::skybox(), daySky);
    world->Seconds(1.05);
    EXPECT_NEAR(globeLight->color.r, 1, 1e-4f);
}

TEST_F(LevelSelect, AStoredNightOpensAtNightAndDayComesBack) {
    PassDay(1, 5);
    Pass(1001);
    SetPref(Const::PREF_STAGE_MODE, 2);
    LevelsLayerManager* s = Open();
    EXPECT_EQ(s->dayMode, StageDayMode::NIGHT);
    EXPECT_EQ(s->curLevel, 1002);
    EXPECT_EQ(engine::RenderSettings::skybox(), nightSky);
    s->switchDayNight();
    EXPECT_EQ(s->dayMode, StageDayMode::DAY);
    EXPECT_EQ(s->curLevel, 6);
    EXPECT_EQ(s->curChapter, 2);
    EXPECT_EQ(Pref(Const::PREF_STAGE_MODE), 1);
    EXPECT_EQ(engine::RenderSettings::skybox(), levelsSky);
}

TEST_F(LevelSelect, OpeningPlaysTheLevelSelectMusic) {
    Open();
    ASSERT_TRUE(sound->bgAudioSource);
    EXPECT_EQ(sound->bgAudioSource->clip, sound->homeLevelMusic);
}

// ---- the star labels and the card ----

TEST_F(LevelSelect, StarLabelsCountTheDayRecordsOfTheChapterAndEveryRecordInTotal) {
    Pass(1, 3);
    Pass(2, 2);
    Pass(3, 0);
    Pass(4, 2);
    Pass(5, 0);
    Pass(1001, 3);
    Pass(1002, 1);
    SetPref(Const::PREF_SHOW_CHAPTER, 1);
    LevelsLayerManager* s = Open();
    EXPECT_EQ(s->numStars->text, "7/15");
    s->switchDayNight();  // the night label still counts the day records
    s->ChooseChapter(1, true);
    EXPECT_EQ(s->numStars->text, "7/15");
    EXPECT_EQ(swish::TotalStarNum::Label(), "11/45");
    auto* total = Find("TotalStars/Text")->GetComponent<engine::Text>();
    EXPECT_EQ(total->text, "11/45");
    // Both halves played can read more than the maximum, as designed.
    PassDay(1, 15);
    for (int code = 1001; code <= 1015; ++code) Pass(code);
    EXPECT_EQ(swish::TotalStarNum::Label(), "90/45");
}

TEST_F(LevelSelect, TheCardNamesTheCityAndItsContinentAndShowsItsPicture) {
    PassDay(1, 5);
    LevelsLayerManager* s = Open();
    auto* card = s->infoNode->GetComponent<swish::CityInfo>();
    EXPECT_EQ(card->cityText->text, "Old Bridge");
    EXPECT_EQ(card->continentText->text, "Europe");
    auto sprite = std::dynamic_pointer_cast<engine::Sprite>(card->image->sprite);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "city_env_bridge");
    EXPECT_EQ(swish::CityInfo::PicturePath(*config->GetChapterConfig(3)), "Sprites/city/city_env_dunes");
    // A dunk level shows its mark on the start button.
    EXPECT_FALSE(Shown(s->buttonPlayModeIcon));
    DataLevels::getInstance().items.erase(5);
    DataLevels::getInstance().items.erase(4);
    s->SetDayMode(StageDayMode::DAY);  // curLevel 4, the dunk level
    s->ChooseChapter(1, false);
    EXPECT_TRUE(Shown(s->buttonPlayModeIcon));
}

}  // namespace
}  // namespace levels_test
