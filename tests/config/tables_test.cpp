/*
 * Checks how the configuration tables turn into lookups: defaults for absent fields, the order of
 * rows, fallbacks for unknown keys, and the errors that stop loading. Most tests share a fixture
 * that registers two pole templates, runs the starting frame over the minimal content folder and
 * then only reads the result. The failure tests instead write one broken table over a temporary
 * copy of that folder, or remove one, and expect the start to report failure. Level progress and
 * the random generator are global, so the tests set them explicitly.
 */
#include "config_test_util.h"

#include "src/common/random_util.h"
#include "src/config/level_config.h"
#include "src/data/data_levels.h"
#include "src/modes/game_controller.h"
#include "src/shop/pole_config.h"

#include <gtest/gtest.h>

namespace swish {
namespace {
using testing::ConfigWorld;
using testing::FixtureWith;
using testing::MakeTemplate;

class TablesTest : public ::testing::Test {
protected:
    // The templates have to be in place before Start, which builds the pole registry from them. A
    // fatal failure here makes googletest skip the test body, so the tests can use the tables
    // without checking again.
    void SetUp() override {
        // Poles registered in this order; a key-sorted map would list 2 before 7.
        w.config->polePrefabs = {MakeTemplate("pole_7", Json::array({{{"type", "PoleConfig"}, {"poleId", 7}}})),
                                 MakeTemplate("pole_2", Json::array({{{"type", "PoleConfig"}, {"poleId", 2}}}))};
        ASSERT_TRUE(w.Start()) << w.world.log().Text();
    }
    // Built over the minimal fixture before SetUp runs; the numbers expected in the tests below
    // are those of its tables.
    ConfigWorld w;
    OrvoGameConfig& c() { return *w.config; }
};

TEST_F(TablesTest, LoadsInOneFrameAndSetsInstance) {
    // The component publishes itself as the global instance when it starts, and this must be the
    // same object that the world holds.
    EXPECT_EQ(OrvoGameConfig::instance.get(), w.config);
    EXPECT_TRUE(w.world.log().Contains("OrvoGameConfig.ReadDunksConfig"));
    EXPECT_TRUE(w.world.log().Contains("id:12, image:ball_12, price:40"));
}

TEST_F(TablesTest, DotsDefaults) {
    const DotConfig* bare = c().GetDotDataWithId(3);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->level, 0);
    EXPECT_EQ(bare->price, 20);
    // Row 3 counts as a line, and its scales default to 0.2. Row 4 is not a line and defaults to
    // 1, so the default scale depends on the kind of dot.
    EXPECT_TRUE(bare->isLine());
    EXPECT_EQ(bare->startColor, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(bare->endColor, engine::Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(bare->startScale, 0.2f);
    EXPECT_FLOAT_EQ(bare->endScale, 0.2f);
    const DotConfig* named = c().GetDotDataWithId(4);
    EXPECT_FALSE(named->isLine());
    EXPECT_FLOAT_EQ(named->startScale, 1.f);
    EXPECT_FLOAT_EQ(named->endScale, 1.f);
    const DotConfig* full = c().GetDotDataWithId(5);
    EXPECT_EQ(full->price, 0);  // present 0 is not the default 20
    EXPECT_EQ(full->endColor, engine::Color(1, 0, 0, 0.5f));  // end follows start
    EXPECT_FLOAT_EQ(full->endScale, 2.f);
}

TEST_F(TablesTest, ItemPricesTruncateTowardZero) {
    EXPECT_EQ(c().getItem(1)->getPrice(), 6);    // 20 / 3
    // A negative amount shows the rounding rule: -9 / 2 is -4.5 and becomes -4, where rounding
    // down would give -5.
    EXPECT_EQ(c().getItem(100)->getPrice(), -4);  // -9 / 2
    EXPECT_EQ(c().getItem(1)->priceList.size(), 2u);
    EXPECT_EQ(c().getItem(5), nullptr);
}

TEST_F(TablesTest, AchievementRows) {
    ASSERT_EQ(c().AchievesConfig.size(), 3u);
    const AchieveConfig& a = c().AchievesConfig[0];
    EXPECT_EQ(a.type, AchieveType::ARCADE_TOTAL);
    EXPECT_EQ(a.countType, AchieveCountType::SUM);  // "SUM" compared lower-cased
    EXPECT_EQ(c().AchievesConfig[1].countType, AchieveCountType::BIG);  // "max"
    EXPECT_EQ(c().AchievesConfig[2].countType, AchieveCountType::SMALL);
    EXPECT_FALSE(a.hide);
    EXPECT_TRUE(c().AchievesConfig[1].hide);
    EXPECT_FALSE(c().AchievesConfig[2].hide);  // "hide": 0
    // Sub-goals are numbered from 0. This row has two, so index 1 is the last, while 2 and -1 give
    // null and not an out-of-range access.
    ASSERT_NE(a.getSub(1), nullptr);
    EXPECT_EQ(a.getSub(1)->idx, 1);
    EXPECT_EQ(a.getSub(1)->goal, 20);
    EXPECT_EQ(a.getSub(2), nullptr);
    EXPECT_EQ(a.getSub(-1), nullptr);
}

TEST_F(TablesTest, VsLevelsAreOneBasedAndCarryPriceNameAndLimit) {
    // Levels count from 1, so with two rows the valid arguments are 1 and 2, and both neighbours
    // give null.
    EXPECT_EQ(c().getVsLevelCfg(0), nullptr);
    EXPECT_EQ(c().getVsLevelCfg(3), nullptr);  // count + 1
    const VsLevelConfig* first = c().getVsLevelCfg(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->env, 1);
    EXPECT_EQ(first->price, 100);
    EXPECT_EQ(first->name, "Rookie");
    EXPECT_EQ(first->levelLimit, 2);
    const VsLevelConfig* bare = c().getVsLevelCfg(2);
    // The second row omits price, name and limit; each takes a neutral default and the row still
    // loads.
    EXPECT_EQ(bare->price, 0);
    EXPECT_EQ(bare->name, "");
    EXPECT_EQ(bare->levelLimit, 0);
}

TEST_F(TablesTest, MapsKeepInsertionOrder) {
    // AvatarsData lists 5, 2, 5: the overwrite keeps 5 first with the later price.
    std::vector<int> ids;
    // Iterates the container itself, because a lookup by id could not reveal the order.
    for (const auto& [id, a] : c().avatarsCfg) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{5, 2}));
    EXPECT_EQ(c().GetAvatarCfg(5)->price, 30);
    EXPECT_EQ(c().GetAvatarCfg(2)->price, 0);
    // Court name lookups find the first row in table order (id 9), not the smallest id.
    ASSERT_NE(c().GetEnvCfg(std::string("Same")), nullptr);
    EXPECT_EQ(c().GetEnvCfg(std::string("Same"))->id, 9);
    EXPECT_EQ(c().GetEnvCfg(std::string("None")), nullptr);
    EXPECT_EQ(c().GetEnvCfg(9)->musics, (std::vector<std::string>{"solo"}));
    // Both rows give a list with exactly one entry; even here the list is not empty.
    EXPECT_EQ(c().GetEnvCfg(2)->musics, (std::vector<std::string>{""}));
    EXPECT_TRUE(c().GetEnvCfg(1)->isOrtho);
    EXPECT_FALSE(c().GetEnvCfg(2)->isOrtho);
    std::vector<int> dunks;
    for (const auto& [id, d] : c().dunksConfig) dunks.push_back(id);
    EXPECT_EQ(dunks, (std::vector<int>{201, 202, 203, 204}));
}

TEST_F(TablesTest, StageLimitsAndUnlocking) {
    EXPECT_EQ(c().getStageLimit(9902), 5);  // a repeated level overwrites
    // A code without a row reads as limit 0, which makes it indistinguishable from a row that sets
    // 0.
    EXPECT_EQ(c().getStageLimit(9999), 0);
    // Level progress lives in a singleton, so it is emptied first for a known start and again at
    // the end for the tests that follow.
    auto& items = DataLevels::getInstance().items;
    items.clear();
    EXPECT_FALSE(c().isLevelUnlocked(9801));
    // The second item uses a night code, 1001, so the progress given here covers both halves of
    // the day.
    items[1] = {1};
    items[1001] = {1001};
    EXPECT_TRUE(c().isLevelUnlocked(9801));
    // 9999 has no limit row, its limit reads 0, and it counts as unlocked.
    EXPECT_TRUE(c().isLevelUnlocked(9999));
    items.clear();
}

TEST_F(TablesTest, BallsKeepRepeatsAndFindTheFirst) {
    ASSERT_EQ(c().ballsConfig.size(), 4u);
    EXPECT_EQ(c().GetBallDataWithId(12)->image, "ball_12");
    EXPECT_EQ(c().ballsConfig[3].id, 3);  // 3.9 truncates
    EXPECT_EQ(c().ballsConfig[3].image, "");
    // Balls have no fallback row: an id that is not in the table gives null, which the caller has
    // to check.
    EXPECT_EQ(c().GetBallDataWithId(2), nullptr);
}

TEST_F(TablesTest, CourtAndPoleLists) {
    EXPECT_EQ(c().GetDefaultLevelEnvCfg(1)->id, 1);
    const LevelEnvConfig* second = c().GetLevelEnvCfg(1, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->levelLimit, 3);
    EXPECT_EQ(second->price, 50);
    EXPECT_EQ(second->leagueLevel, 2);
    EXPECT_EQ(c().GetDefaultLevelEnvCfg(1)->leagueLevel, 1);
    // Courts have no fallback: an unlisted code gives null for the list and for the default. Poles
    // differ, as the unlisted code further down shows.
    EXPECT_EQ(c().GetLevelEnvsCfgByLevel(5), nullptr);
    EXPECT_EQ(c().GetDefaultLevelEnvCfg(5), nullptr);

    EXPECT_EQ(c().GetDefaultLevelPoleCfg(1)->id, 4);
    EXPECT_EQ(c().GetLevelPoleCfg(1, 2)->levelLimit, 6);
    // The pole comes back as an optional and not as a pointer, so absence is tested with
    // has_value().
    EXPECT_FALSE(c().GetLevelPoleCfg(1, 7).has_value());
    EXPECT_EQ(c().DefaultPoles(), (std::vector<int32_t>{4, 3}));  // 4 once, for codes 1 and 1001

    // An unlisted code: every registered pole, registry order, level limit 0, a new list each call.
    auto a = c().GetLevelPolesCfgByLevel(555);
    auto b = c().GetLevelPolesCfgByLevel(555);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].id, 7);
    EXPECT_EQ(a[1].id, 2);
    EXPECT_EQ(a[0].levelLimit, 0);
    // Emptying one result must leave the other, and a later call, untouched; a shared cached list
    // would fail the next two checks.
    a.clear();
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(c().GetLevelPolesCfgByLevel(555).size(), 2u);
    // The default is the first entry of the list, so for an unlisted code it is the pole
    // registered first and not the one with the lowest id.
    EXPECT_EQ(c().GetDefaultLevelPoleCfg(555)->id, 7);
    EXPECT_NE(c().getPoleCfg(7), nullptr);
    // Pole 3 is named in the table as a default but has no template here. A pole id taken from the
    // tables can therefore have no PoleConfig.
    EXPECT_EQ(c().GetPoleCfg(3), nullptr);
}

