/*
 * Checks how layout JSON becomes LevelData, the static formulas and names, the preference
 * defaults, the build settings and the registries built from in-memory templates. Layout tests
 * parse text directly and need no World. Registry tests fill the prefab lists of an OrvoGameConfig
 * first and call Start afterwards, because the start pass derives ids from the template names and
 * the lookups then read the result. DataDressUse and CustomConfig hold state that outlives a test,
 * so the tests that use them put it back.
 */
#include "config_test_util.h"

#include "src/config/const.h"
#include "src/config/custom_config.h"
#include "src/config/level_data.h"
#include "src/data/data_dress_use.h"
#include "src/shop/bplayer_config.h"

#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"

#include <gtest/gtest.h>

namespace swish {
namespace {
using testing::ConfigWorld;
using testing::MakeTemplate;

// Feeds the text to LoadFrom without going through LoadLevel, so no level number, content folder
// or log is involved. Invalid JSON throws from Json::parse before LoadFrom runs.
LevelData Parse(const char* text) {
    LevelData d;
    d.LoadFrom(Json::parse(text));
    return d;
}

TEST(LevelDataTest, MinimalLayoutDefaults) {
    LevelData d = Parse(R"({"positions": [{"pos": [1.5, -4], "balls": [{"id": 2}]}]})");
    ASSERT_EQ(d.positions.size(), 1u);
    // A two-number position holds x and z; the height is filled in as 3. So [1.5, -4] becomes
    // (1.5, 3, -4).
    EXPECT_EQ(d.positions[0].pos, engine::Vector3(1.5f, 3, -4));
    ASSERT_EQ(d.positions[0].balls.size(), 1u);
    const LevelDataBall& b = d.positions[0].balls[0];
    EXPECT_EQ(b.ballId, 2);
    EXPECT_EQ(b.motionId, 0);
    EXPECT_EQ(b.numDots, 5);
    EXPECT_EQ(b.score, 1);
    EXPECT_TRUE(b.hasHint);
    EXPECT_TRUE(b.collects.empty());
    EXPECT_TRUE(b.obstacles.empty());
    EXPECT_EQ(d.playMode, LevelPlayMode::SHOOT);
    EXPECT_EQ(d.shootCamType, ShootCamPosType::MIDDLE);
    EXPECT_TRUE(d.hasHint);
    EXPECT_FALSE(d.isSwing);
    EXPECT_TRUE(d.collects.empty());
}

TEST(LevelDataTest, RootSwitches) {
    struct Case {
        const char* text;
        LevelPlayMode mode;
        ShootCamPosType cam;
    };
    // For "reverse" and "dunk" the presence of the key decides and not its value, so "reverse": 0
    // still selects REVERSE, and REVERSE wins when both keys are there. The camera name is matched
    // without regard to case, and an unknown one such as "low" falls back to MIDDLE.
    const Case cases[] = {
        {R"({"reverse": 0})", LevelPlayMode::REVERSE, ShootCamPosType::MIDDLE},
        {R"({"dunk": 1, "reverse": 1})", LevelPlayMode::REVERSE, ShootCamPosType::MIDDLE},
        {R"({"dunk": 0})", LevelPlayMode::DUNK, ShootCamPosType::MIDDLE},
        {R"({"cam": "LEFT"})", LevelPlayMode::SHOOT, ShootCamPosType::LEFT},
        {R"({"cam": "Right"})", LevelPlayMode::SHOOT, ShootCamPosType::RIGHT},
        {R"({"cam": "high"})", LevelPlayMode::SHOOT, ShootCamPosType::MIDDLE_HIGH},
        {R"({"cam": "low"})", LevelPlayMode::SHOOT, ShootCamPosType::MIDDLE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        LevelData d = Parse(k.text);
        EXPECT_EQ(d.playMode, k.mode);
        EXPECT_EQ(d.shootCamType, k.cam);
    }
    // Unlike "reverse" and "dunk", these switches are read by value: 0 turns them off even though
    // the key is present.
    EXPECT_TRUE(Parse(R"({"swing": 1})").isSwing);
    EXPECT_FALSE(Parse(R"({"swing": 0})").isSwing);
    EXPECT_FALSE(Parse(R"({"has_hint": 0})").hasHint);
}

TEST(LevelDataTest, BallSetsAreResolvedWhateverTheKeyOrderAndEachPositionGetsACopy) {
    // The positions name set 1 before "balls_sets" appears in the text, and set 1 is written ahead
    // of set 0, so the loader cannot resolve references in a single pass over the text as written.
    LevelData d = Parse(R"({
        "positions": [{"pos": [1, 1], "balls": 1}, {"pos": [2, 2], "balls": 1}, {"pos": [3, 3]}],
        "balls_sets": {"1": [{"id": 4, "score": 2}, {"id": 5, "dots": 9, "motion": 202, "has_hint": 0}], "0": [{"id": 1}]}
    })");
    ASSERT_EQ(d.positions.size(), 3u);
    ASSERT_EQ(d.positions[0].balls.size(), 2u);
    EXPECT_EQ(d.positions[0].balls[0].ballId, 4);
    EXPECT_EQ(d.positions[0].balls[1].ballId, 5);
    EXPECT_EQ(d.positions[0].balls[1].numDots, 9);
    EXPECT_EQ(d.positions[0].balls[1].motionId, 202);
    EXPECT_FALSE(d.positions[0].balls[1].hasHint);
    EXPECT_EQ(d.positions[2].balls[0].ballId, 1);  // no "balls": set 0
    d.positions[0].balls[0].score = 99;  // a copy: the other position and the set keep theirs
    EXPECT_EQ(d.positions[1].balls[0].score, 2);
    EXPECT_EQ(d.getBallsSet(1)->at(0).score, 2);
    // An unknown set number gives null here, whereas a position that refers to an unknown set
    // makes the load fail.
    EXPECT_EQ(d.getBallsSet(7), nullptr);
}

TEST(LevelDataTest, BallRecordsAndCourtCollectables) {
    // "collects" occurs at two levels: inside a ball, where an entry has a height and a distance,
    // and at the root, where it has a court position and a score.
    LevelData d = Parse(R"({"positions": [{"pos": [0, 0], "balls": [{"id": 1,
        "collects": [{"id": 106, "y": 4.5, "dist": 0.5}],
        "obstacles": [{"name": "obstacle_board", "offset": [0.5, 1]}]}]}],
        "collects": [{"id": 51, "x": 1, "y": 2, "z": 3}, {"id": 52, "score": 4}]})");
    const LevelDataBall& b = d.positions[0].balls[0];
    ASSERT_EQ(b.collects.size(), 1u);
    EXPECT_EQ(b.collects[0].id, 106);
    EXPECT_FLOAT_EQ(b.collects[0].y, 4.5f);
    EXPECT_FLOAT_EQ(b.collects[0].dist, 0.5f);
    ASSERT_EQ(b.obstacles.size(), 1u);
    EXPECT_EQ(b.obstacles[0].name, "obstacle_board");
    // The two numbers of an offset are x and y with z left at 0, unlike "pos", whose second number
    // is z.
    EXPECT_EQ(b.obstacles[0].offset, engine::Vector3(0.5f, 1, 0));
    EXPECT_FLOAT_EQ(b.obstacles[0].speed, 0.f);
    ASSERT_EQ(d.collects.size(), 2u);
    EXPECT_EQ(d.collects[0].pos, engine::Vector3(1, 2, 3));
    // The first entry gives no score and gets 1, the same default as a ball's score.
    EXPECT_EQ(d.collects[0].score, 1);
    EXPECT_EQ(d.collects[1].score, 4);
}

