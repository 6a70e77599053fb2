// Best scores, campaign results, achievements, challenges and item counts.
#include "data_test_util.h"

#include "src/data/data_achieve.h"
#include "src/data/data_best_score.h"
#include "src/data/data_challenge.h"
#include "src/data/data_items.h"
#include "src/data/data_levels.h"

#include <limits>

namespace swish {
namespace {

using testing::DataFixture;

// Feeds results, posts, claims and counts into the progress stores and compares the cached items
// with the table rows. Each test begins with StartWith, because chapter sizes and achievements
// differ between tests and must be configured before the stores start. Restart() then shows what
// survives in the file. Where a statement has to fail, a trigger aborts it and the test checks
// that cache and table still agree.
class ProgressTest : public DataFixture {
protected:
    // Each number is the count of levels in one chapter: {10, 10} puts levels 1 to 10 in chapter 1
    // and 11 to 20 in chapter 2.
    void StartWith(std::vector<int> chapters, std::vector<AchieveConfig> achieves = {}) {
        testing::ConfigSpec spec;
        spec.chapterSizes = std::move(chapters);
        spec.achieves = std::move(achieves);
        Configure(spec);
        Start();
    }
    DataLevels& L() { return DataLevels::getInstance(); }
    // Both ends are included, and each level gets 100 points and 1 star. ASSERT_TRUE leaves only
    // this helper when it fails; the calling test runs on.
    void PassDay(int from, int to) {
        for (int i = from; i <= to; ++i) ASSERT_TRUE(L().Pass(i, 100, 1));
    }
};

TEST_F(ProgressTest, AnEmptyCampaign) {
    StartWith({10, 10, 10, 10, 10, 10});
    EXPECT_EQ(L().getMaxOpenLevel(StageDayMode::DAY), 1);
    // Night levels use the day number plus 1000. Chapters have no such offset, so the loop below
    // expects 1 for each mode.
    EXPECT_EQ(L().getMaxOpenLevel(StageDayMode::NIGHT), 1001);
    EXPECT_EQ(L().getMaxOpenLevel(StageDayMode::NONE), 1);
    for (auto m : {StageDayMode::DAY, StageDayMode::NIGHT, StageDayMode::NONE}) EXPECT_EQ(L().getMaxOpenChapter(m), 1);
    EXPECT_EQ(L().getTotalStarNum(), 0);
    // Numbers below 1 count as passed, so level 1 has no unmet predecessor.
    EXPECT_TRUE(L().hasPassedLevel(0));
    EXPECT_TRUE(L().hasPassedLevel(-3));
    EXPECT_FALSE(L().hasPassedLevel(1));
}

TEST_F(ProgressTest, OpenLevelAndChapter) {
    struct Case {
        std::vector<int> chapters;
        int dayPassed;
        int openLevel, openChapter;
    };
    // The open level is the one after the last passed, and the open chapter is the one holding it.
    // After 10 passes that is level 11: chapter 2 with chapters of 10, but still chapter 1 with
    // chapters of 12.
    const std::vector<Case> cases = {
        {{10, 10, 10, 10, 10, 10}, 10, 11, 2},
        {{12, 12, 12, 12, 12}, 10, 11, 1},
        {{10, 10, 10, 10, 10, 10}, 9, 10, 1},
        {{10, 10}, 20, 20, 2},  // every level passed: stays at the last level and chapter
        {{10, 10}, 25, 20, 2},  // more results than configured levels
        {{}, 3, 1, 1},          // no configuration rows at all
    };
    for (const auto& c : cases) {
        // Each case needs an empty database. The connection is closed before its files go, and the
        // -wal and -shm files go too because they belong to the same database. Removing a file
        // that does not exist only returns false.
        DBController::CloseForTests();
        std::filesystem::remove(world.dataDir() / "My_Database");
        std::filesystem::remove(world.dataDir() / "My_Database-wal");
        std::filesystem::remove(world.dataDir() / "My_Database-shm");
        StartWith(c.chapters);
        // Some cases pass more levels than are configured, for example 25 of 20, so Pass has to
        // accept such codes and the limit shows only in the getters.
        PassDay(1, c.dayPassed);
        EXPECT_EQ(L().getMaxOpenLevel(StageDayMode::DAY), c.openLevel) << c.dayPassed;
        EXPECT_EQ(L().getMaxOpenChapter(StageDayMode::DAY), c.openChapter) << c.dayPassed;
    }
}

TEST_F(ProgressTest, NightResultsCountWithoutDayResults) {
    StartWith({10, 10, 10, 10, 10, 10});
    for (int i = 1; i <= 15; ++i) ASSERT_TRUE(L().Pass(1000 + i, 10, 3));
    PassDay(1, 10);
    EXPECT_EQ(L().getMaxOpenChapter(StageDayMode::NIGHT), 2);
    EXPECT_EQ(L().getMaxOpenLevel(StageDayMode::NIGHT), 1016);
    // 15 night levels with 3 stars give 45 and 10 day levels with 1 star give 10, so the call
    // without a mode returns 55.
    EXPECT_EQ(L().getTotalStarNum(StageDayMode::NIGHT), 45);
    EXPECT_EQ(L().getTotalStarNum(StageDayMode::DAY), 10);
    EXPECT_EQ(L().getTotalStarNum(), 55);
    // In NIGHT mode a plain 5 is read as 1005, while a code already above 1000 is taken as it is.
    EXPECT_TRUE(L().hasPassedLevel(5, StageDayMode::NIGHT));
    EXPECT_TRUE(L().hasPassedLevel(1005, StageDayMode::NIGHT));
    EXPECT_TRUE(L().hasPassedLevel(1005, StageDayMode::DAY));  // the code unchanged
    EXPECT_FALSE(L().hasPassedLevel(16, StageDayMode::NIGHT));
    // The border is strict: 1000 is still a day code and 1001 is the first night code.
    EXPECT_EQ(DataLevels::stageDayMode(1000), StageDayMode::DAY);
    EXPECT_EQ(DataLevels::stageDayMode(1001), StageDayMode::NIGHT);
    EXPECT_EQ(L().items.size(), 25u);  // the passed-level count
}

TEST_F(ProgressTest, PassKeepsEachBestAndPostsTheFirstDayPass) {
    StartWith({10, 10}, {Achieve(AchieveType::LEVEL_PASS, AchieveCountType::BIG)});
    ASSERT_TRUE(L().Pass(7, 100, 2));
    // The value posted is the level number, 7, and not the number of levels passed, which is 1.
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::LEVEL_PASS)->progress, 7);
    const std::string stamped = ScalarText("SELECT update_time AS v FROM t_level WHERE level = 7");