TEST_F(TablesTest, RandomAngleIsProportionalToWidth) {
    // A fixed seed makes the draws repeat from run to run, so the ratio check below cannot fail by
    // chance on some runs only.
    RandomUtil::Seed(1234);
    const DunkConfig* d = c().getDunkCfg(201);  // [0, 10] and [20, 50]
    int low = 0, high = 0;
    for (int i = 0; i < 40000; ++i) {
        float a = d->randomAngle();
        // Also rules out the gap between 10 and 20, which a draw over the whole span from 0 to 50
        // would hit.
        ASSERT_TRUE((a >= 0 && a <= 10) || (a >= 20 && a <= 50)) << a;
        (a <= 10 ? low : high)++;
    }
    // The widths are 10 and 30, so the second range should get three times as many draws, about
    // 30000 against 10000. At that sample size the ratio varies by roughly 0.035, which leaves the
    // tolerance of 0.2 wide, yet choosing between the ranges evenly would give 1 and fail.
    EXPECT_NEAR(static_cast<double>(high) / low, 3.0, 0.2);
    EXPECT_FLOAT_EQ(c().getDunkCfg(202)->randomAngle(), 5.f);  // zero width
    for (int i = 0; i < 100; ++i) {
        float a = c().getDunkCfg(203)->randomAngle();  // written reversed [40, 10]
        ASSERT_TRUE(a >= 10 && a <= 40) << a;
    }
    EXPECT_FLOAT_EQ(c().getDunkCfg(204)->randomAngle(), 0.f);  // no range
    EXPECT_EQ(d->missionLimit, 3);
    EXPECT_EQ(d->difficulty, 2);
}

