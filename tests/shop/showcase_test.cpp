// The player showcase of "Menu": the carousel, the unlock rules, player and dress purchases, the
// try-on, the focus and the home camera's swing.
#include "showcase_fixture.h"

#include "src/main/setting_controller.h"
#include "src/shop/bplayer_decor_config.h"
#include "src/shop/bplayer_decors.h"
#include "src/shop/bplayer_config.h"

#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/scene/player_prefs.h"
#include "engine/ui/graphic.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

using St = MenuController::Status;
using T = BplayerDressType;

// Each test arranges saved state and prices first and then calls LoadHome itself, since the
// showcase reads them as the scene comes up. After that the tests drive BplayerSelect directly and
// check three sides of the result: the nodes shown, the stored data with its ledger rows, and the
// events sent.
class ShowcaseTest : public ShowcaseFixture {
protected:
    // Adds the SettingController that the tests ask for the selected player. The home scene is not
    // loaded here, because most tests differ in what must be in place before it loads.
    void SetUp() override {
        ShowcaseFixture::SetUp();
        engine::GameObject::Create("SettingController")->AddComponent<SettingController>();
    }
    // An unset or destroyed reference counts as hidden. Only the node's own flag is read, so a
    // node under an inactive parent still counts as shown.
    bool ShownNode(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }
    // Tells the clothes worn by the name of the second material on the figure's mesh. There are no
    // null checks, so the scene must be loaded and a figure must stand on the stage.
    std::string Clothes() {
        auto* body = Figure()->transform()->Find("Model")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
        return body->sharedMaterials[1]->name;
    }
    // Needs exactly one open dialog. A failed ASSERT leaves only this helper, so the calling test
    // records the failure and runs on with nothing confirmed.
    void Confirm() {
        auto dialogs = OpenDialogs();
        ASSERT_EQ(dialogs.size(), 1u);
        dialogs[0]->OnConfirm();
    }
};

// playerIdx counts from 0 while selectedPlayer is the id from 1. With four players the step back
// from 1 gives 4 and the step forward from 4 gives 1, with one button sound per arrow.
TEST_F(ShowcaseTest, TheFirstStartShowsPlayerOneSelectedAndTheArrowsWrap) {
    LoadHome();
    BplayerSelect* s = Showcase();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->selectedPlayer, 1);
    EXPECT_EQ(s->playerIdx, 0);
    ASSERT_EQ(Figures().size(), 1u);
    EXPECT_EQ(Figure()->gameObject()->transform()->parent(), menu->mainScene->transform());
    EXPECT_FALSE(ShownNode(s->buyDressButton));
    s->PrevPlayer();
    EXPECT_EQ(s->selectedPlayer, 4) << "before the first comes the last";
    s->NextPlayer();
    EXPECT_EQ(s->selectedPlayer, 1);
    EXPECT_EQ(ButtonSounds(), 2);
}

// A free player unlocks below the highest open day level, never at it.
TEST_F(ShowcaseTest, AFreePlayerUnlocksOnlyBelowTheHighestOpenDayLevel) {
    // The limit of player 2 is level 3. With 2 levels passed the highest open one is 3, and 3 is
    // not below 3, so it stays locked; with 3 passed it is 4, and 3 is below 4.
    struct Case {
        int passed;  // day levels passed: the highest open one is passed + 1
        bool unlocks;
    };
    for (Case c : {Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.passed);
        // The framework sets the fixture up once per test, so the second case needs its own clean
        // state. The TearDown after the test then pairs with the last SetUp made here.
        TearDown();
        SetUp();
        PassLevels(c.passed);
        LoadHome();
        // Recording starts after the load, so selections made while the scene comes up do not mix
        // with those of the tap.
        BusRecorder bus({"bplayer_select", "bplayer_buy"});
        Showcase()->SelectPlayer(2);
        EXPECT_EQ(DataBplayer::getInstance().hasPlayer(2), c.unlocks);
        if (c.unlocks) {
            // A free unlock is booked too: a row of event 42 with a delta of 0 and an empty note.
            EXPECT_EQ(Purchases(), (std::vector<Row>{{42, 0, ""}}));
            // The order matters: the tap selects the still locked player, the unlock is announced,
            // and the player is then selected again as an owned one.
            EXPECT_EQ(bus.names, (std::vector<std::string>{"bplayer_select", "bplayer_buy", "bplayer_select"}));
            EXPECT_EQ(SettingController::instance->getSelectedPlayer(), 2);
            EXPECT_FALSE(ShownNode(Showcase()->lockNode));
            EXPECT_EQ(menu->status, St::MAIN);
        } else {
            EXPECT_TRUE(Purchases().empty());
            EXPECT_EQ(bus.names, (std::vector<std::string>{"bplayer_select"}));
            EXPECT_TRUE(ShownNode(Showcase()->lockNode));
            // Player 2 has no price, so there is nothing to buy and the mission text is the only
            // way shown to get it.
            EXPECT_FALSE(ShownNode(Showcase()->buyButton));
            EXPECT_TRUE(ShownNode(Showcase()->levelLimitNode));
            EXPECT_EQ(Showcase()->levelLimitText->text, "Complete Mission 3");
            EXPECT_EQ(menu->status, St::EDIT) << "a locked player opens the garage";
            EXPECT_EQ(SettingController::instance->getSelectedPlayer(), 1);
        }
    }
}

