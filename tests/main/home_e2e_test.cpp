// The home scene played end to end: the live boot into "Menu" against the development servers,
// then a tour by clicks through every entry. The scripts' scene loader is swapped for a
// recorder while the tour runs, so each entry's scene name is seen without leaving the home;
// the tour ends in the court scene, whose quit returns to a fresh home.
#include "tests/support/live_boot.h"

#include "src/data/data_levels.h"
#include "src/main/menu_controller.h"
#include "src/main/panel_locked.h"
#include "src/modes/game_controller.h"
#include "src/network/network_manager.h"
#include "src/network/profile_controller.h"
#include "src/progression/login_reward_panel.h"
#include "src/startup/lua_manager.h"

#include "engine/script/lua_state.h"
#include "engine/ui/graphic.h"

#include "engine/input/input_script.h"
#include "engine/platform/analytics.h"
#include "engine/scene/scene_manager.h"
#include "engine/core/runtime.h"
#include "engine/ui/input_pointer_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swish::testing {
namespace {

using St = MenuController::Status;
const std::string U = "/MenuUI/";

class HomeLive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
        for (int level = 1; level <= 7; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
        ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
        ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
        ASSERT_TRUE(game.PumpUntil([&] { return Shown("/LoginRewardPanel/Frame/ButtonClose"); }));
        ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
        ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("MenuControllerL.Init"); }, 900));
        menu = MenuController::instance.get();
        ASSERT_NE(menu, nullptr);
    }
    void TearDown() override { Unswap(); }

    // The scripts' scene loader records the names instead of loading (CommonUtil's entries and
    // the scripts' own calls both go through it).
    engine::LuaState* Lua() {
        engine::GameObject* host = engine::GameObject::Find("GameManager");
        LuaManager* manager = host ? host->GetComponent<LuaManager>() : nullptr;
        return manager ? manager->luaState() : nullptr;
    }
    void SwapLoader() {
        engine::LuaState* lua = Lua();
        ASSERT_NE(lua, nullptr);
        ASSERT_TRUE(lua->DoString(R"(
            HomeTour = { loads = {}, real = SceneManager.LoadScene }
            SceneManager.LoadScene = function(name) table.insert(HomeTour.loads, name) end
        )", "home_tour").ok);
        swapped_ = true;
    }
    void Unswap() {
        if (!swapped_) return;
        if (engine::LuaState* lua = Lua()) lua->DoString("SceneManager.LoadScene = HomeTour.real", "home_tour");
        swapped_ = false;
    }
    // The scene names recorded since the last call, the newest last.
    std::vector<std::string> Loads() {
        std::vector<std::string> out;
        engine::LuaState* lua = Lua();
        if (!lua) return out;
        auto r = lua->DoString("local t = HomeTour.loads; HomeTour.loads = {}; return table.concat(t, ',')", "home_tour");
        if (!r.ok || r.first().asString().empty()) return out;
        std::string all = r.first().asString();
        for (std::size_t at = 0;;) {
            const std::size_t comma = all.find(',', at);
            out.push_back(all.substr(at, comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return out;
    }
    bool Shown(const std::string& path) {
        engine::GameObject* go = game.ui().Find(path);
        return go && go->activeInHierarchy();
    }
    // Clicks and lets the screen change settle: a fade out and in takes 0.6 s and about as much.
    void Tap(const std::string& path, double settle = 1.3) {
        ASSERT_TRUE(game.Click(path)) << path;
        ASSERT_TRUE(game.PumpSeconds(settle));
    }
    std::string Took() {
        const auto all = Loads();
        return all.empty() ? "" : all.back();
    }
    void CloseLocked(int expectLevel, const std::string& expectText) {
        ASSERT_TRUE(Shown(U + "PanelLocked")) << expectText;
        EXPECT_EQ(menu->panelLocked->levelLocked, expectLevel);
        EXPECT_EQ(menu->panelLocked->textHint->text, expectText);
        Tap(U + "PanelLocked/Frame/ButtonClose", 0.1);
    }

    LiveBoot game;
    MenuController* menu = nullptr;

private:
    bool swapped_ = false;
};

TEST_F(HomeLive, EveryEntryOfTheHomeByClicks) {
    SwapLoader();
    ASSERT_EQ(menu->status, St::MAIN);
    ASSERT_TRUE(game.PumpSeconds(0.7));

    // The single modes: open ones enter their scenes, locked ones hint their level.
    Tap(U + "MainUI/ButtonSingle");
    ASSERT_EQ(menu->status, St::SINGLE);
    const std::string list = U + "PanelSingle/List/";
    const std::vector<std::pair<int, std::string>> open = {
        {9901, "gameArcade"}, {9902, "gameTimeAttack"}, {9903, "gameDistance"}, {9905, "gameFree"}};
    for (auto& [code, scene] : open) {
        Tap(list + "ButtonHome_" + std::to_string(code), 0.1);
        EXPECT_EQ(Took(), scene) << code;
    }
    for (auto [code, level] : std::vector<std::pair<int, int>>{{9904, 8}, {9906, 12}, {9907, 10}}) {
        Tap(list + "ButtonHome_" + std::to_string(code), 0.1);
        CloseLocked(level, "Pass Level " + std::to_string(level) + " to Unlock");
    }
    for (auto [code, level] : std::vector<std::pair<int, int>>{{9911, 15}, {9912, 18}, {9913, 20}}) {
        Tap(list + "ButtonFunky_" + std::to_string(code), 0.1);
        CloseLocked(10, "Pass " + std::to_string(level) + " levels");  // the panel keeps the last level
    }
    EXPECT_TRUE(Loads().empty());
    Tap(U + "PanelSingle/ButtonBack");
    ASSERT_EQ(menu->status, St::MAIN);

    // The mini-games, once the list has read their limits.
    Tap(U + "MainUI/ButtonMiniGames", 1.2);
    const std::string minis = U + "PanelMini/List/ButtonMiniGame_";
    Tap(minis + "9801", 0.1);
    EXPECT_EQ(Took(), "gameLuckyshot");
    Tap(minis + "9802", 0.1);
    EXPECT_EQ(Took(), "gameLong");
    Tap(minis + "9803", 0.1);
    CloseLocked(9, "Pass Level 9 to Unlock");
    // The locked panel's go-to plays the highest open day level.
    Tap(minis + "9805", 0.1);
    Tap(U + "PanelLocked/Frame/ButtonGoto", 0.1);
    EXPECT_EQ(Took(), "gameLevel");
    EXPECT_EQ(ProfileController::instance->lastPlayedLevel, 8);
    CloseLocked(14, "Pass Level 14 to Unlock");  // the recorder kept the home up
    Tap(U + "PanelMini/ButtonBack");

    // The level select, and back.
    Tap(U + "MainUI/ButtonCampaign");
    EXPECT_EQ(menu->status, St::LEVELS);
    EXPECT_TRUE(Shown("/PanelLevels"));
    // Its campaign board, whose close returns to the level select.
    Tap("/PanelLevels/ButtonRankStage");
    EXPECT_EQ(menu->status, St::RANK_STAGE);
    EXPECT_TRUE(Shown(U + "RankStagePanel"));
    Tap(U + "RankStagePanel/Frame/Close");
    EXPECT_EQ(menu->status, St::LEVELS);
    EXPECT_TRUE(Shown("/PanelLevels"));
    Tap("/PanelLevels/ButtonClose");
    EXPECT_EQ(menu->status, St::MAIN);

    // The bottom bar: shop and settings, each closing back to the main screen.
    Tap(U + "TopBottomUI/BottomBar/ButtonShop");
    EXPECT_EQ(menu->status, St::SHOP);
    EXPECT_TRUE(Shown(U + "ShopPanel"));
    Tap(U + "ShopPanel/Header/ButtonClose");
    EXPECT_EQ(menu->status, St::MAIN);
    Tap(U + "TopBottomUI/BottomBar/ButtonSettings");
    EXPECT_EQ(menu->status, St::CONFIG);
    Tap(U + "PanelSettings/Frame/ButtonClose");
    EXPECT_EQ(menu->status, St::MAIN);
    EXPECT_FALSE(Shown(U + "PanelSettings"));

    // The all-star entry is locked until level 16.
    Tap(U + "NodeLeft/ButtonAllStar", 0.1);
    CloseLocked(16, "Pass Level 16 to Unlock");

    // The rank boards.
    Tap(U + "NodeRight/ButtonRanks");
    EXPECT_EQ(menu->status, St::RANK_SINGLE);
    EXPECT_TRUE(Shown(U + "RankPracticePanel"));
    Tap(U + "RankPracticePanel/Frame/Close");
    EXPECT_EQ(menu->status, St::MAIN);
    Tap(U + "NodeRight/ButtonRankDunk");
    EXPECT_EQ(menu->status, St::RANK_DUNK);
    Tap(U + "RankDunkPanel/ButtonClose");
    EXPECT_EQ(menu->status, St::MAIN);
    Tap(U + "NodeRight/ButtonRankFunky");
    EXPECT_TRUE(Shown(U + "RankFunkyPanel"));
    Tap(U + "RankFunkyPanel/ButtonClose");
    EXPECT_TRUE(Shown(U + "MainUI"));

    // Versus: the link is up, so the lobby opens; its BACK returns to the main screen.
    Tap(U + "MainUI/ButtonVersus");
    EXPECT_EQ(menu->status, St::VS);
    EXPECT_TRUE(Shown("/VsPanel/Frame/Modes"));
    EXPECT_TRUE(Loads().empty());
    Tap("/VsPanel/Frame/ButtonBack");
    EXPECT_FALSE(Shown("/VsPanel"));
    EXPECT_EQ(menu->status, St::MAIN);

    // The free throw on the home court.
    Tap(U + "MainUI/ButtonPractice");
    GameController* gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(menu->status, St::MAIN);
    ASSERT_TRUE(game.PumpUntil([&] { return Shown(U + "FreeThrowUI"); }, 900));
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("[0]Shooter.spawnBall 0 0"); }, 120));
    EXPECT_TRUE(Loads().empty());
}

