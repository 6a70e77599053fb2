// The single modes end to end: the real boot against the in-process development servers, a fresh
// data folder, the scene entered from the home scene the way the game enters it, and every step
// played through UI clicks and injected touches: the start, throws held to a perfect aim or to
// the meter's edges, the revive offer and its buttons, the result panel and the way home.
#include "tests/modes/e2e_throws.h"
#include "tests/shop/store_clicks.h"
#include "tests/support/live_boot.h"

#include "src/data/data_booking.h"
#include "src/data/data_best_score.h"
#include "src/data/data_dress.h"
#include "src/data/data_dress_use.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/common/random_util.h"
#include "src/modes/controller_3ptr.h"
#include "src/modes/controller_arcade.h"
#include "src/modes/controller_distance.h"
#include "src/modes/controller_free.h"
#include "src/modes/controller_perimeter.h"
#include "src/modes/controller_time_attack.h"
#include "src/modes/game_controller.h"
#include "src/modes/mini_court.h"
#include "src/modes/rack_stat_node.h"
#include "src/modes/site_info.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input_script.h"
#include "engine/platform/ads.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/input_injector.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_pointer_source.h"

#include <gtest/gtest.h>

namespace swish::testing {
namespace {

using engine::GameObject;
using State = GameController::State;

// Drives one mode scene per test against a live boot. SetUp reaches the home scene; Enter or
// PlayCheckedInScript then loads the mode and sets gc. The other helpers, except ReviveNotes,
// dereference gc, so one of those two has to run first.
class ModeRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
        engine::AdsSdk::SetShowSeconds(0);
        // The arcade test spends from these gems: 40 before its gem revive, 20 after it.
        ASSERT_TRUE(DataPlayer::getInstance().AddGem(40, 0, "e2e"));
    }
    // Takes the player's path: load the scene, wait for the help panel, press start. The ASSERT_
    // macros return from the function they stand in, so this helper returns void and a failure
    // ends only the helper.
    void Enter(const std::string& scene) {
        ASSERT_TRUE(game.EnterScene(scene));
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        ASSERT_TRUE(game.PumpUntil([&] { return gc->startPanel->activeSelf(); }, 30)) << "a fresh game shows its help";
        ASSERT_TRUE(game.Click("/Canvas/StartPanel/Frame/StartBtn"));
        ASSERT_EQ(gc->gameState, State::InGame);
    }
    Shooter* shooter() const { return gc->shooter.get(); }
    bool BallInHand() { return E2eBallInHand(game, *gc); }
    bool Throw(float releaseAt) { return E2eThrow(game, input, *gc, releaseAt); }
    // Edge aims until the revive offer opens (at most `limit` throws).
    bool MissUntilOffer(GameObject* panel, int limit = 30) {
        // The panel is looked at before every throw, so no throw is made once the offer is up.
        // Aims alternate by parity: throw 0 releases at -0.7, throw 1 at 0.95, throw 2 at -0.7
        // again. Whether a throw scored is ignored.
        for (int i = 0; i < limit && !panel->activeSelf(); ++i) Throw(i % 2 ? 0.95f : -0.7f);
        return game.PumpUntil([&] { return panel->activeSelf(); }, 10);
    }
    // The closed try as the level-try upload sends it (the acknowledged row is then deleted).
    std::string UploadedPass() {
        // The starting value survives when no matching upload arrives in time, while an upload
        // lacking the parameter gives a different marker, so a failed comparison with "1" tells
        // the two cases apart.
        std::string pass = "<none>";
        game.PumpUntil([&] {
            // The whole request list is walked again on each poll and without a break, so the last
            // matching upload decides. Matching on the level code leaves out uploads for other
            // levels.
            for (const auto& r : game.server().Requests())
                if (r.name == "report_level" && r.params.count("level") && r.params.at("level") == std::to_string(gc->levelCode))
                    pass = r.params.count("pass") ? r.params.at("pass") : "<no pass>";
            return pass != "<none>";
        }, 300);
        return pass;
    }
    std::vector<std::string> ReviveNotes() {
        std::vector<std::string> out;
        Statement st(*DBController::getCon(), "SELECT note FROM t_booking WHERE event = 71", "e2e");
        while (st.Next()) out.push_back(st.row().Text("note"));
        return out;
    }
    // The result panel as the player reads it, then the way home.
    void ExpectResultAndGoHome() {
        // Callers leave this helper to the last step: it ends in the home scene, and gc points at
        // the controller of the mode scene just left.
        ASSERT_TRUE(game.PumpUntil([&] { return gc->completePanel->activeSelf(); }, 10));
        EXPECT_EQ(gc->gameState, State::Complete);
        game.PumpSeconds(1.5);
        auto& ui = game.ui();
        EXPECT_EQ(ui.TextOf("/Canvas/CompletePanel/Frame/Score/Value"), std::to_string(gc->Score()));
        // The best score is read from the store at this moment, so the check holds whether or not
        // this game raised it.
        EXPECT_EQ(ui.TextOf("/Canvas/CompletePanel/Frame/Score/Best/Value"),
                  std::to_string(DataBestScore::getInstance().getBestScore(gc->levelCode)));
        EXPECT_EQ(ui.TextOf("/Canvas/CompletePanel/Frame/Gems/Value"), std::to_string(gc->coinAdd));
        // The upload is awaited while the result panel is still open, because matching it needs
        // gc->levelCode.
        EXPECT_EQ(UploadedPass(), "1");
        ASSERT_TRUE(game.Click("/Canvas/CompletePanel/Frame/Buttons/TouchMenu"));
        EXPECT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 60));
    }

    // Plays tests/modes/<scene>_run.input as `swish --fast --seed 7 --enter <scene>` does: the
    // app's frame counts (it enters the scene at about frame 34), 1 / the target frame rate per
    // frame, real touches through the pointer source; then waits for the result panel.
    void PlayCheckedInScript(const std::string& scene, int maxFrames) {
        constexpr int64_t kAppEntryFrame = 34;
        // Seeded before the scene loads, so that random draws made while it is set up repeat as
        // well.
        RandomUtil::Seed(7);
        game.world().SetFrameDelta(0);
        // Enter is not used here because it would click the start button itself; the script's own
        // touches have to do that.
        ASSERT_TRUE(game.EnterScene(scene));
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
        engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/modes/" + scene + "_run.input");
        // Script frames count from the app's start, with the scene entered at frame 34. If this
        // world stands at frame 500 when the scene is in, the shift is 466, and an entry written
        // for frame 100 plays at 566: 66 frames after entry in both.
        const int64_t shift = engine::Time::frameCount() - kAppEntryFrame;
        for (auto& entry : script.entries) entry.frame += shift;
        auto player = engine::InstallInputScript(std::move(script));
        ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, maxFrames));
        ASSERT_TRUE(game.PumpUntil([&] { return gc->completePanel->activeSelf(); }, 120))
            << "state " << static_cast<int>(gc->gameState);
    }

    LiveBoot game;
    engine::testing::InputInjector input;
    // Borrowed from GameController::instance; null until a scene is entered.
    GameController* gc = nullptr;
};

