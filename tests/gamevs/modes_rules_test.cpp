// The rules of the perimeter, three-point and time-attack modes that need no match: the perimeter
// sites by stake, the three-point racks' layout, the time-attack site draw, the countdown block.
#include "app/engine_setup.h"
#include "src/common/random_util.h"
#include "src/config/level_data.h"
#include "src/gamevs/controller_vs_3ptr.h"
#include "src/gamevs/controller_vs_3ptr_player.h"
#include "src/gamevs/controller_vs_perimeter.h"
#include "src/gamevs/controller_vs_time_attack.h"
#include "src/levels/time_cd_block.h"

#include "engine/core/game_object.h"
#include "engine/testing/world.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace gamevs_test {

using engine::GameObject;
using engine::Vector3;
using namespace swish;

// Googletest builds a new fixture for each test, so every test gets its own world, and objects one
// test creates are not carried into the next.
class VsModesUnit : public ::testing::Test {
protected:
    // Runs before each test, so both calls have to tolerate being repeated when several tests
    // share one process. The tests create game objects and add components only after this.
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
    }
    engine::testing::World world;
};

TEST_F(VsModesUnit, ThePerimeterSitesAtStakeOneSitAroundTheBasketInOrder) {
    auto* mode = GameObject::Create("Perimeter")->AddComponent<ControllerVsPerimeter>();
    mode->SetUpSites(1);
    // Expected coordinates are the base table times the stake scale times 3. At stake 1 the scale
    // is 0.88, so the base x of 1.0 in row 0 becomes 0.88, and 3 * 0.88 = 2.64.
    const std::vector<std::pair<float, float>> world3{
        {2.64f, 5.28f}, {5.28f, 5.28f}, {7.92f, 5.28f}, {10.56f, 5.28f}, {13.2f, 5.28f}, {13.2f, 0},
        {13.2f, -5.28f}, {10.56f, -5.28f}, {7.92f, -5.28f}, {5.28f, -5.28f}, {2.64f, -5.28f}, {17.424f, 0}};
    // Maps the place in the sequence to a row of BASE_SITES. The two agree up to 10, then sequence
    // index 11 jumps to row 13, so the aim dots below must be looked up through rows[i] and not
    // through i.
    const std::vector<int32_t> rows{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
    ASSERT_EQ(mode->ballSeqNum(), 12);
    EXPECT_EQ(mode->ballSeqPosIdxArr, rows);
    for (int32_t i = 0; i < 12; ++i) {
        const engine::Vector2 p = mode->getBallSeqPos(i);
        EXPECT_NEAR(3 * p.x, world3[i].first, 1e-4) << i;
        EXPECT_NEAR(3 * p.y, world3[i].second, 1e-4) << i;
        // The aim dots scaled in 32-bit floats, as the match computes them.
        const float scaled = ControllerVsPerimeter::BASE_SITES[rows[i]][2] * (1.0f - 0.03f * 4.0f);
        // Compared exactly, with no tolerance, so the expected value must be computed with the
        // same float operations; a double constant or another grouping could differ in the last
        // bit.
        EXPECT_EQ(mode->getBallAimDotNum(i), scaled) << i;
        // Unlike getBallSeqPos, this gives a 3D spawn point; its height may lie anywhere from 4.5
        // up to but not including 5.5.
        const Vector3 spawn = mode->BallSeqPos(i);
        EXPECT_GE(spawn.y, 4.5f);
        EXPECT_LT(spawn.y, 5.5f);
    }
    // Out of range: the first and the last site for positions, the last for aim dots.
    EXPECT_EQ(mode->getBallSeqPos(-3).x, mode->getBallSeqPos(0).x);
    EXPECT_EQ(mode->getBallSeqPos(40).x, mode->getBallSeqPos(11).x);
    EXPECT_EQ(mode->getBallAimDotNum(-1), mode->getBallAimDotNum(11));
    EXPECT_EQ(mode->getBallAimDotNum(12), mode->getBallAimDotNum(11));

    // The shared table is left as it was: a second match has the very same sites.
    EXPECT_EQ(ControllerVsPerimeter::BASE_SITES[0][0], 1.0f);
    auto* again = GameObject::Create("Again")->AddComponent<ControllerVsPerimeter>();
    again->SetUpSites(1);
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(again->getBallSeqPos(i).x, mode->getBallSeqPos(i).x);
        EXPECT_EQ(again->getBallAimDotNum(i), mode->getBallAimDotNum(i));
    }
}

