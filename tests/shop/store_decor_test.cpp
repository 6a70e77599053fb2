// The pole decor page on the pole stage: paints of an owned and of a foreign pole, a locked
// paint previewed and bought, the decal pager (groups per position, the stored index clamped,
// wrapping, cells refilled per pole), locked decals, the tab strip, and the decor purchase panel
// on its own (gems, the advertisement, re-checks, one panel at a time).
#include "store_fixture.h"

#include "src/data/data_pole_dress.h"
#include "src/shop/panel_buy_decor.h"
#include "src/shop/pole_colors_config.h"
#include "src/shop/pole_config.h"
#include "src/shop/pole_decal_groups.h"
#include "src/shop/pole_decor_items.h"
#include "src/shop/pole_decors.h"

#include "engine/core/transform.h"

namespace shop_test {
namespace {

using swish::DataPoleDress;
using swish::DataPoleDressUse;
using swish::PanelBuyDecor;
using swish::PoleDecalGroups;
using swish::PoleDecalItem;
using swish::PoleDecalPosType;
using swish::PoleDressType;
using swish::ShopPoles;

// The key of a row that SetUp adds to levelPolesCfg; OpenDecor hands it to the store, so the page
// offers just these poles.
constexpr int kCode = 7777;  // offers poles 2, 1, 6 and 9 (a pole 6 with its positions swapped)

// The tests open the decor page on a pole of their choice, tap through the UI or call a cell
// directly, and compare what the stage shows with what is stored. The two differ on purpose while
// something locked is only previewed.
class StoreDecor : public StoreTest {
protected:
    // Pole 9 needs its template, its config entry and its records. initData comes last because it
    // makes the records for the poles configured by then.
    void SetUp() override {
        StoreTest::SetUp();
        config->levelPolesCfg.Set(kCode, {{2, 0}, {1, 0}, {6, 0}, {9, 0}});
        config->polePrefabs.push_back(SwappedPoleNine());
        auto nine = std::make_shared<swish::PoleConfig>();
        nine->poleId = 9;
        config->polesCfg.Set(9, nine);
        DataPoleDress::getInstance().initData();  // pole 9 gets its records
    }
    // Pole 6's template as pole 9, its decal positions in the other order (POLE, then BOARD).
    std::shared_ptr<engine::Template> SwappedPoleNine() {
        auto six = config->getPoleById(6);
        // The changes go to a copy, since pole 6 itself is offered next to pole 9 and must keep
        // its own name and order.
        auto nine = std::make_shared<engine::Template>(*six);
        nine->root["name"] = "pole_9";
        // The empty default lets a component without a type pass instead of failing the lookup.
        for (auto& c : nine->root["components"])
            if (c.value("type", std::string()) == "PoleConfig") {
                c["poleId"] = 9;
                auto& d = c["decals"];
                std::swap(d[0], d[1]);
            }
        return nine;
    }
    // The page must be up before a pole is selected on it, hence the frames in between.
    // Preferences and unlocks that the page should start from have to be set before this call.
    void OpenDecor(int pole) {
        OpenStore({DressType::POLE, DressType::DECOR}, kCode);
        store->ShowType(DressType::DECOR);
        world->Frames(2);
        Page()->SelectPole(pole);
        world->Frame();
    }
    static ShopPoles* Page() { return ShopPoles::instance.get(); }
    std::string Paint(int id) { return "DecorPage/PaintList/Root/Content/Paint_" + std::to_string(id); }
    bool Locked(int paint) { return Shown(Paint(paint) + "/Lock"); }
    bool Selected(int paint) { return Shown(Paint(paint) + "/Selected"); }
    // Skips a swatch that is being destroyed, since it can carry the same colour id as the one
    // that replaces it.
    static swish::PaintItem* Swatch(int id) {
        for (swish::PaintItem* p : engine::FindObjectsOfType<swish::PaintItem>())
            if (p->colorId == id && !p->gameObject()->isDestroying()) return p;
        return nullptr;
    }
    // Reads the material of the pole on the stage, so it shows a preview as well as a paint in
    // use.
    static engine::Color Shared() { return Page()->CurrentPoleColors()->colorMat->color; }
    static PoleDecalGroups* Pager() { return PoleDecalGroups::instance.get(); }
    // The shown cells of the shown group, in order: their decal ids.
    static std::vector<int> ShownCells() {
        // Cells are reused from pole to pole, and a hidden one may still hold an old id; only
        // active cells of the active group count.
        std::vector<int> out;
        for (auto& g : Pager()->groups)
            if (g && g->gameObject()->activeInHierarchy())
                for (auto& cell : g->items)
                    if (cell && cell->gameObject()->activeInHierarchy()) out.push_back(cell->decalId);
        return out;
    }
    // Searches the shown group alone, because an id can occur in several groups: the no-decal cell
    // with id 0 is in each of them.
    static PoleDecalItem* DecalCell(int decalId) {
        for (auto& g : Pager()->groups)
            if (g && g->gameObject()->activeInHierarchy())
                for (auto& cell : g->items)
                    if (cell && cell->decalId == decalId && cell->gameObject()->activeInHierarchy()) return cell.get();
        return nullptr;
    }
    // Null when no panel is active, whether it was hidden or destroyed.
    static PanelBuyDecor* Panel() {
        for (PanelBuyDecor* p : engine::FindObjectsOfType<PanelBuyDecor>())
            if (p->gameObject()->activeInHierarchy()) return p;
        return nullptr;
    }
};

TEST_F(StoreDecor, ALockedPaintOpensThePanelAndPreviewsItStoringNothingUntilBought) {
    OpenDecor(1);
    ASSERT_TRUE(Shown("DecorPage/PaintList/Root"));
    EXPECT_FALSE(Locked(1));
    ASSERT_TRUE(Locked(2));
    EXPECT_TRUE(Selected(1)) << "the paint in use";
    // Read before the tap, to compare the colour on the stage with it afterwards.
    const engine::Color two = Page()->CurrentPoleColors()->getColor(2);
    ASSERT_TRUE(Click(Paint(2) + "/Swatch"));
    EXPECT_EQ(ButtonSounds(), 1);
    PanelBuyDecor* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::make_tuple(panel->objId, panel->poleDressType, panel->dressId), std::make_tuple(1, PoleDressType::COLOR, 2));
    EXPECT_EQ(ui->TextOf(Path("PanelBuyDecor/Box/ButtonBuy/Num")), "20");
    EXPECT_TRUE(Selected(2));
    EXPECT_FALSE(Selected(1));
    EXPECT_EQ(Shared(), two) << "the stage previews the tapped paint";
    EXPECT_EQ(DataPoleDressUse::getInstance().getColor(1), 1) << "nothing stored";

