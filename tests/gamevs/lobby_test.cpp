// The home scene's versus panels on their own, made from their templates with the configuration
// loaded: the lobby's tab and stake locks, its stored pages and focus, the loading mask; the
// match-making panel's checks, failure messages, cancel timer and entry; the avatar roulette's
// stops; the records panel's rows and names.
#include "tests/gamevs/vs_test_util.h"

#include "app/engine_setup.h"
#include "src/common/dialogs.h"
#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"
#include "src/config/const.h"
#include "src/config/orvo_game_config.h"
#include "src/data/data_best_score.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/gamevs/panel_match.h"
#include "src/gamevs/vs_controller.h"
#include "src/gamevs/vs_lobby_util.h"
#include "src/gamevs/vs_match_avatar_scroll.h"
#include "src/gamevs/vs_modes.h"
#include "src/gamevs/vs_pages.h"
#include "src/gamevs/vs_panel.h"
#include "src/gamevs/vs_player_data.h"
#include "src/gamevs/vs_records_panel.h"
#include "src/main/page_view.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/world.h"
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace gamevs_test {
namespace {

using engine::GameObject;
using namespace swish;
using MatchState = PanelMatch::PanelMatchState;
using ScrollState = VsMatchAvatarScroll::ScrollState;

// These tests build the versus panels from their templates in a test world, drive them by direct
// calls, notifications and stepped time, and read the outcome from public fields, dialogs, stored
// preferences and the log. The fixture creates the configuration and the session before a panel is
// made, since panels, stakes and avatars are set up from them. Player levels, best scores, records
// and preferences live in singletons that outlast a panel, so a test fills them first and builds
// the panel afterwards. Match tests put the opponent into the session before posting "vs_matched",
// because the notification itself carries no player. The roulette fixture reuses this setup but
// swaps the avatar table and steps the strip by hand.
class Lobby : public ::testing::Test {
protected:
    // Types and modules are installed before anything is instantiated, and the saved state is
    // reset before the configuration and session components exist, so neither starts from an
    // earlier test's data.
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        FreshSavedState(world.dataDir());
        engine::PlayerPrefs::DeleteAll();
        engine::Instantiate(std::string_view("Services/UIController"));
        engine::Instantiate(std::string_view("Services/SoundController"));
        cfg = GameObject::Create("OrvoGameConfig")->AddComponent<OrvoGameConfig>();
        session = GameObject::Create("VsController")->AddComponent<VsController>();
        world.Frame();
        // A fatal failure in SetUp makes gtest skip the test body, which matters because the tests
        // index vsLevelsCfg by position. The star thresholds below are set by hand after the load;
        // GiveStars picks its scores from them.
        ASSERT_TRUE(cfg->finishedLoad);
        // The boot scene's star thresholds of the three paired single modes.
        cfg->singleScores = {{9901, {300, 800, 1500, 3000}}, {9904, {200, 500, 1000, 2000}}, {9907, {8, 14, 20, 26}}};
        // The records store is a singleton, so it is emptied here and again in TearDown. The
        // records test counts rows exactly and would fail on leftovers.
        VsRecordsController::getInstance().vsRecord.clear();
    }
    void TearDown() override {
        VsRecordsController::getInstance().vsRecord.clear();
        CloseSavedState();
    }

    // The message of the newest dialog ("" when none shows), and the dialogs closed.
    std::string TakeMessage() {
        // Starts empty so that "" means no dialog with a message was open. When several are open,
        // the last one the search returns supplies the text.
        std::string text;
        for (MessageDialog* d : engine::FindObjectsOfType<MessageDialog>()) {
            if (d->message) text = d->message->text;
            // Destroyed at once rather than at the end of the frame, so the next TakeMessage sees
            // just the dialogs opened since this call, even when no frame runs in between.
            engine::DestroyImmediate(d->gameObject());
        }
        return text;
    }
    VsPanel* MakeLobby() {
        VsPanel* panel = VsPanel::Create();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    VsModes* ModesOf(VsPanel* p) { return p->transform()->Find("Frame/Modes")->gameObject()->GetComponent<VsModes>(); }
    VsPageManager* PagesOf(VsPanel* p) {
        return p->transform()->Find("Frame/Pages")->gameObject()->GetComponent<VsPageManager>();
    }
    // Collects the tab buttons in child order, which the tests read as arcade, perimeter,
    // three-point. The pointers belong to the current set of children, so take them again after
    // another CreateTabs.
    std::vector<ButtonVsMode*> Tabs(VsModes* modes) {
        std::vector<ButtonVsMode*> out;
        engine::Transform* t = modes->rootNode->transform();
        for (int i = 0; i < t->childCount(); ++i) out.push_back(t->GetChild(i)->gameObject()->GetComponent<ButtonVsMode>());
        return out;
    }
    void ChooseMode(int32_t mode) {
        GenericDictionary bag;
        bag.Add("mode", mode);
        NotificationCenter::getInstance().Notify("vs_choose_mode", bag);
    }
    // A best score of the single mode worth that many stars.
    void GiveStars(int32_t singleMode, int32_t stars) {
        // Works backwards from a star count to the lowest score that earns it. For mode 9904 and 2
        // stars the row is {200, 500, 1000, 2000}, so index 1 gives 500; 0 stars gives score 0 and
        // avoids index -1.
        const SingleScoreConfig* row = cfg->getSingleScore(singleMode);
        ASSERT_NE(row, nullptr);
        ASSERT_GE(static_cast<int32_t>(row->scores.size()), stars);
        const int32_t score = stars == 0 ? 0 : row->scores[static_cast<std::size_t>(stars - 1)];
        ASSERT_TRUE(DataBestScore::getInstance().Update(singleMode, score));
        // Checks the chosen score against the configuration's own star calculation, so a change in
        // how thresholds are compared fails here and not as a puzzling lock state later.
        ASSERT_EQ(cfg->calSingleStar(singleMode, score), stars);
    }
    PanelMatch* Panel(int32_t mode = 9701, int32_t level = 1) {
        PanelMatch* p = PanelMatch::Create();
        EXPECT_NE(p, nullptr);
        // Mode and stake are set while the panel has not yet been activated by this helper, so it
        // opens with its data in place. The frame afterwards lets its components run before a test
        // touches them.
        p->InitType(mode, level);
        p->gameObject()->SetActive(true);
        world.Frame();
        return p;
    }
    // Without a value the "ret" key is left out, not sent as 0. The two differ: 0 is the reply
    // that lets the search go on, while a missing code is one of the failure cases.
    void Post(const char* name, std::optional<int32_t> ret = std::nullopt) {
        GenericDictionary bag;
        if (ret) bag.Add("ret", *ret);
        NotificationCenter::getInstance().Notify(name, bag);
    }
    // The name and level are what the match test expects to see on the opponent's side of the
    // panel; the avatar is the caller's choice because it decides where the roulette must stop.
    static VsPlayerData Opponent(int32_t avatar) {
        VsPlayerData d;
        d.Uid = 777;
        d.nickname = "Rival";
        d.avatarId = avatar;
        d.level = 4;
        return d;
    }

    engine::testing::World world;
    OrvoGameConfig* cfg = nullptr;
    VsController* session = nullptr;
};

// ---- the lobby ----

TEST_F(Lobby, TabsOpenByPassedCampaignLevelsNightLevelsIncluded) {
    struct Case {
        std::vector<int32_t> passed;
        std::vector<bool> locked;  // arcade, perimeter, three-point
    };
    // The expected locks follow the number of passed levels, with 1001 and up counting like the
    // rest. {1001} is one entry and leaves the second tab locked, {1, 1001} is two and opens it,
    // and the last case has seven entries and opens the third. These match the missions 2 and 7
    // named in the lock messages.
    for (const Case& c : {Case{{}, {false, true, true}}, Case{{1001}, {false, true, true}},
                          Case{{1, 1001}, {false, false, true}}, Case{{1, 2, 3, 1001, 1002, 1003, 4}, {false, false, false}}}) {
        // The level store is shared between the cases, so it is emptied first; otherwise the
        // counts would add up from case to case. It is filled before CreateTabs so that the tabs
        // are built from this case's levels.
        DataLevels::getInstance().items.clear();
        for (int32_t level : c.passed) DataLevels::getInstance().items[level] = DataLevel{level, 100, 3};
        VsPanel* panel = MakeLobby();
        ModesOf(panel)->CreateTabs();
        auto tabs = Tabs(ModesOf(panel));
        ASSERT_EQ(tabs.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(tabs[i]->isLocked, c.locked[i]) << c.passed.size() << " passed, tab " << i;
            EXPECT_EQ(tabs[i]->nodeLock->activeSelf(), c.locked[i]);
        }
        engine::DestroyImmediate(panel->gameObject());
    }
    // Building locked tabs must stay silent. The unlock message belongs to a click, as the next
    // test shows.
    EXPECT_EQ(TakeMessage(), "");
}

TEST_F(Lobby, ALockedTabNamesItsMissionAndAnOpenOneIsTheOnlySelectedAndStored) {
    DataLevels::getInstance().items[1001] = DataLevel{1001, 100, 3};
    VsPanel* panel = MakeLobby();
    ModesOf(panel)->CreateTabs();
    auto tabs = Tabs(ModesOf(panel));
    EXPECT_EQ(tabs[0]->textTitle->text, "ARCADE");
    EXPECT_EQ(tabs[2]->textTitle->text, "3-POINTER");
    tabs[1]->OnClick();
    EXPECT_EQ(TakeMessage(), "Pass Mission 2 to Unlock");
    tabs[2]->OnClick();
    EXPECT_EQ(TakeMessage(), "Pass Mission 7 to Unlock");
    // A click on a locked tab must leave no trace. HasKey is asked instead of GetInt because it
    // tells a missing key from a stored value.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(Const::PREF_VS_MODE));
    for (auto* t : tabs) EXPECT_FALSE(t->isSelected);

    // Together with 1001 this makes two passed levels, enough for the second tab. Level 1 is not
    // needed for it.
    DataLevels::getInstance().items[2] = DataLevel{2, 100, 3};
    ModesOf(panel)->CreateTabs();  // the lobby opened again
    tabs = Tabs(ModesOf(panel));
    tabs[1]->OnClick();  // now open
    EXPECT_EQ(TakeMessage(), "");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Const::PREF_VS_MODE), 9704);
    EXPECT_FALSE(tabs[0]->isSelected);
    EXPECT_TRUE(tabs[1]->isSelected);
    // Selection swaps two images: the selected one shows and the normal one hides. Both are
    // checked so that they cannot end up drawn over each other.
    EXPECT_TRUE(tabs[1]->buttonImageSelect->gameObject()->activeSelf());
    EXPECT_FALSE(tabs[1]->buttonImage->gameObject()->activeSelf());
    EXPECT_FALSE(tabs[2]->isSelected);
    EXPECT_EQ(VsModes::StoredMode(), 9704);
}