TEST_F(HomeLive, VersusWithoutTheLinkAsksTheScriptsForTheLoadingMask) {
    game.server().SetGameRefusing(true);
    game.server().DropConnections();
    ASSERT_TRUE(game.PumpUntil([] { return !NetworkManagerC::instance->isClientConnected(); }, 300));
    ASSERT_TRUE(game.PumpSeconds(0.7));
    Tap(U + "MainUI/ButtonVersus", 0.2);
    EXPECT_EQ(menu->status, St::MAIN);
    EXPECT_NE(engine::GameObject::Find("LoadingMask"), nullptr);
}

TEST_F(HomeLive, TheCourtScenesQuitReturnsToAFreshHome) {
    const engine::Ref<MenuController> first(menu);
    ASSERT_TRUE(game.EnterScene("gameFree"));
    EXPECT_FALSE(first) << "the first home went with its scene";
    EXPECT_FALSE(MenuController::instance) << "no home controller in the court scene";
    GameController* gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    ASSERT_TRUE(game.PumpUntil([&] { return gc->startPanel->activeSelf(); }, 30));
    ASSERT_TRUE(game.Click("/Canvas/StartPanel/Frame/StartBtn"));
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("[0]Shooter.spawnBall"); }, 300))
        << "the court scene gets its first ball";
    gc->quit();
    ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
    ASSERT_TRUE(game.PumpSeconds(0.5));
    MenuController* fresh = MenuController::instance.get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->status, St::MAIN);
    EXPECT_TRUE(Shown(U + "MainUI"));
}