    struct Case {
        int score, stars;
        int storedScore, storedStars;
        bool touched;
    };
    // The cases build on each other, starting from 100 points and 2 stars. Score and stars are
    // kept separately, so the last row ends as 150 points from one pass and 3 stars from another.
    const std::vector<Case> cases = {
        {50, 1, 100, 2, false},   // lower both: nothing written
        {100, 2, 100, 2, false},  // equal: nothing written
        {150, 1, 150, 2, true},   // higher score, fewer stars: the stars stay
        {120, 3, 150, 3, true},   // more stars, lower score: the score stays
    };
    int64_t clock = testing::DeviceStartMs();
    for (const auto& c : cases) {
        // Moves the clock on by a minute before each pass. With a clock standing still, a
        // rewritten row would keep the same update_time and look untouched.
        engine::WallClock::SetManual(clock += 60000);
        ASSERT_TRUE(L().Pass(7, c.score, c.stars));
        EXPECT_EQ(Scalar("SELECT score AS v FROM t_level WHERE level = 7"), c.storedScore);
        EXPECT_EQ(Scalar("SELECT num AS v FROM t_level WHERE level = 7"), c.storedStars);
        EXPECT_EQ(L().getItem(7)->score, c.storedScore);
        EXPECT_EQ(L().getItem(7)->num, c.storedStars);
        const std::string now = ScalarText("SELECT update_time AS v FROM t_level WHERE level = 7");
        // Compares with the time of the first pass, not of the previous case, so cases that write
        // nothing must come before those that write.
        EXPECT_EQ(now != stamped, c.touched) << c.score;
    }
    // Repeated and night passes do not post.
    world.log().Clear();
    // Had the night pass posted its code, BIG would have raised the progress from 7 to 1007.
    ASSERT_TRUE(L().Pass(1007, 10, 1));
    ASSERT_TRUE(L().Pass(5, 10, 1));  // first pass, but below the stored progress 7
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::LEVEL_PASS)->progress, 7);
    Restart();
    EXPECT_EQ(L().getItem(7)->num, 3);
    EXPECT_EQ(L().getItem(7)->score, 150);
}

