// Loads the game's own tables and layouts from content/ and checks that they refer to each other.
#include "config_test_util.h"

#include "src/config/const.h"
#include "src/config/level_data.h"

#include "engine/scene/layers.h"

#include <gtest/gtest.h>

#include <set>

namespace swish {
namespace {

// Closed list of the codes, apart from campaign levels, that may have rows in the court and pole
// tables. The gaps count: 9704 and 9708 pass, while 9705 to 9707 do not, so a row for a new code
// fails the test below until its code is added here.
bool IsModeCode(int32_t code) {
    return (code >= 9901 && code <= 9907) || (code >= 9911 && code <= 9913) || (code >= 9801 && code <= 9805) ||
           (code >= 9601 && code <= 9603) || code == 9700 || (code >= 9701 && code <= 9704) || code == 9708;
}

// The level and chapter counts are lower bounds, so content can grow without touching this test.
// The set and flag checks after the loop work the other way: they need the levels, taken together,
// to exercise each listed feature at least once.
TEST(ContentTest, RepositoryTablesLoadAndCrossReference) {
    testing::ConfigWorld w(SWISH_CONTENT_DIR);
    ASSERT_TRUE(w.Start()) << w.world.log().Text();
    const OrvoGameConfig& c = *w.config;

    EXPECT_GE(c.NumChapters(StageDayMode::DAY), 4);
    EXPECT_GE(c.NumLevels(StageDayMode::DAY), 40);
    // Filled across all levels in the loop and compared only afterwards, because no single level
    // is expected to show each kind.
    std::set<LevelLimitType> limitKinds;
    std::set<int32_t> targetKinds;
    std::set<LevelPlayMode> playModes;
    std::set<LevelPlayMode> layoutModes;
    bool swing = false, cam = false, sets = false, collects = false, obstacles = false;
    for (const auto& [n, level] : c.levelConfigs) {
        SCOPED_TRACE("level " + std::to_string(n));
        const ChapterConfig* chapter = c.GetChapterConfig(level->chapter);
        // Fatal, since the chapter is dereferenced on the next line. The other ASSERT checks in
        // this loop likewise guard a pointer or layout that is used right after them.
        ASSERT_NE(chapter, nullptr);
        EXPECT_NE(c.GetEnvCfg(chapter->envId), nullptr) << "chapter court";
        // A level is played under two codes, its number by day and the number plus 1000 by night:
        // level 7 needs rows for 7 and 1007.
        for (int32_t code : {n, n + 1000}) {
            EXPECT_NE(c.GetDefaultLevelEnvCfg(code), nullptr) << code;
            // Looks in the table itself. GetLevelPolesCfgByLevel would hide a missing row, because
            // it answers an unlisted code with the registered poles.
            const auto* poles = c.levelPolesCfg.Find(code);
            ASSERT_NE(poles, nullptr) << code;
            EXPECT_EQ(poles->front().id, level->poleId) << "the level's pole is its default";
        }
        for (const auto& [kind, v] : level->limits) limitKinds.insert(kind);
        if (level->target.isCollect()) {
            // Collect ids above 50 are recorded as they are; the lower ones fold into the marker
            // -1. A target of {2: 5, 51: 3} therefore adds -1 and 51.
            for (const auto& [id, count] : *level->target.collects) targetKinds.insert(id > 50 ? id : -1);
        } else {
            targetKinds.insert(level->target.targetId);
        }
        for (const auto& b : level->bonusTargets) targetKinds.insert(b.targetId);
        playModes.insert(level->playMode);

        // Declared inside the loop so that nothing from the previous level's layout carries over.
        LevelData layout;
        ASSERT_TRUE(LevelData::LoadLevel(n, layout)) << w.world.log().Text();
        EXPECT_FALSE(layout.positions.empty());
        EXPECT_EQ(layout.playMode, level->playMode) << "layout and row agree on how the level plays";
        // Compared only when the row has a site limit, because getLimitSite returns -1 without
        // one.
        if (level->isLimitSite()) {
            EXPECT_EQ(static_cast<int>(layout.positions.size()), level->getLimitSite());
        }
        layoutModes.insert(layout.playMode);
        // The flags are only ever OR-ed, so one level with the feature is enough and later levels
        // cannot undo it.
        swing |= layout.isSwing;
        cam |= layout.shootCamType != ShootCamPosType::MIDDLE;
        sets |= !layout.ballsSets.empty();
        collects |= !layout.collects.empty();
        for (const auto& pos : layout.positions) {
            EXPECT_FALSE(pos.balls.empty());
            for (const auto& ball : pos.balls) {
                EXPECT_NE(c.GetBallDataWithId(ball.ballId), nullptr) << "ball " << ball.ballId;
                // A motionId is looked up as a dunk id only in dunk layouts; in other modes it
                // need not match a dunk row.
                if (layout.playMode == LevelPlayMode::DUNK) {
                    EXPECT_NE(c.getDunkCfg(ball.motionId), nullptr);
                }
                obstacles |= !ball.obstacles.empty();
                collects |= !ball.collects.empty();
            }
        }
    }
    // Compares whole sets, so a kind that no level uses fails the test, and so does a kind missing
    // from this list.
    EXPECT_EQ(limitKinds, (std::set<LevelLimitType>{LevelLimitType::NONE, LevelLimitType::SITE, LevelLimitType::TIME,
                                                    LevelLimitType::MISS, LevelLimitType::SHOOT}));
    // Checks presence only, so further kinds may occur. The -1 is the marker inserted above for
    // collect ids up to 50.
    for (int32_t t : {LevelConfig::LEVEL_TARGET_SCORE, LevelConfig::LEVEL_TARGET_GOAL, LevelConfig::LEVEL_TARGET_GEM,
                      LevelConfig::LEVEL_TARGET_COMBO, LevelConfig::LEVEL_TARGET_CLEAR, LevelConfig::LEVEL_TARGET_AIR,
                      LevelConfig::LEVEL_TARGET_BRICK, -1})
        EXPECT_TRUE(targetKinds.count(t)) << "target kind " << t;
    EXPECT_EQ(playModes.size(), 3u);
    EXPECT_EQ(layoutModes.size(), 3u);
    // One shared check for five flags: a failure says that some feature is in no layout, but not
    // which one.
    EXPECT_TRUE(swing && cam && sets && collects && obstacles);

    // Code 9907 has a layout of its own outside the campaign, so the loop above does not reach it.
    LevelData three;
    ASSERT_TRUE(LevelData::LoadLevel(9907, three));
    ASSERT_EQ(three.positions.size(), 5u);
    for (const auto& p : three.positions) EXPECT_EQ(p.balls.size(), 5u);

    // Every listed code is played somewhere; every listed court and stake court exists.
    for (const auto& [code, list] : c.GetLevelEnvsCfg()) {
        // The && binds tighter than ?:, so this reads (has a level row and is not a multiple of
        // 1000) ? code < 2000 : IsModeCode(code). Code 1007 finds the row of level 7 and passes as
        // below 2000; 9901 has to pass through the mode list.
        EXPECT_TRUE(c.GetLevelConfig(code) && code % 1000 != 0 ? code < 2000 : IsModeCode(code)) << code;
        for (const auto& e : list) EXPECT_NE(c.GetEnvCfg(e.id), nullptr) << code;
    }
    for (const auto& [code, list] : c.GetLevelPolesCfg())
        EXPECT_TRUE(c.GetLevelConfig(code) && code < 2000 ? true : IsModeCode(code)) << code;
    for (int32_t mode : Const::SingleModes()) EXPECT_NE(c.GetDefaultLevelEnvCfg(mode), nullptr) << mode;
    for (const auto& [id, d] : c.dunksConfig) {
        EXPECT_FALSE(d.angleRanges.empty()) << "dunk " << id;
        // A range of zero width loads and yields one fixed angle, so the loader would not report
        // it; this check keeps such ranges out of the game's own table.
        for (auto [lo, hi] : d.angleRanges) EXPECT_NE(lo, hi) << "dunk " << id;
    }
    EXPECT_NE(c.getDunkCfg(201), nullptr);
    EXPECT_NE(c.getDunkCfg(202), nullptr);
    EXPECT_NE(c.GetBallDataWithId(Const::DEFAULT_BALL), nullptr);
    EXPECT_NE(c.GetBallDataWithId(Const::SPECIAL_BALL), nullptr);
    EXPECT_NE(c.GetDotDataWithId(1), nullptr);
    EXPECT_GE(c.avatarsCfg.size(), 8u);
    EXPECT_GE(c.envsCfg.size(), 3u);
    bool ortho = false;
    for (const auto& [id, e] : c.envsCfg) ortho |= e.isOrtho;
    EXPECT_TRUE(ortho);
    EXPECT_EQ(c.vsLevelsCfg.size(), 5u);
    for (const auto& v : c.vsLevelsCfg) {
        EXPECT_NE(c.GetEnvCfg(v.env), nullptr);
        EXPECT_GT(v.price, 0);
        EXPECT_FALSE(v.name.empty());
    }
    for (int32_t item : {1, 2, 3, 4, 100, 101, 102, 103}) EXPECT_NE(c.getItem(item), nullptr) << item;
    std::set<AchieveType> achieveTypes;
    for (const auto& a : c.AchievesConfig) {
        achieveTypes.insert(a.type);
        EXPECT_GE(a.subList.size(), 3u);
        EXPECT_LE(a.subList.size(), 5u);
    }
    // Counts distinct types, so a second row of the same type does not help to reach the number.
    EXPECT_EQ(achieveTypes.size(), 31u);
    // getStageLimit returns 0 for a code without a row, so a value above 0 also proves that the
    // row exists.
    for (int32_t code : {9902, 9801, 9805, 9913})
        EXPECT_GT(c.getStageLimit(code), 0) << code;

    // The tags and layers that Const names are defined in the settings.
    for (const char* tag : {Const::TAG_BALL, Const::TAG_HAIR, Const::LAYER_BOARD, Const::LAYER_PLAYER})
        EXPECT_TRUE(engine::Tags::IsDefined(tag)) << tag;
    for (const char* layer : {Const::LAYER_BALL, Const::LAYER_BALL_VS_1, Const::LAYER_BOARD, Const::LAYER_PLAYER,
                              Const::LAYER_BASKET})
        EXPECT_GE(engine::LayerMask::NameToLayer(layer), 0) << layer;
    // Balls on these two layers must pass through each other, which the collision settings decide
    // and not the code.
    EXPECT_FALSE(engine::LayerMask::Collides(engine::LayerMask::NameToLayer(Const::LAYER_BALL),
                                             engine::LayerMask::NameToLayer(Const::LAYER_BALL_VS_1)));
}

}  // namespace
}  // namespace swish
