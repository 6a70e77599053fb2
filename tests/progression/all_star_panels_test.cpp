/*
 * Drives the all-star season panel, its rows and league titles, and the button that leads to it,
 * with a fake web server and a server clock set by the tests. The panel tests wait for the league
 * query, parse a made-up group reply with the service's own parser, open the panel from the
 * service's template and then press its buttons. What follows is read from the gem balance, the
 * ledger, the t_allstar journal, the log and the requests sent. A journal row is tied to a panel
 * by the group item id, which the replies number as 5000 plus the rank, so the two have to match
 * for a claim to pay.
 */
#include "tests/progression/all_star_fixture.h"

#include "src/data/data_all_star.h"
#include "src/data/data_booking.h"
#include "src/progression/all_star_league_title.h"
#include "src/progression/all_star_rank_info_node.h"
#include "src/progression/all_star_rank_item.h"
#include "src/progression/button_all_star.h"
#include "src/progression/rank_row_util.h"
#include "src/main/balance_nodes.h"
#include "src/main/menu_controller.h"
#include "src/main/panel_locked.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace swish::testing {
namespace {

// The generated name depends on the uid alone, so a player keeps it from one list to the next; uid
// 0 gets one too. A name that is present is used as it is.
TEST(RankNames, ARowWithoutANameIsNamedFromItsUid) {
    EXPECT_EQ(GeneratedName(0), "u6248989");
    EXPECT_EQ(GeneratedName(1000), "u7885513");
    EXPECT_EQ(GeneratedName(1), "u6252959");
    EXPECT_EQ(DisplayName("Ann", 0), "Ann");
}

class AllStarPanelTest : public AllStarFixture {
protected:
    // A season panel over a group of `rows` rows (own row at ownRank), as the service opens it.
    AllStarRankPanel* OpenPanel(int season, int league, int rows, int ownRank, int64_t itemId = 5001) {
        // The list is a member because InitWith takes its address: it has to exist after this
        // function returns, when the tests press buttons. Another call replaces the list, so an
        // older panel should not be used after it.
        items = AllStarController::parseRankItems(Json::parse(GroupReply(3, season, league, rows, ownRank))["group"]);
        auto* panel = engine::Instantiate(service->rankPanelPre)->GetComponent<AllStarRankPanel>();
        panel->InitWith(AllStarMode::PTR3, season, league, 3, itemId, &items);
        return panel;
    }
    // Looks at the object's own flag and not at its parents; a missing object counts as hidden.
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
    static bool Shown(engine::GameObject* go) { return go && go->activeSelf(); }
    // Refreshes first, so the answer follows the clock as it is now. Just the first match is
    // reported, in the order play, claim, wait, next.
    std::string State(AllStarRankPanel* p) {
        p->Refresh();
        if (Shown(p->playButton.get())) return "play";
        if (Shown(p->claimButton.get())) return "claim";
        if (Shown(p->waitToEndHint.get())) return "wait";
        if (Shown(p->nextStartIn.get())) return "next " + p->nextStartInCd->text;
        return "none";
    }
    std::vector<AllStarRankDataItem> items;
};

TEST_F(AllStarPanelTest, AShortGroupIsPaddedToEightRowsAndTheOwnRowLit) {
    Inited();
    struct Case {
        // rows is what the server sent, own the player's rank with 0 for not in the group, and
        // shown the rows on the panel: 3 are padded to 8, 12 stay 12.
        int rows, own, shown;
    } cases[] = {{3, 2, 8}, {12, 12, 12}, {8, 0, 8}};
    for (const auto& c : cases) {
        auto* node = OpenPanel(20240506, 1, c.rows, c.own)->rankInfoNode.get();
        ASSERT_EQ(node->content->childCount(), c.shown);
        // With own rank 0 the group has no row of the player, so the optional stays empty and no
        // row is lit.
        EXPECT_EQ(node->meRankDataItem.has_value(), c.own > 0);
        for (int i = 0; i < c.shown; ++i) {
            auto* row = node->content->GetChild(i)->gameObject()->GetComponent<AllStarRankItem>();
            EXPECT_EQ(row->rankText->text, std::to_string(i + 1));
            EXPECT_EQ(Shown(row->bg.get()), i + 1 == c.own);
            EXPECT_EQ(Shown(row->nameWaitText.get()), i >= c.rows);  // empty rows wait
            EXPECT_EQ(Shown(row->crownIcon.get()), i < 3 && i < c.rows ? true : i < 3);
        }
        auto* second = node->content->GetChild(1)->gameObject()->GetComponent<AllStarRankItem>();
        // GroupReply leaves the names of even ranks empty and gives rank 2 the uid 1002, unless
        // that rank is the player's own.
        if (c.own != 2) EXPECT_EQ(second->nameText->text, GeneratedName(1002));  // an empty name
        // The node is only a part of the panel, so the root is destroyed to take the whole panel
        // away before the next case.
        engine::DestroyImmediate(node->gameObject()->transform()->root()->gameObject());
    }
}

TEST_F(AllStarPanelTest, TheWidgetAndTheButtonNameALeagueDifferently) {
    Inited();
    auto* node = OpenPanel(20240506, 5, 3, 1)->rankInfoNode.get();
    EXPECT_EQ(node->leagueTitle->text, "World All-Star");
    EXPECT_EQ(node->leagueNum->text, "V");
    // Leagues count from 1 and colours from 0, so league 5 takes index 4.
    EXPECT_EQ(node->bgInner->color, node->bgColors[4]);
    auto* title = engine::GameObject::Create("T")->AddComponent<AllStarLeagueTitle>();
    title->leagueTitle = engine::GameObject::Create("a")->AddComponent<engine::Text>();
    title->leagueRank = engine::GameObject::Create("b")->AddComponent<engine::Text>();
    // The button's title splits the level into a group and a rank: league 5 is "City League" with
    // "Silver", where the panel says "World All-Star" and "V". Level 0 reads the same as level 1.
    struct Case {
        int league;
        const char *group, *rank;
    } cases[] = {{1, "Street League", "Bronze"},   {3, "Street League", "Golden"},  {5, "City League", "Silver"},
                 {7, "National League", "Bronze"}, {10, "National League", "Platium"}, {14, "World League", "Platium"},
                 {0, "Street League", "Bronze"}};
    for (const auto& c : cases) {
        title->InitWithLevel(c.league);
        EXPECT_EQ(title->leagueTitle->text, c.group) << c.league;
        EXPECT_EQ(title->leagueRank->text, c.rank) << c.league;
    }
}

// The service opens the panel without a parent: it scales itself to the screen, so its frame
// (1000 x 1700 of the 1080 x 1920 layout) stays on a small window.
TEST_F(AllStarPanelTest, ThePanelWithoutAParentKeepsItsFrameOnTheScreen) {
    Inited();
    // The screen size is shared by the tests; the destructor puts it back even when an ASSERT
    // leaves the test early.
    struct Restore {
        ~Restore() { engine::UIScreen::SetSize(1080, 1920); }
    } restore;
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        engine::UIScreen::SetSize(w, h);
        AllStarRankPanel* panel = OpenPanel(20240506, 2, 3, 1);
        world.Frame();
        auto* frame = static_cast<engine::RectTransform*>(panel->transform()->Find("Frame"));
        ASSERT_NE(frame, nullptr);
        const engine::Rect r = frame->WorldRect();
        // The frame keeps its share of the width: on a window 540 wide it is 1000 x 540 / 1080 =
        // 500, centred on 270.
        EXPECT_NEAR(r.width, w * 1000.f / 1080, 1);
        EXPECT_NEAR(r.x + r.width / 2, w / 2.f, 1);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.height, h);
        engine::DestroyImmediate(panel->gameObject());
    }
}