TEST_F(TablesTest, CampaignRows) {
    struct PoleCase {
        int level;
        int pole;
    };
    for (PoleCase pc : {PoleCase{1, 4}, PoleCase{2, 0}, PoleCase{7, -1}}) EXPECT_EQ(c().GetLevelConfig(pc.level)->poleId, pc.pole);

    const LevelConfig* l1 = c().GetLevelConfig(1);
    EXPECT_EQ(l1->getLimitTime(), 60);
    EXPECT_EQ(l1->getLimitMiss(), 5);
    EXPECT_FALSE(l1->isLimitSite());
    // A limit that is not set reads as -1, so it cannot be confused with a limit of zero.
    EXPECT_EQ(l1->getLimitSite(), -1);
    EXPECT_FALSE(l1->target.isCollect());
    EXPECT_EQ(l1->target.targetId, LevelConfig::LEVEL_TARGET_GOAL);
    EXPECT_EQ(l1->target.targetNum, 10);
    EXPECT_EQ(l1->playMode, LevelPlayMode::SHOOT);
    EXPECT_FALSE(l1->isGoalToProceed);
    EXPECT_TRUE(l1->isCollectToProceed);

    const LevelConfig* l2 = c().GetLevelConfig(2);
    EXPECT_EQ(l2->limits.size(), 1u);  // the odd trailing element is ignored
    EXPECT_TRUE(l2->isLimitTime());
    EXPECT_FALSE(l2->isLimitMiss());
    EXPECT_TRUE(l2->target.isCollect());
    // The collect list becomes a map from id to the number needed: five of 2 and three of 51.
    EXPECT_EQ(*l2->target.collects, (std::map<int32_t, int32_t>{{2, 5}, {51, 3}}));
    // With a collect target the id stays 0, so isCollect() has to be asked before targetId is
    // used.
    EXPECT_EQ(l2->target.targetId, 0);
    EXPECT_EQ(l2->bonusTargets.size(), 3u);
    EXPECT_EQ(l2->playMode, LevelPlayMode::DUNK);
    EXPECT_EQ(l2->hard, 1);
    EXPECT_TRUE(c().GetLevelConfig(7)->limits.empty());
    EXPECT_EQ(c().GetLevelConfig(7)->getLimitTime(), -1);

    // Cleared so that the count below covers only the two lookups that follow.
    w.world.log().Clear();
    // Compares pointers: night code 1007 gives the very same row as level 7, not a copy. Both
    // lookups log the reduced number 7, hence the count of 2.
    EXPECT_EQ(c().GetLevelConfig(1007), c().GetLevelConfig(7));
    EXPECT_EQ(w.world.log().Count("LevelConfig.GetLevelConfig 7"), 2);
    EXPECT_EQ(c().GetLevelConfig(3), nullptr);

    // Chapters count from 1. Zero, negative numbers and anything past the last chapter give null.
    EXPECT_EQ(c().GetChapterConfig(0), nullptr);
    EXPECT_EQ(c().GetChapterConfig(-1), nullptr);
    EXPECT_EQ(c().GetChapterConfig(2)->name, "B");  // the last chapter
    EXPECT_EQ(c().GetChapterConfig(3), nullptr);
    EXPECT_EQ(c().GetChapterConfig(1)->MaxLevel(), 2);
    EXPECT_EQ(c().GetChapterConfig(1)->Levels().size(), 2u);
    // NONE means no filter, so it counts day and night together; the two halves have the same
    // number of levels.
    EXPECT_EQ(c().NumLevels(StageDayMode::NONE), 2 * c().NumLevels(StageDayMode::DAY));
    EXPECT_EQ(c().NumLevels(StageDayMode::NIGHT), c().NumLevels(StageDayMode::DAY));
    EXPECT_EQ(c().NumChapters(StageDayMode::NIGHT), 2);
    // The boundary lies after 1000: 1000 itself is still day and 1001 is the first night code.
    EXPECT_EQ(LevelConfig::dayMode(1000), StageDayMode::DAY);
    EXPECT_EQ(LevelConfig::dayMode(1001), StageDayMode::NIGHT);
    // Ids up to 50 use a ball picture and ids from 51 on a collectable sprite.
    EXPECT_EQ(LevelConfig::getTargetIconPath(50), "ball/50");
    EXPECT_EQ(LevelConfig::getTargetIconPath(51), "Sprites/collects/51");
}