TEST(LevelDataTest, MalformedLayoutsFail) {
    // Each text is valid JSON with a wrong shape or reference. The second case has a set table but
    // not set 3, and the third has a set key that is not a number.
    const char* cases[] = {
        R"({"positions": [{"pos": [0, 0]}]})",                          // set 0 missing
        R"({"positions": [{"pos": [0, 0], "balls": 3}], "balls_sets": {"1": []}})",
        R"({"balls_sets": {"one": [{"id": 1}]}})",
        R"({"positions": 4})",
        R"({"balls_sets": {"1": 4}})",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LevelData d;
        // The exception type matters: an error escaping from the JSON library instead of
        // ConfigError would fail the case.
        EXPECT_THROW(d.LoadFrom(Json::parse(text)), ConfigError);
    }
}

TEST(FormulasTest, ExperienceLevelsStarsAndNames) {
    struct Case {
        int64_t exp;
        int32_t level;
    };
    // Pairs on both sides of a threshold: 98 is still level 1 and 99 is level 2; 398 is level 2
    // and 399 is level 3. Negative experience counts as level 1, and 999 is the cap, which 2^40
    // shows by going far past the last threshold.
    for (Case k : {Case{0, 1}, Case{98, 1}, Case{99, 2}, Case{398, 2}, Case{399, 3}, Case{-5, 1},
                   Case{OrvoGameConfig::level2Exp(998) - 1, 998}, Case{OrvoGameConfig::level2Exp(998), 999},
                   Case{int64_t{1} << 40, 999}})
        EXPECT_EQ(OrvoGameConfig::exp2Level(k.exp), k.level) << k.exp;
    // Zero and negative levels are cut off at 0. The positive values checked here fit 100 * n * n
    // - 1, which would give -1 for n = 0.
    EXPECT_EQ(OrvoGameConfig::level2Exp(0), 0);
    EXPECT_EQ(OrvoGameConfig::level2Exp(-3), 0);
    // level2Exp(n) is the experience at which level n ends and n + 1 begins: 99 is level2Exp(1),
    // and exp2Level(99) is 2.
    EXPECT_EQ(OrvoGameConfig::level2Exp(1), 99);
    EXPECT_EQ(OrvoGameConfig::level2Exp(3), 899);
    EXPECT_EQ(OrvoGameConfig::level2ExpInt(3), 899);

    struct Name {
        int32_t code;
        const char* single;
    };
    // The last four are fallbacks to "Arcade": a campaign code, zero, and 9800 and 9914, which lie
    // just outside the named ranges.
    for (Name n : {Name{9901, "Arcade"}, Name{9902, "Time Attack"}, Name{9906, "3-Pointer Endless"},
                   Name{9907, "3-Pointer"}, Name{9801, "Lucky Shot"}, Name{9802, "Sniper"}, Name{9805, "Dunk"},
                   Name{9911, "Move"}, Name{9912, "Reverse"}, Name{9913, "Dunk"}, Name{1005, "Arcade"},
                   Name{0, "Arcade"}, Name{9800, "Arcade"}, Name{9914, "Arcade"}})
        EXPECT_EQ(OrvoGameConfig::singleLevelName(n.code), n.single) << n.code;
    // 9706 and 0 have no name of their own and fall back to "Arcade", the name that 9701 has by
    // right.
    for (auto [code, name] : std::vector<std::pair<int, const char*>>{
             {9701, "Arcade"}, {9702, "3-Pointer"}, {9703, "Battle"}, {9704, "Perimeter"}, {9706, "Arcade"},
             {9708, "Time Attack"}, {0, "Arcade"}})
        EXPECT_EQ(OrvoGameConfig::vsModeName(code), name) << code;
    EXPECT_EQ(OrvoGameConfig::miniGameName(1), "Lucky Shot");
    EXPECT_EQ(OrvoGameConfig::funkyName(9911), "Move");
    EXPECT_EQ(OrvoGameConfig::funkyIcon(9912), "9912");
}

