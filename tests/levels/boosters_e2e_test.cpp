// The boosters end to end: the real boot against the in-process development servers, a level
// entered from the home scene, and every step by a click: the start panel's aim-dots slot, a
// tier's buy button, the confirm dialog, the slot again to switch the booster on, and play.
#include "tests/support/live_boot.h"

#include "src/common/common_util.h"
#include "src/data/data_items.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/levels/level_booster.h"
#include "src/levels/level_controller.h"
#include "src/levels/panel_level_start.h"
#include "src/modes/game_controller.h"

#include "engine/core/game_object.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace swish::testing {
namespace {

using State = GameController::State;
constexpr int32_t DOTS = 3;

class BoosterRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    }
    std::vector<std::string> Notes(int reason) {
        Statement st(*DBController::getCon(), "SELECT note FROM t_booking WHERE event = " + std::to_string(reason), "e2e");
        std::vector<std::string> out;
        while (st.Next()) out.push_back(st.row().Text("note"));
        return out;
    }

    LiveBoot game;
};

TEST_F(BoosterRun, AnAimDotsPackBoughtAndSwitchedOnInTheStartPanelLengthensTheFirstBallsDots) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(100, 0, "e2e"));
    ASSERT_EQ(DataItems::getInstance().getNum(DOTS), 0);
    CommonUtil::EnterLevel(1);
    ASSERT_TRUE(game.PumpUntil([] { return LevelController::instance && LevelController::instance->_level == 1; }, 600));
    LevelController* lc = LevelController::instance.get();
    GameController* gc = GameController::instance.get();
    ASSERT_TRUE(game.PumpUntil([&] { return lc->startPanel->activeSelf(); }, 300)) << "after the opening move";
    game.PumpSeconds(0.5);  // it pops up
    const std::string slot = "/Canvas/StartPanel/Frame/Boosters/BoosterSlot";
    auto* booster = lc->startPanel->GetComponent<PanelLevelStart>()->_boosterItems.at(0).get();
    ASSERT_EQ(booster->ItemId(), DOTS);
    EXPECT_TRUE(booster->iconAdd->activeSelf());

    // None owned: the slot opens the get-booster panel; the first tier is 3 for 20 gems.
    ASSERT_TRUE(game.Click(slot + "/Button"));
    ASSERT_TRUE(lc->panelGetBooster->activeSelf());
    EXPECT_EQ(game.ui().TextOf("/Canvas/PanelGetBooster/Frame/Title"), "Aim Dots");
    ASSERT_TRUE(game.Click("/Canvas/PanelGetBooster/Frame/Items/GetBoosterTier/Buy"));
    EXPECT_EQ(game.ui().TextOf("/ConfirmDialog/Frame/Content"), "Spend 20 gems to buy?");
    ASSERT_TRUE(game.Click("/ConfirmDialog/Frame/ButtonConfirm"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 80);
    EXPECT_EQ(DataItems::getInstance().getNum(DOTS), 3);
    EXPECT_EQ(Notes(76), std::vector<std::string>{"3_3"});
    EXPECT_EQ(game.ui().TextOf("/MessageDialog/Frame/Message"), "Purchase Success");
    ASSERT_TRUE(game.Click("/MessageDialog/Frame/ButtonClose"));
    ASSERT_TRUE(game.Click("/Canvas/PanelGetBooster/Frame/Close"));
    EXPECT_FALSE(lc->panelGetBooster->activeSelf());
    EXPECT_EQ(game.ui().TextOf(slot + "/Num/Text"), "3");

    // Owned: the slot switches it on, and play consumes it.
    ASSERT_TRUE(game.Click(slot + "/Button"));
    EXPECT_TRUE(booster->iconCheck->activeSelf());
    EXPECT_TRUE(booster->IsUse());
    Shooter* s = gc->shooter.get();
    const int32_t before = s->aimDotsNum;
    ASSERT_TRUE(game.Click("/Canvas/StartPanel/Frame/PlayButton"));
    ASSERT_EQ(gc->gameState, State::InGame);
    EXPECT_EQ(DataItems::getInstance().getNum(DOTS), 2);
    ASSERT_NE(gc->boosters.Find(DOTS), nullptr);
    EXPECT_EQ(*gc->boosters.Find(DOTS), 1);
    ASSERT_TRUE(game.PumpUntil([&] {
        BasketballPlayer* f = gc->player.get();
        return f && f->ballInHand && s->currentBall == f->ballInHand;
    }, 600));
    // The layout's first ball has 5 dots; the booster adds a tenth of the thrower's dots before it.
    EXPECT_EQ(s->aimDotsNum, 5 + std::max(1, before / 10));
}

}  // namespace
}  // namespace swish::testing