TEST_F(ModeRun, AnArcadeGameFromTheStartThroughAGemReviveToTheResultAndHome) {
    Enter("gameArcade");
    auto* mode = gc->GetComponent<ControllerArcade>();
    EXPECT_TRUE(Throw(0));  // perfect aims score
    EXPECT_TRUE(Throw(0));
    GameObject* revive = gc->completePanel->transform()->parent()->Find("RevivePanel")->gameObject();
    ASSERT_TRUE(MissUntilOffer(revive));
    EXPECT_EQ(mode->currentBallsCount, 0);
    // The label counts the chances before this offer is used: 3 at the first offer, 2 at the
    // second, after one gem revive.
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "3 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/ReviveGem"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 20);
    EXPECT_EQ(ReviveNotes(), std::vector<std::string>{"9901_1"});
    EXPECT_TRUE(gc->isPlaying);
    // The revive refills the empty stock with four balls, and missing these leads to the second
    // offer.
    EXPECT_EQ(mode->currentBallsCount, 4);
    ASSERT_TRUE(MissUntilOffer(revive));
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "2 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    auto* racks = gc->completePanel->transform()->Find("Frame/Racks/Content");
    // The rack rows may come some frames after the give-up; counting them at once could find none.
    ASSERT_TRUE(game.PumpUntil([&] { return racks->childCount() > 0; }, 10));
    EXPECT_EQ(static_cast<std::size_t>(racks->childCount()), gc->rackStatDatas.size());
    ExpectResultAndGoHome();
}