TEST_F(AllStarPanelTest, ThePanelsActionFollowsTheServerClock) {
    Inited();
    auto* panel = OpenPanel(20240506, 1, 5, 1);
    // Play ends at 23:15 on the season's day. One second earlier it is still offered; from then on
    // the countdown runs to midnight, 45 minutes away, when the claim opens.
    SetServerNow(DateTime::FromYmdHms(2024, 5, 6, 23, 14, 59));
    EXPECT_EQ(State(panel), "play");
    SetServerNow(DateTime::FromYmdHms(2024, 5, 6, 23, 15, 0));
    EXPECT_EQ(State(panel), "next 00:45:00");
    SetServerNow(DateTime::FromYmdHms(2024, 5, 7, 0, 0, 0));
    EXPECT_EQ(State(panel), "claim");
    // Played out today: wait for the season's end.
    SetServerNow(DateTime::FromYmdHms(2024, 5, 6, 12, 0, 0));
    // The item id 5001 is the one the panel was opened with, so this row counts as the player's
    // game in this group.
    DataAllStar::getInstance().Add(9601, 5001, 1);
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::PTR3), MiniGameCouldStatus::TIME) << world.log().Text();
    EXPECT_EQ(State(panel), "wait");
    // Without a server time the panel offers nothing, since it cannot tell which phase the season
    // is in.
    TimeManager::ResetForTests();
    EXPECT_EQ(State(panel), "none");
    EXPECT_TRUE(world.log().Contains("AllStarRankPanel.Refresh connection lost"));
}