TEST_F(Lobby, StakesOpenByThePairedSingleModesStars) {
    // Stake n needs n - 1 stars in the paired single mode. With 2 stars, stakes 1 to 3 are open,
    // stake 4 asks for 3 stars and stake 5 for the fourth, which is worded as a trophy.
    GiveStars(9904, 2);
    VsPanel* panel = MakeLobby();
    VsPageManager* pages = PagesOf(panel);
    // Despite the method's name the argument is a mode number, not a stake level. It selects the
    // paired single mode, here 9904 for 9704, and builds one page for each configured stake.
    pages->InitWithLevel(9704);
    ASSERT_EQ(pages->levelList.size(), cfg->vsLevelsCfg.size());
    struct Case {
        int32_t level;
        bool locked;
        const char* lockText;
    };
    for (const Case& c : {Case{1, false, ""}, Case{2, false, ""}, Case{3, false, ""},
                          Case{4, true, "Require 3 Stars in Single Mode"}, Case{5, true, "Require Trophy in Single Mode"}}) {
        // Levels count from 1 and the list from 0, so stake 4 is levelList[3].
        VsLevelItem* item = pages->levelList[static_cast<std::size_t>(c.level - 1)].get();
        EXPECT_EQ(item->singleMode, 9904);
        EXPECT_EQ(item->isLocked, c.locked) << c.level;
        EXPECT_EQ(item->lockNode->activeSelf(), c.locked) << c.level;
        // The label is compared on locked stakes alone. On open ones the lock node is hidden, so
        // its text does not matter.
        if (c.locked) {
            EXPECT_EQ(item->lockText->text, c.lockText);
        }
    }
    VsLevelItem* four = pages->levelList[3].get();
    // Touching a locked stake opens a dialog that names the missing stars and the mode. The open
    // stake touched next must open none, which TakeMessage can tell because it has just closed
    // this one.
    four->TouchButton();
    EXPECT_EQ(TakeMessage(), "Get 3 Stars in Perimeter Single Mode to unlock");
    pages->levelList[1]->TouchButton();
    EXPECT_EQ(TakeMessage(), "");
    EXPECT_EQ(four->betTexts[0]->text, "5,000");
    EXPECT_EQ(four->title->text, "LEGEND");
}

