// The store end to end: the live boot into "Menu" against the development servers, then by
// clicks: the store from the bottom bar, ball 3 bought and used, the POLE tab, two steps back to
// pole 6, bought (confirmed) and used; the store opened again with [POLE, DECOR], a locked paint
// tapped and bought in the decor purchase panel. A second boot over the same data folder finds
// all of it, and the arcade-free scene "gameFree" throws ball 3.
#include "tests/shop/store_clicks.h"
#include "tests/support/live_boot.h"

#include "src/common/dialogs.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_player.h"
#include "src/data/data_pole_dress.h"
#include "src/game/ball.h"
#include "src/main/menu_controller.h"
#include "src/modes/game_controller.h"
#include "src/progression/login_reward_panel.h"
#include "src/shop/ball_grid.h"
#include "src/shop/panel_buy_decor.h"
#include "src/shop/shop_poles.h"
#include "src/shop/store_layer_manager.h"

#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input_script.h"
#include "engine/ui/input_pointer_source.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace shop_test {
namespace {

namespace fs = std::filesystem;
using swish::DressType;
using swish::testing::LiveBoot;
using swish::testing::LiveBootOptions;
using swish::testing::BallCell;
using swish::testing::ConfirmDialog;
using swish::testing::PathOf;

// Path prefix of the home's store, ending in a slash so that page names can be appended. The scene
// "gameFree" has its store under another root, so its paths are written out in full.
const std::string Store = "/MenuUI/ShopPanel/";

// Returns false when the wait runs out before the scene is active, so callers assert on the
// result.
bool InMenu(LiveBoot& game) {
    return game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; });
}