// The scene learns what is being played from fields on the service, so they must be filled when
// play is pressed. Own rank 2 goes with item id 5002.
TEST_F(AllStarPanelTest, PlaySetsTheHandOverAndEntersTheAllStarScene) {
    Inited();
    auto* panel = OpenPanel(20240506, 4, 5, 2, 5002);
    panel->ClickPlay();
    EXPECT_EQ(service->playGroupItemId, 5002);
    EXPECT_EQ(service->playGroupId, 3);
    EXPECT_EQ(service->playLeagueLevel, 4);
    EXPECT_EQ(service->playSeason, 20240506);
    EXPECT_EQ(service->playMode, AllStarMode::PTR3);
    EXPECT_TRUE(world.log().Contains("CommonUtil.EnterScene allstarPtr3"));
    // Cleared so that the second press can be seen to write nothing: with item id 0 the field must
    // stay 0.
    service->playGroupId = 0;
    panel->groupItemId = 0;  // no entry of this player in the group: no game counts for it
    panel->ClickPlay();
    EXPECT_EQ(service->playGroupId, 0);
}

// One claim and what must follow. addRow puts the player's game into the journal and rewarded
// stamps it as paid already. In the cases below the panel closes after 1.1 seconds when the league
// changes and after 2.1 when it does not.
struct ClaimCase {
    const char* name;
    int league, rank;
    bool addRow, rewarded;
    int gems;         // paid
    bool upgrade, downgrade;
    double closedBy;  // seconds until the panel is gone
};