TEST_F(ProgressTest, BestScores) {
    StartWith({10});
    auto& b = DataBestScore::getInstance();
    EXPECT_EQ(b.getBestScore(9901), 0);
    EXPECT_TRUE(b.Update(9901, 0));  // no row yet: inserted whatever the value
    EXPECT_EQ(Count("t_best_score"), 1);
    EXPECT_TRUE(b.Update(9901, 40));
    EXPECT_TRUE(b.Update(9901, 40));
    // Lower and equal scores return true as well: the result says that nothing failed, not that a
    // record was set.
    EXPECT_TRUE(b.Update(9901, 10));
    EXPECT_EQ(b.getBestScore(9901), 40);
    Exec("CREATE TRIGGER f BEFORE UPDATE ON t_best_score BEGIN SELECT RAISE(ABORT, 'injected'); END");
    EXPECT_FALSE(b.Update(9901, 90));
    // The failed write of 90 must not reach the cache, or the game would show a score that is lost
    // at the next start.
    EXPECT_EQ(b.getBestScore(9901), 40);
    Exec("DROP TRIGGER f");
    Restart();
    EXPECT_EQ(DataBestScore::getInstance().getBestScore(9901), 40);
}

TEST_F(ProgressTest, AchievementCounting) {
    StartWith({10}, {Achieve(AchieveType::ARCADE, AchieveCountType::BIG),
                     Achieve(AchieveType::ARCADE_TOTAL, AchieveCountType::SUM),
                     Achieve(AchieveType::FREE, AchieveCountType::SMALL),
                     Achieve(AchieveType::DUNK_NUM, AchieveCountType::SUM, true)});
    auto& a = DataAchieve::getInstance();
    // Starting creates one row for each configured achievement, the hidden one included, before
    // anything is posted.
    EXPECT_EQ(Count("t_achieve"), 4);
    struct Case {
        AchieveType type;
        std::vector<int> posts;
        int progress;
    };
    // BIG keeps the largest post, SUM adds them up and SMALL keeps the smallest. For ARCADE_TOTAL
    // that is 5 + 0 + 7 = 12; for ARCADE the 30 after 50 is ignored.
    const std::vector<Case> cases = {
        {AchieveType::ARCADE, {50, 30, 80, 80}, 80},
        {AchieveType::ARCADE_TOTAL, {5, 0, 7}, 12},
        {AchieveType::FREE, {5, 0}, 0},  // smaller only; rows start at 0
        {AchieveType::DUNK_NUM, {1, 1, 1}, 0},  // hidden: no progress
    };
    for (const auto& c : cases) {
        // Post returns true even if the value changes nothing, as with 30 after 50 or a hidden
        // achievement.
        for (int v : c.posts) EXPECT_TRUE(a.Post(c.type, v));
        EXPECT_EQ(a.getItem(c.type)->progress, c.progress);
        EXPECT_EQ(Scalar("SELECT progress AS v FROM t_achieve WHERE id = " +
                         std::to_string(static_cast<int>(c.type))),
                  c.progress);
    }
    // A type that is not configured: a no-op.
    EXPECT_TRUE(a.Post(AchieveType::GOAL_NUM, 3));
    EXPECT_EQ(a.getItem(AchieveType::GOAL_NUM), nullptr);

    // One more configured type later: exactly one more row, the others keep their progress.
    auto more = config->AchievesConfig;
    // Restarting with a longer list must add the missing row without resetting the old ones, which
    // the 12 kept by ARCADE_TOTAL proves.
    more.push_back(Achieve(AchieveType::GOAL_NUM, AchieveCountType::SUM));
    config->AchievesConfig = more;
    Restart();
    EXPECT_EQ(Count("t_achieve"), 5);
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::ARCADE_TOTAL)->progress, 12);
}

