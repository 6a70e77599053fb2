// The pole page: stepping through the offered poles (both ways round), the buttons by the shown
// pole's state, buying a pole as one write, using it, and a paint tried on the stage's model
// that must not stay on the model's shared material when the model leaves or the stage hides.
#include "store_fixture.h"

#include "src/data/data_pole_dress.h"
#include "src/common/common_util.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/pole_config.h"
#include "src/shop/shop_bus.h"

#include "engine/core/transform.h"

namespace shop_test {
namespace {

using swish::DataDress;
using swish::DataDressUse;
using swish::PoleDressType;
using swish::ShopPoles;

// The tests change the stage through the page or the bus and read the result back at once; a frame
// runs only where a model has to start or be destroyed first. The page is looked up anew on every
// call and held in no field.
class StorePoles : public StoreTest {
protected:
    ShopPoles* Page() { return ShopPoles::instance.get(); }
    // Records the id after each step, so the starting pole is not in the list: from pole 1, two
    // steps back give {4, 6}.
    std::vector<int> Stepped(bool forward, int steps) {
        std::vector<int> out;
        for (int i = 0; i < steps; ++i) {
            forward ? Page()->NextPole() : Page()->PrevPole();
            out.push_back(Page()->SelectedPoleId());
        }
        return out;
    }
    // Compared as one value, so a case fails if any of the three differs from what it wants. The
    // initialisers rely on the order buy, use, hint.
    struct Buttons {
        bool buy, use, hint;
        bool operator==(const Buttons&) const = default;
    };
    // Shown asks for active in the hierarchy, so a hidden page reads as three false values, the
    // same as a pole with nothing to offer.
    Buttons Now() { return {Shown("PolePage/ButtonBuy"), Shown("PolePage/ButtonUse"), Shown("PolePage/LevelLockHint")}; }
    // The shared paint material of a pole model, as every pole of that model shows it.
    static engine::Color SharedPaint(int poleId) {
        // A throwaway instance gives access to the material that its siblings share, so a colour
        // left there by the staged model shows up here. The colour is copied before the probe
        // goes, and the probe goes at once so that it is not left in the scene for later searches.
        auto tpl = swish::OrvoGameConfig::instance->getPoleById(poleId);
        GameObject* probe = engine::Instantiate(tpl);
        const engine::Color c = probe->GetComponent<swish::PoleColorsConfig>()->colorMat->color;
        engine::DestroyImmediate(probe);
        return c;
    }
    // The expected side of the comparison: the colour configured for a paint number, whatever the
    // shared material holds at the moment.
    static engine::Color Paint(int poleId, int paint) {
        auto tpl = swish::OrvoGameConfig::instance->getPoleById(poleId);
        GameObject* probe = engine::Instantiate(tpl);
        const engine::Color c = probe->GetComponent<swish::PoleColorsConfig>()->getColor(paint);
        engine::DestroyImmediate(probe);
        return c;
    }
    static void PreviewPaint(int paint) {
        swish::shop::Post(swish::NotificationCenter::POLE_CHOOSE_DRESS_ITEM, {{"type", 1}, {"id", paint}});
    }
};

TEST_F(StorePoles, TheHomeStoreStepsThroughTheArcadePolesBothWaysRound) {
    OpenStore({DressType::POLE});
    ASSERT_TRUE(Page());
    EXPECT_EQ(Page()->SelectedPoleId(), 1) << "the pole in use of level code 0";
    EXPECT_TRUE(Shown("PolePage/ButtonLeft"));
    EXPECT_TRUE(Page()->CurrentPole());
    EXPECT_FALSE(swish::CommonUtil::getChildByName(Page()->CurrentPole(), "ring", true)->activeSelf());
    EXPECT_EQ(Page()->CurrentPole()->transform()->localScale(), engine::Vector3(180, 180, 180));
    // Registered after the store has opened, so the first selection is not among the ids, just the
    // seven steps below.
    Heard shown(swish::NotificationCenter::POLE_SELECT);
    // The order is that of the offer, not of the ids. Five poles are offered, so five steps end
    // where they began, on 1; one step back from there wraps round to 4.
    EXPECT_EQ(Stepped(true, 5), (std::vector<int>{2, 3, 6, 4, 1}));
    EXPECT_EQ(Stepped(false, 2), (std::vector<int>{4, 6}));
    EXPECT_EQ(shown.ids, (std::vector<int32_t>{2, 3, 6, 4, 1, 4, 6}));
    // Gives destroys that wait for the end of the frame time to happen, or replaced models could
    // still be counted. PolePos is a fixed child of the stage and no model.
    world->Frame();
    int models = 0;
    for (engine::Transform* t : ui->Find(Path("PoleStage"))->transform()->children()) models += t->gameObject()->name() != "PolePos";
    EXPECT_EQ(models, 1) << "each step replaces the model";
}

TEST_F(StorePoles, AScenesCodeWithOnePoleHidesTheArrows) {
    ASSERT_EQ(config->GetLevelPolesCfgByLevel(9601).size(), 4u);
    // A list with a single entry, pole 3, under a code of the test's own. The code is given to the
    // store before the pole page is first shown, so the page starts with it.
    config->levelPolesCfg.Set(7777, {{3, 0}});
    OpenStore({DressType::BALL, DressType::POLE});  // the page has not started yet
    store->InitLevel(7777);
    store->ShowType(DressType::POLE);
    world->Frames(2);
    EXPECT_FALSE(Shown("PolePage/ButtonLeft"));
    EXPECT_FALSE(Shown("PolePage/ButtonRight"));
    EXPECT_EQ(Page()->SelectedPoleId(), 3) << "its only pole is the one in use";
}

TEST_F(StorePoles, TheButtonsFollowTheShownPole) {
    // 9601 offers 1 (limit 0), 2 (10), 3 (20) and 4 (0, 400 gems); pole 6 is offered elsewhere only.
    OpenStore({DressType::POLE});
    // Here the page is already up when the code changes, so it has to take over the new offer
    // while running.
    store->InitLevel(9601);
    ASSERT_EQ(swish::DataPlayer::getInstance().Level(), 1);
    struct Case {
        const char* name;
        int pole;
        int playerLevel;
        Buttons want;
        const char* hint;
    };
    // Unlocked directly, without a purchase, to get a pole that is owned but absent from this
    // scene's offer.
    ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::POLE, 6));
    // The limit is inclusive: pole 2 with limit 10 shows the hint at level 9 and the use button at
    // level 10.
    const Case cases[] = {
        {"not owned", 4, 1, {true, false, false}, ""},
        {"owned, not offered here", 6, 1, {false, false, false}, ""},
        {"in use", 1, 1, {false, false, false}, ""},
        {"level one below the limit", 2, 9, {false, false, true}, "Reach level 10 to use"},
        {"level at the limit", 2, 10, {false, true, false}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before SelectPole, since the buttons are expected to reflect the level at the time
        // of the selection.
        swish::DataPlayer::getInstance().level = c.playerLevel;
        Page()->SelectPole(c.pole);
        EXPECT_EQ(Now(), c.want);
        // The text matters only while the hint is up; the empty strings of the other cases are not
        // compared.
        if (c.want.hint) EXPECT_EQ(Page()->levelLockHint->text, c.hint);
    }
}

// The buy button carries the shown pole's price, as a ball cell does: white while the gems
// cover it, red while they fall short, following the balance while the page is up.
TEST_F(StorePoles, TheBuyButtonShowsTheShownPolesPriceTintedByTheBalance) {
    OpenStore({DressType::POLE});
    store->InitLevel(9601);
    const engine::Color white(1, 1, 1, 1), red(1, 0, 0, 1);
    engine::Text* price = Page()->priceText.get();
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->gameObject()->transform()->parent()->gameObject(), ui->Find(Path("PolePage/ButtonBuy/Price")));
    SetGems(400);
    Page()->SelectPole(4);
    EXPECT_TRUE(Shown("PolePage/ButtonBuy/Price/Num"));
    EXPECT_EQ(price->text, "400");
    EXPECT_EQ(price->color, white) << "exactly the price";
    // Neither a new selection nor a frame follows, so the tint has to change with the balance
    // itself.
    SetGems(399);
    EXPECT_EQ(price->color, red) << "one gem short";
    // Pole 6 is not offered under 9601, so its price must come from the pole's own configuration.
    Page()->SelectPole(6);
    EXPECT_EQ(price->text, std::to_string(swish::OrvoGameConfig::instance->getPoleCfg(6)->price));
    SetGems(5000);
    EXPECT_EQ(price->color, white);
}

