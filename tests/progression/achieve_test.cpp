// The achievements panel: rows by tier, claims that pay with their ledger row or not at all,
// the go-to shortcuts and the scroll to the first claimable row.
#include "tests/progression/claims_fixture.h"

#include "src/data/data_achieve.h"
#include "src/data/data_levels.h"
#include "src/network/profile_controller.h"
#include "src/progression/achieve_item.h"
#include "src/progression/achieve_layer_manager.h"
#include "src/progression/claim_list.h"
#include "src/progression/mode_goto.h"

namespace swish::testing {
namespace {

// Builds one achievement with a tier per (goal, reward) pair, indexed from 0 but titled from 1:
// {{50, 5}, {200, 10}} gives "Tier 1" with goal 50 paying 5 and "Tier 2" with goal 200 paying 10.
// The row fills both %g marks with the goal.
AchieveConfig Tiers(AchieveType type, std::vector<std::pair<int, int>> goalsAndRewards, bool hide = false) {
    AchieveConfig a;
    a.type = type;
    a.icon = "achieve_" + std::to_string(static_cast<int>(type));
    a.hide = hide;
    for (std::size_t i = 0; i < goalsAndRewards.size(); ++i)
        a.subList.push_back({static_cast<int32_t>(i), "Tier " + std::to_string(i + 1), "Reach %g points (%g!)",
                             goalsAndRewards[i].first, goalsAndRewards[i].second});
    return a;
}

// Works on three configured achievements: arcade with three tiers, a hidden one, and time with two
// tiers. Tests change stored progress through Set, build a row with Row and read its buttons
// through State.
class AchieveTest : public ClaimsFixture {
protected:
    void SetUp() override {
        ClaimsFixture::SetUp();
        config->AchievesConfig = {Tiers(AchieveType::ARCADE, {{50, 5}, {200, 10}, {450, 15}}),
                                  Tiers(AchieveType::REVIVE_NUM, {{5, 5}}, true),
                                  Tiers(AchieveType::TIME, {{500, 20}, {900, 30}})};
        Restart();  // the store makes an entry per configured achievement
    }
    // Writes the stored progress directly and restarts so that the store reads it back. The UPDATE
    // needs an existing row, so the type must be one that is configured. claimIdx is the index of
    // the next tier to claim, which is also how many are claimed: 0 means none, 3 means all of the
    // arcade tiers.
    void Set(AchieveType type, int32_t progress, int32_t claimIdx) {
        Exec("UPDATE t_achieve SET progress = " + std::to_string(progress) + ", claim_idx = " +
             std::to_string(claimIdx) + " WHERE id = " + std::to_string(static_cast<int>(type)));
        Restart();
    }
    // A type that is not in the configuration gives a row that was never initialised. The caller
    // destroys the row if it needs it gone before the test ends.
    AchieveItem* Row(AchieveType type) {
        auto* row = FromTemplate<AchieveItem>("UI/Achieve/AchieveItem");
        for (const auto& a : config->AchievesConfig)
            if (a.type == type) row->InitWithConfig(a);
        return row;
    }
    // Names what the row offers, with the claimed mark taking precedence over the buttons. "both"
    // makes a row showing two buttons at once fail with a readable text.
    static std::string State(AchieveItem* row) {
        if (Shown(row->nodeClaimed.get())) return "claimed";
        if (Shown(row->buttonClaim.get())) return Shown(row->buttonGoto.get()) ? "both" : "claim";
        return Shown(row->buttonGoto.get()) ? "goto" : "none";
    }
};

// The bar is progress over goal, held at 1: 20 of 50 fills 0.4, while 750 of 500 fills 1 and the
// text still says "750/500". Reaching the goal exactly, 200 of 200, is enough to claim.
TEST_F(AchieveTest, ARowShowsTheTierToClaimNextOrTheClaimedMarkWithTheLastTier) {
    struct Case {
        AchieveType type;
        int32_t progress, claimIdx;
        std::string state, title, desc, reward, progressText;
        float fill;
    } cases[] = {
        {AchieveType::ARCADE, 20, 0, "goto", "Tier 1", "Reach 50 points (50!)", "5", "20/50", 0.4f},
        {AchieveType::TIME, 750, 0, "claim", "Tier 1", "Reach 500 points (500!)", "20", "750/500", 1.f},
        {AchieveType::ARCADE, 200, 1, "claim", "Tier 2", "Reach 200 points (200!)", "10", "200/200", 1.f},
        // Every tier claimed: the third tier's texts; bar and progress text stay as made.
        {AchieveType::ARCADE, 900, 3, "claimed", "Tier 3", "Reach 450 points (450!)", "15", "", 0.f},
    };
    for (const auto& c : cases) {
        Set(c.type, c.progress, c.claimIdx);
        AchieveItem* row = Row(c.type);
        SCOPED_TRACE(c.title + " " + c.progressText);
        EXPECT_EQ(State(row), c.state);
        EXPECT_EQ(row->textTitle->text, c.title);
        EXPECT_EQ(row->textDesc->text, c.desc);
        EXPECT_EQ(row->textNumReward->text, c.reward);
        EXPECT_EQ(row->textProgress->text, c.progressText);
        EXPECT_FLOAT_EQ(row->progressBar->fillAmount(), c.fill);
        engine::DestroyImmediate(row->gameObject());
    }
}

TEST_F(AchieveTest, TheFirstArcadeTierPaysItsRewardWithItsLedgerRowAndTheRowMovesOn) {
    // 60 reaches the first goal of 50 but not the second of 200, so one claim is open and the row
    // must fall back to the shortcut afterwards.
    Set(AchieveType::ARCADE, 60, 0);
    AchieveItem* row = Row(AchieveType::ARCADE);
    BusRecorder bus({NotificationCenter::CLAIM_ACHIEVE});
    const int64_t gems = DataPlayer::getInstance().NumGem();

    row->Claim();

    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 5);
    auto ledger = Ledger(BookingEventType::ACHIEVE_CLAIM);
    ASSERT_EQ(ledger.size(), 1u);
    // 11 is the arcade achievement's id in t_achieve; the 1 belongs to the first tier, whose index
    // is 0.
    EXPECT_EQ(ledger[0].note, "11_1");
    EXPECT_EQ(ledger[0].delta, 5);
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::ARCADE)->claimIdx, 1);
    EXPECT_EQ(row->textTitle->text, "Tier 2");
    EXPECT_EQ(State(row), "goto");  // 60 of 200
    EXPECT_EQ(bus.names.size(), 1u);
    EXPECT_EQ(CollectSounds(), 1);
    // One icon per gem of the reward of 5.
    EXPECT_EQ(FlyingGems(), 5);
    // The restart makes the store read its table again, which shows that the claim was written and
    // not just held in memory.
    Restart();
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::ARCADE)->claimIdx, 1);
}