TEST(ConstTest, ModesPathsAndPreferenceDefaults) {
    auto modes = Const::SingleModes();
    // The order is part of the contract, and it is not numeric: 9907 comes before 9906.
    EXPECT_EQ(std::vector<int32_t>(modes.begin(), modes.end()),
              (std::vector<int32_t>{9901, 9902, 9903, 9904, 9905, 9907, 9906}));
    EXPECT_EQ(Const::vsModeIconPath(9708), "Sprites/ui/9708");
    engine::testing::World world;
    EXPECT_EQ(Const::PrefInt(Const::PREF_SHOOT_CAM), 2);
    EXPECT_EQ(Const::PrefInt(Const::PREF_STAGE_MODE), 1);
    EXPECT_EQ(Const::PrefInt(Const::PREF_SELECTED_PLAYER), 1);
    EXPECT_EQ(Const::PrefInt(Const::PREF_SHOW_CHAPTER), 0);
    EXPECT_EQ(Const::PrefString(Const::PREF_LAST_VERSION), "0.0");
    EXPECT_EQ(Const::PrefString(Const::PREF_UPDATE_HINT_TIME), "1970-01-01 00:00:00");
    EXPECT_FLOAT_EQ(Const::PrefFloat(Const::PREF_MUSIC_VOL), 1.f);
    engine::PlayerPrefs::SetInt(Const::PREF_SHOOT_CAM, 0);
    EXPECT_EQ(Const::PrefInt(Const::PREF_SHOOT_CAM), 0);  // a stored value beats the default
}

