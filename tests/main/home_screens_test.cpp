// The home scene's screens: the touch handlers' statuses, panels, sounds, screen events and
// second touches, the fades, the remembered screen, the start sequence's timers and the Lua
// start, the development reload and the controller's lifetime.
#include "tests/main/home_fixture.h"

#include "src/config/custom_config.h"
#include "src/data/data_achieve.h"
#include "src/shop/bplayer_select.h"

#include "engine/input/input.h"
#include "engine/testing/input_injector.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"

namespace swish::testing {
namespace {

using St = MenuController::Status;
// Drives the home scene's MenuController through its real handlers and timers, then reads the
// result from its status, the visible panels, the analytics events, the saved preferences and the
// log. A handler may have to wait for the old screen's fade, so most tests let scaled time run
// before they look at the panels. LoadHome builds the scene and has to come after any preference,
// configuration or server time that the start sequence reads. Recorded events, sounds and log
// lines pile up over a test, so they are cleared just before the step being measured.
const std::string U = "/MenuUI/";

class HomeScreens : public HomeFixture {
protected:
    // Counts both forms of the screen event: the name with the screen appended, and the plain
    // "open_ui" with the screen in its "ui" parameter. For "shop", one "open_ui_shop" gives 1, and
    // an "open_ui" with ui=shop beside it would give 2, so an expected 1 also rules out a screen
    // reported in both forms.
    int Screens(const std::string& ui) {
        int n = 0;
        for (const auto& e : engine::Analytics::Events()) {
            if (e.name == "open_ui_" + ui) ++n;
            if (e.name != "open_ui") continue;
            for (const auto& [k, v] : e.params) n += k == "ui" && v.isString() && v.asString() == ui;
        }
        return n;
    }
    // The path has to exist, as the found object is used unchecked. An object without an Image
    // gives a default colour instead of failing here.
    engine::Color Tint(const std::string& path) {
        auto* img = Find(path)->GetComponent<engine::Image>();
        return img ? img->color : engine::Color();
    }
    // Runs a handler, then lets any fade finish. No vptr check here: GCC 12 builds the check of
    // a member-pointer call so that its non-virtual path reads a register it never set.
    __attribute__((no_sanitize("vptr"))) void Touch(void (MenuController::*handler)()) {
        (menu->*handler)();
        // The longest fade is 0.6 s, so 0.7 s leaves the next screen open by the time the caller
        // checks it.
        world.Seconds(0.7);
    }
};

TEST_F(HomeScreens, EachHandlerOpensItsScreenAndASecondTouchGoesBack) {
    LoadHome();
    const engine::Color grey(0.5f, 0.5f, 0.5f, 1), white(1, 1, 1, 1);
    struct Case {
        const char* name;
        void (MenuController::*handler)();
        St status;
        // An empty `tinted` means that the case has no button whose colour is checked.
        std::string panel, tinted, screen;
        bool sound;
        St again;  // the status a second touch leads to
    } cases[] = {
        {"achieve", &MenuController::touchAchieve, St::ACHIEVE, U + "AchievePanel", U + "TopBottomUI/BottomBar/ButtonAchieve",
         "achieve", true, St::MAIN},
        {"shop", &MenuController::touchShop, St::SHOP, U + "ShopPanel", "", "shop", true, St::MAIN},
        {"config", &MenuController::touchConfig, St::CONFIG, U + "PanelSettings", U + "TopBottomUI/BottomBar/ButtonSettings",
         "config", true, St::MAIN},
        {"rank single", &MenuController::touchRankSingle, St::RANK_SINGLE, U + "RankPracticePanel", U + "ButtonRankSingle",
         "rank_single", true, St::MAIN},
        {"rank stage", &MenuController::touchRankStage, St::RANK_STAGE, U + "RankStagePanel", "", "rank_stage", true, St::LEVELS},
        // The dunk board tints the stage board's button, as it has none of its own; no sound.
        {"rank dunk", &MenuController::touchRankDunk, St::RANK_DUNK, U + "RankDunkPanel", "/PanelLevels/ButtonRankStage",
         "rank_dunk", false, St::MAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the main screen, because the one before may have ended elsewhere:
        // the stage board returns to the level select. Clearing the events and sounds after this
        // call keeps the main screen's own out of the counts.
        menu->openMain(false);
        engine::Analytics::Clear();
        engine::NullAudioBackend::ClearCalls();
        Touch(c.handler);
        EXPECT_EQ(menu->status, c.status);
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_FALSE(Shown(U + "MainUI"));
        if (!c.tinted.empty()) EXPECT_EQ(Tint(c.tinted), grey);
        EXPECT_EQ(Screens(c.screen), 1);
        EXPECT_EQ(ButtonSounds() > 0, c.sound);  // a board may click again when it fills
        // The same handler closes the screen when the status says it is already open, so this
        // touch needs no separate back button.
        Touch(c.handler);
        EXPECT_EQ(menu->status, c.again);
        EXPECT_FALSE(Shown(c.panel));
        if (!c.tinted.empty()) EXPECT_EQ(Tint(c.tinted), white) << "hiding all resets the tints";
    }
}

TEST_F(HomeScreens, ChallengesOpenOverTheScreenAndTheFunkyBoardKeepsTheStatus) {
    LoadHome();
    Touch(&MenuController::touchSingle);
    ASSERT_EQ(menu->status, St::SINGLE);
    Touch(&MenuController::touchChallenge);
    EXPECT_EQ(menu->status, St::CHALLENGE);
    EXPECT_TRUE(Shown(U + "ChallengePanel"));
    EXPECT_TRUE(Shown(U + "PanelSingle")) << "nothing is hidden under the challenges";
    Touch(&MenuController::touchChallenge);
    EXPECT_EQ(menu->status, St::CHALLENGE) << "a second touch never returns";
    // Opening an ordinary screen hides the challenges as well, although they were laid over the
    // single screen without hiding it.
    Touch(&MenuController::touchAchieve);
    EXPECT_FALSE(Shown(U + "ChallengePanel"));

    // Goes back to the main status, so that the check below can tell that the funky board left it
    // unchanged.
    menu->openMain(false);
    Touch(&MenuController::touchRankFunky);
    EXPECT_EQ(menu->status, St::MAIN);
    EXPECT_TRUE(Shown(U + "RankFunkyPanel"));
    Touch(&MenuController::touchRankFunky);
    EXPECT_TRUE(Shown(U + "RankFunkyPanel")) << "the status never says it is open";
}

TEST_F(HomeScreens, OnlyTheMainLevelAndSingleScreensFadeOut) {
    LoadHome();
    struct Case {
        void (MenuController::*open)();
        // Seconds the next screen has to wait while this one fades; 0 means that it may open at
        // once.
        float wait;
    } cases[] = {
        {&MenuController::doOpenMain, 0.6f},     {&MenuController::doOpenLevels, 0.6f},
        {&MenuController::doOpenSingle, 0.6f},   {&MenuController::touchAchieve, 0},
        {&MenuController::touchShop, 0},         {&MenuController::touchConfig, 0},
        {&MenuController::touchRankSingle, 0},   {&MenuController::touchRankStage, 0},
        {&MenuController::touchRankDunk, 0},     {&MenuController::EditBplayer, 0},
    };
    for (const Case& c : cases) {
        // Touch lets the screen open fully, so the fadeOut call below measures leaving that screen
        // and not the one before it.
        Touch(c.open);
        SCOPED_TRACE(static_cast<int>(menu->status));
        EXPECT_FLOAT_EQ(menu->fadeOut(), c.wait);
    }
    menu->doOpenMain();
    // Called directly and not through Touch, so that the test can look in the middle of the fade:
    // at 0.55 s the 0.6 s wait is still running, at 0.65 s it is over.
    menu->touchSingle();
    world.Seconds(0.55);
    EXPECT_FALSE(Shown(U + "PanelSingle")) << "the main screen is still fading out";
    world.Seconds(0.1);
    EXPECT_TRUE(Shown(U + "PanelSingle"));
    // The single screen is remembered as 21, a value that the next visit answers with the main
    // screen.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("last_ui", 0), 21);
}

TEST_F(HomeScreens, OnlyTheLevelSelectIsReopenedOnTheNextVisit) {
    struct Case {
        int lastUi;
        St status;
        const char* shown;
    } cases[] = {{20, St::LEVELS, "/PanelLevels"}, {1, St::MAIN, "/MenuUI/MainUI"}, {21, St::MAIN, "/MenuUI/MainUI"},
                 {23, St::MAIN, "/MenuUI/MainUI"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastUi);
        // Has to be stored before the load, since the start sequence picks its first screen from
        // it. Of the four values, 20 alone leads away from the main screen.
        engine::PlayerPrefs::SetInt("last_ui", c.lastUi);
        LoadHome();
        EXPECT_EQ(menu->status, c.status);
        EXPECT_TRUE(Shown(c.shown));
    }
    // The mini-game list is remembered as 23 under the main status.
    menu->touchMiniGames();
    // The status can't tell the mini-game list from the main screen; the remembered value and the
    // panel can.
    EXPECT_EQ(menu->status, St::MAIN);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("last_ui", 0), 23);
    EXPECT_TRUE(Shown(U + "PanelMini"));
    // Going back rewrites the remembered screen from 23 to 1 while the status stays the same.
    menu->BackFromVs();
    EXPECT_EQ(menu->status, St::MAIN);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("last_ui", 0), 1);
    EXPECT_TRUE(world.log().Contains("MenuController.BackFromVs"));
}

TEST_F(HomeScreens, TheEditScreenLeavesAFocusFirst) {
    LoadHome();
    BplayerSelect* showcase = BplayerSelect::instance.get();
    ASSERT_NE(showcase, nullptr);
    // Called without Touch, so the status, the edit flag and the panel must all have changed
    // before any time passes.
    menu->EditBplayer();
    EXPECT_EQ(menu->status, St::EDIT);
    EXPECT_TRUE(menu->isEdit());
    EXPECT_TRUE(Shown(U + "NodeBplayers"));
    // With the showcase focused, leaving takes two touches: the first ends the focus and keeps the
    // edit status, the second returns to the main screen.
    showcase->SwitchFocus();
    Touch(&MenuController::EndEditBplayer);
    EXPECT_FALSE(showcase->IsFocus());
    EXPECT_EQ(menu->status, St::EDIT) << "a focused showcase only leaves the focus";
    Touch(&MenuController::EndEditBplayer);
    EXPECT_EQ(menu->status, St::MAIN);
}

TEST_F(HomeScreens, TheChecksRunOnTheirCountdownsOfScaledTime) {
    LoadHome();
    // Frames of 1/60 s count 16 ms each: the version check falls in frame 188 (3008 ms), the
    // pop-up check in frame 250 (4000 ms), then each every 313 frames.
    world.log().Clear();
    // Frames are counted from here, after LoadHome has already run some, so the expected numbers
    // below add those back: a version check seen at 186 is frame 188 of the scene.
    const int64_t start = engine::Time::frameCount();
    std::vector<int64_t> versions, popups;
    // 900 frames reach past the second run of both checks, which fall in scene frames 501 and 563.
    for (int i = 0; i < 900; ++i) {
        // The version check shows itself by a log line. The pop-up check is found by its
        // countdown, which falls from frame to frame and rises only when it is set anew.
        const int before = world.log().Count("CheckVersion");
        const int cdBefore = menu->checkPopMiniGameCd;
        world.Frame();
        if (world.log().Count("CheckVersion") > before) versions.push_back(engine::Time::frameCount() - start);
        if (menu->checkPopMiniGameCd > cdBefore) popups.push_back(engine::Time::frameCount() - start);
    }
    const int64_t loaded = 2;  // the two frames LoadHome ran
    ASSERT_GE(versions.size(), 2u);
    EXPECT_EQ(versions[0] + loaded, 188);
    // 312 frames count 4992 ms and 313 count 5008 ms, so a 5000 ms countdown runs out in the 313th
    // frame.
    EXPECT_EQ(versions[1] - versions[0], 313);
    ASSERT_GE(popups.size(), 2u);
    EXPECT_EQ(popups[0] + loaded, 250);
    EXPECT_EQ(popups[1] - popups[0], 313);
    // Paused time stops both.
    engine::Time::SetTimeScale(0);
    const int cd = menu->checkPopUpdateCd, cd2 = menu->checkPopMiniGameCd;
    // 400 frames are more than a whole period, so a countdown that ignored the time scale would
    // have run out and restarted by now.
    world.Frames(400);
    EXPECT_EQ(menu->checkPopUpdateCd, cd);
    EXPECT_EQ(menu->checkPopMiniGameCd, cd2);
}

TEST_F(HomeScreens, TheHomeScriptStartsOnceTheBootsLuaIsReady) {
    LoadHome();
    // Stops between the polls at 7 s and 8 s, with the flag still unset, so the polls so far have
    // found nothing to start.
    world.Seconds(7.4);
    EXPECT_EQ(LuaCalls("MenuControllerL", "Init"), 0);
    luaReady = true;  // the boot's flag comes at 7.5 s
    world.Seconds(0.5);
    EXPECT_EQ(LuaCalls("MenuControllerL", "Init"), 0) << "polled once a second from 5 s on";
    // About 8.5 s after the load, past the poll at 8 s, which is the first to see the flag.
    world.Seconds(0.6);
    EXPECT_EQ(LuaCalls("MenuControllerL", "Init"), 1);
    // Three more poll times go by with the flag still set; a second Init would mean that the
    // polling went on after the start.
    world.Seconds(3);
    EXPECT_EQ(LuaCalls("MenuControllerL", "Init"), 1);
}

TEST_F(HomeScreens, APopUpAtTheStartSkipsTheSnapshotRemindersAndScript) {
    PassLevels(2);
    // The passed levels, this flag and the evening server time are all set before the load, where
    // the pop-up is decided.
    DataPlayer::getInstance().isPushLuckyShot = true;
    SetServerNow(DateTime::FromYmdHms(2024, 5, 6, 21, 0, 0));
    // Lua is ready from the beginning, so the missing Init below can't be put down to the boot.
    luaReady = true;
    LoadHome();
    EXPECT_EQ(Entered(), std::vector<std::string>{"gameLuckyshot"});
    EXPECT_EQ(engine::Analytics::Count("pop_luckyshot"), 1);
    // Runs well past the first poll at 5 s, when the script would have started without the pop-up.
    world.Seconds(8);
    EXPECT_EQ(LuaCalls("MenuControllerL", "Init"), 0);
    EXPECT_FALSE(world.log().Contains("ProfileController.DoSnapshotIfNeed"));
}

TEST_F(HomeScreens, TheReloadKeyWorksOnlyInDevelopmentBuildsAndNotWhileTyping) {
    engine::testing::InputInjector input;
    struct Case {
        RunMode mode;
        bool typing, reloads;
    } cases[] = {{RunMode::PRODUCT, false, false}, {RunMode::DEV, false, true}, {RunMode::DEV, true, false}};
    for (const Case& c : cases) {
        // Gives each case its own number in the trace: the mode times ten, plus one while typing.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.typing);
        CustomConfig::debugMode = c.mode;
        LoadHome();
        if (c.typing) {
            Touch(&MenuController::touchConfig);
            auto* field = Find(U + "PanelSettings/Frame/EditNicknameNode/InputNickname");
            ASSERT_NE(field, nullptr);
            // The nickname field and its parent are switched on by hand, then the field is both
            // activated and selected. The frame after that lets the focus take effect before the
            // key goes down.
            field->SetActive(true);
            field->transform()->parent()->gameObject()->SetActive(true);
            field->GetComponent<engine::InputField>()->ActivateInputField();
            engine::EventSystem::SetSelectedGameObject(field);
            world.Frame();
        }
        // Leaves only the scene loads that follow the key press to be counted.
        world.log().Clear();
        input.KeyDown(engine::KeyCode::R);
        world.Frame();
        input.KeyUp(engine::KeyCode::R);
        world.Frames(2);
        EXPECT_EQ(world.log().Contains("SceneManager.LoadScene Menu"), c.reloads);
        EXPECT_LE(world.log().Count("SceneManager.LoadScene Menu ("), 1) << "one reload per press, not per frame";
    }
    // The run mode is static and would carry over into later tests.
    CustomConfig::Reset();
}

TEST_F(HomeScreens, TheAwardsBadgeCountsReachedTiersOfShownAchievements) {
    ConfigSpec spec;
    // Three entries that differ in one respect each: the first gets past its first tier, the
    // second does so but is hidden, the third stays below its tier at first. The badge must
    // therefore show 1.
    spec.achieves = {Achieve(AchieveType::GOAL_NUM, AchieveCountType::BIG),
                     Achieve(AchieveType::REVIVE_NUM, AchieveCountType::BIG, true),
                     Achieve(AchieveType::ARCADE, AchieveCountType::BIG)};
    Configure(spec);
    Restart();  // the entries are made from the configuration
    DataAchieve::getInstance().Post(AchieveType::GOAL_NUM, 12);   // tier 1 (goal 10) reached
    DataAchieve::getInstance().Post(AchieveType::REVIVE_NUM, 50);  // hidden
    DataAchieve::getInstance().Post(AchieveType::ARCADE, 3);       // not yet
    LoadHome();
    const std::string badge = U + "TopBottomUI/BottomBar/ButtonAchieve/Badge";
    // The recount runs 0.2 s after it is asked for, so 0.25 s is enough.
    world.Seconds(0.25);
    EXPECT_TRUE(Shown(badge));
    EXPECT_EQ(ui->TextOf(badge), "1");
    DataAchieve::getInstance().Post(AchieveType::ARCADE, 30);
    // The notification asks for the recount. At 0.1 s the old number still stands; at 0.25 s the
    // goal and arcade entries give 2, and the hidden one still doesn't count.
    NotificationCenter::getInstance().Notify(NotificationCenter::CLAIM_ACHIEVE);
    world.Seconds(0.1);
    EXPECT_EQ(ui->TextOf(badge), "1") << "recounted 0.2 s later";
    world.Seconds(0.15);
    EXPECT_EQ(ui->TextOf(badge), "2");
}

TEST_F(HomeScreens, MoreGamesOpensThePublishersPageFromTheBuildSettings) {
    std::vector<std::string> opened;
    // The link opener is shared by the whole program. It is kept here and put back after the
    // click, as its replacement refers to the local list.
    auto saved = GameLinks::Get().openUrl;
    GameLinks::Get().openUrl = [&](const std::string& url) { opened.push_back(url); };
    LoadHome();
    world.Seconds(0.7);
    // Clicks the button in the scene instead of calling a handler, so its wiring is tested too.
    ASSERT_TRUE(ui->Click(U + "NodeLeft/ButtonMoreGames"));
    GameLinks::Get().openUrl = saved;
    EXPECT_EQ(opened, std::vector<std::string>{CustomConfig::moreGamesUrl});
    EXPECT_EQ(engine::Analytics::Count("more_games"), 1);
}

TEST_F(HomeScreens, NoHomeControllerOutlivesTheHomeScene) {
    LoadHome();
    // Makes sure that there was a controller to lose; otherwise the check after the scene change
    // would pass without proving anything.
    ASSERT_TRUE(MenuController::instance);
    ASSERT_TRUE(world.LoadScene("gameFree"));
    // Gives the old scene's objects time to be destroyed. The instance reads as false once its
    // object is gone, and the log line confirms that the destructor ran.
    world.Frames(2);
    EXPECT_FALSE(MenuController::instance) << "the court scene must not play as if at home";
    EXPECT_TRUE(world.log().Contains("MenuController destructor"));
}

}  // namespace
}  // namespace swish::testing
