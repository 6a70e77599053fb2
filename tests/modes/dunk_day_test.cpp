// The dunk contest's day: the single-precision dunk score, the day's note across visits (also a
// stored note or stage out of range), the same-day rule, the open dunks of the campaign and the
// checks on the type chosen for the next dunk.
#include "tests/modes/modes_fixture.h"

#include "src/data/data_levels.h"
#include "src/modes/controller_dunk.h"
#include "src/modes/dunk_day.h"

namespace modes_test {
namespace {

// A goal starts from 100 and a miss from 60, times 0.75 plus 0.05 per difficulty step, less the
// error. The errors 0.05 and 0.12 cost 0.12 and not their sum, and an error counts for at most
// 0.3, so 0.3 and 0.8 both give 100 x 0.9 x 0.7 = 63.
TEST(DunkScore, IsComputedInSinglePrecision) {
    struct Case { bool goal; int difficulty; std::vector<float> errors; int score; };
    const std::vector<Case> cases{{true, 5, {0.05f, 0.12f}, 88}, {true, 3, {0.3f}, 63}, {true, 3, {0.8f}, 63},
                                  {false, 3, {}, 54}, {false, 1, {}, 48}, {true, 4, {0.05f}, 90},
                                  {true, 5, {}, 100}, {false, 0, {}, 45}};
    for (const auto& c : cases) EXPECT_EQ(DunkDay::Score(c.goal, c.difficulty, c.errors), c.score) << c.difficulty;
}

TEST(DunkDayNote, KeepsItsKeyOrderAndComesBackOnResume) {
    DunkDay day;
    day.dunkIdx = 1;
    day.dunkIds = {102, 205, 0, 0, 0};
    day.scores = {88, 54, 0, 0, 0};
    day.reviveNum = {0, 1, 0, 0, 0};
    EXPECT_EQ(day.Note(), R"({"dunks":[102,205,0,0,0],"scores":[88,54,0,0,0],"revives":[0,1,0,0,0]})");
    EXPECT_TRUE(day.usedDunk(205));
    EXPECT_EQ(day.getDunkScore(102), 88);
    DunkDay back;
    // The note doesn't hold the dunk index. It comes from the stored stage, which is one higher,
    // so stage 2 gives index 1.
    ASSERT_TRUE(back.Resume(2, day.Note()));
    EXPECT_EQ(back.dunkIdx, 1);
    EXPECT_EQ(back.dunkIds, day.dunkIds);
    EXPECT_EQ(back.reviveNum, day.reviveNum);
}

TEST(DunkDayNote, AStoredStageOrNoteOutOfRangeStaysInsideTheFiveDunks) {
    DunkDay day;
    // Stage 9 is cut to 5, the sixth and seventh types are dropped, and entries that are not whole
    // numbers read as 0 without shifting the ones after them, so the 3 stays in the third slot.
    EXPECT_TRUE(day.Resume(9, R"({"dunks":[1,2,3,4,5,6,7],"scores":[1.5,"x",3],"revives":[]})"));
    EXPECT_EQ(day.dunkIdx, 4);  // the day is done
    EXPECT_EQ(day.dunkIds, (std::array<int32_t, 5>{1, 2, 3, 4, 5}));
    EXPECT_EQ(day.scores, (std::array<int32_t, 5>{0, 0, 3, 0, 0}));
    DunkDay broken;
    EXPECT_FALSE(broken.Resume(0, "not json"));
    EXPECT_EQ(broken.dunkIdx, -1);
    EXPECT_EQ(broken.scores, (std::array<int32_t, 5>{}));
    EXPECT_FALSE(broken.usedDunk(0)) << "before the first dunk no type is used";
}

TEST(DunkDaySameDay, NeedsTheSameDayOfTheMonthAtMostADayApart) {
    const DateTime start = DateTime::FromYmdHms(2024, 5, 6, 23, 0, 0);
    EXPECT_TRUE(DunkDay::SameDay(DateTime::FromYmdHms(2024, 5, 6, 23, 59, 0), start));
    // Just 70 minutes after the start, but past midnight. The next case has the same day of the
    // month, a month later.
    EXPECT_FALSE(DunkDay::SameDay(DateTime::FromYmdHms(2024, 5, 7, 0, 10, 0), start));
    EXPECT_FALSE(DunkDay::SameDay(DateTime::FromYmdHms(2024, 6, 6, 23, 0, 0), start));
}

TEST(DunkUnlockText, NamesTheLevelOfTheNextDunkAndLeavesTheTextWithoutOne) {
    const std::vector<int32_t> stages{0, 5, 10, 15, 20};
    // The level is the stage at index + 1 and replaces each $1$. After the fifth dunk, or with no
    // stages, there is none to name.
    EXPECT_EQ(DunkDay::UnlockText("Pass level $1$ ($1$)", 0, stages), "Pass level 5 (5)");
    EXPECT_EQ(DunkDay::UnlockText("Pass level $1$", -1, stages), "Pass level 0");
    EXPECT_EQ(DunkDay::UnlockText("Pass level $1$", 4, stages), "Pass level $1$");
    EXPECT_EQ(DunkDay::UnlockText("Pass level $1$", -1, {}), "Pass level $1$");
}

class DunkDayOpen : public ModesTest {
protected:
    void PassTo(int level) {
        for (int l = 1; l <= level; ++l) ASSERT_TRUE(DataLevels::getInstance().Pass(l, 100, 3));
    }
};

TEST_F(DunkDayOpen, TheOpenDunksFollowTheStagesBelowTheHighestOpenDayLevel) {
    PassTo(5);  // day level 6 is open
    // A stage counts when it lies below the open level 6: in the first list these are 0 and 5,
    // while {6, 7} has none. The last list has six such stages and is capped at five dunks.
    const std::vector<std::pair<std::vector<int32_t>, int32_t>> cases{
        {{0, 5, 10, 15, 20}, 2}, {{}, 0}, {{6, 7}, 0}, {{0, 1, 2, 3, 4, 5}, 5}};
    for (const auto& [stages, open] : cases) {
        config->dunkStages = stages;
        EXPECT_EQ(ControllerDunk::NumUnlockedDunk(), open) << stages.size();
    }
}

TEST_F(DunkDayOpen, OnlyAConfiguredUnlockedTypeNotUsedTodayMayStartADunk) {
    PassTo(8);  // DunksData: 201 and 202 free, 203 from level 8, 204 from 16
    DunkDay day;
    EXPECT_EQ(day.FirstChoice(*config), 201);
    EXPECT_TRUE(day.CanStart(*config, 203));
    EXPECT_FALSE(day.CanStart(*config, 204)) << "locked";
    EXPECT_FALSE(day.CanStart(*config, 0)) << "no type chosen";
    EXPECT_FALSE(day.CanStart(*config, 999)) << "not configured";
    // An unknown type does not read as locked, so CanStart has to refuse it by a separate check of
    // the configuration.
    EXPECT_FALSE(DunkDay::isLocked(*config, 999));
    day.dunkIdx = 2;
    day.dunkIds = {201, 202, 203, 0, 0};
    EXPECT_FALSE(day.CanStart(*config, 202)) << "used today";
    EXPECT_EQ(day.FirstChoice(*config), 0) << "every open type used";
}

}  // namespace
}  // namespace modes_test