TEST_F(Lobby, StakeOneIsNeverLockedAndTheStarTextsRunToATrophy) {
    VsPanel* panel = MakeLobby();
    VsPageManager* pages = PagesOf(panel);
    pages->InitWithLevel(9702);  // no three-point score at all
    VsLevelItem* first = pages->levelList[0].get();
    // Stake 1 needs 0 stars, so it opens even with no score stored. Stake 2 needs 1 and is the
    // first that can lock.
    EXPECT_FALSE(first->isLocked);
    EXPECT_FALSE(first->lockNode->activeSelf());
    EXPECT_TRUE(pages->levelList[1]->isLocked);
    EXPECT_EQ(pages->levelList[1]->lockText->text, "Require 1 Star in Single Mode");
    // The wording is singular for 0 and 1, plural for 2 and 3, and a trophy from 4 upwards. The 9
    // shows that counts beyond the top threshold also read as a trophy.
    const std::vector<std::pair<int32_t, std::string>> texts = {
        {0, "0 Star"}, {1, "1 Star"}, {2, "2 Stars"}, {3, "3 Stars"}, {4, "Trophy"}, {9, "Trophy"}};
    for (const auto& [n, text] : texts) EXPECT_EQ(VsLevelItem::requireStarStr(n), text) << n;
}

TEST_F(Lobby, LevelsPastTheLastTitleColourTakeTheLast) {
    VsPanel* panel = MakeLobby();
    VsPageManager* pages = PagesOf(panel);
    auto* tpl = pages->gridItem.get();
    ASSERT_NE(tpl, nullptr);
    pages->InitWithLevel(9701);
    const std::vector<engine::Color> two = {engine::Color::red(), engine::Color::blue()};
    for (int32_t level = 1; level <= 5; ++level) {
        VsLevelItem* item = pages->levelList[static_cast<std::size_t>(level - 1)].get();
        // The shorter colour list is put in after the build, so InitWith has to run again to apply
        // it. Level 1 takes index 0 and level 2 index 1; levels 3 to 5 would index past the end
        // and must stay on index 1.
        item->titleColors = two;
        item->InitWith(9701, level, pages->pageView.get());
        EXPECT_EQ(item->title->color, level == 1 ? two[0] : two[1]) << level;
    }
}