// The two locks are independent. Player 3 has only a price, so only the buy button shows; player 4
// has a price and a level, so both nodes show and the level does not take the button away.
TEST_F(ShowcaseTest, ALockedPlayerOpensTheGarageAndLeavingItReturnsToTheSelectedPlayer) {
    LoadHome();
    Showcase()->SelectPlayer(3);  // 200 gems, no campaign requirement
    EXPECT_EQ(menu->status, St::EDIT);
    EXPECT_TRUE(ShownNode(Showcase()->buyButton));
    EXPECT_EQ(Showcase()->priceText->text, "200");
    EXPECT_FALSE(ShownNode(Showcase()->levelLimitNode)) << "level 0 is below the open level";
    Showcase()->SelectPlayer(4);  // 500 gems, tied to level 10
    EXPECT_TRUE(ShownNode(Showcase()->buyButton)) << "a priced player is bought with gems alone";
    EXPECT_TRUE(ShownNode(Showcase()->levelLimitNode));
    menu->EndEditBplayer();
    // The replaced figure is destroyed with the frame. Without this frame the search by tag could
    // still count it next to the new one.
    world.Frames(1);
    EXPECT_EQ(Showcase()->selectedPlayer, 1);
    ASSERT_EQ(Figures().size(), 1u);
    EXPECT_EQ(Figure()->GetComponent<BplayerConfig>()->playerId, 1);
}

TEST_F(ShowcaseTest, BuyingAPlayerPaysOnceInOneStepAndSelectsIt) {
    LoadHome();
    Showcase()->SelectPlayer(3);
    // One gem under the price of 200: the button itself refuses, before any dialog opens.
    Gems(199);
    Showcase()->TouchUnlockPlayer();
    EXPECT_EQ(Message(), "Gem not enough");
    EXPECT_TRUE(OpenDialogs().empty());

    // Adds just 1 gem to the 199 already there. Such top-ups are booked under event 50, which
    // Purchases leaves out, so the list below holds the purchase alone.
    Gems(200);
    BusRecorder bus({"bplayer_buy"});
    Showcase()->TouchUnlockPlayer();
    Showcase()->TouchUnlockPlayer();
    ASSERT_EQ(OpenDialogs().size(), 1u) << "one purchase dialog at a time";
    EXPECT_EQ(OpenDialogs()[0]->content->text, "Spend 200 to unlock the player?");
    Confirm();
    // Calls the purchase directly, without a dialog. Player 3 is owned by now and the balance is
    // 0, so a second charge would show as another row or another event.
    Showcase()->UnlockPlayer();  // a second confirm, as from a second dialog
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 0);
    EXPECT_EQ(Purchases(), (std::vector<Row>{{42, -200, ""}}));
    EXPECT_EQ(bus.names.size(), 1u);
    EXPECT_TRUE(DataBplayer::getInstance().hasPlayer(3));
    EXPECT_EQ(SettingController::instance->getSelectedPlayer(), 3);
    EXPECT_FALSE(ShownNode(Showcase()->buyButton));
    EXPECT_FALSE(ShownNode(Showcase()->lockNode));
}