TEST_F(VsModesUnit, HigherStakesPlayLongerSiteListsOnAFullerTable) {
    // Stake 2 is not a prefix of the higher list: it uses rows 16 and 17, which stake 3 leaves
    // out, and puts 16 before 13. Stakes 3 and 5 both use rows 0 to 15.
    const std::vector<int32_t> two{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 13, 17};
    std::vector<int32_t> three;
    for (int32_t i = 0; i < 16; ++i) three.push_back(i);
    EXPECT_EQ(ControllerVsPerimeter::SiteListFor(2), two);
    EXPECT_EQ(ControllerVsPerimeter::SiteListFor(3), three);
    EXPECT_EQ(ControllerVsPerimeter::SiteListFor(5), three);
    // Each stake below 5 takes 0.03 off the scale: stake 1 gives 1 - 4 * 0.03 = 0.88 and stake 4
    // gives 0.97. From 5 up it stays at 1, so stake 7 does not enlarge the court.
    EXPECT_FLOAT_EQ(ControllerVsPerimeter::SiteScaleFor(1), 0.88f);
    EXPECT_FLOAT_EQ(ControllerVsPerimeter::SiteScaleFor(4), 0.97f);
    EXPECT_FLOAT_EQ(ControllerVsPerimeter::SiteScaleFor(5), 1.0f);
    EXPECT_FLOAT_EQ(ControllerVsPerimeter::SiteScaleFor(7), 1.0f);
}

// The racks' layout: five sites of five balls, the fifth the money ball, in the order of the
// three-point sites the mini court draws.
TEST_F(VsModesUnit, TheThreePointLayoutHoldsFiveRacksInTheSiteOrder) {
    LevelData layout;
    ASSERT_TRUE(LevelData::LoadLevel(ControllerVs3PtrPlayer::LAYOUT_LEVEL, layout));
    ASSERT_TRUE(ControllerVs3PtrPlayer::LayoutFits(layout));
    ASSERT_EQ(layout.positions.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        const auto& site = layout.positions[k];
        ASSERT_EQ(site.balls.size(), 5u) << k;
        EXPECT_EQ(site.balls.back().ballId, 999) << k;
        // The same turn around the basket as the table, site by site; the layout, which the
        // single-player contest shares, runs it from the other side.
        const auto& table = ControllerVs3Ptr::ballSeqPosArr[k];
        // Negating z mirrors the layout onto the table's direction of turn; without it the angles
        // would have opposite signs.
        const float layoutAngle = std::atan2(-site.pos.z, site.pos.x);
        const float tableAngle = std::atan2(table[1], table[0]);
        // The tolerance is in radians, about 14 degrees: this checks the order and rough direction
        // of the sites, not their exact places.
        EXPECT_NEAR(layoutAngle, tableAngle, 0.25f) << k;
    }
    LevelData short_ = layout;
    short_.positions.pop_back();
    EXPECT_FALSE(ControllerVs3PtrPlayer::LayoutFits(short_));
    // Still five sites, but the third has only four balls, so LayoutFits has to look inside each
    // rack as well as count the racks.
    LevelData thin = layout;
    thin.positions[2].balls.pop_back();
    EXPECT_FALSE(ControllerVs3PtrPlayer::LayoutFits(thin));
    EXPECT_TRUE(world.log().Contains("Config/levels/9907"));
}

TEST_F(VsModesUnit, TheTimeAttackCandidatesFollowTheArcTable) {
    const std::vector<Vector3> c = ControllerVsTimeAttack::CandidateSites();
    // The sum of the arcs' points: 4 + 5 + 6 + 7 + 8 + 9 = 39.
    ASSERT_EQ(c.size(), 39u);
    struct Arc { float r; int points; float first, step; };
    const Arc arcs[] = {{2.7f, 4, 0, 60}, {3.8f, 5, 24.125f, 32.938f}, {4.9f, 6, 0, 36},
                        {6.0f, 7, 15.279f, 24.907f}, {7.1f, 8, 0, 25.714f}, {8.2f, 9, 11.18f, 19.705f}};
    std::size_t at = 0;
    auto angle = [](const Vector3& p) {
        // The arcs are centred on x = 1, z = 0. Passing x first measures the angle from the +z
        // axis towards +x, so a site straight along +z is at 0 degrees.
        const float a = std::atan2(p.x - 1, p.z) * 180.0f / 3.14159265f;
        // The cut is at -90 and not at 0 so that a site at 0 degrees that rounds to a tiny
        // negative angle is not turned into 360.
        return a < -90 ? a + 360 : a;  // 180 degrees may come out as -180
    };
    for (const Arc& arc : arcs) {
        for (int j = 0; j < arc.points; ++j) {
            const Vector3& p = c[at + j];
            EXPECT_NEAR(std::hypot(p.x - 1, p.z), arc.r, 1e-3) << at + j;
            EXPECT_EQ(p.y, 0);
            EXPECT_NEAR(angle(p), arc.first + arc.step * j, 0.01) << at + j;
        }
        // Candidates are stored arc by arc from the inside out, so the second arc starts at index
        // 4 and the third at 9.
        at += arc.points;
    }
}

