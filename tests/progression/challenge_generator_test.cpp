// The daily-challenge generator: the lenient table, the weighted draw among open modes, and the
// service that makes a new set once a day in one transaction.
#include "tests/progression/claims_fixture.h"

#include "src/common/random_util.h"
#include "src/data/data_challenge.h"
#include "src/data/data_levels.h"
#include "src/progression/challenge_controller.h"
#include "src/progression/challenge_generator.h"
#include "src/progression/challenge_panel.h"
#include "src/progression/challenge_item.h"

#include "engine/time/wall_clock.h"

#include <set>

namespace swish::testing {
namespace {

using CT = ChallengeType;

// Of the seven rows, types 1, 2 and 3 survive. The others fall to one fault each: a type that is
// not known, an empty target list, targets that are not a list, and a weight of 0. A missing
// reward or cfg_id only defaults to 0 and does not drop the row.
TEST(ChallengeTable, RowsThatCannotBeDrawnAreSkippedAndABadTableGivesNone) {
    const auto rows = ChallengeGenerator::ReadRows(R"({"ChallengesData": [
        {"type": 1, "cfg_id": 9901, "targets": [100, 200], "reward_gem": 10, "weight": 5},
        {"type": 2, "cfg_id": 9802, "targets": [1], "weight": 3},
        {"type": 7, "cfg_id": 9901, "targets": [1], "reward_gem": 1, "weight": 1},
        {"type": 11, "cfg_id": 9901, "targets": [], "reward_gem": 1, "weight": 1},
        {"type": 11, "cfg_id": 9901, "targets": "5", "reward_gem": 1, "weight": 1},
        {"type": 4, "targets": [1], "reward_gem": 20, "weight": 0},
        {"type": 3, "targets": [1], "reward_gem": "15", "weight": 2}
    ]})");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].targets, (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(rows[1].rewardGem, 0);  // absent: 0
    EXPECT_EQ(rows[2].type, CT::LEVEL);
    EXPECT_EQ(rows[2].cfgId, 0);
    // None of these may throw: the empty text, text that is not JSON, an object where the list
    // belongs, and a list whose entries are not rows each read as no rows.
    for (const char* bad : {"", "not json", "{\"ChallengesData\": {}}", "[1, 2]"})
        EXPECT_TRUE(ChallengeGenerator::ReadRows(bad).empty()) << bad;
    // A bare list without the ChallengesData wrapper is read too.
    EXPECT_EQ(ChallengeGenerator::ReadRows(R"([{"type": 2, "cfg_id": 9801, "targets": [1], "weight": 1}])").size(), 1u);
}

// Sets up a player part of the way through the campaign, so that some modes are open and others
// locked. With level 3 passed, limits of 0, 2 and 3 are met (9901, 9801, 9902), while those of 4,
// 5, 6 and 18 are not.
class GeneratorTest : public ClaimsFixture {
protected:
    void SetUp() override {
        ClaimsFixture::SetUp();
        // Levels 1-3 passed; the modes by their stage limits.
        for (int level = 1; level <= 3; ++level) DataLevels::getInstance().Pass(level, 100, 1);
        for (auto [code, limit] : std::vector<std::pair<int, int>>{
                 {9901, 0}, {9902, 3}, {9903, 5}, {9801, 2}, {9802, 6}, {9700, 4}, {9912, 18}})
            config->stageLimits.Set(code, limit);
    }
    // The reward is fixed at 10 because the draws here do not depend on it, and the default weight
    // of 1 gives rows an even chance.
    static ChallengeRowConfig Row(CT type, int32_t cfgId, std::vector<int32_t> targets, int32_t weight = 1) {
        return {type, cfgId, std::move(targets), 10, weight};
    }
};