// The owned-players table refuses the write: the payment goes back and the player stays locked;
// a free player that cannot be unlocked shows its lock instead of trying again without end.
TEST_F(ShowcaseTest, AnUnlockThatCannotBeStoredPaysNothingAndShowsTheLock) {
    // Opens level 4, so that player 2 with its limit of 3 is ready to unlock in the second half of
    // the test.
    PassLevels(3);
    LoadHome();
    // The table goes only after the load, which still needs it; from here on every write of an
    // owned player fails.
    Exec("DROP TABLE t_bplayer");
    // 300 gems cover the price of 200, so the refusal comes from the missing table and not from
    // the balance.
    Gems(300);
    Showcase()->SelectPlayer(3);
    Showcase()->UnlockPlayer();
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 300);
    EXPECT_TRUE(Purchases().empty());
    EXPECT_FALSE(DataBplayer::getInstance().hasPlayer(3));
    EXPECT_EQ(Message(), "Gem not enough");

    // Goes back to the owned player and out of the garage. The lock node and the EDIT status are
    // left over from player 3, and the checks on player 2 would prove nothing if they still stood.
    Showcase()->SelectPlayer(1);
    menu->EndEditBplayer();
    world.Seconds(1.5);
    ASSERT_FALSE(ShownNode(Showcase()->lockNode));
    Showcase()->SelectPlayer(2);  // free and open: the unlock is tried once
    EXPECT_FALSE(DataBplayer::getInstance().hasPlayer(2));
    EXPECT_TRUE(ShownNode(Showcase()->lockNode));
    EXPECT_EQ(menu->status, St::EDIT);
    EXPECT_TRUE(Purchases().empty());
}

TEST_F(ShowcaseTest, ANegativePriceCountsAsFree) {
    PassLevels(3);
    config->getPlayerCfg(3)->price = -50;
    LoadHome();
    // A charge of -50 taken as it stands would raise these 10 gems to 60. The price is raised to 0
    // instead, for the booking as well as for the text on the button.
    Gems(10);
    Showcase()->SelectPlayer(3);
    EXPECT_TRUE(DataBplayer::getInstance().hasPlayer(3));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 10) << "no gems are given";
    EXPECT_EQ(Purchases(), (std::vector<Row>{{42, 0, ""}}));
    EXPECT_EQ(Showcase()->priceText->text, "0");
}

TEST_F(ShowcaseTest, ADressCostsAHundredGemsBookedByItsKind) {
    struct Case {
        T type;
        // The event number expected in the ledger row for this kind; hair and skin are booked
        // under 0.
        int reason;
    };
    LoadHome();
    menu->EditBplayer();
    // The garage page needs these frames to come up before the loop uses its tabs.
    world.Frames(2);
    for (Case c : {Case{T::CLOTHES, 113}, Case{T::SHOES, 114}, Case{T::HAIR, 0}, Case{T::SKIN, 0}}) {
        SCOPED_TRACE(BplayerDressTypeName(c.type));
        // The tab chooses the kind and RefreshBuyDressButtons the id. BuyDress takes no arguments
        // and works on this pair, so both calls must come before the purchase.
        BplayerDecors::instance->ClickDecorTab(c.type);
        Showcase()->RefreshBuyDressButtons(2);
        EXPECT_TRUE(ShownNode(Showcase()->buyDressButton));
        Gems(100);
        Showcase()->TouchBuyDress();
        ASSERT_EQ(OpenDialogs().size(), 1u);
        EXPECT_EQ(OpenDialogs()[0]->content->text, "Spend 100 to unlock the dress?");
        Confirm();
        // The rows of earlier rounds stay in the ledger, so only the newest is compared. The note
        // is the bare dress id.
        EXPECT_EQ(Purchases().back(), (Row{c.reason, -100, "2"}));
        EXPECT_TRUE(DataBplayerDress::getInstance().HasDress(1, c.type, 2));
        EXPECT_EQ(DataPlayer::getInstance().NumGem(), 0);
        EXPECT_FALSE(ShownNode(Showcase()->buyDressButton));
    }
    // Owned already: nothing is booked, the event still goes out.
    const auto rows = Purchases().size();
    BusRecorder bus({"bplayer_unlock_dress"});
    // The selection is still skin 2 from the last round, which is now owned.
    Showcase()->BuyDress();
    EXPECT_EQ(Purchases().size(), rows);
    EXPECT_EQ(bus.names.size(), 1u);
    // Short of gems at the button, and at the confirm.
    Showcase()->RefreshBuyDressButtons(3);
    // The balance is 0 after the last purchase. The button and the confirm check it separately,
    // and the different capitals in the two messages tell which of them answered.
    Showcase()->TouchBuyDress();
    EXPECT_EQ(Message(), "Gem not enough");
    Showcase()->BuyDress();
    EXPECT_EQ(Message(), "Gem Not Enough");
    EXPECT_FALSE(DataBplayerDress::getInstance().HasDress(1, T::SKIN, 3));
}