TEST_F(TablesTest, BonusTargetsAgainstTheRunningGame) {
    const auto& bonus = c().GetLevelConfig(2)->bonusTargets;  // [101, 5], [0, 100], [102, 2]
    EXPECT_FALSE(bonus[0].isAchieved());  // no game running
    // ConfigWorld registers only the common and configuration types, so this test registers the
    // controller itself before adding it.
    engine::RegisterComponent<GameController>("GameController");
    auto* game = engine::GameObject::Create("Game")->AddComponent<GameController>();
    // The instance is set by AddComponent already; no frame runs between the two lines.
    ASSERT_EQ(GameController::instance.get(), game);
    struct Case {
        int score, combo, clear;
        bool comboOk, scoreOk, clearOk;
    };
    // The thresholds are combo 5, score 100 and clear 2, each met by the exact value. The first
    // case is just below on combo and clear; the last misses only the score, 99 against 100, which
    // shows that each target reads its own counter.
    for (const Case& k : {Case{0, 4, 1, false, false, false}, Case{100, 5, 2, true, true, true},
                          Case{99, 9, 3, true, false, true}}) {
        game->_score = k.score;
        game->maxCombo = k.combo;
        game->numClear = k.clear;
        EXPECT_EQ(bonus[0].isAchieved(), k.comboOk);
        EXPECT_EQ(bonus[1].isAchieved(), k.scoreOk);
        EXPECT_EQ(bonus[2].isAchieved(), k.clearOk);
    }
    EXPECT_FALSE(c().GetLevelConfig(1)->target.isAchieved());  // GOAL is judged elsewhere
    EXPECT_TRUE(c().GetLevelConfig(2)->target.isAchieved());   // collect targets: true
}

