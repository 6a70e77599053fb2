// The home scene's entries: mode codes to scenes, the mini-game entry by status, versus, the
// lock hints and the locked panel's go-to, the mode buttons, and the free-throw practice.
#include "tests/main/home_fixture.h"

#include "src/data/data_mini_game.h"
#include "src/game/adaptive_camera.h"
#include "src/game/aim_meter.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/main/button_mini_game.h"
#include "src/main/home_buttons.h"
#include "src/main/panel_locked.h"
#include "src/main/panel_mini_game_cd.h"
#include "src/modes/game_controller.h"
#include "src/shop/bplayer_select.h"
#include "src/shop/rotate_and_look.h"

#include "engine/core/transform.h"

namespace swish::testing {
namespace {

using St = MenuController::Status;
const std::string U = "/MenuUI/";

class HomeEntries : public HomeFixture {
protected:
    PanelLocked* Locked() { return menu->panelLocked.get(); }
    // Counts the active cooldown panels that sit at the scene root. The parent test leaves out a
    // panel nested under another object, and the activity test leaves out one that has been
    // switched off; each object found adds 1 or 0.
    int CdPanels() {
        int n = 0;
        for (auto* p : engine::FindObjectsOfType<PanelMiniGameCd>())
            n += p->transform()->parent() == nullptr && p->gameObject()->activeSelf();
        return n;
    }
};

TEST_F(HomeEntries, EveryCodeEntersItsSceneAndOthersNothing) {
    LoadHome();
    // 14 is the highest stage limit the fixture sets for a mini-game (9805), so after this no code
    // in the mini table is refused for its level. 9805 also needs isOpenDunk and userInited, which
    // the fixture sets to true.
    PassLevels(14);
    const std::vector<std::pair<int, std::string>> single = {
        {9901, "gameArcade"}, {9902, "gameTimeAttack"}, {9903, "gameDistance"}, {9904, "gamePerimeter"},
        {9905, "gameFree"},   {9906, "game3PtrEndless"}, {9907, "game3Ptr"}};
    const std::vector<std::pair<int, std::string>> funky = {{9911, "gameMobile"}, {9912, "gameReverse"}, {9913, "gameDunk"}};
    // gameDunk is reached by two codes, 9913 through StartFunkyMode and 9805 through
    // StartMiniGame, so a scene name alone does not tell which code entered it.
    const std::vector<std::pair<int, std::string>> mini = {
        {9801, "gameLuckyshot"}, {9802, "gameLong"}, {9803, "gamePyramid"}, {9804, "gameStair"}, {9805, "gameDunk"}};
    for (auto& [code, scene] : single) {
        // The recorder keeps every call since the last clear. Without this, Entered() would still
        // hold the earlier scenes and the comparison with a single name would fail from the second
        // code on.
        lua.clear();
        MenuController::StartSingleMode(code);
        EXPECT_EQ(Entered(), std::vector<std::string>{scene}) << code;
    }
    for (auto& [code, scene] : funky) {
        lua.clear();
        MenuController::StartFunkyMode(code);
        EXPECT_EQ(Entered(), std::vector<std::string>{scene}) << code;
    }
    for (auto& [code, scene] : mini) {
        lua.clear();
        MenuController::StartMiniGame(code);
        EXPECT_EQ(Entered(), std::vector<std::string>{scene}) << code;
    }
    // Three codes lie just outside their tables: 9908 after 9907, 9910 before 9911, 9806 after
    // 9805. The fourth, 9911, is a real funky code given to the wrong starter, which must not pass
    // it on. One clear is enough, as none of the four calls may add an entry.
    lua.clear();
    MenuController::StartSingleMode(9908);
    MenuController::StartFunkyMode(9910);
    MenuController::StartMiniGame(9806);
    MenuController::StartSingleMode(9911);
    EXPECT_TRUE(Entered().empty());
}

TEST_F(HomeEntries, ARefusedMiniGameShowsWhy) {
    LoadHome();
    // Locked by the campaign: the locked panel names the level.
    MenuController::StartMiniGame(9802);
    EXPECT_TRUE(Shown(U + "PanelLocked"));
    EXPECT_EQ(Locked()->textHint->text, "Pass Level 6 to Unlock");
    EXPECT_EQ(Locked()->levelLocked, 6);
    // Played out for today: a new cooldown panel at the scene root each time.
    PassLevels(14);
    // With the level limit out of the way, the server's record decides: one play of today uses up
    // the long shot's daily count.
    DataPlayer::getInstance().setMiniGameTime(MiniGameMode::LONG, TimeManager::getDateTime());
    DataPlayer::getInstance().setMiniGameNum(MiniGameMode::LONG, 1);
    MenuController::StartMiniGame(9802);
    MenuController::StartMiniGame(9802);
    world.Frame();
    EXPECT_EQ(CdPanels(), 2);
    // The server has not opened dunks, or the account is not ready: the network message.
    DataPlayer::getInstance().isOpenDunk = false;
    // All 14 levels are passed, so the level is no longer what refuses 9805; the closed dunk flag
    // is.
    MenuController::StartMiniGame(9805);
    world.Frame();
    EXPECT_EQ(Message(), MenuController::MSG_NO_SERVER);
    // The recorder is not cleared in this test, so this covers all four refused starts.
    EXPECT_TRUE(Entered().empty());
}

TEST_F(HomeEntries, ALockedMiniGameOutsideTheHomeOnlyLogs) {
    // LoadHome is left out on purpose of the case: StartMiniGame is static and still finds the
    // level limit, but has no home panel to show it on, so the log line is the only trace.
    ASSERT_EQ(MenuController::instance.get(), nullptr);
    MenuController::StartMiniGame(9802);
    EXPECT_TRUE(world.log().Contains("MenuController.StartMiniGame 9802 locked until level 6; no home panel"));
    EXPECT_TRUE(Entered().empty());
}

TEST_F(HomeEntries, VersusOpensTheLobbyOnlyWhenTheLinkIsUpAndTheVersionFits) {
    LoadHome();
    // No game-server client here: the version cannot be trusted.
    menu->touchVs();
    world.Frame();
    EXPECT_EQ(Message(), MenuController::MSG_NEW_VERSION);
    // The event and the button sound are recorded even though the lobby stays shut, so a refused
    // tap still counts as one.
    EXPECT_EQ(engine::Analytics::Count("open_ui"), 1);
    EXPECT_EQ(ButtonSounds(), 1);
    EXPECT_EQ(LuaCalls("VsCtrl", "ShowVsHomePanel"), 0);
    EXPECT_EQ(menu->status, St::MAIN);
}

TEST_F(HomeEntries, LockedButtonsHintTheirLevelAndTheGotoEntersTheCampaign) {
    LoadHome();
    PassLevels(1);
    // This second passes before touchMiniGames and does not count towards the limit's first
    // reading: the tap right after the list opens is still ignored.
    world.Seconds(1.1);
    auto* mini = Find(U + "PanelMini/List/ButtonMiniGame_9802")->GetComponent<ButtonMiniGame>();
    menu->touchMiniGames();
    // The first second after the list shows, the limit is unread: a tap does nothing.
    mini->OnClick();
    EXPECT_FALSE(Shown(U + "PanelLocked"));
    world.Seconds(1.1);
    ASSERT_TRUE(mini->isLocked);
    EXPECT_TRUE(Shown(U + "PanelMini/List/ButtonMiniGame_9802/NodeLock"));
    mini->OnClick();
    EXPECT_TRUE(Shown(U + "PanelLocked"));
    EXPECT_EQ(Locked()->levelLocked, 6);
    // Passing the limit opens the button within a second.
    PassLevels(6);
    world.Seconds(1.05);
    EXPECT_FALSE(mini->isLocked);
    EXPECT_TRUE(Shown(U + "PanelMini/List/ButtonMiniGame_9802/Available"));

    // A funky button shows its own text and keeps the panel's level for the go-to.
    Locked()->Close();
    auto* funky = Find(U + "PanelSingle/List/ButtonFunky_9912")->GetComponent<ButtonFunky>();
    menu->openSingle();
    world.Seconds(0.7);
    funky->OnClick();
    // The panel was closed before this tap, so it is the funky button that brings it up and not
    // the mini-game's earlier tap.
    EXPECT_TRUE(Shown(U + "PanelLocked"));
    EXPECT_EQ(Locked()->textHint->text, "Pass 18 levels");
    EXPECT_EQ(Locked()->levelLocked, 6);
    Locked()->OnClickGoto();
    // Levels 1 to 6 are passed, so the highest open one is 7. The go-to lands there and not on
    // levelLocked, which is still 6.
    EXPECT_EQ(ProfileController::instance->lastPlayedLevel, 7) << "the highest open day level";
    EXPECT_EQ(Entered(), std::vector<std::string>{"gameLevel"}) << "no layout check";
    EXPECT_EQ(engine::Analytics::Count("open_level_via_locked"), 1);
}

TEST_F(HomeEntries, ASingleModeButtonShowsItsBestAndStarsAndUnlocksWithLevels) {
    LoadHome();
    auto* button = Find(U + "PanelSingle/List/ButtonHome_9902")->GetComponent<ButtonHome>();
    menu->openSingle();
    world.Seconds(0.7);
    EXPECT_TRUE(button->isLocked);
    EXPECT_TRUE(Shown(U + "PanelSingle/List/ButtonHome_9902/NodeLock"));
    EXPECT_EQ(button->textLock->text, "Pass 3 levels");
    button->OnClick();
    EXPECT_EQ(Locked()->levelLocked, 3);
    EXPECT_TRUE(Entered().empty());
    PassLevels(3);
    // A single frame is enough for this button to notice the passed levels, while the mini-game
    // rows refresh only once a second.
    world.Frame();
    EXPECT_FALSE(button->isLocked);
    button->OnClick();
    // Nothing was cleared between the taps, so the one entry also shows that the locked tap
    // entered no scene.
    EXPECT_EQ(Entered(), std::vector<std::string>{"gameTimeAttack"});
}

TEST_F(HomeEntries, TheFreeThrowWalksAfterTheFadeAndTheFirstBallComesHalfASecondAfterArrival) {
    LoadHome();
    world.Seconds(1);
    BasketballPlayer* figure = BplayerSelect::instance->currentPlayer.get();
    ASSERT_NE(figure, nullptr);
    Shooter* thrower = Find("/Shooter")->GetComponent<Shooter>();
    ASSERT_TRUE(thrower->aimMeter);
    EXPECT_FALSE(thrower->aimMeter->gameObject()->activeSelf()) << "no meter on the home screens";
    engine::GameObject* cam = Find("/Main Camera");
    const engine::Vector3 from = figure->transform()->position();
    menu->StartFreeThrow();
    // The two waits bracket the end of the fade: at 0.55 s the figure has not moved, and by 0.65 s
    // the game controller exists and holds it.
    world.Seconds(0.55);
    EXPECT_EQ(figure->transform()->position(), from) << "the main screen fades out first";
    world.Seconds(0.1);
    GameController* gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    // The practice plays with the very figure of the showcase, compared by pointer, and not with a
    // second copy.
    EXPECT_EQ(gc->player.get(), figure);
    EXPECT_EQ(menu->status, St::MAIN) << "the practice keeps the status";
    // The camera changes hands here: the home screen's RotateAndLook is switched off and
    // AdaptiveCamera takes over.
    EXPECT_FALSE(cam->GetComponent<RotateAndLook>()->enabled());
    EXPECT_TRUE(cam->GetComponent<AdaptiveCamera>()->enabled());
    EXPECT_TRUE(thrower->aimMeter->gameObject()->activeSelf());
    EXPECT_EQ(figure->shooter.get(), thrower);
    EXPECT_FALSE(Shown(U + "TopBottomUI"));
    // The end of the walk is read from the log, since its length is not fixed here. The 1200
    // bounds the wait, so a walk that does not arrive fails the test instead of hanging it.
    ASSERT_TRUE(world.RunUntil([&] { return world.log().Contains("MenuController.OnFreeThrowMoveEnd"); }, 1200));
    EXPECT_TRUE(Shown(U + "FreeThrowUI"));
    Shooter* shooter = gc->shooter.get();
    ASSERT_NE(shooter, nullptr);
    // Counted from the arrival: no ball at 0.45 s, one by 0.55 s, which pins the half-second delay
    // to a tenth of a second.
    world.Seconds(0.45);
    EXPECT_FALSE(world.log().Contains("[0]Shooter.spawnBall 0 0")) << "never before half a second";
    world.Seconds(0.1);
    EXPECT_TRUE(world.log().Contains("[0]Shooter.spawnBall 0 0"));
    EXPECT_EQ(shooter->newBallPosition, menu->freeThrowPos->transform()->position());
}

TEST_F(HomeEntries, FromTheAchievementsTheWalkBeginsAtOnce) {
    LoadHome();
    world.Seconds(1);
    menu->touchAchieve();
    BasketballPlayer* figure = BplayerSelect::instance->currentPlayer.get();
    const engine::Vector3 from = figure->transform()->position();
    menu->StartFreeThrow();
    // Three frames are far less than the 0.55 s the figure stands still when the practice starts
    // from the main screen, so any movement here shows that the fade was not waited for.
    world.Frames(3);
    EXPECT_NE(figure->transform()->position(), from);
    EXPECT_EQ(menu->status, St::ACHIEVE);
}

}  // namespace
}  // namespace swish::testing