TEST_F(ShowcaseTest, ADressThatCannotBeStoredPaysNothing) {
    LoadHome();
    menu->EditBplayer();
    world.Frames(2);
    Exec("DROP TABLE t_bplayer_dress");
    Gems(100);
    // No tab was tapped, so the kind is CLOTHES, the one the last check asks about.
    Showcase()->RefreshBuyDressButtons(2);
    BusRecorder bus({"bplayer_unlock_dress"});
    Showcase()->BuyDress();
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 100);
    EXPECT_TRUE(Purchases().empty());
    // A failed store sends no event, unlike the purchase of a dress that is already owned.
    EXPECT_TRUE(bus.names.empty());
    EXPECT_FALSE(DataBplayerDress::getInstance().HasDress(1, T::CLOTHES, 2));
}

// DressNote is static and works on its arguments alone, so no scene is needed. Only a decal puts
// its position in front: CHEST and 12 give "CHEST_12".
TEST(ShowcaseNotes, ADressNoteIsItsIdAndADecalsStartsWithItsPosition) {
    EXPECT_EQ(BplayerSelect::DressNote(T::CLOTHES, BplayerDecalPosType::Null, 2), "2");
    EXPECT_EQ(BplayerSelect::DressNote(T::DECAL, BplayerDecalPosType::HEAD, 3), "HEAD_3");
    EXPECT_EQ(BplayerSelect::DressNote(T::DECAL, BplayerDecalPosType::CHEST, 12), "CHEST_12");
}

TEST_F(ShowcaseTest, ADressForAPlayerNotOwnedIsNeverBought) {
    LoadHome();
    Showcase()->SelectPlayer(3);
    world.Frames(2);
    Gems(500);
    Showcase()->RefreshBuyDressButtons(2);
    EXPECT_FALSE(ShownNode(Showcase()->buyDressButton));
    // Goes past the hidden button, so the purchase itself must refuse as well. The 500 gems rule
    // out the balance as the reason.
    Showcase()->BuyDress();
    EXPECT_TRUE(Purchases().empty());
}

TEST_F(ShowcaseTest, TryingOnChangesTheFigureOnlyAndClothesHideTheFocusButton) {
    LoadHome();
    world.Frames(1);
    ASSERT_EQ(Clothes(), "clothes_red");
    GenericDictionary bag;
    // The kind travels as an int32_t next to the id, and the same two keys are filled for the
    // clothes below.
    bag.Add("type", static_cast<int32_t>(T::HAIR));
    bag.Add("id", 2);
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_CHOOSE_DRESS_ITEM, bag);
    EXPECT_TRUE(ShownNode(Showcase()->focusButton));
    GenericDictionary clothes;
    clothes.Add("type", static_cast<int32_t>(T::CLOTHES));
    clothes.Add("id", 2);
    NotificationCenter::getInstance().Notify(NotificationCenter::BPLAYER_CHOOSE_DRESS_ITEM, clothes);
    EXPECT_EQ(Clothes(), "clothes_blue");
    EXPECT_FALSE(ShownNode(Showcase()->focusButton));
    EXPECT_EQ(DataBplayerDressUse::getInstance().getClothes(1), 1) << "a try-on stores nothing";
    // Dresses the figure from the stored choice again, which is still clothes 1.
    Showcase()->EndEditing();
    EXPECT_EQ(Clothes(), "clothes_red") << "leaving the garage drops the try-on";
}

TEST_F(ShowcaseTest, FocusFreezesFigureAndSwingAndHairInFocusLooksAtTheHead) {
    LoadHome();
    world.Seconds(1);
    RotateAndLook* orbit = Orbit();
    ASSERT_TRUE(orbit->autoRotate);
    // Set directly in place of a tab tap; SwitchFocus takes its target from it, and for hair that
    // is the head.
    Showcase()->dressType = T::HAIR;
    Showcase()->SwitchFocus();
    EXPECT_TRUE(Showcase()->IsFocus());
    EXPECT_FALSE(orbit->autoRotate);
    EXPECT_EQ(Figure()->animator()->speed, 0.f);
    world.Seconds(1.1);  // the camera move takes a second of real time
    // The animation stands still in focus, so the head does not move between this reading and the
    // checks on the camera.
    const engine::Vector3 head = Figure()->boneHead->position();
    engine::Transform* cam = orbit->transform();
    EXPECT_NEAR(engine::Vector3::Distance(cam->position(), head), BplayerSelect::HEAD_CAMERA_DISTANCE, 1e-3);
    const engine::Vector3 toHead = (head - cam->position()).normalized();
    // Both vectors have length 1, so a dot product above 0.999 means the camera looks less than 3
    // degrees past the head.
    EXPECT_GT(engine::Vector3::Dot(cam->forward(), toHead), 0.999f);
    EXPECT_FALSE(orbit->autoRotate) << "the finished move does not restart the swing";

    menu->EndEditBplayer();  // in focus: leaves the focus only
    EXPECT_FALSE(Showcase()->IsFocus());
    EXPECT_EQ(Figure()->animator()->speed, 1.f);
    EXPECT_FALSE(orbit->autoRotate) << "first the move back";
    world.Seconds(1.1);
    EXPECT_TRUE(orbit->autoRotate);
    // The move back ends after a second and the swing runs again for the rest of the 1.1 seconds,
    // so the camera is near its start position but not exactly on it.
    EXPECT_LT(engine::Vector3::Distance(cam->position(), orbit->startPos), 0.2f);
}

