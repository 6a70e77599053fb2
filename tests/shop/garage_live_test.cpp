// The garage end to end: the live boot (boot scene, a fresh data folder, the in-process
// development servers) into "Menu", where a player opens the garage by its button, steps to a
// priced player, buys it and buys and wears its clothes 2, all by clicks; a second boot over the
// same folder shows that player selected, owned and in those clothes.
#include "tests/support/live_boot.h"

#include "src/data/data_booking.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_player.h"
#include "src/game/basketball_player.h"
#include "src/main/menu_controller.h"
#include "src/main/setting_controller.h"
#include "src/progression/login_reward_panel.h"
#include "src/shop/bplayer_select.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/ui/input_pointer_source.h"
#include "engine/core/transform.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/view/skinned_mesh_renderer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;
// Plays the garage in the booted game by clicking scene paths and pumping time until the screen
// answers, then compares labels, stored data and the figure's materials. The helpers build on one
// another: boot to the login reward, claim and close it, then tap through the menu. The first test
// carries its data folder over into a second boot; the second hands the same purchases to an input
// script. Both bring the wallet to 300 gems beforehand, exactly the price of the player and the
// clothes.
const std::string G = "/MenuUI/NodeBplayers/";

// The reward panel appears some time after the scene is active, hence two waits. A failed ASSERT
// in these helpers returns from the helper, not from the test that called it.
void UpToTheLoginReward(LiveBoot& game) {
    ASSERT_TRUE(game.Boot()) << game.Seen();
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
}