// The in-match store of an arcade game: ball 3 bought and used by clicks on its cell ("shop_use"),
// the store closed, and the figure's next ball, thrown, is ball 3 in the same rack and place as
// the ball it replaced; the rack's money ball follows, then the next rack's balls are ball 3.
TEST_F(ModeRun, ABallUsedInTheArcadeStoreIsTheThrowersNextBallInItsRackPlace) {
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(100, 0, "e2e"));
    Enter("gameArcade");
    EXPECT_TRUE(Throw(0));
    ASSERT_TRUE(BallInHand());
    // Read before the store opens: the replacement ball has to carry these same two indexes.
    const int32_t site = shooter()->siteIdx, place = shooter()->idxInSite;
    ASSERT_EQ(place, 1) << "the second ball of the first rack";
    // The swap switches this ball off and does not destroy it, so the pointer is still read
    // afterwards.
    GameObject* held = gc->player->ballInHand.get();

    ASSERT_TRUE(game.Click("/Canvas/NodeBottomRight/ShopButton"));
    EXPECT_EQ(gc->gameState, State::Store);
    ASSERT_TRUE(game.PumpSeconds(0.3));
    ASSERT_TRUE(game.Click("/Canvas/ShopPanel/Header/Tabs/Tab_1"));
    BallGridItem* three = BallCell(3);
    ASSERT_NE(three, nullptr);
    // The same button serves both steps: the first click asks to buy and needs the dialog
    // confirmed, the second, once the ball is owned, puts it in use.
    ASSERT_TRUE(game.Click(PathOf(three->btn->gameObject())));
    ASSERT_TRUE(ConfirmDialog(game));
    ASSERT_TRUE(DataDress::getInstance().HasBall(3));
    const int uses = game.Posted("shop_use");
    ASSERT_TRUE(game.Click(PathOf(three->btn->gameObject())));
    EXPECT_EQ(game.Posted("shop_use"), uses + 1);
    EXPECT_EQ(DataDressUse::getInstance().getDress(DressType::BALL, 0), 3);
    // The thrower's template changes while the store is still open; the ball in hand is looked at
    // only after the store is closed.
    EXPECT_EQ(shooter()->BallPrefab, Shooter::BallTemplateOf(3));
    ASSERT_TRUE(game.Click("/Canvas/ShopPanel/Header/ButtonClose"));
    EXPECT_EQ(gc->gameState, State::InGame);

    ASSERT_TRUE(BallInHand());
    GameObject* now = gc->player->ballInHand.get();
    EXPECT_NE(now, held);
    EXPECT_FALSE(held->activeSelf()) << "the replaced ball is put away";
    EXPECT_EQ(now->name(), Shooter::BallTemplateOf(3)->name());
    Ball* ball = now->GetComponent<Ball>();
    EXPECT_EQ(ball->siteIdx, site);
    EXPECT_EQ(ball->idxInSite, place);
    EXPECT_TRUE(Throw(0));
    // Two throws in all: swapping the ball in hand is not counted as a shot.
    EXPECT_EQ(gc->numShoot, 2);
    EXPECT_EQ(gc->rackStatDatas.size(), 1u) << "both balls in the first rack";
    // The rack's money ball stays the money ball; the next rack starts with ball 3.
    ASSERT_TRUE(BallInHand());
    EXPECT_EQ(gc->player->ballInHand->name(), Shooter::BallTemplateOf(ControllerArcade::MONEY_BALL_ID)->name());
    EXPECT_TRUE(Throw(0));
    ASSERT_TRUE(BallInHand());
    EXPECT_EQ(gc->player->ballInHand->name(), Shooter::BallTemplateOf(3)->name());
    EXPECT_EQ(gc->player->ballInHand->GetComponent<Ball>()->idxInSite, 0);
}