    // The gems arrive while the panel is open, so the purchase has to look at the balance at the
    // tap.
    SetGems(25);
    const int64_t mark = LastLedgerId();
    Heard unlocked(swish::NotificationCenter::POLE_UNLOCK_DRESS);
    ASSERT_TRUE(Click("PanelBuyDecor/Box/ButtonBuy"));
    EXPECT_EQ(Gems(), 5);
    // 25 - 20 leaves 5, and the note joins pole, kind and paint: "1_COLOR_2".
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{43, 1, -20, 5, "1_COLOR_2"}}));
    EXPECT_EQ(unlocked.ids, (std::vector<int32_t>{2}));
    EXPECT_EQ(Message(), "Unlocked");
    EXPECT_EQ(Panel(), nullptr) << "hidden after the purchase";
    EXPECT_EQ(DataPoleDressUse::getInstance().getColor(1), 2) << "the selected paint is put in use";
    EXPECT_FALSE(Locked(2));
}

TEST_F(StoreDecor, APoleThePlayerDoesNotOwnTakesNoTapAndMarksNoTab) {
    OpenDecor(6);
    ASSERT_FALSE(swish::DataDress::getInstance().HasPole(6));
    EXPECT_EQ(swish::PoleDecors::instance->SelectedDecorType(), PoleDressType::NONE);
    // The paints of a pole that is not owned can be looked at, but no tab is marked and the decal
    // pager stays closed.
    EXPECT_TRUE(Shown("DecorPage/PaintList/Root"));
    EXPECT_FALSE(Shown("DecorPage/DecalPager/Root"));
    EXPECT_FALSE(Shown("DecorPage/Tabs/TabColor/Selected"));
    EXPECT_FALSE(Shown("DecorPage/Tabs/TabDecal/Selected"));
    ASSERT_NE(Swatch(2), nullptr);
    // Calls the handler itself, so it is the handler that refuses: no sound, no panel.
    Swatch(2)->OnClick();
    world->Frame();
    EXPECT_EQ(ButtonSounds(), 0);
    EXPECT_EQ(Panel(), nullptr);
}