// A press for a tier the store no longer has as the next one (claimed meanwhile), and a
// press once every tier is claimed, pay nothing, sound and fly nothing; the row still
// refreshes and the event still goes out.
TEST_F(AchieveTest, AClaimOfATierNoLongerStoredPaysNothingButRefreshesAndPosts) {
    Set(AchieveType::ARCADE, 500, 2);
    AchieveItem* row = Row(AchieveType::ARCADE);
    // Tiers are indexed from 0, so 2 is the third tier, with goal 450.
    ASSERT_EQ(row->shownTier(), 2);
    // Claiming through the store moves its index without writing a ledger row. The row object
    // still shows tier 2, so its next press is out of date.
    ASSERT_TRUE(DataAchieve::getInstance().Claim(AchieveType::ARCADE, 2));  // claimed elsewhere
    BusRecorder bus({NotificationCenter::CLAIM_ACHIEVE});
    const int64_t gems = DataPlayer::getInstance().NumGem();

    // The first press asks for the stale tier 2; the second comes when no tier is left. Each one
    // posts its event, which makes the two counted below.
    row->Claim();
    EXPECT_EQ(State(row), "claimed");
    row->Claim();

    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    EXPECT_TRUE(Ledger(BookingEventType::ACHIEVE_CLAIM).empty());
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::ARCADE)->claimIdx, 3);
    EXPECT_EQ(bus.names.size(), 2u);
    EXPECT_EQ(CollectSounds(), 0);
    EXPECT_EQ(FlyingGems(), 0);
}