void IntoTheHome(LiveBoot& game) {
    UpToTheLoginReward(game);
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    // The close button becomes active after the claim has gone through, so clicking it without
    // this wait could miss.
    ASSERT_TRUE(game.PumpUntil([&] { return game.ui().Find("/LoginRewardPanel/Frame/ButtonClose")->activeInHierarchy(); }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
    ASSERT_TRUE(game.PumpUntil([] { return !LoginRewardPanel::instance; }));
}

void Tap(LiveBoot& game, const std::string& path, double settle = 0.2) {
    // Checked first so that a hidden or missing target fails with its path; the settle time then
    // lets the game react before the caller looks.
    ASSERT_TRUE(game.ui().Find(path) && game.ui().Find(path)->activeInHierarchy()) << path << " is not on screen";
    ASSERT_TRUE(game.Click(path)) << path;
    ASSERT_TRUE(game.PumpSeconds(settle));
}

// The purchase dialog's confirm. Dialogs closed before stay, hidden, at the same place, so the
// click lands on the one on screen.
void ConfirmPurchase(LiveBoot& game) {
    ASSERT_TRUE(game.Click("/ConfirmDialog/Frame/ButtonConfirm"));
    ASSERT_TRUE(game.PumpSeconds(0.2));
}

// Reads slot 1, the clothes, from the figure on show and not from the profile, so clothes merely
// tried on are reported too.
std::string WornClothes() {
    BasketballPlayer* figure = BplayerSelect::instance->currentPlayer.get();
    auto* body = figure->transform()->Find("Model")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
    return body->sharedMaterials[1]->name;
}

TEST(GarageLive, BuyAPlayerAndItsClothesByClicksAndASecondBootBringsThemBack) {
    // Declared outside the blocks because both boots and the final clean-up need the path, while
    // each game ends with its own block.
    fs::path kept;
    {
        LiveBootOptions options = LiveBoot::Defaults();
        options.world.keepDataFolder = true;
        LiveBoot game(options);
        kept = game.world().dataDir();
        IntoTheHome(game);
        DataPlayer& wallet = DataPlayer::getInstance();
        // Adds the difference, so the wallet holds 300 whatever the login reward paid: with 10
        // gems it adds 290. The player at 200 then leaves 100, and the clothes take the rest.
        ASSERT_TRUE(wallet.AddGem(static_cast<int32_t>(300 - wallet.NumGem()), 50, "test"));

        Tap(game, "/MenuUI/NodeLeft/ButtonEditBplayer", 0.5);
        ASSERT_TRUE(MenuController::instance->isEdit());
        Tap(game, G + "ButtonNextPlayer");  // player 2: free, tied to level 3
        EXPECT_TRUE(game.ui().Find(G + "LockNode")->activeSelf());
        EXPECT_EQ(game.ui().TextOf(G + "LevelLimit/Text"), "Complete Mission 3");
        Tap(game, G + "ButtonNextPlayer");  // player 3: 200 gems
        ASSERT_EQ(BplayerSelect::instance->selectedPlayer, 3);
        EXPECT_EQ(game.ui().TextOf(G + "ButtonBuy/Price"), "200");
        Tap(game, G + "ButtonBuy");
        ConfirmPurchase(game);
        EXPECT_TRUE(DataBplayer::getInstance().hasPlayer(3));
        EXPECT_FALSE(game.ui().Find(G + "ButtonBuy")->activeSelf());
        EXPECT_EQ(wallet.NumGem(), 100);

        // Stepping through the locked players left no tab chosen.
        EXPECT_FALSE(game.ui().Find(G + "Decors/Strip/Items_CLOTHES/Root")->activeSelf());
        // The items sit under a root that is inactive until its tab is chosen, so tapping one
        // without this step would fail as not on screen.
        Tap(game, G + "Decors/Tabs/Tab_CLOTHES");
        const std::string clothes = G + "Decors/Strip/Items_CLOTHES/Root/Content/DressItem_2";
        Tap(game, clothes + "/Bg");
        EXPECT_EQ(WornClothes(), "clothes_gold") << "player 3's clothes 2, tried on";
        Tap(game, G + "ButtonBuyDress");
        ConfirmPurchase(game);
        EXPECT_EQ(wallet.NumGem(), 0);
        EXPECT_EQ(DataBplayerDressUse::getInstance().getClothes(3), 2);
        EXPECT_FALSE(game.ui().Find(clothes + "/Bg/Lock")->activeSelf());

        Tap(game, "/MenuUI/ButtonEndEdit", 1.5);
        EXPECT_EQ(MenuController::instance->status, MenuController::Status::MAIN);
        EXPECT_EQ(BplayerSelect::instance->selectedPlayer, 3);
        EXPECT_EQ(WornClothes(), "clothes_gold");
        // Written out before this game ends, because the second boot reads its preferences from
        // the file in the kept folder.
        engine::PlayerPrefs::Save();
    }
    {
        LiveBoot game;
        // The new game is pointed at the kept folder before IntoTheHome boots it. Reset drops the
        // preferences still in memory, so what is seen afterwards comes from the file.
        engine::DataPaths::SetPersistentDataPath(kept);
        engine::PlayerPrefs::Reset();
        engine::PlayerPrefs::SetFile(kept / "prefs.json");
        IntoTheHome(game);
        ASSERT_TRUE(game.PumpSeconds(0.2));
        EXPECT_TRUE(DataBplayer::getInstance().hasPlayer(3));
        ASSERT_EQ(BplayerSelect::instance->selectedPlayer, 3);
        EXPECT_EQ(WornClothes(), "clothes_gold");
    }
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ec;
    fs::remove_all(kept, ec);
}

// The same purchases as a player's input script.
TEST(GarageLive, TheTourInputScriptBuysThePlayerAndItsClothes) {
    LiveBoot game;
    // Stops with the reward panel still open, since the script claims it; that is why its 10 gems
    // come on top of the 300.
    UpToTheLoginReward(game);
    DataPlayer& wallet = DataPlayer::getInstance();
    ASSERT_TRUE(wallet.AddGem(static_cast<int32_t>(300 - wallet.NumGem()), 50, "test"));
    // From here the interface takes its pointer from the input system, which the script feeds,
    // instead of from the helper clicks used so far.
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/shop/garage_tour.input");
    // Moves the script's clock onto the running game's: an entry at 3.5 s falls due now. With the
    // time at 20 s, start is 16.5 and an entry at 5 s plays at 21.5. The shift must come before
    // the script is moved into the player.
    const double start = game.world().runtime().time().unscaledTime - 3.5;
    for (auto& entry : script.entries) entry.seconds += start;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 1200));
    ASSERT_TRUE(game.PumpSeconds(1.5));
    EXPECT_TRUE(DataBplayer::getInstance().hasPlayer(3));
    EXPECT_EQ(DataBplayerDressUse::getInstance().getClothes(3), 2);
    EXPECT_EQ(wallet.NumGem(), 10) << "300 less 300, and the day's login reward";
    EXPECT_EQ(MenuController::instance->status, MenuController::Status::MAIN);
    EXPECT_EQ(WornClothes(), "clothes_gold");
}

}  // namespace
}  // namespace swish::testing
