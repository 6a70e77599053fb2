// The versus numbers that need no scene: records and their checks, the arcade rules by stake,
// the ball sequence, the experience, the AI's spreads, cool-downs and powers.
#include "app/engine_setup.h"
#include "src/common/common_util.h"
#include "src/common/random_util.h"
#include "src/gamevs/ai_agent_arcade.h"
#include "src/gamevs/controller_vs_arcade.h"
#include "src/gamevs/game_vs_controller.h"
#include "src/gamevs/vs_arcade_view.h"
#include "src/gamevs/vs_agent_shooter.h"
#include "src/gamevs/vs_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/view/camera.h"
#include "engine/testing/world.h"

#include <gtest/gtest.h>

#include <cmath>

namespace gamevs_test {

using namespace swish;

// Each test runs in a World of its own. The World is a member, so it exists before SetUp creates
// the session's object. The session pointer is not owned here: the component belongs to its game
// object.
class VsUnit : public ::testing::Test {
protected:
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        // A fixed seed makes whatever draws from RandomUtil repeat from run to run, so a failing
        // random draw can be reproduced.
        RandomUtil::Seed(7);
        session = engine::GameObject::Create("VsController")->AddComponent<VsController>();
    }
    // Both lists are static and outlive the World. A ball position left queued by one test would
    // otherwise come first in the next test's sequence.
    void TearDown() override {
        CommonUtil::ClearNewBallPositionList();
        CommonUtil::ClearAiShootOffsetList();
    }
    // Sets the uid alone and leaves the other fields at the record's defaults, so a test shows
    // just the fields it changes.
    static VsPlayerData Record(int64_t uid) {
        VsPlayerData d;
        d.Uid = uid;
        return d;
    }
    engine::testing::World world;
    VsController* session = nullptr;
};

TEST_F(VsUnit, ARecordStartsWithTheDefaultsAndItsExperienceSetsTheLevel) {
    VsPlayerData d;
    EXPECT_EQ(d.ballIds, std::vector<int32_t>{1});
    EXPECT_EQ(d.winingPower, 500);
    EXPECT_EQ(d.emojiPower, 1);
    EXPECT_EQ(d.itemPower, 1);
    EXPECT_TRUE(d.playerDresses.empty());
    // The bound is 399 at L = 2, not above 450, and 899 at L = 3, so the level is 3.
    d.SetExp(450);  // 100 L^2 - 1 > 450 first at L = 3
    EXPECT_EQ(d.level, 3);
    d.level = 9;  // set afterwards, the level stands
    EXPECT_EQ(d.level, 9);
    d.SetPlayerDress(1, 4);
    // A second dress for the same key replaces the first.
    d.SetPlayerDress(1, 5);
    EXPECT_EQ(d.playerDresses.at(1), 5);
}

// Two answers to bad input: a uid of 0 or below is refused, while powers and balls outside their
// range are corrected and the record is kept. Uid 0 could not name an opponent anyway, since the
// match looks up the local participant by it.
TEST_F(VsUnit, TheSessionRefusesBadUidsAndRepairsRecordsOutsideTheirScales) {
    EXPECT_FALSE(session->AddPlayerData(Record(0)));
    EXPECT_FALSE(session->AddPlayerData(Record(-5)));
    // Each field breaks its own limit: 5000 is cut to 1000, the two negative powers rise to 0, and
    // the empty ball list becomes ball 1.
    VsPlayerData wild = Record(7);
    wild.winingPower = 5000;
    wild.emojiPower = -3;
    wild.itemPower = -1;
    wild.ballIds.clear();
    EXPECT_TRUE(session->AddPlayerData(wild));
    EXPECT_FALSE(session->AddPlayerData(Record(7)));  // the same opponent twice
    ASSERT_EQ(session->OtherPlayers().size(), 1u);
    const VsPlayerData& kept = session->OtherPlayers()[0];
    EXPECT_EQ(kept.winingPower, 1000);
    EXPECT_EQ(kept.emojiPower, 0);
    EXPECT_EQ(kept.itemPower, 0);
    EXPECT_EQ(kept.ballIds, std::vector<int32_t>{1});
    VsPlayerData noAgent = Record(8);
    // Of the three powers this is the one where a negative value carries meaning, so the repair
    // must not raise it to 0.
    noAgent.winingPower = -1;  // negative: no agent, kept as it is
    EXPECT_TRUE(session->AddPlayerData(noAgent));
    EXPECT_EQ(session->OtherPlayers()[1].winingPower, -1);
    EXPECT_TRUE(world.log().Contains("VsController.AddPlayerData refused uid 7: already in the match"));
}