// The ledger write fails: the claim is rolled back with it, so the tier can be claimed again.
TEST_F(AchieveTest, AClaimWhosePaymentFailsIsNotRecorded) {
    Set(AchieveType::ARCADE, 60, 0);
    AchieveItem* row = Row(AchieveType::ARCADE);
    // ABORT undoes only the failing insert and leaves an open transaction as it was, so the moved
    // claim index goes back only if the claim itself rolls back.
    Exec("CREATE TRIGGER no_ledger BEFORE INSERT ON t_booking BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    row->Claim();

    // The copy in memory and the table are checked separately, since undoing one does not undo the
    // other.
    EXPECT_EQ(DataAchieve::getInstance().getItem(AchieveType::ARCADE)->claimIdx, 0);
    EXPECT_EQ(Scalar("SELECT claim_idx AS v FROM t_achieve WHERE id = 11"), 0);
    EXPECT_EQ(State(row), "claim");
    EXPECT_EQ(CollectSounds(), 0);
    Exec("DROP TRIGGER no_ledger");
    // The same row object must be able to pay once the ledger accepts rows again.
    row->Claim();
    EXPECT_EQ(Ledger(BookingEventType::ACHIEVE_CLAIM).size(), 1u);
}

TEST_F(AchieveTest, TheGotoOfEachKindOpensItsModeAndSendsTheTypeName) {
    // Passing levels 1 and 2 makes level 3 the highest open one, which the campaign shortcut has
    // to pick.
    DataLevels::getInstance().Pass(1, 100, 1);
    DataLevels::getInstance().Pass(2, 100, 1);
    auto* profile = engine::GameObject::Create("ProfileController")->AddComponent<ProfileController>();
    // A static hook that outlives this test unless it is cleared at the end.
    ProfileController::configLoaded = [] { return false; };
    struct Case {
        AchieveType type;
        const char* scene;  // "" when nothing is entered
        const char* name;
    } cases[] = {
        {AchieveType::ARCADE_TOTAL, "gameArcade", "arcade_total"},
        {AchieveType::REVIVE_NUM, "gameArcade", "revive_num"},
        {AchieveType::TIME, "gameTimeAttack", "time"},
        {AchieveType::DISTANCE_TOTAL, "gameDistance", "distance_total"},
        {AchieveType::PERI, "gamePerimeter", "peri"},
        {AchieveType::FREE_TOTAL, "gameFree", "free_total"},
        {AchieveType::THREE, "game3Ptr", "three"},
        {AchieveType::THREE_TOTAL, "game3Ptr", "three_total"},
        {AchieveType::THREE_ENDLESS, "game3PtrEndless", "three_endless"},
        {AchieveType::THREE_ENDLESS_TOTAL, "game3PtrEndless", "three_endless_total"},
        {AchieveType::REVERSE, "gameReverse", "reverse"},
        {AchieveType::LEVEL_PASS, "gameLevel", "level_pass"},
        {AchieveType::BUY_PLAYER, "", "buy_player"},
        {AchieveType::BUY_UPGRADE, "", "buy_upgrade"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The entries of the previous case would otherwise be counted for this one.
        world.log().Clear();
        AchieveItem* row = FromTemplate<AchieveItem>("UI/Achieve/AchieveItem");
        row->InitWithConfig(Tiers(c.type, {{10, 1}}));
        row->Goto();
        // An empty scene string starts with the terminating zero, so the purchase types expect no
        // scene entered. Their event is still expected below.
        EXPECT_EQ(world.log().Count("CommonUtil.EnterScene"), *c.scene ? 1 : 0);
        if (*c.scene) EXPECT_TRUE(world.log().Contains(std::string("CommonUtil.EnterScene ") + c.scene));
        EXPECT_EQ(LastEventParam("achieve_goto", "type"), c.name);
        engine::DestroyImmediate(row->gameObject());
    }
    // The campaign shortcut plays the highest open day level.
    EXPECT_EQ(profile->lastPlayedLevel, 3);
    ProfileController::configLoaded = nullptr;
}

TEST_F(AchieveTest, TheGotoTableLeadsEveryAchievementFamilySomewhereOrNowhere) {
    using A = AchieveType;
    // The code picks the mode within its kind and is 0 where there is nothing to pick. Different
    // achievements may share a target: the number of dunks and the dunk score both lead to 9805.
    struct Case {
        A type;
        GotoKind kind;
        int32_t code;
    } cases[] = {
        {A::ARCADE, GotoKind::SINGLE, 9901},     {A::GOAL_NUM, GotoKind::SINGLE, 9901},
        {A::TIME_TOTAL, GotoKind::SINGLE, 9902}, {A::DISTANCE, GotoKind::SINGLE, 9903},
        {A::PERI_TOTAL, GotoKind::SINGLE, 9904}, {A::FREE, GotoKind::SINGLE, 9905},
        {A::THREE, GotoKind::SINGLE, 9907},      {A::THREE_ENDLESS_TOTAL, GotoKind::SINGLE, 9906},
        {A::REVERSE_TOTAL, GotoKind::FUNKY, 9912}, {A::DUNK_NUM, GotoKind::MINI, 9805},
        {A::DUNK_SCORE, GotoKind::MINI, 9805},   {A::LEVEL_PASS, GotoKind::LEVEL, 0},
        {A::LUCKY_TRY_NUM, GotoKind::MINI, 9801}, {A::LONG_GOAL_NUM, GotoKind::MINI, 9802},
        {A::PYRAMID_TRY_NUM, GotoKind::MINI, 9803}, {A::STAIR_GOAL_NUM, GotoKind::MINI, 9804},
        {A::BUY_PLAYER, GotoKind::NONE, 0},      {A::BUY_UPGRADE, GotoKind::NONE, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AchieveGotoTarget(c.type), (GotoTarget{c.kind, c.code})) << static_cast<int>(c.type);
}

// Rows are 210 high and the first index counts from 0. The target is the smaller of first x 210
// and rows x 210 - view: row 4 of 10 gives 840, below 2100 - 630 = 1470, while row 9 would give
// 1890 and stops at 1470. Two rows give 420 - 630 = -210, and that is not raised to 0.
TEST(ClaimScroll, TheFirstClaimableRowComesToTheTopWithinTheList) {
    struct Case {
        int first, rows;
        float view, expected;
    } cases[] = {
        {4, 10, 630, 840},    // below the upper limit 1470
        {9, 10, 630, 1470},   // the last rows cannot come to the top
        {0, 10, 630, 0},
        {1, 2, 630, -210},    // a list shorter than its view: the negative limit holds
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ClaimScrollTarget(c.first, c.rows, 210, c.view), c.expected) << c.first << " " << c.rows;
}

TEST_F(AchieveTest, ThePanelListsTheVisibleAchievementsAndScrollsToTheFirstClaimable) {
    std::vector<AchieveConfig> all;
    for (int i = 0; i < 10; ++i) all.push_back(Tiers(static_cast<AchieveType>(201 + i), {{10, 1}}));
    // Put in the middle of the list, the hidden achievement would shift the later rows, and the
    // scroll target with them, if it took up a place.
    all.insert(all.begin() + 2, Tiers(AchieveType::REVIVE_NUM, {{1, 1}}, true));
    config->AchievesConfig = all;
    // The first restart creates the table rows for the new configuration, which the UPDATE needs;
    // the second reads the changed progress back.
    Restart();
    Exec("UPDATE t_achieve SET progress = 10 WHERE id IN (205, 208)");  // rows 4 and 7 claimable
    Restart();
    auto* panel = FromTemplate<AchieveLayerManager>("UI/Achieve/AchievePanel");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->items.size(), 10u);  // the hidden one has no row
    EXPECT_EQ(panel->content->childCount(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(panel->items[i]->config()->type, static_cast<AchieveType>(201 + i));
    // The view height fixes the scroll limit: ten rows of 210 less 630 leave 1470, so row 4 can
    // reach the top at 840.
    panel->scrollView->SetSizeDelta({panel->scrollView->sizeDelta().x, 630});
    // Scrolling happens on opening, so the panel is closed and opened again now that the view has
    // its height.
    panel->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(true);
    // Gives the scroll animation time to finish.
    world.Seconds(1.2);
    EXPECT_NEAR(panel->content->localPosition().y, 840, 0.5);

    // Opening it again does not rebuild the rows.
    engine::Ref<AchieveItem> first = panel->items[0];
    panel->Close();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    panel->gameObject()->SetActive(true);
    EXPECT_EQ(panel->items[0].get(), first.get());
}

}  // namespace
}  // namespace swish::testing