TEST_F(Lobby, EachModeReopensOnItsOwnStoredPageAndOnlyTheFocusedOpenPageOffersAMatch) {
    DataLevels::getInstance().items[1] = DataLevel{1, 100, 3};
    // Three stars in the arcade's paired mode open stakes 1 to 4 and leave stake 5 locked, which
    // gives the test a focused page without a match button.
    GiveStars(9901, 3);
    int lastLevel = 0, posts = 0;
    // The callback captures two locals by reference, so it must be unregistered before the test
    // returns. The pair of owner and name identifies it, which is why the call at the end can pass
    // an empty lambda.
    NotificationCenter::getInstance().Register("vs_choose_level", DelegateNoti(this, "seen", [&](const GenericDictionary& d) {
        lastLevel = d.GetValueInt("level");
        ++posts;
    }));
    VsPanel* panel = MakeLobby();
    VsPageManager* pages = PagesOf(panel);
    auto shownMatches = [&] {
        int n = 0;
        for (auto& item : pages->levelList) n += item->buttonMatch->activeSelf();
        return n;
    };

    // Nothing stored: page 0 and stake 1.
    pages->InitWithLevel(9701);
    // Each build in this test is followed by a frame before the page index and the posted level
    // are read, so that the stored page has been restored by then.
    world.Frame();
    EXPECT_EQ(pages->pageView->getCurrentPageIndex(), 0);
    EXPECT_EQ(lastLevel, 1);
    EXPECT_EQ(shownMatches(), 1);
    EXPECT_TRUE(pages->levelList[0]->buttonMatch->activeSelf());

    // Paging stores the arcade's page only.
    pages->pageView->SetPage(2, true);
    EXPECT_EQ(lastLevel, 3);
    // The page is stored from 0 while the posted level counts from 1, so page 2 goes with level 3.
    // The default of -1 keeps a missing key from passing for page 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("vs_page_9701", -1), 2);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("vs_page_9704"));
    EXPECT_EQ(shownMatches(), 1);
    EXPECT_TRUE(pages->levelList[2]->buttonMatch->activeSelf());
    pages->pageView->SetPage(4, true);  // stake 5 needs a trophy: no match button at all
    // A locked stake still posts its level and still has its page stored; the arcade reopens on
    // page 4 further down.
    EXPECT_EQ(lastLevel, 5);
    EXPECT_EQ(shownMatches(), 0);

    // Another mode starts on its own page; the arcade reopens on its last one.
    pages->InitWithLevel(9704);
    world.Frame();
    EXPECT_EQ(pages->pageView->getCurrentPageIndex(), 0);
    EXPECT_EQ(lastLevel, 1);
    pages->InitWithLevel(9701);
    world.Frame();
    EXPECT_EQ(pages->pageView->getCurrentPageIndex(), 4);
    EXPECT_EQ(lastLevel, 5);
    EXPECT_EQ(pages->levelList.size(), cfg->vsLevelsCfg.size()) << "the pages were built anew, not added";

    // A stored page past the stakes opens the last one (and the level posted is a real one).
    engine::PlayerPrefs::SetInt("vs_page_9701", 9);
    // lastLevel is already 5 at this point, so its value alone could not show that the rebuild
    // posted anything. The count is reset to prove it.
    posts = 0;
    pages->InitWithLevel(9701);
    world.Frame();
    EXPECT_EQ(pages->pageView->getCurrentPageIndex(), 4);
    EXPECT_EQ(lastLevel, 5);
    EXPECT_GE(posts, 1);
    world.Frame();
    EXPECT_EQ(lastLevel, 5) << "restored once per build";
    NotificationCenter::getInstance().UnRegister("vs_choose_level", DelegateNoti(this, "seen", [](const GenericDictionary&) {}));
}

TEST_F(Lobby, WithoutASessionTheLobbyAsksForAMaskAndKeepsNothingWhenNoneComes) {
    // No game-server session: not signed in. The scripts are not running here, so no mask comes.
    VsPanel* panel = MakeLobby();
    EXPECT_FALSE(panel->loadingMask);
    // With no mask object to look at, the log line is the evidence that the lobby asked for one.
    EXPECT_TRUE(world.log().Contains("VsPanel.RefreshLoadingMask showLoadingMask True"));
    // A mask already there is shown again on the next enable.
    auto* mask = GameObject::Create("Mask");
    mask->SetActive(false);
    panel->loadingMask = mask;
    // Turning the panel off and on runs its enable step again. The mask starts inactive, so
    // finding it active proves that this step showed it.
    panel->gameObject()->SetActive(false);
    panel->gameObject()->SetActive(true);
    EXPECT_TRUE(mask->activeSelf());
}

// ---- the match-making panel ----

TEST_F(Lobby, TheOpeningShowsTheStakesAndAStakeOutsideTheTableTakesTheNearestRow) {
    PanelMatch* p = Panel(9704, 3);
    EXPECT_EQ(p->title->text, "PERIMETER");
    EXPECT_EQ(p->betTextMe->text, "2,000");
    EXPECT_EQ(p->betTextOp->text, "2,000");
    // The pot is both stakes together: 2,000 + 2,000 = 4,000. Its node stays hidden until the
    // stakes have flown in, which the match test checks later.
    EXPECT_EQ(p->winCoinText->text, "4,000");
    EXPECT_FALSE(p->winCoinNode->activeSelf());
    EXPECT_EQ(p->state, MatchState::Idle);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Const::PREF_VS_LEVEL), 3);

    // A stake outside 1..5 is moved to the nearest end: 9 becomes 5, while 0 and -3 become 1. The
    // corrected level picks the price row and is also what gets stored, so a bad request does not
    // survive in the preferences.
    for (auto [asked, taken] : {std::pair{9, 5}, std::pair{0, 1}, std::pair{-3, 1}}) {
        p->InitType(9701, asked);
        EXPECT_EQ(p->_level, taken) << asked;
        EXPECT_EQ(p->vsLevelCfg.price, cfg->vsLevelsCfg[static_cast<std::size_t>(taken - 1)].price);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(Const::PREF_VS_LEVEL), taken);
    }
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Error, "PanelMatch.InitType stake level 9 outside 1..5: 5"));
}