TEST_F(StoreDecor, ThePagerClampsTheStoredIndexWrapsAndRefillsItsCellsPerPole) {
    // Stored before the page opens, as if it came from a pole with more positions. The pager must
    // bring it down to the last index this pole has.
    engine::PlayerPrefs::SetInt(swish::Const::PREF_POLE_DECAL_IDX, 5);
    OpenDecor(2);
    ASSERT_TRUE(Click("DecorPage/Tabs/TabDecal"));
    ASSERT_TRUE(Shown("DecorPage/DecalPager/Root"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt(swish::Const::PREF_POLE_DECOR), 3);
    EXPECT_EQ(Pager()->groupIdx, 1) << "two positions: index 5 becomes 1";
    EXPECT_EQ(engine::PlayerPrefs::GetInt(swish::Const::PREF_POLE_DECAL_IDX), 1);
    EXPECT_EQ(Pager()->DecalPosType(), PoleDecalPosType::POLE);
    EXPECT_EQ(ui->TextOf(Path("DecorPage/DecalPager/Root/Title")), "POLE");
    // The first cell has id 0 and stands for no decal; the others are the decals of this position.
    EXPECT_EQ(ShownCells(), (std::vector<int>{0, 12}));
    // From the last index, 1, the step forward wraps to 0; the step back below wraps from 0 to 1.
    Pager()->NextGroup();
    EXPECT_EQ(Pager()->groupIdx, 0);
    EXPECT_EQ(ShownCells(), (std::vector<int>{0, 1, 2, 3})) << "three materials: four cells";
    Pager()->PrevGroup();
    EXPECT_EQ(Pager()->groupIdx, 1);
    Pager()->PrevGroup();
    EXPECT_EQ(ui->TextOf(Path("DecorPage/DecalPager/Root/Title")), "BOARD");
    EXPECT_EQ(engine::PlayerPrefs::GetInt(swish::Const::PREF_POLE_DECAL_IDX), 1) << "stepping stores nothing";

    // A change of pole starts from the stored index, not from the group last stepped to. Without
    // this the pager would open pole 6 at index 1.
    engine::PlayerPrefs::SetInt(swish::Const::PREF_POLE_DECAL_IDX, 0);
    // Pole 6 must be owned, since for a foreign pole the page shows no decal pager at all.
    ASSERT_TRUE(swish::DataDress::getInstance().Unlock(DressType::POLE, 6));
    Page()->SelectPole(6);
    world->Frame();
    EXPECT_EQ(ShownCells(), (std::vector<int>{0, 3})) << "one material: two cells, the others hidden";
}

// A group made for one pole takes the position of the next pole at its index: a choice goes
// under the position it shows.
TEST_F(StoreDecor, AfterAPoleChangeTheShownGroupStoresUnderTheNewPolesPosition) {
    ASSERT_TRUE(swish::DataDress::getInstance().Unlock(DressType::POLE, 9));
    // With the decal unlocked the tap below stores the choice; a locked one would only be
    // selected.
    ASSERT_TRUE(DataPoleDress::getInstance().UnlockDecal(9, PoleDecalPosType::POLE, 12));
    engine::PlayerPrefs::SetInt(swish::Const::PREF_POLE_DECAL_IDX, 0);
    OpenDecor(2);
    ASSERT_TRUE(Click("DecorPage/Tabs/TabDecal"));
    // Index 0 is BOARD on pole 2 and POLE on pole 9, so the pager keeps its index while the
    // meaning of the group changes.
    EXPECT_EQ(Pager()->DecalPosType(), PoleDecalPosType::BOARD);
    Page()->SelectPole(9);
    world->Frame();
    ASSERT_EQ(Pager()->DecalPosType(), PoleDecalPosType::POLE);
    EXPECT_EQ(ShownCells(), (std::vector<int>{0, 12}));
    // The group made for pole 2 is used again and must take the new position, because its cells
    // store under it.
    EXPECT_EQ(Pager()->groups[0]->decalType, PoleDecalPosType::POLE);
    ASSERT_NE(DecalCell(12), nullptr);
    DecalCell(12)->OnClick();
    EXPECT_EQ(DataPoleDressUse::getInstance().getDecal(9, PoleDecalPosType::POLE), 12);
    // Nothing may land under BOARD, the position this group had for pole 2.
    EXPECT_EQ(DataPoleDressUse::getInstance().getDecal(9, PoleDecalPosType::BOARD), 0);
    DecalCell(0)->OnClick();
    EXPECT_EQ(DataPoleDressUse::getInstance().getDecal(9, PoleDecalPosType::POLE), 0) << "the no-decal cell follows too";
}

TEST_F(StoreDecor, ALockedDecalIsOnlySelectedAndTheSameTabHidesTheStrip) {
    OpenDecor(2);
    ASSERT_TRUE(Click("DecorPage/Tabs/TabDecal"));
    // Selects the BOARD group directly, so the test does not depend on a stored index.
    Pager()->SelectGroup(0);
    PoleDecalItem* three = DecalCell(3);
    ASSERT_NE(three, nullptr);
    EXPECT_TRUE(three->lockNode->activeInHierarchy());
    EXPECT_FALSE(DecalCell(0)->lockNode->activeInHierarchy()) << "the no-decal cell is never locked";
    // The tab tap before has already made a sound, so the tap on the decal is measured against
    // this count.
    const int sounds = ButtonSounds();
    three->OnClick();
    world->Frame();
    EXPECT_EQ(ButtonSounds(), sounds + 1);
    EXPECT_TRUE(three->isSelected);
    EXPECT_EQ(DataPoleDressUse::getInstance().getDecal(2, PoleDecalPosType::BOARD), 0);
    // A locked decal differs from a locked paint here: it is marked, but no purchase panel opens.
    EXPECT_EQ(Panel(), nullptr);

    // The DECAL tab hides for a pole without positions (pole 3), the page goes back to COLOR.
    config->levelPolesCfg.Set(kCode, {{2, 0}, {3, 0}});
    Page()->SelectPole(3);
    world->Frame();
    EXPECT_FALSE(Shown("DecorPage/Tabs/TabDecal"));
    EXPECT_EQ(swish::PoleDecors::instance->SelectedDecorType(), PoleDressType::COLOR);
    EXPECT_TRUE(Shown("DecorPage/PaintList/Root"));
    // Back on a pole with positions the tab returns, while the page stays on COLOR. That makes the
    // tap below one on the kind already shown.
    Page()->SelectPole(2);
    world->Frame();
    EXPECT_TRUE(Shown("DecorPage/Tabs/TabDecal"));

    ASSERT_TRUE(Click("DecorPage/Tabs/TabColor"));
    EXPECT_FALSE(Shown("DecorPage/Tabs")) << "the kind already shown closes the strip";
}

// ---- the decor purchase panel on its own ----

class DecorPanel : public StoreDecor {
protected:
    // Opens the panel without a swatch, so it also works for a pole that is not on the page, such
    // as pole 7. The pointer is good only until another panel opens or this one is destroyed.
    PanelBuyDecor* Open(int pole, int paint) {
        store->OpenBuyDecorPanel(pole, PoleDressType::COLOR, paint);
        world->Frame();
        return Panel();
    }
};

TEST_F(DecorPanel, TooFewGemsChangeNothingAndTheNoteNamesPoleKindAndPaint) {
    OpenDecor(1);
    PanelBuyDecor* panel = Open(7, 3);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Note(), "7_COLOR_3");
    // One gem under the price of 20.
    SetGems(19);
    const int64_t mark = LastLedgerId();
    panel->TouchBuy();
    world->Frame();
    EXPECT_EQ(Gems(), 19);
    EXPECT_TRUE(LedgerSince(mark).empty());
    EXPECT_EQ(Panel(), panel) << "stays open";
}

