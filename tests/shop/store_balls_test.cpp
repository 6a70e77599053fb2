// The ball page: the grid of the configured balls, buying with the exact balance or one gem
// short, the confirm that finds the ball owned or the gems gone, the purchase as one write,
// using a ball, and the turning preview that wears the ball last selected.
#include "store_fixture.h"

#include "src/shop/ball_grid.h"
#include "src/shop/shop_balls.h"

#include "engine/core/transform.h"
#include "engine/view/renderer.h"

namespace shop_test {
namespace {

using swish::BallGridItem;
using swish::DataDress;
using swish::DataDressUse;

// The colours of a price the balance covers and of one it does not: with 50 gems ball 2 at 50 is
// white and ball 3 is red.
const engine::Color kWhite{1, 1, 1, 1}, kRed{1, 0, 0, 1};

// Every test starts with the store open on its ball page. The helpers look the cells up by ball id
// for each call, so no test depends on their order in the grid.
class StoreBalls : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        OpenStore({DressType::BALL, DressType::POLE});
    }
    // Null for a ball that has no cell. Face and Press use the result unchecked, so they take only
    // ids that the grid lists.
    BallGridItem* Item(int id) {
        for (BallGridItem* b : engine::FindObjectsOfType<BallGridItem>())
            if (b->GetId() == id) return b;
        return nullptr;
    }
    // Looks at the parents too, so a part also counts as hidden when the node around it is
    // switched off.
    bool Face(int id, const char* part) {
        GameObject* go = Item(id)->transform()->Find(part)->gameObject();
        return go->activeInHierarchy();
    }
    std::string PreviewMaterial() {
        auto m = ui->Find(Path("BallPage/PreviewBall"))->GetComponent<engine::Renderer>()->sharedMaterial();
        return m ? m->name : "";
    }
    // The frame after the press lets the cells and panels catch up before the test reads them.
    bool Press(int id) {
        Item(id)->OnPressButton();
        world->Frame();
        return true;
    }
};

TEST_F(StoreBalls, TheGridListsBallsOneToSevenWithBallOneOwnedAndInUse) {
    std::vector<int> ids;
    for (BallGridItem* b : engine::FindObjectsOfType<BallGridItem>()) ids.push_back(b->GetId());
    // The search gives no promise about order, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7})) << "ball 999 has no place among ids 1..8";
    EXPECT_TRUE(Face(1, "InUse"));
    EXPECT_FALSE(Face(1, "Price/Num"));
    EXPECT_FALSE(Face(1, "Button/Use"));
    EXPECT_TRUE(Face(2, "Price/Num"));
    EXPECT_EQ(Item(7)->coinText->text, "300");
    EXPECT_FALSE(Face(2, "InUse"));
    EXPECT_EQ(PreviewMaterial(), "ball_1") << "the preview starts in the ball in use";
}

TEST_F(StoreBalls, ExactlyEnoughGemsBuysAndLeavesNoneOneShortShowsTheLackPanel) {
    SetGems(50);
    world->Frame();
    EXPECT_EQ(Item(2)->coinText->color, kWhite);
    EXPECT_EQ(Item(3)->coinText->color, kRed);

    // Taken after SetGems, so that the gem change made by the test stays out of the rows compared
    // below.
    const int64_t mark = LastLedgerId();
    Heard bought(swish::NotificationCenter::SHOP_BUY), used(swish::NotificationCenter::SHOP_USE);
    Press(2);
    EXPECT_EQ(ConfirmText(), "Spend 50 gems to buy?");
    EXPECT_TRUE(Item(2)->isSelected) << "the cell selects itself while the dialog is up";
    EXPECT_EQ(PreviewMaterial(), "ball_2");
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 0);
    // The fourth value is the balance left after the row, here 50 - 50 = 0, and the note is the
    // ball id.
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{41, 1, -50, 0, "2"}}));
    EXPECT_TRUE(DataDress::getInstance().HasBall(2));
    EXPECT_EQ(bought.count(), 1);
    EXPECT_EQ(used.count(), 0) << "a bought ball is not put in use";
    EXPECT_EQ(DataDressUse::getInstance().getDress(DressType::BALL, 0), 1);
    EXPECT_TRUE(Face(2, "Button/Use"));
    EXPECT_FALSE(Face(2, "Price/Num"));

    // One gem short of ball 3, so the press leads to the lack panel and no confirm dialog opens.
    SetGems(79);
    world->Frame();
    Press(3);
    EXPECT_TRUE(Shown("LackPanel"));
    EXPECT_EQ(ConfirmText(), "") << "no dialog";
    // The mark is still the one from before the first purchase: one row for ball 2 and one for the
    // change to 79 gems.
    EXPECT_EQ(LedgerSince(mark).size(), 2u) << "only the test's own gem change";
    EXPECT_FALSE(DataDress::getInstance().HasBall(3));
    ASSERT_TRUE(Click("LackPanel/Box/ButtonClose"));
    EXPECT_FALSE(Shown("LackPanel"));
}

