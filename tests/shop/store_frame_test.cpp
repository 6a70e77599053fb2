// The store frame: which page a store opens on, the tab row and its tints, the free-gems button
// and the free gems of the shop rewarded advertisement, on the authored "UI/Shop/StoreLayer".
#include "store_fixture.h"

#include "src/shop/shop_tab.h"

#include "engine/core/transform.h"

namespace shop_test {
namespace {

using swish::ShopTab;

// The tints are compared for exact equality, so they must match the values the tabs set, alpha
// included.
const engine::Color kSelected{1, 1, 1, 1}, kGrey{0.5f, 0.5f, 0.5f, 1};

// The helpers read the tab row from the scene itself and the tints from the store's own tab table,
// so a test can catch the two drifting apart.
class StoreFrame : public StoreTest {
protected:
    // The live tabs under the tab row (destroyed ones are gone after the frame).
    std::vector<ShopTab*> Tabs() {
        // The result keeps the order of the children, so index 2 is the third tab in the row;
        // children without a ShopTab are passed over. Call it after a frame when a row has just
        // been rebuilt.
        std::vector<ShopTab*> out;
        for (engine::Transform* t : ui->Find(Path("Header/Tabs"))->transform()->children())
            if (auto* tab = t->gameObject()->GetComponent<ShopTab>()) out.push_back(tab);
        return out;
    }
    // Unlike Message(), this does not look at whether a dialog is closed, so it serves as a count
    // of payments announced so far.
    static int ReceivedDialogs() {
        int n = 0;
        for (swish::MessageDialog* d : engine::FindObjectsOfType<swish::MessageDialog>())
            n += d->message && d->message->text == "Received 10 Gems";
        return n;
    }
    // The kind must have a tab in the store's table; this does not create one.
    engine::Color Tint(DressType kind) { return store->tabs.at(kind)->image->color; }
};

TEST_F(StoreFrame, AStoreOpensOnTheStoredKindWhenOfferedElseOnItsFirst) {
    // An empty stored value stands for a preference that was never written, which differs from a
    // stored kind that is not offered.
    struct Case {
        const char* name;
        std::optional<DressType> stored;
        std::vector<DressType> offered;
        DressType shown;
        const char* page;
    };
    // The last row is the fallback: DECOR is stored but the offer is BALL, POLE, so the first
    // offered kind, BALL, is shown.
    const Case cases[] = {
        {"nothing stored, balls first", std::nullopt, {DressType::BALL, DressType::POLE}, DressType::BALL, "BallPage"},
        {"nothing stored, poles first", std::nullopt, {DressType::POLE, DressType::BALL}, DressType::POLE, "PolePage"},
        {"stored and offered", DressType::POLE, {DressType::BALL, DressType::POLE}, DressType::POLE, "PolePage"},
        {"stored, not offered", DressType::DECOR, {DressType::BALL, DressType::POLE}, DressType::BALL, "BallPage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so that a case with nothing stored really starts without a value,
        // whatever the case before it wrote.
        engine::PlayerPrefs::DeleteKey(swish::Const::PREF_MAIN_SHOP_TYPE);
        if (c.stored) engine::PlayerPrefs::SetInt(swish::Const::PREF_MAIN_SHOP_TYPE, static_cast<int>(*c.stored));
        // The same layer is opened again for each case, so the checks below also show that the
        // page of the previous case was hidden.
        OpenStore(c.offered);
        EXPECT_EQ(store->currentType, c.shown);
        EXPECT_TRUE(Shown(c.page));
        for (const char* page : {"BallPage", "PolePage", "DecorPage", "EnvPage"})
            if (std::string(page) != c.page) {
                EXPECT_FALSE(Shown(page)) << page;
            }
        EXPECT_EQ(Shown("PoleStage"), c.shown == DressType::POLE) << "the pole model shows with the pole page only";
        for (DressType kind : c.offered) EXPECT_EQ(Tint(kind), kind == c.shown ? kSelected : kGrey);
    }
}

TEST_F(StoreFrame, TouchingATabShowsItsPageGreysTheOthersAndIsRememberedByTheNextStore) {
    OpenStore({DressType::BALL, DressType::POLE});
    ASSERT_EQ(Tabs().size(), 2u);
    // Tabs are named by the number of their kind: POLE is 2, the same number the preference holds
    // after the click.
    EXPECT_EQ(ui->TextOf(Path("Header/Tabs/Tab_2")), "POLE");
    ASSERT_TRUE(Click("Header/Tabs/Tab_2"));
    EXPECT_EQ(store->currentType, DressType::POLE);
    EXPECT_TRUE(Shown("PolePage"));
    EXPECT_TRUE(Shown("PoleStage"));
    EXPECT_FALSE(Shown("BallPage"));
    EXPECT_EQ(Tint(DressType::POLE), kSelected);
    EXPECT_EQ(Tint(DressType::BALL), kGrey);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(swish::Const::PREF_MAIN_SHOP_TYPE), 2);
    EXPECT_EQ(ButtonSounds(), 1);

    // Closed and opened again: a fresh row, the old tabs gone, the remembered kind shown.
    store->Close();
    world->Frame();
    // POLE is remembered from the click above and must win over BALL, although BALL comes first in
    // this offer.
    OpenStore({DressType::BALL, DressType::POLE, DressType::ENV});
    const auto tabs = Tabs();
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[2]->type(), DressType::ENV);
    EXPECT_EQ(ui->TextOf(Path("Header/Tabs/Tab_6")), "SCENE");
    EXPECT_EQ(tabs[2]->transform()->localPosition().x, 480);
    EXPECT_EQ(store->currentType, DressType::POLE);
}

// With no kind (the campaign's store), or only kinds without a page, the layer shows nothing and
// a kind it did not offer this time stays refused, though an earlier store offered it.
TEST_F(StoreFrame, NoKindOfferedShowsNoPageAndAKindNotOfferedNowIsRefused) {
    // Compared again at the end: refusing a kind, or being offered one without a page, must not
    // log an error.
    const int errors = Errors();
    OpenStore({DressType::BALL, DressType::POLE});
    OpenStore({});
    EXPECT_EQ(store->currentType, DressType::NONE);
    EXPECT_TRUE(Tabs().empty());
    for (const char* page : {"BallPage", "PolePage", "DecorPage", "EnvPage", "PoleStage"}) EXPECT_FALSE(Shown(page)) << page;
    // Asked for directly, since there is no tab to click; the refusal has to come from the store
    // itself.
    store->ShowType(DressType::BALL);
    EXPECT_EQ(store->currentType, DressType::NONE) << "a tab of an earlier store is no offer";
    EXPECT_FALSE(Shown("BallPage"));

    // NET comes first in the offer but gets no tab, so the store opens on POLE rather than on an
    // empty first page.
    OpenStore({DressType::NET, DressType::POLE});
    EXPECT_EQ(Tabs().size(), 1u) << "no tab for a kind without a page";
    EXPECT_EQ(store->currentType, DressType::POLE);
    store->ShowType(DressType::BALL);
    EXPECT_EQ(store->currentType, DressType::POLE);
    EXPECT_TRUE(Shown("PolePage"));
    EXPECT_EQ(Errors(), errors) << world->log().Text();
}

TEST_F(StoreFrame, TheFreeGemsButtonShowsExactlyWhileTheShopAdvertisementIsLoaded) {
    // Set after the fixture has loaded its first advertisement, so the next one takes 30 frames to
    // fill. That gap is what makes the hidden button observable.
    engine::AdsSdk::SetFillMode(engine::AdFillMode::AfterFrames, 30);
    OpenStore({DressType::BALL, DressType::POLE});
    EXPECT_TRUE(Shown("Header/FreeGem"));
    EXPECT_EQ(ui->TextOf(Path("Header/FreeGem/Num")), "10");
    ASSERT_TRUE(Click("Header/FreeGem"));
    ASSERT_TRUE(world->RunUntil([&] { return !ads->isShopRewardedAdLoaded(); }, 10));
    // The button follows the load state on a frame, so one has to pass before it is checked.
    world->Frame();
    EXPECT_FALSE(Shown("Header/FreeGem")) << "reloading after the showing";
    ASSERT_TRUE(world->RunUntil([&] { return ads->isShopRewardedAdLoaded(); }, 60));
    world->Frame();
    EXPECT_TRUE(Shown("Header/FreeGem"));
    // The advertisement is still loaded here, so this shows that the flag alone hides the button.
    store->showRewardGem = false;
    world->Frame();
    EXPECT_FALSE(Shown("Header/FreeGem"));
}

TEST_F(StoreFrame, AWatchedAdvertisementPaysTenGemsThenTellsSoATenthOfASecondAfterTheClose) {
    OpenStore({DressType::BALL, DressType::POLE});
    const int64_t before = Gems(), mark = LastLedgerId();
    ASSERT_TRUE(Click("Header/FreeGem"));
    ASSERT_TRUE(world->RunUntil([&] { return Gems() == before + 10; }, 10));
    // The row carries the gain of 10 and the balance after it, so its result must equal the gem
    // count just waited for.
    EXPECT_EQ(LedgerSince(mark), (std::vector<Row>{{50, 1, 10, before + 10, ""}}));
    EXPECT_EQ(Message(), "") << "the dialog waits 0.1 s of real time after the close";
    ASSERT_TRUE(world->RunUntil([&] { return !Message().empty(); }, 12));
    EXPECT_EQ(Message(), "Received 10 Gems");
    EXPECT_EQ(EventNames("reward_ad_complete"), (std::vector<std::string>{"shop"}));
    // Gives a late second payment time to arrive before the final count.
    world->Frames(30);
    EXPECT_EQ(Gems(), before + 10);
}

// Two presses before the showing ends, a press after a showing that failed, and a store hidden
// during its showing: each showing pays at most once, and only its own caller.
TEST_F(StoreFrame, EachShowingPaysOnceAndOnlyTheStoreThatIsStillThere) {
    OpenStore({DressType::BALL, DressType::POLE});
    const int64_t start = Gems();
    store->watchAd();
    store->watchAd();
    world->Frames(20);
    EXPECT_EQ(Gems(), start + 10) << "a second press while the showing is pending shows nothing more";

    // A showing uses up the loaded advertisement, so each further press has to wait for a new one.
    ASSERT_TRUE(world->RunUntil([&] { return ads->isShopRewardedAdLoaded(); }, 60));
    // Applies to the next showing, so it must be queued before watchAd.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::FailToShow);
    store->watchAd();
    world->Frames(20);
    EXPECT_EQ(Gems(), start + 10);
    // The one dialog counted is from the first payment, made before the failed showing.
    EXPECT_EQ(ReceivedDialogs(), 1) << "a failed show tells nothing";
    ASSERT_TRUE(world->RunUntil([&] { return ads->isShopRewardedAdLoaded(); }, 60));
    store->watchAd();
    world->Frames(20);
    EXPECT_EQ(Gems(), start + 20) << "after a failed show the next showing pays once";

    ASSERT_TRUE(world->RunUntil([&] { return ads->isShopRewardedAdLoaded(); }, 60));
    store->watchAd();
    store->Close();  // hidden while its showing runs: its handlers go
    world->Frames(20);
    // The total over the showings is 10 + 0 + 10 + 0: paid, failed, paid, and closed before it
    // could pay.
    EXPECT_EQ(Gems(), start + 20);
}

}  // namespace
}  // namespace shop_test