TEST_F(Lobby, TheCoinCheckPassesAnUnknownBalanceAndAZeroStake) {
    struct Case {
        int64_t coins;
        int32_t price;
        bool matching;
    };
    // 50 coins fail a stake of 100, and exactly 100 are enough. A balance of -1 means it is not
    // known yet and must not block the player, and a free stake passes with 0 coins.
    for (const Case& c : {Case{50, 100, false}, Case{100, 100, true}, Case{-1, 100, true}, Case{0, 0, true}}) {
        // The price is changed in the shared table before the panel is made, because the panel
        // takes its stake's row when InitType runs.
        cfg->vsLevelsCfg[0].price = c.price;
        DataPlayer::getInstance().setNumCoin(c.coins);
        PanelMatch* p = Panel();
        if (c.price == 0) {
            EXPECT_EQ(p->betTextMe->text, "0");
            EXPECT_EQ(p->winCoinText->text, "0");
        }
        p->TouchMatch();
        EXPECT_EQ(p->state == MatchState::Matching, c.matching) << c.coins << " coins, stake " << c.price;
        EXPECT_EQ(TakeMessage(), c.matching ? "" : "Coin Not Enough");
        // The match button hides as soon as a search starts and must remain after a refusal, so
        // that the player can try again.
        EXPECT_EQ(p->matchButtonNode->activeSelf(), !c.matching);
        engine::DestroyImmediate(p->gameObject());
    }
}

TEST_F(Lobby, EachFailureTellsItsReasonAndReturnsToIdle) {
    struct Case {
        const char* event;
        std::optional<int32_t> ret;
        const char* message;
    };
    // One panel serves the five failures in turn. Each StartMatch therefore also shows that the
    // failure before it left the panel ready to search again.
    PanelMatch* p = Panel();
    // Codes 2 and 3 have their own messages. An unlisted code such as 7, or a failure with no
    // code, falls back to the general text.
    for (const Case& c : {Case{"vs_match_ret", 2, "Coin not enough"}, Case{"vs_match_ret", 3, "Match disabled"},
                          Case{"vs_match_ret", 7, "Match Failed"}, Case{"vs_match_fail", 2, "Coin not enough"},
                          Case{"vs_match_fail", std::nullopt, "Match Failed"}}) {
        p->StartMatch();
        // The log grows over the loop, so the count is taken before each post and must rise by
        // exactly one. A failure handled twice would show here.
        const int fails = world.log().Count("PanelMatch.MatchFailed");
        Post(c.event, c.ret);
        EXPECT_EQ(TakeMessage(), c.message) << c.event;
        EXPECT_EQ(p->state, MatchState::Idle);
        EXPECT_EQ(world.log().Count("PanelMatch.MatchFailed"), fails + 1);
        EXPECT_TRUE(p->matchButtonNode->activeSelf());
    }
}

TEST_F(Lobby, TheCancelShowsAfterSevenSecondsOnlyWhileTheSearchLasts) {
    PanelMatch* p = Panel();
    p->StartMatch();
    Post("vs_match_ret", 0);
    EXPECT_EQ(p->avatarScroll->state, ScrollState::Scroll);
    // 6.9 s and then 7.1 s into the search close in on the 7 s limit from both sides.
    world.Seconds(6.9);
    EXPECT_FALSE(p->cancelButton->activeSelf());
    world.Seconds(0.2);
    EXPECT_TRUE(p->cancelButton->activeSelf());
    p->TouchCancel();
    EXPECT_EQ(p->state, MatchState::Idle);
    EXPECT_FALSE(p->cancelButton->activeSelf());

    // A search cancelled at 3 s, and a new one started at 5 s: its button waits its own 7 s.
    p->StartMatch();
    Post("vs_match_ret", 0);
    world.Seconds(3);
    p->TouchCancel();
    world.Seconds(2);
    p->StartMatch();
    Post("vs_match_ret", 0);
    // A timer left from the first search would fire 7 s after that search began, which is 2 s into
    // this one. The check at 5 s would catch it, and the button must then appear by 7.2 s.
    world.Seconds(5);
    EXPECT_FALSE(p->cancelButton->activeSelf());
    world.Seconds(2.2);
    EXPECT_TRUE(p->cancelButton->activeSelf());
}