TEST_F(AllStarPanelTest, AClaimPaysOnceAndClosesAsTheRankCalls) {
    Inited();
    // The morning after the season's day, when its rewards can be claimed.
    SetServerNow(DateTime::FromYmdHms(2024, 5, 7, 9, 0, 0));
    // Payment and league change are independent: rank 3 without a journal row pays nothing but
    // still moves up, and a game already rewarded pays nothing yet closes the panel.
    const ClaimCase cases[] = {
        {"league 1 rank 3", 1, 3, true, false, 10, true, false, 1.1},
        {"league 1 rank 5", 1, 5, true, false, 5, false, false, 2.1},
        {"league 9 rank 8", 9, 8, true, false, 25, false, true, 1.1},
        {"no journal row", 1, 3, false, false, 0, true, false, 1.1},
        {"already rewarded", 1, 5, true, true, 0, false, false, 2.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Ranks 3 and 5 each come twice with the same item id, so rows left from an earlier case
        // would be found again.
        Exec("DELETE FROM t_allstar");
        const int64_t item = 5000 + c.rank;
        if (c.addRow) {
            const int64_t id = DataAllStar::getInstance().Add(9601, item, 1);
            if (c.rewarded) DataAllStar::getInstance().UpdateClaim(id, DateTime::FromYmdHms(2024, 5, 7, 8, 0, 0));
        }
        const int64_t gems = DataPlayer::getInstance().NumGem();
        // Makes the rank query found below the one sent by this claim.
        fake->ClearRequests();
        auto* panel = OpenPanel(20240506, c.league, 10, c.rank, item);
        // The reference turns false once the object is destroyed, which a plain pointer could not
        // show.
        engine::Ref<engine::GameObject> root(panel->gameObject());
        panel->ClickClaim();
        EXPECT_EQ(DataPlayer::getInstance().NumGem() - gems, c.gems);
        if (c.gems > 0) {
            EXPECT_EQ(DataBooking::getInstance().queryLatestItems(151, 1).at(0).delta, c.gems);
            // After a paid claim the button is off, so a second press cannot reach it.
            EXPECT_FALSE(panel->claimButton->interactable());
            EXPECT_TRUE(DataAllStar::getInstance().queryByGroupItemId(item)->isRewarded());
        }
        EXPECT_EQ(engine::GameObject::Find("AllStarLeagueUp") != nullptr, c.upgrade);
        EXPECT_EQ(engine::GameObject::Find("AllStarLeagueDown") != nullptr, c.downgrade);
        world.Frames(2);
        EXPECT_EQ(AsMap(Query("/allstar_query_rank"))["season"], "1");  // the next season
        // Checks both sides of the closing time: for 1.1 the panel must still be there after about
        // 0.9 seconds and be gone after about 1.2.
        world.Seconds(c.closedBy - 0.2);
        EXPECT_TRUE(root);
        world.Seconds(0.3);
        world.Frame();
        EXPECT_FALSE(root);
        world.Seconds(4);  // the animation and the next panel come and go
        // A claim asks for the next season, whose panel may be open by now; left alone, it would
        // remain for the next case.
        for (auto* p : engine::FindObjectsOfType<AllStarRankPanel>()) engine::DestroyImmediate(p->gameObject());
    }
}

TEST_F(AllStarPanelTest, ClaimedGemsFlyFromTheButtonIntoTheHomeOverlay) {
    Inited();
    SetServerNow(DateTime::FromYmdHms(2024, 5, 7, 9, 0, 0));
    DataAllStar::getInstance().Add(9601, 5003, 1);
    auto* menu = engine::GameObject::Create("Menu")->AddComponent<MenuController>();
    // The icons are added to the home screen's overlay and not to the panel, which lets their
    // flight outlast the panel's closing.
    menu->panelOverlay = engine::GameObject::Create("Overlay");
    auto* counter = engine::GameObject::Create("Gems")->AddComponent<GemNode>();
    counter->iconGem = engine::GameObject::Create("GemIcon");
    counter->iconGem->transform()->SetPosition({400, 900, 0});
    world.Frame();
    auto* panel = OpenPanel(20240506, 1, 10, 3, 5003);
    panel->ClickClaim();
    EXPECT_TRUE(world.log().Contains("UIUtil.MoneyMoveAnim"));
    EXPECT_EQ(menu->panelOverlay->transform()->childCount(), 10);  // league 1, rank 3 pays 10
    world.Seconds(4);
    EXPECT_EQ(menu->panelOverlay->transform()->childCount(), 0);  // every icon lands and goes
}

TEST_F(AllStarPanelTest, AClaimThatCannotBePaidKeepsThePanel) {
    Inited();
    SetServerNow(DateTime::FromYmdHms(2024, 5, 7, 9, 0, 0));
    DataAllStar::getInstance().Add(9601, 5003, 1);
    // Not in the group's list: the rank is unknown, nothing is paid.
    auto* panel = OpenPanel(20240506, 1, 10, 0, 5003);
    engine::Ref<engine::GameObject> root(panel->gameObject());
    const int64_t gems = DataPlayer::getInstance().NumGem();
    panel->ClickClaim();
    // Longer than the 2.1 seconds a claim takes to close the panel, so one that is still there was
    // not going to close.
    world.Seconds(3);
    EXPECT_TRUE(root);
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
    // No server date: "Network error" for 3 s, the panel stays, nothing is stamped.
    engine::Instantiate(engine::Resources::Load<engine::Template>("Services/UIController"));
    // This time the group holds the player at rank 3 and the journal row is still unpaid, so only
    // the missing server time stands in the way.
    auto* own = OpenPanel(20240506, 1, 10, 3, 5003);
    TimeManager::ResetForTests();
    own->ClickClaim();
    EXPECT_TRUE(world.log().Contains("AllStarRankPanel.ClickClaim no own row"));
    EXPECT_NE(engine::GameObject::Find("MessageDialog"), nullptr);
    // The row must stay unstamped, or the reward would be lost without having been paid.
    EXPECT_FALSE(DataAllStar::getInstance().queryByGroupItemId(5003)->isRewarded());
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems);
}

