// End to end on the live servers with the game's own scripts: the scripts ask for a match,
// fill the session from the server's push and enter the match scene; the local player throws
// by injected touches against one AI; the server decides; the scripts show the result panel
// and book the bonus and the experience; a click on claim leaves for "Menu".
#include "tests/gamevs/vs_live_fixture.h"

#include "src/data/data_booking.h"
#include "src/data/data_player.h"
#include "src/gamevs/panel_vs_complete.h"
#include "src/startup/app_facade.h"
#include "src/startup/lua_manager.h"
#include "src/startup/util.h"

#include "engine/scene/scene_manager.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphic.h"

#include <filesystem>

namespace gamevs_test {

class VsEndToEnd : public VsLive {
protected:
    void SetUp() override {
        VsLive::SetUp();
        GameObject* host = GameObject::Create("GameManager");
        engine::KeepAcrossLoads(host);
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaManager");
        ASSERT_NE(lua, nullptr);
        namespace fs = std::filesystem;
        fs::create_directories(Util::DataFolder() / "lua");
        fs::copy(fs::path(SWISH_CONTENT_DIR) / "packed" / "lua", Util::DataFolder() / "lua",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ASSERT_TRUE(lua->InitLoad());
        ASSERT_TRUE(lua->DoFile("Logic/Load"));
        ASSERT_TRUE(lua->DoFile("Logic/Load"));  // the start-up runs it twice
    }
    LuaManager* lua = nullptr;
};

TEST_F(VsEndToEnd, TheScriptsMatchPlayAndShowTheResultAndClaimLeavesForTheMenu) {
    devserver::VsSettings(server).matchDelaySeconds = 0.5;
    devserver::VsSettings(server).opponents = {devserver::VsOpponentSpec{-1, 0, 0}};  // never throws
    int matched = 0;
    NotificationCenter::getInstance().Register("vs_matched",
                                               DelegateNoti(this, "m", [&](const GenericDictionary&) { ++matched; }));
    lua->CallFunction("VsCtrl.RequestMatch", {engine::Value(9701), engine::Value(1)});
    ASSERT_TRUE(Pump([&] { return GameVsController::instance.get() != nullptr; }, 600)) << Seen();
    EXPECT_EQ(matched, 1);  // one push handler, though the scripts registered it twice
    EXPECT_EQ(server.Count("VsMatch.Match"), 1);
    match = GameVsController::instance.get();
    arcade = ControllerVsArcade::instance.get();
    ASSERT_EQ(match->getOtherPlayers().size(), 1u);
    EXPECT_EQ(match->getOtherPlayers()[0].nickname, "Rival 1");
    ASSERT_TRUE(Pump([&] { return arcade->roundIdx >= 1 && match->isStateInGame(); }, 600));

    const int64_t gems = DataPlayer::getInstance().NumGem();
    const int64_t exp = DataPlayer::getInstance().Exp();
    const int hold = PerfectHoldFrames();
    for (int i = 0; i < 12 && !match->isGameOver(); ++i) {
        if (!ThrowLocal(hold)) break;
        const int round = arcade->roundIdx;
        Pump([&] { return arcade->roundIdx > round || match->isGameOver(); }, 1200);
    }
    ASSERT_TRUE(Pump([&] { return match->completePanel->activeSelf(); }, 1200)) << Seen();
    EXPECT_EQ(LastResult().roundsremain(), 0u);
    EXPECT_EQ(server.Count("VsBattle.InterResult"), arcade->maxRound - 1);  // the last round: only the result
    auto* panel = match->completePanel->GetComponent<PanelVsComplete>();
    ASSERT_GT(Me()->score, 0);
    EXPECT_EQ(panel->title->text, "You Win !");  // the rival never threw
    EXPECT_EQ(panel->winCoin, 100);              // the stake of level 1
    EXPECT_EQ(panel->numGem, 1);
    EXPECT_EQ(panel->numExp, ControllerVsArcade::CalExp(Me()->score));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 1);
    EXPECT_EQ(DataPlayer::getInstance().Exp(), exp + panel->numExp);
    auto rows = DataBooking::getInstance().queryLatestItems(static_cast<int32_t>(BookingEventType::VS_ARCADE), 5);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].delta, 1);
    // The server moved the coins and pushed the balance.
    ASSERT_TRUE(Pump([&] { return DataPlayer::getInstance().NumCoin() == 1100; }, 300)) << Seen();
    EXPECT_EQ(devserver::VsPlayer(server, uid).trophy, 1);

    engine::testing::UIDriver ui(world);
    Frames(70);  // the panel's count-up
    ASSERT_TRUE(ui.Click("/HUD/CompletePanel/Frame/Claim"));
    ASSERT_TRUE(Pump([&] { return engine::SceneManager::activeSceneName() == "Menu"; }, 400));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), gems + 1);  // booked once
    NotificationCenter::getInstance().UnRegister("vs_matched", DelegateNoti(this, "m", [](const GenericDictionary&) {}));
}

}  // namespace gamevs_test