TEST(CustomConfigTest, ReadsTheRepositoryBuildSettings) {
    ASSERT_TRUE(CustomConfig::Load(std::filesystem::path(SWISH_CONTENT_DIR) / "settings"));
    EXPECT_EQ(CustomConfig::homeUrl, "http://127.0.0.1:8080/rimcast_shooter");
    EXPECT_EQ(CustomConfig::resUrl, "http://127.0.0.1:8080/rimcast_shooter_res/streamingassets/");
    EXPECT_EQ(CustomConfig::aimMeterType, OpType::Hold);
    EXPECT_EQ(CustomConfig::debugMode, RunMode::PRODUCT);
    EXPECT_FALSE(CustomConfig::adBanner.empty());
    EXPECT_FALSE(CustomConfig::adShopRewardAd.empty());
    // The settings are static members, so they are reset here to keep the repository values from
    // reaching later tests.
    CustomConfig::Reset();
}

// Holds a world that is built but not yet started. A test must fill the prefab lists before
// w.Start(), because the registries are made in that frame; googletest creates a new fixture
// object for each test, so the lists start afresh.
class AssetsTest : public ::testing::Test {
protected:
    ConfigWorld w;
    OrvoGameConfig& c() { return *w.config; }
};

TEST_F(AssetsTest, RegistriesFromTemplateNames) {
    // The id is the number after the last underscore, so ball_fire_12 is ball 12.
    c().ballPrefabs = {MakeTemplate("ball_1"), MakeTemplate("ball_fire_12"), MakeTemplate("ball_999")};
    // The components carry no player id; it comes from the template name, so player_3 becomes
    // playerId 3. The null entry imitates an empty slot in the list.
    c().playerPrefabs = {MakeTemplate("player_3", Json::array({{{"type", "BplayerConfig"}, {"price", 50}}})), nullptr,
                         MakeTemplate("player_1", Json::array({{{"type", "BplayerConfig"}, {"levelLimit", 4}}}))};
    c().vsAudienceGroupPrefabs = {
        MakeTemplate("audience_3", Json::array({{{"type", "VsAudienceGroup"}, {"level", 2}}})),
        MakeTemplate("audience_1", Json::array({{{"type", "VsAudienceGroup"}, {"level", 1}}})),
        MakeTemplate("audience_x", Json::array({{{"type", "VsAudienceGroup"}, {"level", 0}}}))};
    c().emojiPrefabs = {MakeTemplate("emoji_0"), MakeTemplate("emoji_4")};
    c().levelCollectPrefabs = {MakeTemplate("level_collect_51")};
    c().singleScores = {{9901, {100, 200, 300}}};
    ASSERT_TRUE(w.Start()) << w.world.log().Text();

    EXPECT_EQ(c().GetBallPrefabById(12)->name(), "ball_fire_12");
    // Cleared so that the count below covers only the error from the failed lookup and nothing
    // logged during start.
    w.world.log().Clear();
    // A missing ball is reported and replaced by the first template, so callers still get
    // something to show.
    EXPECT_EQ(c().GetBallPrefabById(5)->name(), "ball_1");
    EXPECT_EQ(w.world.log().CountLevel(engine::LogLevel::Error), 1);
    EXPECT_TRUE(w.world.log().Contains("OrvoGameConfig.GetBallPrefabById not found for 5"));
    // The singleton is shared with other tests, so it is emptied before use and again afterwards.
    // Empty, it leads to ball_1; the entry under {1, 0} then selects ball 999.
    DataDressUse::getInstance().inUse.clear();
    EXPECT_EQ(c().GetBallPrefab()->name(), "ball_1");
    DataDressUse::getInstance().inUse[{1, 0}] = 999;
    EXPECT_EQ(c().GetBallPrefab()->name(), "ball_999");
    DataDressUse::getInstance().inUse.clear();

    ASSERT_EQ(c().BplayersConfig().size(), 2u);  // the empty slot is skipped
    // The list follows the order of the templates and not the ids, so player_3 stays ahead of
    // player_1.
    EXPECT_EQ(c().BplayersConfig()[0]->playerId, 3);
    EXPECT_EQ(c().getPlayerCfg(3)->price, 50);
    EXPECT_EQ(c().getPlayerCfg(1)->levelLimit, 4);
    // The two lookups treat an unknown id differently: getPlayerCfg returns null and must be
    // checked, while getPlayerById falls back to the first template.
    EXPECT_EQ(c().getPlayerCfg(2), nullptr);
    EXPECT_EQ(c().getPlayerById(1)->name(), "player_1");
    EXPECT_EQ(c().getPlayerById(8)->name(), "player_3");  // first template

    // The group named _3 said level 2: corrected, with one error line; _x keeps its level.
    EXPECT_EQ(OrvoGameConfig::AudienceGroupLevel(*c().vsAudienceGroupPrefabs[0]), 3);
    // Picks the group with the highest level that does not exceed the request. With levels 3, 1
    // and 0, a request for 5 gives 3, 2 gives 1, 0 gives 0, and -1 finds none. The request for 2
    // also depends on the correction: at its written level 2, audience_3 would have matched.
    EXPECT_EQ(c().GetVsAudienceGroupPrefab(5)->name(), "audience_3");
    EXPECT_EQ(c().GetVsAudienceGroupPrefab(2)->name(), "audience_1");
    EXPECT_EQ(c().GetVsAudienceGroupPrefab(0)->name(), "audience_x");
    EXPECT_EQ(c().GetVsAudienceGroupPrefab(-1), nullptr);

    EXPECT_EQ(c().getEmojiById(4)->name(), "emoji_4");
    // An unknown emoji falls back to the first one, while collectables and obstacles below report
    // null.
    EXPECT_EQ(c().getEmojiById(6)->name(), "emoji_0");
    EXPECT_EQ(c().getLevelCollectPrefab(51)->name(), "level_collect_51");
    EXPECT_EQ(c().getLevelCollectPrefab(52), nullptr);
    EXPECT_EQ(c().getObstaclePrefab("none"), nullptr);
    EXPECT_EQ(c().getPoleById(1), nullptr);  // no pole templates: reported as null, no crash
    EXPECT_EQ(c().getEnvByName("x"), nullptr);

    // Stars count the thresholds reached, with the threshold itself included. Against {100, 200,
    // 300}, 99 earns 0, 100 earns 1, 299 earns 2 and 1000 stops at 3.
    for (auto [score, stars] : std::vector<std::pair<int, int>>{{99, 0}, {100, 1}, {200, 2}, {299, 2}, {1000, 3}})
        EXPECT_EQ(c().calSingleStar(9901, score), stars) << score;
    // A mode without a score row earns no stars, however high the score.
    EXPECT_EQ(c().calSingleStar(9902, 1000), 0);
    EXPECT_EQ(c().getSingleScore(9902), nullptr);
}