TEST_F(StorePoles, BuyingAPoleBooksItsIdAndLeavesThePoleInUseThenUseChangesTheScenesPole) {
    OpenStore({DressType::POLE});
    SetGems(300);
    Page()->SelectPole(6);
    // Taken after the top-up, which writes a ledger row too, so that only the purchase is read
    // back.
    const int64_t mark = LastLedgerId();
    ASSERT_TRUE(Click("PolePage/ButtonBuy"));
    EXPECT_EQ(ConfirmText(), "Spend 300 gems to buy?");
    Heard bought(swish::NotificationCenter::SHOP_BUY), changed(swish::NotificationCenter::SCENE_CHANGE_POLE);
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 0);
    // One row: the payment of 300 that leaves 0, with the pole's id as the note.
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{43, 1, -300, 0, "6"}}));
    EXPECT_TRUE(DataDress::getInstance().HasPole(6));
    EXPECT_EQ(bought.count(), 1);
    EXPECT_EQ(DataDressUse::getInstance().getDress(DressType::POLE, 0), 1);
    EXPECT_EQ(Now(), (Buttons{false, true, false}));

    ASSERT_TRUE(Click("PolePage/ButtonUse"));
    EXPECT_EQ(changed.ids, (std::vector<int32_t>{6}));
    EXPECT_EQ(DataDressUse::getInstance().getDress(DressType::POLE, 0), 6);
    EXPECT_EQ(Now(), (Buttons{false, false, false}));
    // Called directly because the button is now hidden. Using the pole already in use must not
    // announce a change again.
    Page()->UsePole();
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(StorePoles, APoleConfirmRechecksAndAFailedUnlockTakesThePaymentBack) {
    OpenStore({DressType::POLE});
    SetGems(1000);
    Page()->SelectPole(4);
    Page()->BuyItem();
    // Pole 4 becomes owned while its dialog is open, so the confirm must check ownership again and
    // not take the 400 gems.
    ASSERT_TRUE(DataDress::getInstance().Unlock(DressType::POLE, 4));
    int64_t mark = LastLedgerId();
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 1000) << "owned by the time of the confirm";
    Page()->SelectPole(6);
    Page()->BuyItem();
    // With the table gone the unlock fails while the ledger still works. Payment and unlock must
    // then fall together: the balance stays 1000 and no ledger row remains, not even a payment
    // with a matching refund.
    ASSERT_TRUE(swish::DBController::getCon()->Exec("DROP TABLE t_dress", "test"));
    mark = LastLedgerId();
    ASSERT_TRUE(Confirm());
    EXPECT_EQ(Gems(), 1000);
    EXPECT_TRUE(LedgerSince(mark).empty());
    EXPECT_FALSE(DataDress::getInstance().HasPole(6));
}

