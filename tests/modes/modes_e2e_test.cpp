// The single modes end to end: the real boot against the in-process development servers, a fresh
// data folder, the scene entered from the home scene the way the game enters it, and every step
// played through UI clicks and injected touches: the start, throws held to a perfect aim or to
// the meter's edges, the revive offer and its buttons, the result panel and the way home.
#include "tests/modes/e2e_throws.h"
#include "tests/support/live_boot.h"

#include "src/data/data_booking.h"
#include "src/data/data_best_score.h"
#include "src/data/data_levels_try.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/data/sqlite_db.h"
#include "src/game/aim_meter.h"
#include "src/game/ball.h"
#include "src/game/basketball_player.h"
#include "src/game/shooter.h"
#include "src/common/random_util.h"
#include "src/modes/controller_arcade.h"
#include "src/modes/controller_free.h"
#include "src/modes/controller_time_attack.h"
#include "src/modes/game_controller.h"
#include "src/modes/rack_stat_node.h"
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

class ModeRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }));
        engine::AdsSdk::SetShowSeconds(0);
        ASSERT_TRUE(DataPlayer::getInstance().AddGem(40, 0, "e2e"));
    }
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
        for (int i = 0; i < limit && !panel->activeSelf(); ++i) Throw(i % 2 ? 0.95f : -0.7f);
        return game.PumpUntil([&] { return panel->activeSelf(); }, 10);
    }
    // The closed try as the level-try upload sends it (the acknowledged row is then deleted).
    std::string UploadedPass() {
        std::string pass = "<none>";
        game.PumpUntil([&] {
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
        ASSERT_TRUE(game.PumpUntil([&] { return gc->completePanel->activeSelf(); }, 10));
        EXPECT_EQ(gc->gameState, State::Complete);
        game.PumpSeconds(1.5);
        auto& ui = game.ui();
        EXPECT_EQ(ui.TextOf("/Canvas/CompletePanel/Frame/Score/Value"), std::to_string(gc->Score()));
        EXPECT_EQ(ui.TextOf("/Canvas/CompletePanel/Frame/Score/Best/Value"),
                  std::to_string(DataBestScore::getInstance().getBestScore(gc->levelCode)));
        EXPECT_EQ(ui.TextOf("/Canvas/CompletePanel/Frame/Gems/Value"), std::to_string(gc->coinAdd));
        EXPECT_EQ(UploadedPass(), "1");
        ASSERT_TRUE(game.Click("/Canvas/CompletePanel/Frame/Buttons/TouchMenu"));
        EXPECT_TRUE(game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; }, 60));
    }

    LiveBoot game;
    engine::testing::InputInjector input;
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
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "3 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/ReviveGem"));
    EXPECT_EQ(DataPlayer::getInstance().NumGem(), 20);
    EXPECT_EQ(ReviveNotes(), std::vector<std::string>{"9901_1"});
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_EQ(mode->currentBallsCount, 4);
    ASSERT_TRUE(MissUntilOffer(revive));
    EXPECT_EQ(game.ui().TextOf("/Canvas/RevivePanel/Frame/Chances"), "2 chances left");
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    auto* racks = gc->completePanel->transform()->Find("Frame/Racks/Content");
    ASSERT_TRUE(game.PumpUntil([&] { return racks->childCount() > 0; }, 10));
    EXPECT_EQ(static_cast<std::size_t>(racks->childCount()), gc->rackStatDatas.size());
    ExpectResultAndGoHome();
}

// The checked-in script of a player's arcade game, its frames counted as in the app, which enters
// the mode at about frame 34 and then runs at the game's own frame rate. Its pointer is the
// mouse and the touches that Input reports.
TEST_F(ModeRun, TheArcadeInputScriptReachesTheResultPanel) {
    constexpr int64_t kAppEntryFrame = 34;
    RandomUtil::Seed(7);
    game.world().SetFrameDelta(0);  // 1 / the target frame rate, as the app's manual clock
    ASSERT_TRUE(game.EnterScene("gameArcade"));
    gc = GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/modes/gameArcade_run.input");
    const int64_t shift = engine::Time::frameCount() - kAppEntryFrame;
    for (auto& entry : script.entries) entry.frame += shift;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 4400));
    ASSERT_TRUE(game.PumpUntil([&] { return gc->completePanel->activeSelf(); }, 60)) << "state " << static_cast<int>(gc->gameState);
    EXPECT_GT(gc->numShoot, 10);
    EXPECT_GE(gc->numGoal, 1);
    EXPECT_EQ(gc->reviveNum, 0);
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
    engine::AdsSdk::QueueShow(engine::AdShowOutcome::Earn);
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/ReviveAd"));
    ASSERT_TRUE(game.PumpUntil([&] { return gc->isPlaying; }, 60));
    EXPECT_EQ(gc->reviveNum, 1);
    EXPECT_EQ(gc->reviveAd, 1);
    EXPECT_FALSE(revive->activeSelf());
    EXPECT_TRUE(Throw(0));
    ASSERT_TRUE(MissUntilOffer(revive, 4));
    ASSERT_TRUE(game.Click("/Canvas/RevivePanel/Frame/GiveUp"));
    ExpectResultAndGoHome();
}

}  // namespace
}  // namespace swish::testing