TEST_F(VsModesUnit, TheTimeAttackDrawsTwentyFourDistinctSitesFromTheInnerArcsOn) {
    const std::vector<Vector3> c = ControllerVsTimeAttack::CandidateSites();
    // Turns a drawn position back into its candidate index, so that draws can be compared as lists
    // of integers; -1 means no candidate lies there.
    auto indexOf = [&](const Vector3& p) {
        for (std::size_t i = 0; i < c.size(); ++i)
            if (Vector3::Distance(c[i], p) < 1e-5f) return static_cast<int>(i);
        return -1;
    };
    std::vector<std::vector<int>> draws;
    // Seed 1 comes back last, so draws[0] and draws[3] can show that a draw depends on the seed
    // alone and not on the matches made in between.
    for (uint32_t seed : {1u, 2u, 3u, 1u}) {
        // Must come before AddComponent, since the component makes its draw while being added.
        RandomUtil::Seed(seed);
        auto* mode = GameObject::Create("TimeAttack")->AddComponent<ControllerVsTimeAttack>();  // draws when made
        ASSERT_EQ(mode->ballSeqPosArr.size(), 24u);
        std::vector<int> idx;
        for (const Vector3& p : mode->ballSeqPosArr) idx.push_back(indexOf(p));
        EXPECT_EQ(std::set<int>(idx.begin(), idx.end()).size(), 24u);
        EXPECT_GE(idx[0], 0);
        // The first site comes from candidates 0 to 13, all within the three inner arcs, which
        // hold 4 + 5 + 6 = 15.
        EXPECT_LT(idx[0], 14);
        // Past the sites the index is clamped.
        EXPECT_EQ(mode->getBallSeqPos(30).x, mode->ballSeqPosArr.back().x);
        EXPECT_EQ(mode->getBallSeqPos(-1).x, mode->ballSeqPosArr.front().x);
        draws.push_back(idx);
    }
    EXPECT_NE(draws[0], draws[1]);
    EXPECT_NE(draws[1], draws[2]);
    EXPECT_EQ(draws[0], draws[3]);  // the same seed, the same match
}

TEST_F(VsModesUnit, TheCountdownShowsMinutesFromAMinuteUpAndSixtiethsBelow) {
    GameObject* go = GameObject::Create("TimeCd");
    auto* block = go->AddComponent<TimeCdBlock>();
    auto text = [&](const char* n) { return GameObject::Create(n, go->transform())->AddComponent<engine::Text>(); };
    block->textMinute = text("Minute");
    block->textSecond = text("Second");
    block->nodeComma = GameObject::Create("Comma", go->transform());
    block->nodeDot = GameObject::Create("Dot", go->transform());
    struct Case { float seconds; const char* minute; const char* second; bool comma; };
    // From 60 seconds up the fields hold minutes and seconds: 71 gives 01 and 11. Below that they
    // hold seconds and sixtieths: 59.5 gives 59 and 0.5 * 60 = 30, and 9.25 gives 09 and 15.
    // Exactly 60 still counts as a minute, and negative time shows as zero.
    const Case cases[] = {{71, "01", "11", true},  {60, "01", "00", true},  {59.5f, "59", "30", false},
                          {9.25f, "09", "15", false}, {0, "00", "00", false}, {-2, "00", "00", false}};
    for (const Case& k : cases) {
        block->SetSecond(k.seconds);
        EXPECT_EQ(block->textMinute->text, k.minute) << k.seconds;
        EXPECT_EQ(block->textSecond->text, k.second) << k.seconds;
        EXPECT_EQ(block->nodeComma->activeSelf(), k.comma) << k.seconds;
        // Just one separator is on at a time: the comma with minutes, the dot with sixtieths.
        EXPECT_EQ(block->nodeDot->activeSelf(), !k.comma) << k.seconds;
    }
    // The last case passed -2, so this shows that the stored time is clamped to zero too, not just
    // the text.
    EXPECT_EQ(block->remainTime, 0);
}

}  // namespace gamevs_test