TEST_F(AllStarPanelTest, TheClaimAndItsGemsAreOneWrite) {
    Inited();
    SetServerNow(DateTime::FromYmdHms(2024, 5, 7, 9, 0, 0));
    DataAllStar::getInstance().Add(9601, 5003, 1);
    // The ledger cannot take the row: the claim's stamp must not stay without its gems.
    Exec("CREATE TRIGGER no_ledger BEFORE INSERT ON t_booking BEGIN SELECT RAISE(FAIL, 'full'); END");
    auto* panel = OpenPanel(20240506, 1, 10, 3, 5003);
    engine::Ref<engine::GameObject> root(panel->gameObject());
    panel->ClickClaim();
    // FAIL stops the insert without undoing earlier work, so the stamp stays off only if the claim
    // takes back its own write together with the payment.
    EXPECT_FALSE(DataAllStar::getInstance().queryByGroupItemId(5003)->isRewarded());
    world.Seconds(3);
    EXPECT_TRUE(root);  // nothing paid, nothing closed: the claim can be tried again
}

// ---- the entry button ----

class ButtonAllStarTest : public AllStarFixture {
protected:
    // The frame after creation lets the button start up and take its first state before the test
    // reads it.
    ButtonAllStar* MakeButton() {
        auto* go = engine::Instantiate(engine::Resources::Load<engine::Template>("UI/AllStar/ButtonAllStar"));
        world.Frame();
        return go->GetComponent<ButtonAllStar>();
    }
};