TEST_F(DecorPanel, AWatchedAdvertisementUnlocksWithoutALedgerRowAndAnEarlyCloseKeepsThePanel) {
    OpenDecor(1);
    PanelBuyDecor* panel = Open(1, 3);
    const int64_t gems = Gems(), mark = LastLedgerId();
    // Sets the outcome of the next showing: closed before the reward is earned.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Close);
    panel->TouchAd();
    world->Frames(20);
    EXPECT_EQ(Panel(), panel) << "closed early: open, nothing unlocked";
    EXPECT_FALSE(DataPoleDress::getInstance().HasColor(1, 3));

    // The first showing used up the loaded advertisement, so the next tap has to wait for a new
    // one.
    ASSERT_TRUE(world->RunUntil([&] { return ads->isShopRewardedAdLoaded(); }, 60));
    // A plain pointer could not tell that the panel is gone; this reference turns false once it is
    // destroyed.
    const engine::Ref<PanelBuyDecor> held(panel);
    panel->TouchAd();
    // The second tap must not attach the reward handler again. The log count below would then be
    // 2.
    panel->TouchAd();
    ASSERT_TRUE(world->RunUntil([&] { return !held; }, 20)) << "an earned showing destroys the panel";
    EXPECT_TRUE(DataPoleDress::getInstance().HasColor(1, 3));
    EXPECT_TRUE(LedgerSince(mark).empty());
    EXPECT_EQ(Gems(), gems);
    EXPECT_EQ(Message(), "Unlocked");
    EXPECT_EQ(LogCount("PanelBuyDecor.HandleRewardedAdWatchComplete event received"), 1) << "attached once";
}

