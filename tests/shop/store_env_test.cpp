// The court page of the arcade code 9901 (courts 2, 1, 3, 4, 5; court 2 the default): the faces
// by passed levels, ownership and use, a purchase for gems, an unlock by the shop advertisement,
// using a court, the selection frame, and where the page takes its level code from.
#include "store_fixture.h"

#include "src/data/data_levels.h"
#include "src/shop/shop_env.h"

namespace shop_test {
namespace {

using swish::DataEnv;
using swish::EnvGridItem;

// Tests here that depend on passed levels call PassLevels before OpenStore, so the cells find the
// count when the page fills. Cells are then looked up by court id and reduced to a short string of
// visible faces, which lets one comparison check both what shows and what stays hidden.
class StoreEnv : public StoreTest {
protected:
    // Passes levels 1 to n in order; n of 0 passes none. A failed assertion leaves this helper but
    // not the test that called it.
    static void PassLevels(int n) {
        for (int level = 1; level <= n; ++level) ASSERT_TRUE(swish::DataLevels::getInstance().Pass(level, 100, 3));
    }
    // Searches the live cells anew on each call, so no pointer outlives a rebuilt page. Cells
    // without a configuration are skipped, and the result is null when no cell has this court;
    // callers that use the result directly need the page open and the id listed.
    EnvGridItem* Cell(int id) {
        for (EnvGridItem* c : engine::FindObjectsOfType<EnvGridItem>())
            if (c->levelEnvCfg && c->levelEnvCfg->id == id) return c;
        return nullptr;
    }
    // Which of the four faces a cell shows.
    std::string Face(int id) {
        // Names are appended in a fixed order, each with a trailing space, so "inuse " matches
        // when that face alone is visible. Two faces at once would read "lock use ", and a cell
        // inside a hidden page gives an empty string.
        EnvGridItem* c = Cell(id);
        if (!c) return "no cell";
        std::string out;
        if (c->lockImage->activeInHierarchy()) out += "lock ";
        if (c->unlockNode->activeInHierarchy()) out += "unlock ";
        if (c->inuseImage->gameObject()->activeInHierarchy()) out += "inuse ";
        if (c->useButton->activeInHierarchy()) out += "use ";
        return out;
    }
};

TEST_F(StoreEnv, FacesFollowTheLevelLockFirstThenOwnershipThenUse) {
    PassLevels(4);
    OpenStore({DressType::ENV}, 9901);
    std::vector<int> ids;
    for (EnvGridItem* c : engine::FindObjectsOfType<EnvGridItem>()) ids.push_back(c->levelEnvCfg->id);
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(Face(2), "inuse ");
    EXPECT_EQ(Face(1), "unlock ") << "a limit equal to the passed count is no lock";
    EXPECT_EQ(Face(3), "lock ");
    EXPECT_EQ(Cell(3)->levelLimitText->text, "Pass Level 12 to Unlock");
    EXPECT_TRUE(Cell(3)->levelLimitText->gameObject()->activeInHierarchy());
    EXPECT_EQ(Cell(1)->nameText->text, "Harbor Court");
    EXPECT_EQ(Cell(1)->gemText->text, "100");
    // Red marks a price above the gems on hand; the next test sees the same text turn white at
    // exactly 100.
    EXPECT_EQ(Cell(1)->gemText->color, (engine::Color{1, 0, 0, 1}));
    // Ownership is written straight to the data store, past the page, so the cell has to be told
    // by UpdateStatus. With 4 levels passed against a limit of 12 the lock must still win.
    ASSERT_TRUE(DataEnv::getInstance().Unlock(9901, 3));
    Cell(3)->UpdateStatus();
    EXPECT_EQ(Face(3), "lock ") << "the level lock comes before ownership";
}

TEST_F(StoreEnv, ExactGemsBuyACourtWithItsNoteAndATapFramesOnlyThatCell) {
    PassLevels(4);
    OpenStore({DressType::ENV}, 9901);
    // One gem short of the price of 100, the closest case that must be refused.
    SetGems(99);
    Cell(1)->TouchBuy();
    EXPECT_EQ(ConfirmText(), "") << "too few gems: nothing";
    SetGems(100);
    // The price tint follows the gem count on a frame, not at the moment the gems change.
    world->Frame();
    EXPECT_EQ(Cell(1)->gemText->color, (engine::Color{1, 1, 1, 1}));
    // Taken after the gems are set, so rows written before the purchase stay out of the
    // comparison.
    const int64_t mark = LastLedgerId();
    Cell(1)->TouchBuy();
    EXPECT_EQ(ConfirmText(), "Spend 100 gems to buy?");
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 0);
    // One row for the whole purchase: a delta of -100, a balance of 100 - 100 = 0, and a note
    // holding the level code and the court id.
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{45, 1, -100, 0, "l:9901,1"}}));
    EXPECT_EQ(Message(), "Env Unlocked");
    EXPECT_EQ(Face(1), "use ") << "bought, not put in use";

    Cell(1)->Select();
    // All five courts are compared, so a second frame on any other cell fails too, and the id in
    // the message tells which.
    for (int id : {2, 1, 3, 4, 5}) EXPECT_EQ(Cell(id)->selectImage->gameObject()->activeInHierarchy(), id == 1) << id;
}