// The home's script start runs every hook by name, each under pcall: one that fails stops none
// after it.
TEST(HomeLiveScript, TheHomeScriptRunsEveryHookAndAFailingOneStopsNoOther) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    engine::GameObject* host = engine::GameObject::Find("GameManager");
    engine::LuaState* lua = host ? host->GetComponent<LuaManager>()->luaState() : nullptr;
    ASSERT_NE(lua, nullptr);
    ASSERT_FALSE(game.world().log().Contains("MenuControllerL.Init"));
    ASSERT_TRUE(lua->DoString(R"(
        MenuControllerL.hooks.Broken = function() error("boom") end
        MenuControllerL.hooks.Later = function() HomeHookRan = true end
    )", "hooks").ok);
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("MenuControllerL.Init"); }, 900));
    EXPECT_TRUE(game.world().log().Contains("MenuControllerL.Init hook Broken failed"));
    auto ran = lua->DoString("return HomeHookRan == true", "hooks");
    ASSERT_TRUE(ran.ok);
    EXPECT_TRUE(ran.first().asBool());
}

// The same tour as a player's input script (tests/main/home_tour.input), its times counted as in
// a player's run, where the login reward shows about 3.5 s in.
TEST(HomeLiveScript, TheTourInputScriptVisitsEveryScreenAndEndsInThePractice) {
    LiveBoot game;
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
    engine::Analytics::Clear();
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/main/home_tour.input");
    const double start = game.world().runtime().time().unscaledTime - 3.5;
    for (auto& entry : script.entries) entry.seconds += start;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 2400));
    ASSERT_TRUE(game.PumpUntil([&] { return game.world().log().Contains("[0]Shooter.spawnBall 0 0"); }, 300));
    for (const char* ui : {"achieve", "shop", "rank_dunk", "single", "levels"}) {
        int n = 0;
        for (const auto& e : engine::Analytics::Events()) {
            if (e.name == std::string("open_ui_") + ui) ++n;
            for (const auto& [k, v] : e.params) n += e.name == "open_ui" && k == "ui" && v.isString() && v.asString() == ui;
        }
        EXPECT_GE(n, 1) << ui;
    }
    EXPECT_TRUE(game.ui().Find("/MenuUI/FreeThrowUI")->activeInHierarchy());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Menu");
}

}  // namespace
}  // namespace swish::testing
