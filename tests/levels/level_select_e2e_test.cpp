// The level select end to end: the live boot (boot.scene against the in-process development
// servers, a fresh data folder), "Menu", and the player's clicks: open the level select, step to
// the next chapter and back, open the grid, press a locked cell and an open one.
#include "tests/support/live_boot.h"

#include "src/config/const.h"
#include "src/levels/earth.h"
#include "src/levels/levels_layer_manager.h"
#include "src/network/profile_controller.h"
#include "src/progression/login_reward_panel.h"

#include "engine/core/game_object.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

class LevelSelectLive : public ::testing::Test {
protected:
    static bool Shown(engine::GameObject* go) { return go && go->activeInHierarchy(); }
    int Requested(const std::string& scene) {
        int n = 0;
        for (const auto& l : game.world().log().Lines()) n += l.text == "CommonUtil.EnterScene " + scene;
        return n;
    }
    // Signed in, in "Menu", the day's login reward taken and its panel closed.
    void InTheHomeMenu() {
        ASSERT_TRUE(game.Boot()) << game.Seen();
        ASSERT_TRUE(game.PumpUntil([] {
            return engine::SceneManager::activeSceneName() == "Menu" && LoginRewardPanel::instance;
        }));
        ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
        ASSERT_TRUE(game.PumpUntil([] { return Shown(LoginRewardPanel::instance->closeButton.get()); }));
        ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
        ASSERT_TRUE(game.PumpUntil([] { return !LoginRewardPanel::instance; }, 5));
    }
    // The globe has stopped on the chapter's city.
    bool Settled() {
        LevelsLayerManager* s = LevelsLayerManager::s_instance.get();
        return s && Shown(s->indicator.get());
    }

    LiveBoot game;
};

TEST_F(LevelSelectLive, FromTheHomeButtonThroughTheChaptersIntoTheFirstLevel) {
    InTheHomeMenu();
    if (HasFatalFailure()) return;
    engine::GameObject* panel = game.ui().Find("/PanelLevels");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(Shown(panel));

    // The home menu's campaign button opens the level select in place of the home screen.
    ASSERT_TRUE(game.Click("/MenuUI/ButtonStageRanks"));
    EXPECT_TRUE(Shown(panel));
    EXPECT_FALSE(Shown(game.ui().Find("/MenuUI")));
    ASSERT_TRUE(game.PumpUntil([&] { return Settled(); }, 120));
    LevelsLayerManager* screen = LevelsLayerManager::s_instance.get();
    EXPECT_EQ(screen->curChapter, 1);
    EXPECT_EQ(game.ui().TextOf("/PanelLevels/CityName"), "HARBOR CITY");
    EXPECT_EQ(game.ui().TextOf("/PanelLevels/ButtonStart/LevelText"), "1");

    // Next chapter (locked: its grid) and back (the card).
    ASSERT_TRUE(game.Click("/PanelLevels/ButtonNext"));
    EXPECT_EQ(screen->curChapter, 2);
    EXPECT_TRUE(screen->showingList);
    EXPECT_EQ(game.ui().TextOf("/PanelLevels/CityName"), "OLD BRIDGE");
    ASSERT_TRUE(game.PumpUntil([&] { return Settled(); }, 120));
    ASSERT_TRUE(game.Click("/PanelLevels/ButtonPrev"));
    EXPECT_EQ(screen->curChapter, 1);
    EXPECT_FALSE(screen->showingList);

    // The list: chapter 1's cells; level 2 is locked, level 1 open.
    ASSERT_TRUE(game.Click("/PanelLevels/ButtonList"));
    ASSERT_TRUE(screen->showingList);
    ASSERT_TRUE(game.PumpSeconds(0.2));
    const std::string page = "/PanelLevels/ListObj/View/Content/Page0/";
    ASSERT_TRUE(game.Click(page + "Level_2"));
    ASSERT_TRUE(game.PumpSeconds(0.7));
    EXPECT_EQ(Requested("gameLevel"), 0);
    EXPECT_EQ(ProfileController::instance->lastPlayedLevel, 0);

    ASSERT_TRUE(game.Click(page + "Level_1"));
    EXPECT_EQ(Requested("gameLevel"), 1);
    EXPECT_EQ(ProfileController::instance->lastPlayedLevel, 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(Const::PREF_SHOW_CHAPTER, 0), -1);  // the highest open day level
}

// The close button goes back to the home screen; opening again keeps the card or grid as it was.
TEST_F(LevelSelectLive, CloseReturnsHomeAndReopeningKeepsTheLastState) {
    InTheHomeMenu();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.Click("/MenuUI/ButtonStageRanks"));
    ASSERT_TRUE(game.PumpUntil([&] { return Settled(); }, 120));
    ASSERT_TRUE(game.Click("/PanelLevels/ButtonList"));
    ASSERT_TRUE(game.Click("/PanelLevels/ButtonClose"));
    EXPECT_FALSE(Shown(game.ui().Find("/PanelLevels")));
    EXPECT_TRUE(Shown(game.ui().Find("/MenuUI")));
    ASSERT_TRUE(game.Click("/MenuUI/ButtonStageRanks"));
    EXPECT_TRUE(LevelsLayerManager::s_instance->showingList);
    EXPECT_TRUE(Shown(game.ui().Find("/PanelLevels/ListObj")));
}

}  // namespace
}  // namespace swish::testing