TEST_F(VsUnit, TheMatchSharesTheSessionsListAndTalliesItsOpponents) {
    session->ResetData();
    session->AddPlayerData(Record(11));
    session->AddPlayerData(Record(12));
    auto* match = engine::GameObject::Create("Match")->AddComponent<GameVsController>();
    ASSERT_EQ(match->getOtherPlayers().size(), 2u);
    EXPECT_EQ(match->getOtherPlayers()[0].Uid, 11);
    EXPECT_EQ(match->getOtherPlayers()[1].Uid, 12);
    // The local participant's tally answers to uid 0 and an opponent's to its own uid; a uid
    // outside the match gets null.
    EXPECT_NE(match->GetUsedItems(0), nullptr);
    EXPECT_NE(match->GetUsedItems(12), nullptr);
    EXPECT_EQ(match->GetUsedItems(13), nullptr);
    match->UseItem(12, 103);
    match->UseItem(12, 103);
    EXPECT_EQ(match->GetUsedItem(12, 103), 2);
    // Asking for the count of an unknown uid gives 0 instead of failing, although its tally is
    // null.
    EXPECT_EQ(match->GetUsedItem(13, 103), 0);
    // The reset must empty the list in place. The match reads the same object, so it sees the
    // change without being told.
    session->ResetData();
    EXPECT_TRUE(match->getOtherPlayers().empty());  // the same list object
    // getVsPlayer(0) answers playerMe before the local participant is in the table.
    EXPECT_EQ(match->getVsPlayerCtrl(0), nullptr);
    EXPECT_EQ(match->getVsPlayerCtrl(5), nullptr);
}

// The cases agree with 5 + L balls held between 6 and 10, and with L + 2 items without an upper
// limit. The rounds come from the given list, and levels 5 and 9 both get its last entry, 15.
TEST_F(VsUnit, TheStakeLevelSetsBallsRoundsAndItems) {
    const std::vector<int32_t> rounds{10, 10, 12, 12, 15};
    struct Case { int32_t L, balls, rounds, items; };
    for (Case c : {Case{0, 6, 10, 2}, Case{1, 6, 10, 3}, Case{3, 8, 12, 5}, Case{5, 10, 15, 7}, Case{9, 10, 15, 11}}) {
        SCOPED_TRACE(c.L);
        EXPECT_EQ(ControllerVsArcade::StartBallsFor(c.L), c.balls);
        EXPECT_EQ(ControllerVsArcade::RoundsFor(c.L, rounds), c.rounds);
        EXPECT_EQ(ControllerVsArcade::ItemLimitFor(c.L), c.items);
    }
}

TEST_F(VsUnit, TheBallSequenceWidensEveryOtherBallAndStaysInItsBand) {
    auto* arcade = engine::GameObject::Create("Arcade")->AddComponent<ControllerVsArcade>();
    // 400 draws over 60 indices test each index six or seven times, including those past 28 where
    // the band no longer grows.
    for (int i = 0; i < 400; ++i) {
        const int idx = i % 60;
        engine::Vector3 p = arcade->GenRandomPosForBall(idx);
        // The integer division gives two neighbouring balls the same limit: 18 for indices 2 and
        // 3, 30 for 26 and 27, then 31 from 28 on.
        const float upper = idx < 2 ? 17 : (idx >= 28 ? 31 : 17 + idx / 2);
        ASSERT_GE(p.x, 3) << idx;
        ASSERT_LE(p.x, upper + 0.0001f) << idx;
        ASSERT_GE(p.y, 3);
        ASSERT_LE(p.y, 5);
        // From x = 16 outwards the lower limit for the height rises from 3 to 4.
        if (p.x >= 16) ASSERT_GE(p.y, 4) << p.x;
        ASSERT_EQ(p.z, 0);
    }
}