TEST_F(ButtonAllStarTest, StatusOrderAndTheTapsSeason) {
    // Not yet: no league query, or no account.
    int32_t remain = -1;
    bool rewarded = false;
    // The fixture has a uid by now, but no frame has run since, so the league reply is not in.
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::PTR3, remain, rewarded), MiniGameCouldStatus::NET);
    Inited();
    profile->userInited = false;
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::PTR3), MiniGameCouldStatus::NET);
    profile->userInited = true;
    // A mode that is switched off reports the same status as a missing network, not a locked
    // level.
    DataPlayer::getInstance().isOpenDunk = false;
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::DUNK), MiniGameCouldStatus::NET);

    auto* button = MakeButton();
    EXPECT_TRUE(button->availableNode->activeSelf());
    EXPECT_EQ(button->availableNum->text, "1");
    EXPECT_EQ(button->nodeLeague->leagueTitle->text, "Street League");
    button->OnClick();  // playable, no journal row: the next season
    world.Frames(2);
    // "1" asks for the next season and "0" for the one the player is in.
    EXPECT_EQ(AsMap(Query("/allstar_query_rank"))["season"], "1");
    world.Seconds(3.5);

    // An unclaimed row of yesterday: the tap asks for the season the player is in.
    const int64_t id = DataAllStar::getInstance().Add(9601, 5001, 1);
    // The clock stands on 6 May, so this start time makes it a game of the day before, with its
    // reward still open.
    Exec("UPDATE t_allstar SET start_time = '2024-05-05 10:00:00' WHERE id = " + std::to_string(id));
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::PTR3, remain, rewarded), MiniGameCouldStatus::OK);
    EXPECT_FALSE(rewarded);
    button->OnClick();
    world.Frames(2);
    // Requests are not cleared between taps, so the index, counted from 0, picks the second tap's
    // query.
    EXPECT_EQ(AsMap(Query("/allstar_query_rank", 1))["season"], "0");
    world.Seconds(3.5);

    // Played today: played out, a countdown to the server's midnight, and season 0.
    Exec("UPDATE t_allstar SET start_time = '2024-05-06 11:00:00'");
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::PTR3), MiniGameCouldStatus::TIME);
    const int64_t cd = ButtonAllStar::getCdTime(AllStarMode::PTR3);
    // The countdown ends at the next midnight of the server's date, here the start of 7 May. The
    // check for more than 11 hours rules out a value that is merely small or negative.
    EXPECT_EQ(cd, DateTime::FromYmdHms(2024, 5, 7).ms - TimeManager::getDateTime().ms);
    EXPECT_GT(cd, 11 * 3600 * 1000);
    button->Refresh();
    EXPECT_FALSE(button->availableNode->activeSelf());
    EXPECT_EQ(button->cdText->text, FormatHms(cd));
    button->OnClick();
    world.Frames(2);
    // A tap still opens the current season when today's game is played out, even though the button
    // shows a countdown.
    EXPECT_EQ(AsMap(Query("/allstar_query_rank", 2))["season"], "0");
}

TEST_F(ButtonAllStarTest, ALockedModeShowsTheLevelToPass) {
    // Overrides the fixture's open mode and has to come before the button is made, which takes its
    // lock from the limit.
    config->stageLimits.Set(9601, 5);
    Inited();
    auto* locked = engine::GameObject::Create("PanelLocked")->AddComponent<PanelLocked>();
    locked->textHint = engine::GameObject::Create("t")->AddComponent<engine::Text>();
    // Starts hidden, so finding it active later proves that the tap opened it.
    locked->gameObject()->SetActive(false);
    auto* menu = engine::GameObject::Create("MenuController")->AddComponent<MenuController>();
    menu->panelLocked = locked;
    auto* button = MakeButton();
    EXPECT_TRUE(button->isLocked);
    EXPECT_TRUE(button->nodeLock->activeSelf());
    EXPECT_EQ(button->textLock->text, "Pass Level 5 to Unlock");
    EXPECT_EQ(ButtonAllStar::checkCouldStatus(AllStarMode::PTR3), MiniGameCouldStatus::LEVEL);
    button->OnClick();
    EXPECT_TRUE(locked->gameObject()->activeSelf());
    EXPECT_EQ(locked->textHint->text, "Pass Level 5 to Unlock");
    world.Frames(2);
    // The frames give a wrongly sent request time to show up; a locked tap must stop at the hint.
    EXPECT_EQ(Count("/allstar_query_rank"), 0);
}

TEST_F(ButtonAllStarTest, WithoutTheNetworkOnlyTheIconShowsAndTapsDoNothing) {
    // Replaces the fixture's reply before a frame with a uid has run, so the league query fails
    // from the first attempt.
    fake->On(Url("/allstar_query"), Down());
    auto* button = MakeButton();
    world.Seconds(1.1);
    EXPECT_TRUE(button->netIcon->gameObject()->activeSelf());
    EXPECT_FALSE(button->availableNode->activeSelf());
    button->OnClick();
    world.Frames(2);
    // Without league data a tap must not ask for a rank list.
    EXPECT_EQ(Count("/allstar_query_rank"), 0);
}

}  // namespace
}  // namespace swish::testing