TEST_F(AssetsTest, AudienceGroupMismatchLogsOnce) {
    // One group whose number disagrees with its level and one whose name ends in no number. Both
    // are logged, yet the pass still finishes, unlike a ball template with a bad name.
    c().vsAudienceGroupPrefabs = {MakeTemplate("audience_3", Json::array({{{"type", "VsAudienceGroup"}, {"level", 2}}})),
                                  MakeTemplate("audience_big")};
    ASSERT_TRUE(w.Start());
    EXPECT_EQ(w.world.log().Count("OrvoGameConfig vsAudienceGroupPrefabs level not match 2!=3"), 1);
    EXPECT_TRUE(w.world.log().Contains("OrvoGameConfig process vsAudienceGroupPrefabs audience_big parse int big"));
}

TEST(AssetsPassTest, BadBallTemplatesStopThePass) {
    struct Case {
        std::vector<std::string> names;
        const char* error;
    };
    // x_2 clashes with ball_2 because only the trailing number forms the id; the text before it
    // does not tell them apart.
    for (const Case& k : {Case{{"ball_1", "ball_one"}, "not a decimal number"}, Case{{"ball_2", "x_2"}, "repeated"}}) {
        // A new world for each case, since the component reads its templates once, in the frame in
        // which it starts.
        ConfigWorld local;
        for (const auto& n : k.names) local.config->ballPrefabs.push_back(MakeTemplate(n));
        EXPECT_FALSE(local.Start());
        EXPECT_TRUE(local.world.log().Contains(engine::LogLevel::Error, k.error));
    }
}

}  // namespace
}  // namespace swish