TEST_F(VsUnit, QueuedBallPositionsComeFirstAndAreTakenOnce) {
    // Queued before the sequence is built, because building it takes the queue over and leaves it
    // empty.
    CommonUtil::AddNewBallPosition({4, 3, 0});
    CommonUtil::AddNewBallPosition({5, 3, 0});
    auto* go = engine::GameObject::Create("Arcade");
    auto* arcade = go->AddComponent<ControllerVsArcade>();
    arcade->BuildBallSequence();
    EXPECT_FALSE(CommonUtil::HasNewBallPosition());
    // The two queued positions and 200 more.
    EXPECT_EQ(arcade->ballSeqPosArr.size(), 202u);
    EXPECT_EQ(arcade->getBallSeqPos(0), engine::Vector3(4, 3, 0));
    EXPECT_EQ(arcade->getBallSeqPos(1), engine::Vector3(5, 3, 0));
    EXPECT_EQ(arcade->getBallSeqPos(201), arcade->ballSeqPosArr.back());
    EXPECT_EQ(arcade->getBallSeqPos(5000), arcade->ballSeqPosArr.back());  // clamped to the last
    // A position queued later (a tutorial step) wins once, then the sequence again.
    CommonUtil::AddNewBallPosition({9, 3, 0});
    EXPECT_EQ(arcade->getBallSeqPos(0), engine::Vector3(9, 3, 0));
    EXPECT_EQ(arcade->getBallSeqPos(0), engine::Vector3(4, 3, 0));
}

TEST_F(VsUnit, TheMatchExperienceFollowsTheScoreCurve) {
    struct Case { int32_t score, exp; };
    // Up to 2000 the experience is a tenth of the score, rounded down. Above that, a tenth of the
    // excess is raised to 0.85 and added to 200: 2100 gives 10^0.85 = 7.08, so 207.
    for (Case c : {Case{0, 0}, Case{1999, 199}, Case{2000, 200}, Case{2100, 207}, Case{12000, 200 + static_cast<int32_t>(std::pow(1000.f, 0.85f))}}) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(ControllerVsArcade::CalExp(c.score), c.exp);
    }
}

TEST_F(VsUnit, TheAimSpreadNarrowsWithPowerAndTheCoolDownIsBounded) {
    EXPECT_NEAR(VsAgentShooter::ErrorSpread(0), 0.256f, 0.0005f);
    EXPECT_NEAR(VsAgentShooter::ErrorSpread(500), 0.198f, 0.0005f);
    EXPECT_NEAR(VsAgentShooter::ErrorSpread(1000), 0.076f, 0.0005f);
    const float atFive = 0.3f * std::pow(5.f, 0.3f);  // 0.486: under the floor
    EXPECT_FLOAT_EQ(VsAgentShooter::CoolDown(atFive), 0.5f);
    // The factor 1.5 is applied after the floor, so the shortest wait in whole milliseconds is 0.5
    // * 1.5 * 1000 = 750, not 729.
    EXPECT_EQ(static_cast<int>(VsAgentShooter::CoolDown(atFive) * 1.5f * 1000), 750);
    EXPECT_FLOAT_EQ(VsAgentShooter::CoolDown(7.f), 3.f);
    EXPECT_FLOAT_EQ(VsAgentShooter::CoolDown(7.f) * 1.5f, 4.5f);  // the longest, at power 1000
}

// The three values fit p^0.7 / 100: for 100 that is 25.12 / 100. Zero and negative powers must
// give exactly 0, as a fractional power of a negative number is NaN.
TEST_F(VsUnit, RecordPowersBecomeProbabilities) {
    EXPECT_NEAR(AIAgentArcarde::Power(100), 0.2512f, 0.0005f);
    EXPECT_NEAR(AIAgentArcarde::Power(300), 0.542f, 0.001f);
    EXPECT_NEAR(AIAgentArcarde::Power(500), 0.775f, 0.001f);
    EXPECT_EQ(AIAgentArcarde::Power(0), 0.f);
    EXPECT_EQ(AIAgentArcarde::Power(-4), 0.f);
}