// Each case breaks one table of an otherwise valid set; the pass must stop with an error log and
// leave finishedLoad false, without crashing.
TEST(TablesFailureTest, MalformedTablesStopThePass) {
    struct Case {
        const char* table;
        const char* text;
        const char* error;
    };
    // The error column is a fragment of the expected log text, so the wording in the loader and
    // here must change together. An absent "num" is refused just like a negative one, since
    // getPrice divides by it, and chapter 0 is refused because chapters count from 1.
    const Case cases[] = {
        {"DunksData", R"({"DunksData": 5})", "expected an array"},
        {"DunksData", R"({"DunksData": [{"id": 1, "angle": "wide"}]})", "expected an array"},
        {"BallsData", R"({"BallsData": ["ball"]})", "expected an array"},
        {"LevelEnvsData", R"({"LevelEnvsData": {"one": [{"id": 1}]}})", "not a decimal number"},
        {"LevelEnvsData", R"({"LevelEnvsData": {"3": []}})", "at least one court"},
        {"LevelPolesData", R"({"LevelPolesData": {"1x": [{"id": 1}]}})", "not a decimal number"},
        {"EnvsData", R"({"EnvsData": [{"id": 1}, {"id": 1}]})", "court id 1 repeated"},
        {"AchievesData", R"({"AchievesData": [{"type_code": 11}]})", "\"list\""},
        {"AchievesData", R"({"AchievesData": [{"type_code": 11, "list": 3}]})", "expected an array"},
        {"ItemsData", R"({"ItemsData": [{"id": 1, "price_list": [{"gem": 10}]}]})", "\"num\" must be above 0"},
        {"ItemsData", R"({"ItemsData": [{"id": 1, "price_list": [{"num": -1, "gem": 10}]}]})", "\"num\" must be above 0"},
        {"ItemsData", R"({"ItemsData": [{"id": 1, "price_list": []}]})", "\"price_list\" is empty"},
        {"ItemsData", R"({"ItemsData": [{"id": 1, "price_list": [{"num": 1}]}, {"id": 1, "price_list": [{"num": 1}]}]})", "item id 1 repeated"},
        {"LevelsData", R"({"LevelsData": {"ChapterData": [], "LevelData": [{"id": 1, "chapter": 1}]}})", "chapter 1, which does not exist"},
        {"LevelsData", R"({"LevelsData": {"ChapterData": [{"id": 1}], "LevelData": [{"id": 1, "chapter": 0}]}})", "chapter 0"},
        {"LevelsData", R"({"LevelsData": {"ChapterData": "x", "LevelData": []}})", "expected an array"},
        {"LevelsData", R"({"LevelsData": {"ChapterData": [{"id": 1}], "LevelData": [{"id": 1, "chapter": 1, "target": [-1, [51]]}]}})", "collect entry"},
        {"LevelsData", R"({"LevelsData": {"ChapterData": [{"id": 1}], "LevelData": [{"id": 1, "chapter": 1, "limit": 60}]}})", "expected an array"},
        {"VsLevelsData", "{not json", "Config/VsLevelsData"},
        {"StageLimitsData", R"({"StageLimitsData": {"level": 1}})", "expected an array"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.table) + ": " + k.text);
        // Only the table under test is replaced and the rest stays as in the minimal fixture, so
        // the error can be traced to that table. Each call makes its own folder, which keeps the
        // cases apart.
        ConfigWorld w(FixtureWith({{k.table, k.text}}));
        EXPECT_FALSE(w.Start());
        // Reads the field as well as the result of Start, so a pass that stops halfway cannot
        // leave the flag set.
        EXPECT_FALSE(w.config->finishedLoad);
        // Filters by level: the same text logged as a warning would not satisfy the check.
        EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error, k.error)) << w.world.log().Text();
    }
}

TEST(TablesFailureTest, MissingTableStopsThePass) {
    // With no overrides this is a plain copy of the fixture, so deleting the table on the next
    // line leaves the shared original alone.
    auto dir = FixtureWith({});
    std::filesystem::remove(dir / "resources" / "Config" / "ItemsData.json");
    ConfigWorld w(dir);
    EXPECT_FALSE(w.Start());
    EXPECT_TRUE(w.world.log().Contains(engine::LogLevel::Error, "Config/ItemsData: missing"));
}

}  // namespace
}  // namespace swish