TEST_F(Lobby, AMatchAfterACancelChangesNothingAndAnEmptyOneStopsOnAvatarOne) {
    PanelMatch* p = Panel();
    p->StartMatch();
    Post("vs_match_ret", 0);
    p->TouchCancel();
    session->ResetData();
    // A real opponent is placed in the session after the cancel. The panel must ignore the late
    // announcement because it is idle, not because there is nobody to show.
    ASSERT_TRUE(session->AddPlayerData(Opponent(3)));
    Post("vs_matched");
    EXPECT_EQ(p->state, MatchState::Idle);
    EXPECT_NE(p->nameOp->text, "Rival");

    p->StartMatch();
    // Emptying the session makes the next announcement arrive without an opponent. The panel then
    // goes back to idle without a dialog, and the roulette still has to come to rest somewhere.
    session->ResetData();
    Post("vs_matched");
    EXPECT_EQ(p->state, MatchState::Idle);
    EXPECT_EQ(TakeMessage(), "");
    EXPECT_EQ(p->avatarScroll->state, ScrollState::Stopping);
    // avatarIdxes turns an avatar id into its slot on the strip, so the expected stop is looked up
    // and not written as a number.
    EXPECT_EQ(p->avatarScroll->endAvatarIdx, p->avatarScroll->avatarIdxes.at(1));
    // Eight seconds give the roulette time to stop. Any entry that followed from the stop would
    // have been logged by the check below.
    world.Seconds(8);
    EXPECT_EQ(p->avatarScroll->state, ScrollState::Stopped);
    EXPECT_FALSE(world.log().Contains("PanelMatch.EnterMatch"));
}

TEST_F(Lobby, AMatchStopsOnTheOpponentFliesTheStakesAndEntersTheModesSceneOnce) {
    // The stake is set to 225 because it gives 30 flying coins, a count between the lower bound of
    // 20 and the upper bound of 40, so a clamped result could not pass.
    cfg->vsLevelsCfg[1].price = 225;
    PanelMatch* p = Panel(9702, 2);
    p->StartMatch();
    Post("vs_match_ret", 0);
    world.Seconds(1);
    session->ResetData();
    ASSERT_TRUE(session->AddPlayerData(Opponent(6)));
    Post("vs_matched");
    EXPECT_EQ(p->state, MatchState::Matched);
    EXPECT_EQ(p->nameOp->text, "Rival");
    EXPECT_EQ(p->levelOp->text, "4");
    EXPECT_FALSE(p->backButton->activeSelf());
    EXPECT_EQ(p->avatarScroll->endAvatarIdx, 6);
    Post("vs_matched");  // a second announcement of the same match changes nothing
    // The wait is bounded, so a roulette that does not stop fails the test instead of hanging it.
    ASSERT_TRUE(world.RunUntil([&] { return p->avatarScroll->state == ScrollState::Stopped; }, 1200));
    // Slots are 110 units apart and the strip moves downwards, so slot 6 rests at -660.
    EXPECT_FLOAT_EQ(p->avatarScroll->itemsNode->transform()->localPosition().y, -110.0f * 6);
    world.Seconds(0.6);
    EXPECT_TRUE(p->winCoinNode->activeSelf());
    EXPECT_FALSE(p->betNodeMe->activeSelf());
    // One flight of 30 coins leaves each side, hence two log lines. By now the player's own stake
    // is hidden and the pot is showing.
    EXPECT_EQ(world.log().Count("UIUtil.MoneyMoveAnim COIN 30"), 2);
    world.Seconds(2.1);
    // Exactly one entry is expected even though the match was announced twice. It comes within 2.7
    // s of the roulette's stop.
    EXPECT_EQ(world.log().Count("PanelMatch.EnterMatch 9702 stake 2"), 1);
    EXPECT_TRUE(world.log().Contains("CommonUtil.EnterScene gameVs3Ptr"));
}

TEST_F(Lobby, ScenesAndCoinFlightsByModeAndStake) {
    // Modes without a versus scene give an empty name rather than a default scene.
    const std::vector<std::pair<int32_t, std::string>> scenes = {
        {9701, "gameVsArcade"}, {9702, "gameVs3Ptr"}, {9704, "gameVsPerimeter"}, {9708, ""}, {0, ""}};
    for (const auto& [mode, scene] : scenes) EXPECT_EQ(PanelMatch::SceneOf(mode), scene) << mode;
    // The expected counts fit twice the square root of the price, cut to a whole number and held
    // between 20 and 40. For 399 that is 39.95, so 39; 400 reaches the upper bound exactly.
    const std::vector<std::pair<int32_t, int32_t>> flights = {{0, 20}, {100, 20}, {225, 30}, {399, 39}, {400, 40}, {10000, 40}};
    for (const auto& [price, n] : flights) EXPECT_EQ(PanelMatch::FlightCoins(price), n) << price;
    // The sign is kept out of the grouping, so -12345 gets one comma, and 999 shows that three
    // digits get none.
    const std::vector<std::pair<int64_t, std::string>> grouped = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {20000, "20,000"}, {1234567, "1,234,567"}, {-12345, "-12,345"}};
    for (const auto& [value, text] : grouped) EXPECT_EQ(FormatGrouped(value), text);
}

// ---- the roulette ----