TEST_F(GeneratorTest, ADrawTakesDifferentRowsOfOpenModesOnlyWithTargetsFromTheirLists) {
    const std::vector<ChallengeRowConfig> rows = {
        Row(CT::SINGLE, 9901, {100, 200, 300}), Row(CT::SINGLE, 9902, {50}), Row(CT::SINGLE, 9903, {50}),
        Row(CT::MINI, 9801, {1}),              Row(CT::MINI, 9802, {1}),    Row(CT::COMBO, 9912, {5}),
        Row(CT::COMBO, 0, {5, 10}),            Row(CT::LEVEL, 0, {1}),      Row(CT::LEVEL, 9, {1}),
        Row(CT::VS, 0, {1}),
    };
    // What a draw may return, which is not simply a subset of the rows above. COMBO with cfgId 0
    // names no mode and so is open, both LEVEL rows can only come out as level 4, and VS is still
    // locked.
    const std::set<std::pair<CT, int32_t>> open = {{CT::SINGLE, 9901}, {CT::SINGLE, 9902}, {CT::MINI, 9801},
                                                   {CT::COMBO, 0}, {CT::LEVEL, 4}};
    std::set<std::pair<CT, int32_t>> seen;
    // Fixed seeds keep the test repeatable. Sixty draws of three give each open row enough chances
    // to turn up, which the comparison of seen with open relies on.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        RandomUtil::Seed(seed);
        const auto drawn = ChallengeGenerator::Draw(rows, 3);
        ASSERT_EQ(drawn.size(), 3u);
        std::set<std::pair<CT, int32_t>> distinct;
        for (const auto& d : drawn) {
            distinct.insert({d.type, d.cfgId});
            seen.insert({d.type, d.cfgId});
            EXPECT_TRUE(open.count({d.type, d.cfgId})) << static_cast<int>(d.type) << " " << d.cfgId;
            if (d.type == CT::SINGLE && d.cfgId == 9901) EXPECT_TRUE(d.target == 100 || d.target == 200 || d.target == 300);
            if (d.type == CT::COMBO) EXPECT_TRUE(d.target == 5 || d.target == 10);
        }
        // Three distinct pairs also mean that the two LEVEL rows, which would both become level 4,
        // never land in the same set.
        EXPECT_EQ(distinct.size(), 3u);
    }
    EXPECT_EQ(seen, open);  // every open row turns up; the LEVEL row names the next day level, 4

    // The versus lobby opens with level 4: then VS rows are drawn too.
    DataLevels::getInstance().Pass(4, 100, 1);
    // One VS row is enough proof, so the loop stops at the first seed that draws one.
    bool vs = false;
    for (uint32_t seed = 1; seed <= 60 && !vs; ++seed) {
        RandomUtil::Seed(seed);
        for (const auto& d : ChallengeGenerator::Draw(rows, 3)) vs |= d.type == CT::VS;
    }
    EXPECT_TRUE(vs);
}

TEST_F(GeneratorTest, WeightsLeanTheDrawAndFewOpenRowsGiveASmallerSet) {
    // The locked row has by far the largest weight. If it still counted in the total, 50 of 60
    // parts would point at a row that cannot be given.
    const std::vector<ChallengeRowConfig> rows = {Row(CT::MINI, 9801, {1}, 1), Row(CT::SINGLE, 9901, {10}, 9),
                                                  Row(CT::SINGLE, 9903, {10}, 50)};
    int firstIsArcade = 0;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        RandomUtil::Seed(seed);
        const auto drawn = ChallengeGenerator::Draw(rows, 3);
        ASSERT_EQ(drawn.size(), 2u);  // 9903 is locked
        firstIsArcade += drawn[0].cfgId == 9901 ? 1 : 0;
    }
    // Weights 9 and 1 put 9901 first in about 180 of 200 draws; the bound of 160 leaves room for
    // chance but is well above the 100 of an even draw.
    EXPECT_GT(firstIsArcade, 160);  // 9 to 1
    RandomUtil::Seed(5);
    const auto a = ChallengeGenerator::Draw(rows, 3);
    RandomUtil::Seed(5);
    EXPECT_EQ(ChallengeGenerator::Draw(rows, 3), a);  // a seed repeats a draw
}

// The service over the packed table (every mode open in this configuration).
class GeneratorServiceTest : public GeneratorTest {
protected:
    // The limits are cleared after the base setup, which has just filled them. The hook has to
    // answer true, or the service would hold off and make no set.
    void SetUp() override {
        GeneratorTest::SetUp();
        config->stageLimits.clear();
        ChallengeController::storesLoaded = [] { return true; };
        RandomUtil::Seed(3);
    }
    // The hook is static, so it would reach into later tests if it were left in place.
    void TearDown() override {
        ChallengeController::storesLoaded = nullptr;
        GeneratorTest::TearDown();
    }
    // The frame lets the new service start and run its first check, so a due set exists when this
    // returns.
    void StartService() {
        service = Make<ChallengeController>("ChallengeController");
        world.Frame();
    }
    // Ids come in the order of the store's items, so two lists can be compared directly to tell
    // whether a set was kept or replaced.
    std::vector<int64_t> Ids() {
        std::vector<int64_t> ids;
        for (const auto& [id, c] : DataChallenge::getInstance().items) ids.push_back(id);
        return ids;
    }
    static DateTime SetDate() { return DataPlayer::getInstance().ChallengeDate(); }