// The confirm looks again: a ball owned by now, or gems spent since the dialog opened, books
// nothing; and a failed unlock takes the payment back.
TEST_F(StoreBalls, AConfirmBooksNothingWhenTheBallIsOwnedOrTheGemsAreGoneOrTheUnlockFails) {
    SetGems(500);
    Press(4);
    // Unlocks the ball while its dialog is open, as if another purchase had come first. The
    // confirm must notice and charge nothing.
    ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::BALL, 4));
    int64_t mark = LastLedgerId();
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 500);
    EXPECT_TRUE(LedgerSince(mark).empty());

    Press(5);
    // Lowers the balance below the price while the dialog is open; the mark follows, so this
    // change is not counted as a booking.
    SetGems(149);
    mark = LastLedgerId();
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 149);
    EXPECT_TRUE(LedgerSince(mark).empty());

    SetGems(500);
    Press(6);
    mark = LastLedgerId();
    // The table goes only after the press, so the dialog opens as usual and the failure falls in
    // the middle of the purchase.
    ASSERT_TRUE(swish::DBController::getCon()->Exec("DROP TABLE t_dress", "test"));
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 500) << "the unlock failed: the payment is rolled back";
    EXPECT_TRUE(LedgerSince(mark).empty());
    EXPECT_FALSE(DataDress::getInstance().HasBall(6));
}

// A row priced below 0 (a table error) sells the ball for nothing; it never pays the player.
TEST_F(StoreBalls, ANegativePriceCountsAsNothing) {
    for (auto& row : config->ballsConfig)
        if (row.id == 7) row.price = -5;
    SetGems(0);
    const int64_t mark = LastLedgerId();
    // Opens the dialog without going through the cell. A price of -5 taken as it stands would
    // leave 5 gems; as 0 it still books a row and unlocks the ball.
    store->BuyItem(7);
    ASSERT_TRUE(Confirm());
    EXPECT_TRUE(DataDress::getInstance().HasBall(7));
    EXPECT_EQ(Gems(), 0);
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{41, 1, 0, 0, "7"}}));
}

TEST_F(StoreBalls, UsingABallPostsItOnceAndMovesTheInUseMark) {
    // Unlocked directly, so the press finds an owned ball and puts it in use instead of opening
    // the purchase.
    ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::BALL, 3));
    world->Frame();
    Heard used(swish::NotificationCenter::SHOP_USE);
    Press(3);
    EXPECT_EQ(used.ids, (std::vector<int32_t>{3}));
    EXPECT_EQ(DataDressUse::getInstance().getDress(DressType::BALL, 0), 3);
    EXPECT_TRUE(Face(3, "InUse"));
    EXPECT_TRUE(Face(1, "Button/Use"));
    EXPECT_TRUE(Item(3)->isSelected);
    Press(3);
    EXPECT_EQ(used.count(), 1) << "the ball in use posts nothing";
}

TEST_F(StoreBalls, ThePreviewWearsTheSelectedBallAndTurnsThirtyDegreesPerSecondOfGameTime) {
    Item(5)->Select();
    EXPECT_EQ(PreviewMaterial(), "ball_5");
    EXPECT_TRUE(Item(5)->isSelected);
    EXPECT_FALSE(Item(1)->isSelected);
    engine::Transform* ball = ui->Find(Path("BallPage/PreviewBall"))->transform();
    // Starts from angle 0, so the angle read later is the turn itself: 60 frames make one second
    // and 30 degrees. The tolerance of 0.5 is the turn of one frame.
    ball->SetLocalRotation(engine::Quaternion::identity());
    world->Frames(60);
    EXPECT_NEAR(ball->localEulerAngles().x, 30, 0.5);
    // At half speed the same 60 frames are half a second of game time, so the ball turns 15
    // degrees.
    engine::Time::SetTimeScale(0.5f);
    ball->SetLocalRotation(engine::Quaternion::identity());
    world->Frames(60);
    EXPECT_NEAR(ball->localEulerAngles().x, 15, 0.5);
}

}  // namespace
}  // namespace shop_test