// The checked-in script of a player's arcade game, its frames counted as in the app, which enters
// the mode at about frame 34 and then runs at the game's own frame rate. Its pointer is the
// mouse and the touches that Input reports.
TEST_F(ModeRun, TheArcadeInputScriptReachesTheResultPanel) {
    PlayCheckedInScript("gameArcade", 8800);
    EXPECT_GT(gc->numShoot, 10);
    EXPECT_GE(gc->numGoal, 1);
    EXPECT_EQ(gc->reviveNum, 0);
    // Rounds up to whole racks: 12 shots give 14 / 3 = 4, 13 shots give 15 / 3 = 5.
    EXPECT_EQ(gc->rackStatDatas.size(), static_cast<std::size_t>((gc->numShoot + 2) / 3)) << "a rack of three balls each";
    EXPECT_EQ(game.ui().TextOf("/Canvas/CompletePanel/Frame/Score/Value"), std::to_string(gc->Score()));
    for (const char* step : {"GameController.StartPlay", "ControllerArcade.Goal", "ControllerArcade.Fail",
                             "ControllerArcade.GameOver", "ControllerArcade.GameEnd", "PanelComplete.Show"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
}

TEST_F(ModeRun, ATimeAttackGameToAnEmptyBarAndItsEnd) {
    Enter("gameTimeAttack");
    auto* mode = gc->GetComponent<ControllerTimeAttack>();
    EXPECT_TRUE(Throw(0));
    GameObject* revive = gc->completePanel->transform()->parent()->Find("RevivePanel")->gameObject();
    // The bar runs out: the ball in hand is thrown and its landing opens the offer.
    ASSERT_TRUE(game.PumpUntil([&] { return mode->TimeLeft() <= 0; }, 60 * 60));
    // A ball already in the air at zero may have landed and opened the offer by now; only
    // otherwise is one more throw needed.
    if (!revive->activeSelf()) Throw(0.95f);
    ASSERT_TRUE(game.PumpUntil([&] { return revive->activeSelf(); }, 120));
    EXPECT_EQ(gc->gameState, State::Paused);
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    ExpectResultAndGoHome();
}

TEST_F(ModeRun, AFreeThrowGameRevivedByAnEarnedAdvertisement) {
    Enter("gameFree");
    GameObject* revive = gc->completePanel->transform()->parent()->Find("RevivePanel")->gameObject();
    ASSERT_TRUE(MissUntilOffer(revive, 4));
    EXPECT_FALSE(game.ui().Find("/Canvas/RevivePanel/Frame/Chances")->activeSelf()) << "no limit, no count";
    ASSERT_TRUE(game.PumpUntil([] { return AdController::instance->isRewardedAdLoaded(); }, 60));
    // The outcome is queued before the click because the click is what starts the showing.
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/ReviveAd"));
    ASSERT_TRUE(game.PumpUntil([&] { return gc->isPlaying; }, 60));
    EXPECT_EQ(gc->reviveNum, 1);
    EXPECT_EQ(gc->reviveAd, 1);
    EXPECT_FALSE(revive->activeSelf());
    EXPECT_TRUE(Throw(0));
    // A used revive does not rule out the next: four misses at most bring the offer back.
    ASSERT_TRUE(MissUntilOffer(revive, 4));
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    ExpectResultAndGoHome();
}

TEST_F(ModeRun, AThreePointContestFromItsRacksToTheResultPanel) {
    Enter("game3Ptr");
    auto* mode = gc->GetComponent<Controller3Ptr>();
    auto* site = mode->siteInfoNode->GetComponent<SiteInfo>();
    int goals = 0, thrown = 0;
    // Each served ball is picked from its rack by the figure and thrown by touch, until the
    // last ball or the clock ends the contest.
    while (gc->gameState != State::Complete && thrown < 25) {
        // Taken before the throw, which may finish the rack and move the mode to the next site.
        const int32_t siteBefore = mode->_siteIdx;
        if (!BallInHand()) break;
        Ball* ball = shooter()->currentBall->GetComponent<Ball>();
        ASSERT_NE(ball, nullptr);
        EXPECT_EQ(ball->siteIdx, mode->_siteIdx) << "the ball came from the site's rack";
        // Every third throw (2, 5, 8 and so on) is released near the meter's edge and the others
        // at a perfect aim, which mixes likely misses into the contest.
        goals += Throw(thrown % 3 == 2 ? 0.95f : 0) ? 1 : 0;
        ++thrown;
        // The index counts from 0 and the label from 1: moving to _siteIdx 1 shows 2/5.
        if (mode->_siteIdx != siteBefore) {
            EXPECT_EQ(site->siteProgress->text, std::to_string(mode->_siteIdx + 1) + "/5");
        }
        // Gives the mode time to move on to its next ball. The result is ignored, as the loop's
        // own condition and the next BallInHand decide whether to go on.
        game.PumpUntil([&] { return gc->gameState == State::Complete || mode->_ballIdx >= thrown; }, 200);
    }
    ASSERT_TRUE(game.PumpUntil([&] { return gc->gameState == State::Complete; }, 80 * 60)) << "the clock ends it at the latest";
    EXPECT_GT(goals, 0);
    EXPECT_EQ(gc->Score(), mode->score);
    // The data folder is fresh, so this one contest's score is also the best.
    EXPECT_EQ(DataBestScore::getInstance().getBestScore(9907), mode->score);
    auto* racks = gc->completePanel->transform()->Find("Frame/Racks/Content");
    ASSERT_TRUE(game.PumpUntil([&] { return racks->childCount() > 0; }, 60));
    EXPECT_EQ(static_cast<std::size_t>(racks->childCount()), gc->rackStatDatas.size()) << "one row per rack";
    EXPECT_EQ(gc->rackStatDatas.front().ballDatas.size(), 5u) << "the first rack's five balls";
    ExpectResultAndGoHome();
}

TEST_F(ModeRun, TheThreePointInputScriptPlaysEveryRackToTheResultPanel) {
    PlayCheckedInScript("game3Ptr", 5200);
    auto* mode = gc->GetComponent<Controller3Ptr>();
    EXPECT_EQ(mode->_siteIdx, 4) << "the last rack was reached";
    EXPECT_GT(mode->currentTimeCd, 0) << "the last ball ended the contest, not the clock";
    // Five racks of five balls: all 25 were thrown before the clock ran out.
    EXPECT_EQ(gc->numShoot, 25);
    EXPECT_GE(gc->numGoal, 1);
    EXPECT_EQ(gc->rackStatDatas.size(), 5u);
    EXPECT_EQ(game.ui().TextOf("/Canvas/CompletePanel/Frame/Score/Value"), std::to_string(gc->Score()));
    for (const char* step : {"GameController.StartPlay", "Controller3Ptr.ChooseStart", "Controller3Ptr.OnPickBallGrab",
                             "Controller3Ptr.NextBall site 4", "Controller3Ptr.AddScore", "Controller3Ptr.GameEnd 1",
                             "PanelComplete.Show"})
        EXPECT_TRUE(game.world().log().Contains(step)) << step;
}

TEST_F(ModeRun, ADistanceGameMovesOutWithItsGoalsUntilTheStockIsEmptyAndAGiveUp) {
    Enter("gameDistance");
    auto* mode = gc->GetComponent<ControllerDistance>();
    int goals = 0;
    for (int i = 0; i < 3; ++i) goals += Throw(0) ? 1 : 0;
    EXPECT_GT(goals, 0);
    EXPECT_GT(mode->_distance, 1) << "goals move the spot out";
    EXPECT_EQ(game.ui().TextOf("/Canvas/HUD/Score"), std::to_string(mode->_distance) + "ft");
    GameObject* revive = gc->completePanel->transform()->parent()->Find("RevivePanel")->gameObject();
    ASSERT_TRUE(MissUntilOffer(revive, 40));
    EXPECT_EQ(mode->currentBallsCount, 0);
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    EXPECT_EQ(gc->Score(), mode->_lastDistance);
    // Both result values follow _lastDistance, not the _distance the HUD shows: a _lastDistance of
    // 4 gives a score of 4 and 40 experience.
    EXPECT_EQ(gc->expAdd, 10 * mode->_lastDistance);
    ExpectResultAndGoHome();
}

TEST_F(ModeRun, APerimeterRoundMarksItsSpotsOneByOneAndTheNextRoundOpensFurtherOut) {
    Enter("gamePerimeter");
    auto* mode = gc->GetComponent<ControllerPerimeter>();
    MiniCourt* court = mode->miniCourt.get();
    ASSERT_TRUE(game.PumpUntil([&] { return court->ballCount() == 11; }, 60));
    // Even a perfect aim is allowed to miss, so the round gets up to 40 throws for its eleven
    // goals instead of exactly eleven.
    for (int throws = 0; throws < 40 && mode->_round == 0 && gc->isPlaying; ++throws) {
        const int32_t spot = mode->_ballIdx;
        const bool goal = Throw(0);
        // The eleventh goal starts a new round, after which _ballIdx no longer counts this round's
        // spots and the checks below would not apply.
        if (mode->_round != 0) break;
        // A goal moves on one spot and a miss repeats it: from index 3 it becomes 4 or stays 3.
        EXPECT_EQ(mode->_ballIdx, goal ? spot + 1 : spot);
        for (int32_t i = 0; i < mode->_ballIdx; ++i)
            EXPECT_EQ(court->ball(i)->_status, MiniCourtBallStatus::GOAL) << "spot " << i + 1 << " is done";
        EXPECT_EQ(court->ball(mode->_ballIdx)->_status, MiniCourtBallStatus::SHOOTING);
    }
    ASSERT_EQ(mode->_round, 1) << "eleven goals clear the first round";
    // _round is 1 here, while the label counts rounds from 1.
    EXPECT_EQ(game.ui().TextOf("/Canvas/OpNode/Round/Value"), "2");
    ASSERT_TRUE(BallInHand());
    EXPECT_NEAR(shooter()->newBallPosition.z, 3.5f, 1e-4) << "round 2's first spot lies further out";
    // The best score is already stored once a round is cleared, with the game still going on and
    // no give-up.
    EXPECT_GT(DataBestScore::getInstance().getBestScore(9904), 0);
}

}  // namespace
}  // namespace swish::testing