    ChallengeController* service = nullptr;
};

TEST_F(GeneratorServiceTest, AFreshStartGetsThreeChallengesDatedTodayAndARestartTheSameDayKeepsThem) {
    BusRecorder bus({NotificationCenter::CHALLENGE_REFRESH});
    StartService();
    ASSERT_EQ(DataChallenge::getInstance().items.size(), 3u) << world.log().Text();
    EXPECT_EQ(SetDate(), DateTime::FromYmdHms(2024, 5, 6));
    EXPECT_EQ(bus.names.size(), 1u);
    std::set<std::pair<CT, int32_t>> distinct;
    for (const auto& [id, c] : DataChallenge::getInstance().items) {
        distinct.insert({c.type, c.cfgId});
        EXPECT_GT(c.target, 0);
        EXPECT_EQ(c.progress, 0);
    }
    EXPECT_EQ(distinct.size(), 3u);

    const auto ids = Ids();
    // The old service goes before the stores are reloaded, so only the new one can act on what was
    // saved.
    engine::DestroyImmediate(service->gameObject());
    Restart();
    StartService();
    // Long enough for further daily checks to run; the same ids and the single notification show
    // that they found nothing to do.
    world.Seconds(2);
    EXPECT_EQ(Ids(), ids);
    EXPECT_EQ(bus.names.size(), 1u);
}

TEST_F(GeneratorServiceTest, PastMidnightTheSetIsReplacedOnceAndAnOpenPanelRebuilds) {
    StartService();
    const auto first = Ids();
    ASSERT_EQ(first.size(), 3u);
    DataChallenge::getInstance().Post(DataChallenge::getInstance().items.begin()->second.type, 0, 1000000);
    auto* panel = FromTemplate<ChallengePanel>("UI/Challenge/ChallengePanel");
    BusRecorder bus({NotificationCenter::CHALLENGE_REFRESH});

    // Two seconds past midnight puts the stored date one day behind, and the 1.5 seconds after it
    // give the periodic check time to see that.
    engine::WallClock::SetManual(DateTime::FromYmdHms(2024, 5, 7, 0, 0, 2).ms);
    world.Seconds(1.5);

    EXPECT_EQ(bus.names.size(), 1u);
    EXPECT_EQ(SetDate(), DateTime::FromYmdHms(2024, 5, 7));
    const auto second = Ids();
    ASSERT_EQ(second.size(), 3u);
    for (const auto& [id, c] : DataChallenge::getInstance().items) EXPECT_EQ(c.progress, 0);  // new rows
    ASSERT_EQ(panel->items.size(), 3u);
    // The open panel must have swapped its rows for the new ids, in the store's order, without
    // being closed and opened again.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(panel->items[i]->itemId(), second[i]);
    // About 3.5 seconds into the day some 23:59:56 remain. The last digit depends on when the text
    // was refreshed, so it is cut off.
    EXPECT_EQ(panel->cdText->text.substr(0, 7), "23:59:5");
    world.Seconds(3);
    EXPECT_EQ(bus.names.size(), 1u);  // once a day
}

TEST_F(GeneratorServiceTest, AFailedWriteKeepsTheOldSetItsDateAndPostsNothing) {
    StartService();
    const auto before = Ids();
    // The trigger makes the database refuse the new rows. Removing the old set, adding the new one
    // and moving the date share one transaction, so this failure has to undo them together.
    Exec("CREATE TRIGGER no_insert BEFORE INSERT ON t_daily_challenge BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    BusRecorder bus({NotificationCenter::CHALLENGE_REFRESH});
    engine::WallClock::SetManual(DateTime::FromYmdHms(2024, 5, 7, 8, 0, 0).ms);
    world.Seconds(1.5);
    EXPECT_TRUE(bus.names.empty());
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(SetDate(), DateTime::FromYmdHms(2024, 5, 6));
    EXPECT_TRUE(world.log().Contains("ChallengeController.Gen failed"));
    // Reading the stores again shows that the old set and date survived in the database and not
    // only in memory.
    Restart();
    EXPECT_EQ(Ids(), before);
    EXPECT_EQ(SetDate(), DateTime::FromYmdHms(2024, 5, 6));

    // Mended, the next check makes the day's set.
    Exec("DROP TRIGGER no_insert");
    // The failed attempt left the old date in place, so the set is still due and the next check
    // tries again by itself.
    world.Seconds(1.5);
    EXPECT_EQ(bus.names.size(), 1u);
    EXPECT_EQ(SetDate(), DateTime::FromYmdHms(2024, 5, 7));
}

}  // namespace
}  // namespace swish::testing