class Roulette : public Lobby {
protected:
    // Replaces the avatar table before Build, since the strip is built from it. Ids run from 1 to
    // the given count. The stop counter is reset on each call, so it counts the newest roulette's
    // stops as long as older ones are at rest.
    VsMatchAvatarScroll* Make(int avatars) {
        cfg->avatarsCfg.clear();
        for (int id = 1; id <= avatars; ++id) cfg->avatarsCfg.Set(id, AvatarConfig{id, 0});
        auto* go = GameObject::Create("Roulette");
        auto* r = go->AddComponent<VsMatchAvatarScroll>();
        r->itemsNode = GameObject::Create("Strip", go->transform());
        r->itemTemplate = engine::Resources::Load<engine::Template>("UI/Vs/VsMatchAvatar");
        r->Build();
        stops = 0;
        r->OnScrollStopped.Add(this, "stop", [this] { ++stops; });
        return r;
    }
    float Y(VsMatchAvatarScroll* r) { return r->itemsNode->transform()->localPosition().y; }
    // Steps of dt until the roulette rests (false when it never does within a long while).
    bool RunToRest(VsMatchAvatarScroll* r, float dt) {
        // The cap turns a roulette that keeps circling into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 200000; ++i) {
            r->Step(dt);
            if (r->state == ScrollState::Stopped) return true;
        }
        return false;
    }
    int stops = 0;
};

TEST_F(Roulette, EveryStopRestsExactlyOnTheAvatarsSlot) {
    // Over table sizes (the small ones have less than four slots of way), avatars (the last
    // one sits at slot 0; 99 is not on the strip), start speeds, positions and step lengths.
    for (int avatars : {10, 5, 3, 1}) {
        for (int avatar : {1, 2, avatars, 99}) {
            for (float speed : {0.f, 300.f, 1000.f, 1010.f}) {
                for (float dt : {0.02f, 1.f / 60, 0.05f}) {
                    for (float start : {0.f, -37.f, -250.f}) {
                        VsMatchAvatarScroll* r = Make(avatars);
                        // The start is kept within one strip length. With one avatar the strip is
                        // 110 long, so a start of -250 becomes -109; with ten it stays -250.
                        r->itemsNode->transform()->SetLocalPosition({0, std::max(start, -r->totalLen + 1), 0});
                        r->scrollSpeed = speed;
                        r->StartScroll();
                        // Seventeen steps put the strip in motion before the stop is asked for, so
                        // that stopping does not begin from the tidy start position.
                        for (int i = 0; i < 17; ++i) r->Step(dt);
                        r->EndScroll(avatar);
                        const int slot = avatar >= avatars ? 0 : avatar;  // the last and those not on the strip: 0
                        ASSERT_EQ(r->endAvatarIdx, slot);
                        ASSERT_TRUE(RunToRest(r, dt)) << avatars << " avatars, avatar " << avatar << ", speed " << speed;
                        // The comparison is exact on purpose. The final position has to be set to
                        // the slot itself, because a sum of steps would leave a small rounding
                        // error. Slot 2 rests at -220.
                        EXPECT_EQ(Y(r), -r->gridHeight * static_cast<float>(slot)) << avatars << " " << avatar << " " << dt;
                        EXPECT_EQ(r->scrollSpeed, 0);
                        EXPECT_EQ(stops, 1);
                        engine::DestroyImmediate(r->gameObject());
                    }
                }
            }
        }
    }
}

TEST_F(Roulette, TheLastAvatarShowsAsTheRearCopyOnceTheStripHasWrapped) {
    VsMatchAvatarScroll* r = Make(10);
    EXPECT_EQ(r->items.size(), 11u) << "slot 0 and one per avatar; the rear copy is not listed";
    // The length covers ten avatars, not the eleven listed items: 10 x 110 = 1100. Slot 0 and the
    // end of the strip are one full turn apart.
    EXPECT_EQ(r->totalLen, 1100);
    EXPECT_TRUE(r->itemHead->activeSelf());
    EXPECT_FALSE(r->itemRear->activeSelf());
    r->StartScroll();
    while (r->itemHead->activeSelf()) r->Step(0.02f);  // one full turn
    EXPECT_TRUE(r->itemRear->activeSelf());
    // Avatar 10 is the last one, so its stop is slot 0 at y = 0. By now the head copy is hidden,
    // and the rear copy must still be the one on show when the strip rests.
    r->EndScroll(10);
    ASSERT_TRUE(RunToRest(r, 0.02f));
    EXPECT_EQ(Y(r), 0);
    EXPECT_FALSE(r->itemHead->activeSelf());
    EXPECT_TRUE(r->itemRear->activeSelf());
}

TEST_F(Roulette, ACancelAtRestStartsAtFiveHundredAndAnEmptyStripStopsAtOnce) {
    VsMatchAvatarScroll* r = Make(10);
    // EndScroll is called with no StartScroll before it, so the speed is still 0. The first step
    // has to raise it to the stopping speed, or the strip would never reach its slot.
    r->EndScroll(1);
    r->Step(0.02f);
    EXPECT_EQ(r->scrollSpeed, VsMatchAvatarScroll::STOPPING_SPEED);
    ASSERT_TRUE(RunToRest(r, 0.02f));
    EXPECT_EQ(Y(r), -110);

    // With no avatars the strip has length 0, so there is nothing to wrap around and no slot to
    // find. A stop must still end in the resting state and call back once; Make has reset the
    // counter since the first roulette.
    VsMatchAvatarScroll* empty = Make(0);
    EXPECT_EQ(empty->totalLen, 0);
    empty->StartScroll();
    for (int i = 0; i < 5; ++i) empty->Step(0.02f);
    empty->EndScroll(3);
    empty->Step(0.02f);
    EXPECT_EQ(empty->state, ScrollState::Stopped);
    EXPECT_EQ(empty->scrollSpeed, 0);
    EXPECT_EQ(Y(empty), 0);
    EXPECT_EQ(stops, 1);
}