TEST_F(ProgressTest, ClaimsTakeTheNextIndexOnce) {
    StartWith({10}, {Achieve(AchieveType::ARCADE, AchieveCountType::BIG)});
    auto& a = DataAchieve::getInstance();
    struct Case {
        int idx;
        bool ok;
        int after;
    };
    // A claim succeeds only if its index equals the stored claimIdx, which then goes up by one. So
    // 0 works once, 2 is refused while 1 is next, and -1 never matches.
    const std::vector<Case> cases = {{0, true, 1}, {0, false, 1}, {2, false, 1}, {1, true, 2}, {-1, false, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(a.Claim(AchieveType::ARCADE, c.idx), c.ok) << c.idx;
        EXPECT_EQ(a.getItem(AchieveType::ARCADE)->claimIdx, c.after);
    }
    // TIME is not configured, so there is no row to claim from. Unlike Post, which returns true in
    // that case, Claim returns false.
    EXPECT_FALSE(a.Claim(AchieveType::TIME, 0));
    Restart();
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::ARCADE)->claimIdx, 2);
}

TEST_F(ProgressTest, Challenges) {
    StartWith({10});
    auto& c = DataChallenge::getInstance();
    EXPECT_TRUE(c.DeleteAll());  // on an empty table
    EXPECT_TRUE(c.items.empty());
    ASSERT_EQ(c.Insert(ChallengeType::SINGLE, 0, 400, 5), 1);
    ASSERT_EQ(c.Insert(ChallengeType::SINGLE, 9902, 300, 5), 1);
    ASSERT_EQ(c.Insert(ChallengeType::MINI, 9801, 1, 3), 1);
    // The items are ordered by id and ids grow with each insert, so the first entry is the
    // challenge inserted first, the one with code 0.
    const int64_t any = c.items.begin()->first;
    const int64_t time = std::next(c.items.begin())->first;
    // Code 0 matches a post for whatever code, so this row takes 500, while the row for 9902
    // ignores a post for 9901.
    EXPECT_TRUE(c.Post(ChallengeType::SINGLE, 9901, 500));
    EXPECT_EQ(c.getItem(any)->progress, 500);
    EXPECT_EQ(c.getItem(time)->progress, 0);
    // Both SINGLE rows match this time. The first keeps 500 because 300 is lower, and the second
    // rises to 300.
    EXPECT_TRUE(c.Post(ChallengeType::SINGLE, 9902, 300));
    EXPECT_EQ(c.getItem(any)->progress, 500);
    EXPECT_EQ(c.getItem(time)->progress, 300);
    EXPECT_TRUE(c.Post(ChallengeType::SINGLE, 9902, 100));  // lower: nothing
    EXPECT_EQ(c.getItem(time)->progress, 300);
    // Finished means that progress has reached the goal: 500 of 400 and 300 of 300 count, while
    // the MINI row is still at 0.
    EXPECT_EQ(c.getFinishedItemsNum(), 2);
    EXPECT_TRUE(c.Claim(any, 1));
    EXPECT_FALSE(c.Claim(any, 1));
    EXPECT_FALSE(c.Claim(12345, 1));
    EXPECT_EQ(c.getFinishedItemsNum(), 2);  // claimed rows count too
    Restart();
    auto& c2 = DataChallenge::getInstance();
    EXPECT_EQ(c2.items.size(), 3u);
    EXPECT_EQ(c2.getItem(any)->claimIdx, 1);
    EXPECT_TRUE(c2.DeleteAll());
    EXPECT_TRUE(c2.items.empty());
    EXPECT_EQ(Count("t_daily_challenge"), 0);
}