// A paint tried on the model changes the model's shared material; stepping on, switching to the
// ball page or closing the store puts the paint in use back.
TEST_F(StorePoles, ATriedPaintLeavesNoTraceWhenThePoleChangesOrTheStageHides) {
    // Stored before the store opens, so paint 3 is the one in use that each of the three exits
    // must restore.
    ASSERT_TRUE(swish::DataPoleDressUse::getInstance().UseColor(2, 3));
    OpenStore({DressType::POLE, DressType::BALL});
    Page()->SelectPole(2);
    world->Frame();
    EXPECT_EQ(SharedPaint(2), Paint(2, 3));
    PreviewPaint(4);
    EXPECT_EQ(SharedPaint(2), Paint(2, 4));
    Page()->NextPole();
    // No frame has run since the step, so the paint must be put back during the step itself, not
    // when the old model is finally destroyed.
    EXPECT_EQ(SharedPaint(2), Paint(2, 3)) << "stepped on";

    Page()->SelectPole(2);
    world->Frame();
    PreviewPaint(4);
    store->ShowType(DressType::BALL);
    EXPECT_EQ(SharedPaint(2), Paint(2, 3)) << "the ball page hides the stage";

    store->ShowType(DressType::POLE);
    PreviewPaint(5);
    store->Close();
    EXPECT_EQ(SharedPaint(2), Paint(2, 3)) << "the store closed";
}

}  // namespace
}  // namespace shop_test