TEST_F(VsUnit, TheHistoryListOfAModeIsMadeOnceAndKept) {
    // The controller is shared by the whole process, so the list is empty here only as long as no
    // other test fills mode 9701.
    auto& a = VsRecordsController::getInstance().getVsRecords(9701);
    EXPECT_TRUE(a.empty());
    // Compares addresses, not contents: both calls must answer the same list.
    EXPECT_EQ(&a, &VsRecordsController::getInstance().getVsRecords(9701));
}

TEST_F(VsUnit, AnOpponentWearsClothesApartFromTheLocalPlayers) {
    using vs_arcade_view::OpponentClothes;
    // idx counts opponents from 1 and picks where the search in the side's list starts.
    struct Case { int32_t record, local; std::vector<int32_t> side; int32_t idx, want; };
    // In the sixth case the second opponent starts at the side's second entry, 4; that is the
    // local player's, so the search wraps to 2. In the last two the side has nothing different,
    // and the local one's clothes are accepted.
    for (const Case& c : {Case{3, 1, {2, 4}, 1, 3},     // the record's own, unlike the local one
                          Case{1, 1, {2, 4}, 1, 2},     // the same as the local one: the side's
                          Case{0, 1, {2, 4}, 1, 2},     // none given
                          Case{0, 2, {2, 4}, 1, 4},     // the side's first is the local one's
                          Case{0, 1, {2, 4}, 2, 4},     // the second opponent starts one on
                          Case{0, 4, {2, 4}, 2, 2},     // and wraps
                          Case{1, 1, {}, 1, 1},         // nothing to change to
                          Case{1, 1, {1}, 1, 1}}) {
        EXPECT_EQ(OpponentClothes(c.record, c.local, c.side, c.idx), c.want) << c.record << " " << c.local << " " << c.idx;
    }
}

// Spots framed by the match camera land inside the view with the outermost at the fill share of
// the half width, from beside the rings to far out, portrait or landscape.
TEST_F(VsUnit, TheFramedSpotsSitInsideTheViewWithTheOutermostAtTheFillShare) {
    auto* cam = engine::GameObject::Create("Cam")->AddComponent<engine::Camera>();
    cam->fieldOfView = 50;
    const engine::Vector3 base(29, 7, 3);
    const engine::Quaternion rot = engine::Quaternion::Euler(10, -90, 0);
    using V = engine::Vector3;
    struct Case { float aspect; std::vector<V> spots; };
    // The spots at x = 31 lie beyond the base's x of 29 while the view looks towards negative x,
    // so the framing has to move the camera back.
    for (const Case& c : {Case{0.5625f, {V(3, 1, 0), V(3, 1, 6)}}, Case{0.5625f, {V(31, 1, 0), V(31, 1, 6)}},
                          Case{0.5625f, {V(10, 1, 0), V(25, 1, 6), V(18, 1, -6)}}, Case{1.6f, {V(31, 1, 0), V(5, 1, 6)}}}) {
        cam->SetAspect(c.aspect);
        const V at = vs_arcade_view::FrameSpots(base, rot, cam->fieldOfView, c.aspect, c.spots, 0.6f);
        EXPECT_FLOAT_EQ(at.y, base.y) << "the camera keeps its height";
        cam->transform()->SetPosition(at);
        cam->transform()->SetRotation(rot);
        float lo = 1, hi = 0;
        for (const V& s : c.spots) {
            const V v = cam->ScreenToViewportPoint(cam->WorldToScreenPoint(s));
            // A spot behind the camera can still project to a plausible x, so the depth is checked
            // first.
            ASSERT_GT(v.z, 0);
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        // The half width is 0.5 in viewport units, and 0.6 of it is 0.3. The larger of the two
        // sides counts, as uneven spots need not be centred.
        EXPECT_NEAR(std::max(0.5f - lo, hi - 0.5f), 0.3f, 0.005f) << c.aspect << ": the outermost at 0.6 of the half width";
        if (c.spots.size() == 2 && c.spots[0].x == c.spots[1].x) EXPECT_NEAR(lo + hi, 1, 0.005f) << "a level pair centred";
    }
}

}  // namespace gamevs_test