// A post or claim whose statement fails changes no cache; a post over several rows that fails
// at a later one leaves the earlier ones as they were too.
TEST_F(ProgressTest, FailedPostsAndClaimsLeaveTheCachesAsTheFileHasThem) {
    StartWith({10}, {Achieve(AchieveType::ARCADE, AchieveCountType::BIG)});
    auto& a = DataAchieve::getInstance();
    auto& c = DataChallenge::getInstance();
    ASSERT_TRUE(a.Post(AchieveType::ARCADE, 10));
    ASSERT_EQ(c.Insert(ChallengeType::SINGLE, 0, 400, 5), 1);
    ASSERT_EQ(c.Insert(ChallengeType::SINGLE, 9901, 400, 5), 1);
    const int64_t first = c.items.begin()->first, second = std::next(c.items.begin())->first;
    Exec("CREATE TRIGGER f BEFORE UPDATE ON t_achieve BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // Fails only for the second row. A post for 9901 matches both rows and updates the first one
    // successfully, so the test can tell whether that earlier update is undone.
    Exec("CREATE TRIGGER g BEFORE UPDATE ON t_daily_challenge WHEN NEW.id = " + std::to_string(second) +
         " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // Reads straight from the table, so the checks can compare the file with the cache. The column
    // name is pasted into the SQL, so it must be a fixed name.
    auto challengeFromFile = [&](int64_t id, const char* column) {
        return Scalar(std::string("SELECT ") + column + " AS v FROM t_daily_challenge WHERE id = " + std::to_string(id));
    };
    EXPECT_FALSE(a.Post(AchieveType::ARCADE, 50));
    // Claims update the same table as posts, so the one trigger stops both.
    EXPECT_FALSE(a.Claim(AchieveType::ARCADE, 0));
    EXPECT_FALSE(c.Post(ChallengeType::SINGLE, 9901, 200));
    EXPECT_FALSE(c.Claim(second, 1));
    EXPECT_EQ(a.getItem(AchieveType::ARCADE)->progress, 10);
    EXPECT_EQ(a.getItem(AchieveType::ARCADE)->claimIdx, 0);
    EXPECT_EQ(Scalar("SELECT progress AS v FROM t_achieve"), 10);
    for (int64_t id : {first, second}) {
        EXPECT_EQ(c.getItem(id)->progress, 0) << id;
        EXPECT_EQ(challengeFromFile(id, "progress"), 0) << id;
    }
    EXPECT_EQ(c.getItem(second)->claimIdx, 0);
    EXPECT_EQ(challengeFromFile(second, "claim_idx"), 0);
    // The first row alone still takes its post.
    EXPECT_TRUE(c.Post(ChallengeType::SINGLE, 9902, 200));
    EXPECT_EQ(challengeFromFile(first, "progress"), 200);
}

TEST_F(ProgressTest, ItemCountsClampAtZeroIn64Bits) {
    StartWith({10});
    auto& it = DataItems::getInstance();
    const int32_t max = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* op;
        int32_t id, value;
        int32_t count;
    };
    // The cases run in order on shared ids. For id 1, 3 - 5 = -2 is stored as 0; for id 3, -4 + 1
    // = -3 becomes 0 too. For id 5, max + max does not fit in 32 bits, so the sum is formed in a
    // wider type and held at max.
    const std::vector<Case> cases = {
        {"add", 4, -1, 0},        // no row: stores 0
        {"set", 1, 3, 3},  {"add", 1, -5, 0},
        {"add", 2, 0, 0},  {"set", 2, 5, 5},  {"set", 2, 3, 3},  // replaced, not added
        {"set", 3, -4, -4}, {"add", 3, 1, 0},                    // a negative count stays until the next Add
        {"set", 5, max, max}, {"add", 5, max, max},              // no wrap to a negative count
    };
    for (const auto& c : cases) {
        // The std::string makes this compare the text; two const char* would compare addresses.
        ASSERT_TRUE(std::string(c.op) == "add" ? it.Add(c.id, c.value) : it.SetNum(c.id, c.value));
        EXPECT_EQ(it.getNum(c.id), c.count) << c.op << " " << c.id << " " << c.value;
    }
    EXPECT_EQ(Scalar("SELECT num AS v FROM t_item WHERE item = 4"), 0);
    Restart();
    auto& again = DataItems::getInstance();
    // Ids 1 to 5 each keep a row, even those whose count is 0.
    EXPECT_EQ(again.items().size(), 5u);
    EXPECT_EQ(again.getNum(2), 3);
    EXPECT_EQ(again.getNum(5), max);
    EXPECT_EQ(again.getItem(9), nullptr);
}

}  // namespace
}  // namespace swish
