// The free throw in its scene and as the home scene's practice: one point a goal, a revive offer
// after every miss without a limit by default (or with the scene's), the lost-balls hint, and in
// the home scene the balls after the first asked for 0.5 s after each result at the home's spot.
#include "tests/modes/modes_fixture.h"

#include "src/main/menu_controller.h"
#include "src/main/status_widgets.h"
#include "src/modes/difficulty_increase.h"
#include "src/modes/revive_panel_single.h"

#include "engine/ui/graphic.h"

#include <fstream>

namespace modes_test {
namespace {

class FreeThrow : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        LoadMode("gameFree");
        mode = gc->GetComponent<ControllerFree>();
        ASSERT_NE(mode, nullptr);
    }
    ControllerFree* mode = nullptr;
};

TEST_F(FreeThrow, EveryGoalAddsOneAndEveryMissOpensAnOfferWithoutAChancesText) {
    Throw({.distance = 6, .clear = true});
    Throw({.distance = 6});
    EXPECT_EQ(mode->score, 2);
    EXPECT_EQ(gc->Score(), 2);
    Throw({.goal = false});
    EXPECT_FALSE(gc->isPlaying);
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    auto* panel = mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true);
    EXPECT_FALSE(panel->textNumLeft->gameObject()->activeSelf());
    EXPECT_EQ(mode->subBallCount->textNum->text, "-1");
    // The 51st gem revive still costs 20 and notes its number.
    gc->reviveNum = 50;
    ASSERT_TRUE(DataPlayer::getInstance().AddGem(20, 0, "test"));
    mode->PressReviveButtonGem();
    EXPECT_TRUE(gc->isPlaying);
    EXPECT_EQ(Column("SELECT note FROM t_booking WHERE event = 71", "note"), std::vector<std::string>{"9905_51"});
    // The next ball comes to the same spot.
    ASSERT_NE(BallInHand(), nullptr);
    EXPECT_EQ(shooter()->newBallPosition, ControllerFree::SPOT);
    EXPECT_LT(Vector3::Distance(gc->player->transform()->position(), ControllerFree::SPOT), 0.6f);
    // Giving up is the normal end: the score's experience and the free-throw achievements.
    mode->PressGiveupButton();
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_EQ(Column("SELECT pass FROM t_level_try", "pass").back(), "1");
}

TEST_F(FreeThrow, WithTheScenesLimitOfTwoTheThirdMissEnds) {
    mode->MAX_REVIVE = 2;
    for (int i = 0; i < 2; ++i) {
        Throw({.goal = false});
        ASSERT_TRUE(mode->revivePanel->activeSelf()) << i;
        EXPECT_EQ(mode->revivePanel->GetComponentInChildren<RevivePanelSingle>(true)->textNumLeft->text,
                  i == 0 ? "2 chances left" : "1 chance left");
        mode->DoRevive();
    }
    Throw({.goal = false});
    EXPECT_EQ(gc->gameState, State::Complete);
    EXPECT_FALSE(mode->revivePanel->activeSelf());
}

TEST_F(FreeThrow, TwoHundredPointsShowLevelTwoYetAMissStillCostsOneBall) {
    mode->AddScore(199);
    EXPECT_EQ(mode->difficultyLevel, 1);
    mode->AddScore(1);
    EXPECT_EQ(mode->difficultyLevel, 2);
    EXPECT_EQ(mode->difficultyIncHint->textDesc->text, "Lose 2 Balls on Miss");
    mode->AddScore(200);
    EXPECT_EQ(mode->difficultyLevel, 3);
    Throw({.goal = false});
    EXPECT_EQ(mode->subBallCount->textNum->text, "-1");
    EXPECT_EQ(mode->currentBallsCount, 0);
}

// The home scene: a home controller, the court and the inactive practice object.
class HomePractice : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        std::ifstream in(std::string(SWISH_ROOT_DIR) + "/tests/modes/fixtures/home_practice.scene");
        const auto doc = nlohmann::ordered_json::parse(in);
        engine::Runtime& rt = world->runtime();
        engine::Scene* scene = rt.CreateScene("homePractice");
        ASSERT_EQ(engine::SceneLoader::Load(*scene, doc, "homePractice", [&] { rt.SwitchToScene(scene); }), 0)
            << world->log().Text();
        world->Frame();
        practice = GameObject::Find("MenuController") ? engine::FindObjectOfType<ControllerFree>(true) : nullptr;
        ASSERT_NE(practice, nullptr);
        ASSERT_NE(MenuController::instance.get(), nullptr);
    }
    // What the home controller does when the player starts the practice, up to the first ball.
    void StartPractice(const Vector3& spot) {
        const int framed = world->log().Count("AdaptCam");
        GameObject* host = practice->gameObject();
        host->SetActive(true);
        gc = host->GetComponent<GameController>();
        gc->player = GameObject::Find("player_1")->GetComponent<BasketballPlayer>();
        gc->player->shooter = shooter();
        world->Frames(2);  // the practice's start: play begins at once, no start panel
        EXPECT_EQ(world->log().Count("AdaptCam"), framed) << "the home frames its own camera";
        EXPECT_FALSE(shooter()->needBall) << "the first ball is the home controller's";
        EXPECT_EQ(gc->gameState, State::InGame);
        shooter()->newBallPosition = spot;
        shooter()->spawnBall(0, 0);
    }
    ControllerFree* practice = nullptr;
};

TEST_F(HomePractice, TheHomeHandsTheFirstBallAndThePracticeEveryLaterOneAtTheHomesSpot) {
    const Vector3 spot(4.5f, 0, 2);
    StartPractice(spot);
    Ball* first = Throw({.distance = 5});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(practice->score, 1);
    world->Seconds(0.4);
    EXPECT_FALSE(shooter()->needBall);
    world->Seconds(0.2);
    Ball* second = BallInHand();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(shooter()->newBallPosition, spot);
    EXPECT_LT(Vector3::Distance(gc->player->transform()->position(), spot), 0.6f);
    // A miss: the offer, whatever the home object carries (here no panel).
    Throw({.goal = false});
    EXPECT_FALSE(gc->isPlaying);
    practice->DoRevive();
    EXPECT_NE(BallInHand(), nullptr);
}

}  // namespace
}  // namespace modes_test