// Focus entered again while the move back runs: that move's end must not restart the swing.
TEST_F(ShowcaseTest, AFocusDuringTheMoveBackKeepsTheSwingOff) {
    LoadHome();
    world.Seconds(0.5);
    Showcase()->SwitchFocus();
    Showcase()->SwitchFocus();  // out again: the move back starts
    world.Seconds(0.3);
    Showcase()->SwitchFocus();
    // Long enough to pass the end of both moves: the first move back had 0.7 seconds left and the
    // new move takes one second.
    world.Seconds(1.5);
    EXPECT_FALSE(Orbit()->autoRotate);
}

TEST_F(ShowcaseTest, TheSwingKeepsTheCameraYawBetween255And285Degrees) {
    LoadHome();
    RotateAndLook* orbit = Orbit();
    // Both start outside the range of the swing, so the first frame replaces them.
    float lo = 360, hi = 0;
    bool turned = false;
    // Runs 1800 frames with the garage opened at frame 600, so the same limits are checked in the
    // menu and in the garage.
    for (int f = 0; f < 60 * 30; ++f) {
        world.Frame();
        const float yaw = orbit->transform()->eulerAngles().y;
        lo = std::min(lo, yaw);
        hi = std::max(hi, yaw);
        turned |= !orbit->clockwise;
        if (f == 60 * 10) menu->EditBplayer();  // the garage centre
    }
    EXPECT_TRUE(turned);
    // One degree of slack at each end allows for the step of the frame that turns the swing
    // around. The 258 and 282 below demand that it really comes near both ends.
    EXPECT_GE(lo, RotateAndLook::YAW_MIN - 1);
    EXPECT_LE(hi, RotateAndLook::YAW_MAX + 1);
    EXPECT_LT(lo, 258.f) << "it swings all the way";
    EXPECT_GT(hi, 282.f);
    // A second start leaves the running swing alone and only writes a log line.
    orbit->StartRotate(1);
    EXPECT_TRUE(world.log().Contains("RotateAndLook.StartRotate the swing runs already"));
}

TEST_F(ShowcaseTest, TwoArrowTapsInAFrameLeaveOneDressedFigureWhoseBallComesHalfASecondLater) {
    DataBplayerDressUse::getInstance().Use(3, T::CLOTHES, 3);
    // Player 3 must be owned, since selecting a locked player would open the garage.
    DataBplayer::getInstance().unlockPlayer(3);
    LoadHome();
    world.Seconds(1);
    // Passes over player 2 with no frame in between, so the figures of players 1 and 2 must both
    // be gone after the single frame that follows.
    Showcase()->NextPlayer();
    Showcase()->NextPlayer();
    world.Frame();
    ASSERT_EQ(Figures().size(), 1u);
    EXPECT_EQ(Figure()->GetComponent<BplayerConfig>()->playerId, 3);
    EXPECT_EQ(Clothes(), "clothes_red") << "player 3's clothes 3";
    EXPECT_EQ(Figure()->ballInHand.get(), Showcase()->ball.get());
    EXPECT_FALSE(Showcase()->ball->activeSelf());
    // The frame above plus 0.45 seconds stays just under the half second; the next 0.1 goes past
    // it. The ball is in the hand from the start and only hidden.
    world.Seconds(0.45);
    EXPECT_FALSE(Showcase()->ball->activeSelf());
    world.Seconds(0.1);
    EXPECT_TRUE(Showcase()->ball->activeSelf());
}

}  // namespace
}  // namespace swish::testing