// Claim has to come first, since the close button is waited for after it. The last wait lets the
// panel go away entirely, so that later clicks reach the home beneath. A failed step ends this
// helper, not the test.
void DismissLoginReward(LiveBoot& game) {
    ASSERT_TRUE(game.PumpUntil([] { return swish::LoginRewardPanel::instance.get() != nullptr; }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(game.PumpUntil([&] { return game.ui().Find("/LoginRewardPanel/Frame/ButtonClose")->activeInHierarchy(); }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
    ASSERT_TRUE(game.PumpUntil([] { return !swish::LoginRewardPanel::instance; }));
}

// A missing object counts as not shown, and so does one whose parent is hidden, which lets callers
// test pages and their children alike.
bool Shown(LiveBoot& game, const std::string& path) {
    engine::GameObject* go = game.ui().Find(path);
    return go && go->activeInHierarchy();
}

// The header's FREE: 10 gems, "Received 10 Gems", and its close flies the gems to the top right
// under the home's overlay.
void WatchForFreeGems(LiveBoot& game) {
    swish::MenuController* menu = swish::MenuController::instance.get();
    // The button depends on a loaded advertisement, so it may appear well after the store does.
    ASSERT_TRUE(game.PumpUntil([&] { return Shown(game, Store + "Header/FreeGem"); }, 600));
    const int64_t gems = swish::DataPlayer::getInstance().NumGem();
    ASSERT_TRUE(game.Click(Store + "Header/FreeGem"));
    swish::MessageDialog* received = nullptr;
    ASSERT_TRUE(game.PumpUntil([&] {
        // Dialogs are told apart by their text, and closed ones are skipped so that the pointer
        // kept is one whose button can still be clicked.
        for (swish::MessageDialog* d : engine::FindObjectsOfType<swish::MessageDialog>())
            if (d->message && d->message->text == "Received 10 Gems" && !d->closed()) received = d;
        return received != nullptr;
    }, 600));
    // The gems are already paid while the dialog is open; closing it only starts the flight of the
    // icons.
    EXPECT_EQ(swish::DataPlayer::getInstance().NumGem(), gems + 10);
    ASSERT_TRUE(game.PumpSeconds(0.1));
    ASSERT_TRUE(game.Click(PathOf(received->buttonClose.get())));
    // Holds the last position seen for each icon. The pointers serve as keys and are not followed
    // after the wait, when the icons may be gone.
    std::map<const engine::GameObject*, engine::Vector3> last;
    int flying = 0;
    // The condition does the sampling: each call recounts the icons in flight and overwrites their
    // positions. An empty map also has a flying count of 0, so the wait must first have seen an
    // icon before 0 can mean that all have landed.
    ASSERT_TRUE(game.PumpUntil([&] {
        flying = 0;
        for (engine::Transform* t : menu->panelOverlay->transform()->children())
            if (t->gameObject()->name() == "flight_icon" && !t->gameObject()->isDestroying()) {
                last[t->gameObject()] = t->position();
                ++flying;
            }
        return !last.empty() && flying == 0;
    }, 600));
    EXPECT_EQ(last.size(), 10u);
    // A point at 90% of the width and 95% of the height; on a 1080 by 1920 screen that is (972,
    // 1824).
    const engine::Vector3 target{0.9f * engine::UIScreen::width(), 0.95f * engine::UIScreen::height(), 0};
    // The last sample is taken shortly before an icon disappears, so it may fall a little short of
    // the target; 40 units are allowed.
    for (const auto& [icon, at] : last) EXPECT_LT((engine::Vector2(at.x, at.y) - engine::Vector2(target.x, target.y)).magnitude(), 40);
}

void BuyAndUseBallThree(LiveBoot& game) {
    ASSERT_TRUE(game.Click("/MenuUI/TopBottomUI/BottomBar/ButtonShop"));
    ASSERT_TRUE(game.PumpSeconds(0.5));
    // Needs the store open and leaves it open, with the ball page still in front for the purchase
    // that follows.
    WatchForFreeGems(game);
    ASSERT_TRUE(Shown(game, Store + "BallPage"));
    swish::BallGridItem* three = BallCell(3);
    ASSERT_NE(three, nullptr);
    // The cell has one button for both steps: the first click asks to buy, and after the
    // confirmation the second click puts the ball in use.
    ASSERT_TRUE(game.Click(PathOf(three->btn->gameObject())));
    ASSERT_TRUE(ConfirmDialog(game));
    EXPECT_TRUE(swish::DataDress::getInstance().HasBall(3));
    ASSERT_TRUE(game.Click(PathOf(three->btn->gameObject())));
    // The home's choice is kept under level code 0, apart from the choices of levels with their
    // own code.
    EXPECT_EQ(swish::DataDressUse::getInstance().getDress(DressType::BALL, 0), 3);
}

void BuyAndUsePoleSix(LiveBoot& game) {
    ASSERT_TRUE(game.Click(Store + "Header/Tabs/Tab_2"));
    ASSERT_TRUE(Shown(game, Store + "PolePage"));
    swish::ShopPoles* poles = swish::ShopPoles::instance.get();
    ASSERT_NE(poles, nullptr);
    // The starting pole is checked because the two steps to the left are counted from it.
    EXPECT_EQ(poles->SelectedPoleId(), 1);
    ASSERT_TRUE(game.Click(Store + "PolePage/ButtonLeft"));
    ASSERT_TRUE(game.Click(Store + "PolePage/ButtonLeft"));
    // An assertion, so that the purchase is not made on some other pole if the steps go elsewhere.
    ASSERT_EQ(poles->SelectedPoleId(), 6);
    ASSERT_TRUE(Shown(game, Store + "PolePage/ButtonBuy"));
    ASSERT_TRUE(game.Click(Store + "PolePage/ButtonBuy"));
    ASSERT_TRUE(ConfirmDialog(game));
    EXPECT_TRUE(swish::DataDress::getInstance().HasPole(6));
    // Buying alone does not put the pole in use: the use button appears and needs a click of its
    // own.
    ASSERT_TRUE(Shown(game, Store + "PolePage/ButtonUse"));
    ASSERT_TRUE(game.Click(Store + "PolePage/ButtonUse"));
    EXPECT_EQ(swish::DataDressUse::getInstance().getDress(DressType::POLE, 0), 6);
}

// [POLE, DECOR]: the DECOR tab, a locked paint of pole 6 tapped, bought in its panel.
void BuyPaintTwoOfPoleSix(LiveBoot& game) {
    // Relies on pole 6 being bought and in use already, since the paints checked below are those
    // of pole 6.
    swish::MenuController* menu = swish::MenuController::instance.get();
    ASSERT_TRUE(game.Click(Store + "Header/ButtonClose"));
    EXPECT_FALSE(Shown(game, "/MenuUI/ShopPanel"));
    menu->touchShop();
    // Called after touchShop so that this offer, not the one the home makes, decides the tabs.
    swish::StoreLayerManager::instance->InitTypes({DressType::POLE, DressType::DECOR});
    ASSERT_TRUE(game.PumpSeconds(0.2));
    ASSERT_TRUE(game.Click(Store + "Header/Tabs/Tab_3"));
    ASSERT_TRUE(Shown(game, Store + "DecorPage/PaintList/Root"));
    const std::string swatch = Store + "DecorPage/PaintList/Root/Content/Paint_2";
    ASSERT_TRUE(Shown(game, swatch + "/Lock"));
    ASSERT_TRUE(game.Click(swatch + "/Swatch"));
    ASSERT_TRUE(Shown(game, Store + "PanelBuyDecor"));
    EXPECT_EQ(swish::DataPoleDressUse::getInstance().getColor(6), 1) << "a preview stores nothing";
    // Taken after the tap on the swatch, so the difference of 20 is the price of the paint alone.
    const int64_t gems = swish::DataPlayer::getInstance().NumGem();
    ASSERT_TRUE(game.Click(Store + "PanelBuyDecor/Box/ButtonBuy"));
    EXPECT_EQ(swish::DataPlayer::getInstance().NumGem(), gems - 20);
    EXPECT_TRUE(swish::DataPoleDress::getInstance().HasColor(6, 2));
    // Unlike a ball or a pole, a bought paint is in use at once, with no second click.
    EXPECT_EQ(swish::DataPoleDressUse::getInstance().getColor(6), 2);
    EXPECT_FALSE(Shown(game, swatch + "/Lock"));
}

// The two boots run in separate blocks, so the first game is fully torn down before the second
// starts and nothing can carry over in its objects. What the second finds has to come from the
// kept folder.
TEST(StoreLive, TheHomeStoreByClicksAndASecondBootKeepsWhatWasBoughtAndWorn) {
    // Declared outside both blocks because the second boot reads the folder and the end of the
    // test removes it.
    fs::path kept;
    {
        LiveBootOptions options = LiveBoot::Defaults();
        // Without this the folder would not outlast the first game.
        options.world.keepDataFolder = true;
        LiveBoot game(options);
        kept = game.world().dataDir();
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(InMenu(game));
        DismissLoginReward(game);
        // Funds all three purchases; they run in this order because the paint needs the pole.
        ASSERT_TRUE(swish::DataPlayer::getInstance().AddGem(1000, 0, "test"));
        BuyAndUseBallThree(game);
        BuyAndUsePoleSix(game);
        BuyPaintTwoOfPoleSix(game);
        // Writes the preferences out before the block ends, so that the second boot can read them
        // from the folder.
        engine::PlayerPrefs::Save();
    }
    {
        LiveBoot game;
        // Redirected after the game object is made but before Boot, so that the boot reads the
        // kept data. The preferences are reset before they get the kept file, which drops values
        // held in memory.
        engine::DataPaths::SetPersistentDataPath(kept);
        engine::PlayerPrefs::Reset();
        engine::PlayerPrefs::SetFile(kept / "prefs.json");
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(InMenu(game));
        EXPECT_TRUE(swish::DataDress::getInstance().HasBall(3));
        EXPECT_TRUE(swish::DataDress::getInstance().HasPole(6));
        EXPECT_EQ(swish::DataDressUse::getInstance().getDress(DressType::BALL, 0), 3);
        EXPECT_EQ(swish::DataDressUse::getInstance().getDress(DressType::POLE, 0), 6);
        EXPECT_EQ(swish::DataPoleDressUse::getInstance().getColor(6), 2);
        EXPECT_TRUE(swish::DataPoleDress::getInstance().HasColor(6, 2));

        ASSERT_TRUE(game.EnterScene("gameFree"));
        swish::GameController* gc = swish::GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(game.PumpUntil([&] { return gc->startPanel->activeSelf(); }, 30));
        ASSERT_TRUE(game.Click("/Canvas/StartPanel/Frame/StartBtn"));
        // Waiting for at least one ball keeps the loop below from passing with nothing to check.
        ASSERT_TRUE(game.PumpUntil([] { return !engine::FindObjectsOfType<swish::Ball>().empty(); }, 300));
        for (swish::Ball* ball : engine::FindObjectsOfType<swish::Ball>())
            EXPECT_EQ(ball->gameObject()->name().rfind("ball_3", 0), 0u) << ball->gameObject()->name();

        // The scene's store opens on its poles, those of its own code, and closes back to play.
        gc->toggleShop();
        ASSERT_TRUE(game.PumpSeconds(0.2));
        swish::StoreLayerManager* sceneStore = swish::StoreLayerManager::instance.get();
        ASSERT_NE(sceneStore, nullptr);
        EXPECT_EQ(sceneStore->currentType, DressType::POLE);
        ASSERT_NE(swish::ShopPoles::instance.get(), nullptr);
        // The store must carry the scene's own level code. The selected pole is therefore compared
        // with the choice stored under that code, not with pole 6, which was chosen under code 0.
        EXPECT_EQ(swish::ShopPoles::instance->currentLevel, gc->levelCode);
        EXPECT_EQ(swish::ShopPoles::instance->SelectedPoleId(),
                  swish::DataDressUse::getInstance().getDress(DressType::POLE, gc->levelCode));
        ASSERT_TRUE(game.Click("/Canvas/ShopPanel/Header/ButtonClose"));
        EXPECT_FALSE(Shown(game, "/Canvas/ShopPanel"));
        EXPECT_TRUE(gc->isPlaying);
    }
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(kept, ec);
}

// The same purchase as a player's input script (tests/shop/store_tour.input), its times counted as
// in a player's run, where the login reward shows about 3.5 s in.
TEST(StoreLive, TheTourInputScriptBuysAndUsesPoleSix) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot()) << game.Seen();
    ASSERT_TRUE(game.PumpUntil([] { return swish::LoginRewardPanel::instance.get() != nullptr; }));
    ASSERT_TRUE(swish::DataPlayer::getInstance().AddGem(1000, 0, "test"));
    // The router now takes its pointer from the engine's input, which the script drives, instead
    // of from the test driver's clicks.
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/shop/store_tour.input");
    // Shifts the script so that its 3.5 s mark falls on the moment the panel is seen. If that is
    // at 12 s, start is 8.5, and an entry written for 5 s plays at 13.5 s, 1.5 s after the panel.
    const double start = game.world().runtime().time().unscaledTime - 3.5;
    // Must be done before the script is installed, because it is moved away there.
    for (auto& entry : script.entries) entry.seconds += start;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 2400));
    ASSERT_TRUE(game.PumpSeconds(0.2));
    EXPECT_TRUE(swish::DataDress::getInstance().HasPole(6));
    EXPECT_EQ(swish::DataDressUse::getInstance().getDress(DressType::POLE, 0), 6);
    // The script has to end with the store closed again and the home back in its main state, not
    // just with the purchase made.
    EXPECT_FALSE(Shown(game, "/MenuUI/ShopPanel"));
    EXPECT_EQ(swish::MenuController::instance->status, swish::MenuController::Status::MAIN);
}

}  // namespace
}  // namespace shop_test