// Two taps made two panels for one paint: the second purchase finds it owned; and a new panel
// replaces one still open.
TEST_F(DecorPanel, ASecondPanelForAnOwnedPaintChargesNothingAndOnlyOnePanelIsOpen) {
    OpenDecor(1);
    SetGems(100);
    PanelBuyDecor* first = Open(1, 4);
    const engine::Ref<PanelBuyDecor> firstRef(first);
    PanelBuyDecor* second = Open(1, 4);
    world->Frame();
    EXPECT_FALSE(firstRef) << "opening a panel closes the one before";
    // 100 - 20 leaves 80. No frame runs before the next tap, so the same panel takes both, and the
    // second finds paint 4 owned.
    second->TouchBuy();
    EXPECT_EQ(Gems(), 80);
    const int64_t mark = LastLedgerId();
    second->TouchBuy();
    EXPECT_EQ(Gems(), 80);
    EXPECT_TRUE(LedgerSince(mark).empty());

    // The table goes after the sale of paint 4, so only the unlock of paint 5 fails. The 80 gems
    // cover its price, and the payment has to come back.
    ASSERT_TRUE(swish::DBController::getCon()->Exec("DROP TABLE t_pole_dress", "test"));
    PanelBuyDecor* third = Open(1, 5);
    third->TouchBuy();
    EXPECT_EQ(Gems(), 80) << "the unlock failed: the payment is rolled back";
    EXPECT_FALSE(DataPoleDress::getInstance().HasColor(1, 5));
}

}  // namespace
}  // namespace shop_test
