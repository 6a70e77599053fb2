// The game as a player starts it: boot.scene against the in-process development servers, on the
// manual clock (tests/support/live_boot.h), through the login, into scenes and dialogs.
#include "tests/support/live_boot.h"

#include "src/common/common_util.h"
#include "src/startup/game_manager.h"

#include "engine/core/game_object.h"
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

TEST(LiveBoot, BootsThroughTheLoginIntoTheMenuEntersScenesAndClicksDialogs) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    EXPECT_TRUE(GameManager::IsInitialized());
    EXPECT_TRUE(game.world().log().Contains("Game.OnInitOK"));
    EXPECT_EQ(game.Posted("LOGIN_SUC"), 1);
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));

    // Into the court and back, the way the game enters scenes (through the scripts).
    ASSERT_TRUE(game.EnterScene("gameFree"));
    EXPECT_NE(engine::GameObject::Find("GameController"), nullptr);
    ASSERT_TRUE(game.EnterScene("Menu"));

    // A level without a layout answers with the message dialog; its button closes it.
    CommonUtil::EnterLevel(999);
    ASSERT_TRUE(game.PumpUntil([&] { return game.ui().Find("/MessageDialog") != nullptr; }, 10));
    EXPECT_EQ(game.ui().TextOf("/MessageDialog/Frame/Message"), "Data Error");
    ASSERT_TRUE(game.Click("/MessageDialog/Frame/ButtonClose"));
    EXPECT_TRUE(game.PumpUntil([&] { return game.ui().Find("/MessageDialog") == nullptr; }, 10));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Menu");
}

}  // namespace
}  // namespace swish::testing