TEST_F(StoreEnv, UsingACourtPostsItsIdAndEveryCellRefreshes) {
    PassLevels(4);
    ASSERT_TRUE(DataEnv::getInstance().Unlock(9901, 1));
    OpenStore({DressType::ENV}, 9901);
    // Both listeners must be registered before Use, because the events are checked right after the
    // call with no frame between.
    Heard change(swish::NotificationCenter::SCENE_CHANGE_ENV), used(swish::NotificationCenter::SHOP_ENV_USE);
    Cell(1)->Use();
    EXPECT_EQ(change.ids, (std::vector<int32_t>{1}));
    EXPECT_EQ(used.count(), 1);
    EXPECT_EQ(swish::DataDressUse::getInstance().getDress(DressType::ENV, 9901), 1);
    EXPECT_EQ(Face(1), "inuse ");
    EXPECT_EQ(Face(2), "use ");
    // Court 1 is in use by now, and court 3 is still locked at 4 of 12 levels, so neither call may
    // post a change.
    Cell(1)->Use();
    Cell(3)->Use();
    EXPECT_EQ(change.count(), 1) << "in use already, or not unlocked: nothing";
}

// The advertisement unlock: its ledger row, no gems, the message after the close; two presses
// during one showing unlock once.
TEST_F(StoreEnv, AWatchedAdvertisementUnlocksWithItsOwnLedgerRowAndNoGems) {
    // Twelve passed levels meet the limit of court 3 exactly, which leaves ownership as the one
    // thing the advertisement has to give.
    PassLevels(12);
    OpenStore({DressType::ENV}, 9901);
    const int64_t gems = Gems(), mark = LastLedgerId();
    Cell(3)->watchAd();
    Cell(3)->watchAd();
    ASSERT_TRUE(world->RunUntil([&] { return DataEnv::getInstance().IsEnvUnlocked(9901, 3); }, 10));
    // The delta of 3 is no gem amount: the gem count is compared next and has not moved.
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{45, 0, 3, 0, "level:9901"}}));
    EXPECT_EQ(Gems(), gems);
    ASSERT_TRUE(world->RunUntil([&] { return Message() == "Env Unlocked"; }, 12));
    EXPECT_EQ(Face(3), "use ");
    // Leaves time for a second payout from the second press to appear before the row and the event
    // are counted.
    world->Frames(20);
    EXPECT_EQ(LedgerSince(mark).size(), 1u);
    EXPECT_EQ(EventNames("reward_ad_complete"), (std::vector<std::string>{"shop_env_unlock"}));
}

TEST_F(StoreEnv, APurchaseWhoseUnlockFailsGivesTheGemsBack) {
    PassLevels(4);
    OpenStore({DressType::ENV}, 9901);
    SetGems(500);
    auto* page = ui->Find(Path("EnvPage"))->GetComponent<swish::ShopEnv>();
    // Dropped after the page is open, so the page fills normally and the failure comes when the
    // unlock is written.
    ASSERT_TRUE(swish::DBController::getCon()->Exec("DROP TABLE t_env", "test"));
    const int64_t mark = LastLedgerId();
    // Two ways to buy are tried without a dialog tap: the cell's own Buy for court 1, then the
    // page's BuyItem and ConfirmBuyItem for court 4.
    Cell(1)->Buy();
    page->BuyItem(4);
    page->ConfirmBuyItem();
    EXPECT_EQ(Gems(), 500);
    // With 500 gems and an empty ledger, neither a charge nor a matching refund row is left
    // behind.
    EXPECT_TRUE(LedgerSince(mark).empty());
    EXPECT_FALSE(DataEnv::getInstance().IsEnvUnlocked(9901, 1));
}

// The page lists the level code the store was given; in a scene without one (the home) and
// without a single-player controller it stays empty and says so.
TEST_F(StoreEnv, ThePageListsTheStoresLevelCodeAndStaysEmptyWithoutOne) {
    // Counted before the store opens, so the page's one complaint shows as exactly one more.
    const int errors = Errors();
    OpenStore({DressType::ENV});
    EXPECT_TRUE(engine::FindObjectsOfType<EnvGridItem>().empty());
    EXPECT_EQ(Errors(), errors + 1);
    EXPECT_TRUE(LogHas("ShopEnv.Start: no level code"));
}

TEST_F(StoreEnv, TheStoresLevelCodeFillsThePage) {
    OpenStore({DressType::ENV}, 9902);
    EXPECT_EQ(ui->Find(Path("EnvPage"))->GetComponent<swish::ShopEnv>()->currentLevel, 9902);
    EXPECT_EQ(engine::FindObjectsOfType<EnvGridItem>().size(), 5u);
    // No level is passed in this test, yet court 3 is in use, while under 9901 the same court
    // stays locked until level 12. The faces therefore depend on the level code as well as on the
    // court id.
    EXPECT_EQ(Face(3), "inuse ") << "9902's first court";
}

}  // namespace
}  // namespace shop_test