// ---- the records panel ----

TEST_F(Lobby, GeneratedRecordNamesStayBelowTheWrapBound) {
    // These pairs pin the generated names, so a change to the formula shows as a player's
    // displayed name changing.
    const std::vector<std::pair<int64_t, std::string>> known = {
        {0, "u62613355"}, {1000, "u78978589"}, {4699, "u495318"}, {5000000, "u80991403"}};
    for (const auto& [uid, name] : known) EXPECT_EQ(VsRecordItemPlayer::GeneratedName(uid), name) << uid;
    // The range check adds neighbouring uids and one of 2^40, which does not fit in 32 bits. The
    // number must stay from 123456 up to just below 98888888, the sum written in the check.
    for (int64_t uid : {int64_t{0}, int64_t{4699}, int64_t{4700}, int64_t{123456789}, int64_t{1} << 40}) {
        const std::string name = VsRecordItemPlayer::GeneratedName(uid);
        ASSERT_EQ(name[0], 'u');
        EXPECT_LT(std::stoll(name.substr(1)), 98765432 + 123456) << uid;
        EXPECT_GE(std::stoll(name.substr(1)), 123456) << uid;
    }
}

TEST_F(Lobby, RecordRowsPutTheLocalPlayerOnItsSideAndWaitForTheirEvent) {
    DataPlayer& me = DataPlayer::getInstance();
    // The local player can appear in a record as uid 0 or under the profile's own uid. Both forms
    // are used below, with the local player first in one record and second in another, so the side
    // cannot come from list order.
    me.setUid(4242);
    me.setUname("Ann");
    auto rec = [](std::vector<VsRecordPlayer> players) {
        VsRecordData d;
        d.level = 1;
        d.players = std::move(players);
        return d;
    };
    auto& store = VsRecordsController::getInstance();
    // The last three values are experience, score and coins won or lost. The opponent's 40000 is
    // shown as a level through exp2Level, and the empty name is replaced by one generated from uid
    // 31.
    store.AddRecord(9701, rec({VsRecordPlayer(0, "old name", 1, 0, 12, -100), VsRecordPlayer(31, "", 2, 40000, 15, 100)}));
    store.AddRecord(9701, rec({VsRecordPlayer(31, "Bo", 2, 0, 5, -100), VsRecordPlayer(4242, "", 3, 0, 9, 100)}));
    store.AddRecord(9701, rec({VsRecordPlayer(0, "", 1, 0, 7, 0)}));
    store.AddRecord(9704, rec({VsRecordPlayer(0, "", 1, 0, 7, 0)}));

    VsRecordsPanel* panel = VsRecordsPanel::Create();
    ASSERT_NE(panel, nullptr);
    panel->InitMode(9701);
    // The stored rows are shown straight away while the loading sign stays up. It goes when the
    // records event arrives.
    EXPECT_TRUE(panel->loadingNode->activeSelf());
    engine::Transform* rows = panel->content->transform();
    ASSERT_EQ(rows->childCount(), 3);
    auto side = [&](int row, bool mine) {
        auto* r = rows->GetChild(row)->gameObject()->GetComponent<VsRecord>();
        return (mine ? r->meNode : r->opNode)->GetComponent<VsRecordItemPlayer>();
    };
    EXPECT_EQ(side(0, true)->nameText->text, "Ann");  // refreshed from the profile
    EXPECT_EQ(side(0, true)->moneyText->text, "-100");
    EXPECT_EQ(side(0, false)->nameText->text, VsRecordItemPlayer::GeneratedName(31));
    EXPECT_EQ(side(0, false)->levelText->text, std::to_string(OrvoGameConfig::exp2Level(40000)));
    EXPECT_EQ(side(0, false)->scoreText->text, "15");
    EXPECT_EQ(side(1, true)->nameText->text, "Ann") << "the profile's own uid is the local player too";
    EXPECT_EQ(side(1, true)->scoreText->text, "9");
    EXPECT_EQ(side(1, false)->nameText->text, "Bo");
    EXPECT_EQ(side(2, true)->scoreText->text, "7");
    EXPECT_EQ(side(2, false)->nameText->text, "-") << "no opponent: the template's side stays";
    // The current profile name is also written back into the stored record, which held "old name"
    // when it was added.
    EXPECT_EQ(store.getVsRecords(9701)[0].players[0].uname, "Ann");

    // The rows are rebuilt by the event, which ends the loading.
    store.ClearRecords(9701);
    // The event carries no records; the panel reads the store again. The store was emptied just
    // before, so 0 rows proves a rebuild, and the count is right without waiting for a frame.
    NotificationCenter::getInstance().Notify("vs_records_receive");
    EXPECT_FALSE(panel->loadingNode->activeSelf());
    EXPECT_EQ(rows->childCount(), 0);
    panel->Close();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    // A closed panel can be used again for another mode. It must show that mode's single record
    // and none of the arcade's.
    panel->InitMode(9704);
    EXPECT_EQ(rows->childCount(), 1);
}

}  // namespace
}  // namespace gamevs_test
