// The reverse mode in its scene (the reverse thrower is still a stand-in that only keeps each
// request): the super-ball gauge of 32-bit steps and what a super ball pays or loses, the level
// and the spawn box, the trajectory dots, the stock as lives, the hidden post after a pole
// replacement and the result panel of a game whose scene-controller counters stay 0.
#include "tests/modes/modes_fixture.h"

#include "tests/game/reverse_view.h"

#include "src/common/common_util.h"
#include "src/game/reverse_shooter.h"
#include "src/modes/controller_reverse.h"
#include "src/modes/panel_complete.h"

#include "engine/physics/collider.h"
#include "engine/testing/input_injector.h"
#include "engine/view/camera.h"
#include "engine/view/screen.h"
#include "engine/ui/graphic.h"

namespace modes_test {
namespace {

using swish::ControllerReverse;
using swish::ReverseShooter;

class Reverse : public ModesTest {
protected:
    void SetUp() override {
        ModesTest::SetUp();
        engine::PlayerPrefs::SetInt("reverseHideHelp", 1);
        ASSERT_TRUE(world->LoadScene("gameReverse")) << world->log().Text();
        gc = GameController::instance.get();
        ASSERT_NE(gc, nullptr);
        mode = gc->GetComponent<ControllerReverse>();
        ASSERT_NE(mode, nullptr);
        thrower = mode->shooter.get();
        ASSERT_NE(thrower, nullptr);
        world->Frames(2);
    }
    // A ball of the reverse thrower, judged at once.
    void Catch(bool goal, bool clear = false, float distance = 6, float maxHeight = 3, bool floored = false) {
        GameObject* obj = engine::Instantiate(engine::Resources::Load<engine::Template>("Templates/Balls/ball_1"));
        Ball* ball = obj->GetComponent<Ball>();
        ball->SetThrown();
        ball->distance = distance;
        ball->clear = clear;
        ball->maxHeight = maxHeight;
        ball->floored = floored;
        if (goal) ball->SetGoaled(thrower->ring.get());
        else ball->SetFailed(nullptr);
    }
    ControllerReverse* mode = nullptr;
    ReverseShooter* thrower = nullptr;
};

TEST_F(Reverse, TheFirstBallIsAskedForAtTheStartAndEveryJudgementAsksForTheNext) {
    EXPECT_TRUE(thrower->needBall || thrower->currentBall) << "asked for (or already placed) at the start";
    EXPECT_EQ(mode->currentBallsCount, 7);
    for (bool goal : {true, false}) {
        thrower->needBall = false;
        Catch(goal);
        EXPECT_TRUE(thrower->needBall) << "after a " << (goal ? "goal" : "miss");
    }
    EXPECT_EQ(mode->currentBallsCount, 6);
    EXPECT_EQ(gc->numGoal, 0) << "the scene controller's counters do not follow the reverse thrower";
    EXPECT_EQ(gc->numShoot, 0);
}

TEST_F(Reverse, TheGaugePassesOneAtThe101stPlainGoalOrThe51stCleanOne) {
    for (bool clean : {false, true}) {
        SCOPED_TRACE(clean ? "clean" : "plain");
        mode->superBallProgress = 0;
        mode->bonusSuperBallActive = false;
        mode->bonusRingClearCombo = 0;
        const int needed = clean ? 51 : 101;
        for (int i = 1; i < needed; ++i) Catch(true, clean, 1, 0.5f);
        EXPECT_FALSE(mode->bonusSuperBallActive) << "just below 1";
        Catch(true, clean, 1, 0.5f);
        EXPECT_TRUE(mode->bonusSuperBallActive);
    }
}

TEST_F(Reverse, ASuperBallPaysHeightTimesDistanceTimesTenOnTheNextGoalAndIsLostOnAMiss) {
    mode->superBallProgress = 0.995f;
    Catch(true, false, 2, 1);  // fills the gauge: no bonus for this goal
    ASSERT_TRUE(mode->bonusSuperBallActive);
    EXPECT_EQ(mode->score, 2);
    Catch(true, false, 6, 3);  // 3 m x 6 m x 10
    EXPECT_EQ(mode->comboScore, 2 + 6 + 180);
    EXPECT_EQ(mode->plusScoreTxt->text, "+8+180");
    EXPECT_FALSE(mode->bonusSuperBallActive);
    EXPECT_FLOAT_EQ(mode->superBallProgress, 0);
    mode->superBallProgress = 0.995f;
    Catch(true);
    ASSERT_TRUE(mode->bonusSuperBallActive);
    Catch(false);
    EXPECT_FALSE(mode->bonusSuperBallActive);
    EXPECT_FLOAT_EQ(mode->superBallProgress, 0);
    EXPECT_FALSE(mode->superBallEffect->activeSelf());
}

TEST_F(Reverse, TheLevelSetsTheSpawnBoxAndTheDots) {
    struct Case {
        int32_t score, level, width;
    };
    for (const Case& c : {Case{100, 1, 10}, Case{101, 2, 12}, Case{400, 3, 14}, Case{4900, 8, 24}}) {
        EXPECT_EQ(ControllerReverse::XpLevelOf(c.score, 100), c.level) << c.score;
        EXPECT_EQ(ControllerReverse::BoxWidthOf(c.level), c.width) << c.score;
    }
    for (auto [level, dots] : {std::pair{1, 30}, {3, 30}, {4, 29}, {5, 29}, {46, 8}, {60, 8}})
        EXPECT_EQ(ControllerReverse::AimDotsOf(level, false), dots) << level;
    EXPECT_EQ(ControllerReverse::AimDotsOf(20, true), 60);
    // In the scene: after a ball at score 101 the box is 12 m wide from x = 4, the ball inside it.
    mode->AddScore(101);
    Catch(false);
    engine::BoxCollider* box = mode->spawnCollider.get();
    EXPECT_FLOAT_EQ(box->size().x, 12);
    EXPECT_NEAR(box->transform()->position().x, 10, 1e-4);
    const Vector3 p = thrower->newBallPosition;
    EXPECT_TRUE(p.x >= 4 && p.x <= 16) << p.x;
    EXPECT_FLOAT_EQ(p.z, 0);
    EXPECT_EQ(thrower->aimDotsNum, 30);
}

TEST_F(Reverse, AfterAPoleReplacementItsPostIsHidden) {
    gc->ReplacePole(2);
    ASSERT_NE(gc->pole.get(), nullptr);
    GameObject* post = swish::CommonUtil::getChildByName(gc->pole.get(), "pole", true);
    ASSERT_NE(post, nullptr);
    EXPECT_FALSE(post->activeSelf());
}

TEST_F(Reverse, TheStockEndsInTheOfferAndTheResultPanelReadsNoneWithoutRackRows) {
    for (int i = 0; i < 7; ++i) Catch(false);
    EXPECT_TRUE(mode->revivePanel->activeSelf());
    EXPECT_TRUE(world->log().Contains("ControllerReverse.Fail 0"));
    mode->PressGiveupButton();
    ASSERT_EQ(gc->gameState, State::Complete);
    world->Seconds(1.5);
    auto text = [](const char* path) { return GameObject::Find("Canvas")->transform()->Find(path)->GetComponent<engine::Text>()->text; };
    EXPECT_EQ(text("CompletePanel/Frame/Stats/Shot/Value"), "None");
    EXPECT_EQ(text("CompletePanel/Frame/Stats/Percent/Value"), "None");
    EXPECT_EQ(gc->completePanel->transform()->Find("Frame/Racks/Content")->childCount(), 0);
}

// Each new ball is framed from the side of the plane the basket moves in, from the spawn box's near
// edge to its far end at the highest level: the ball, its flight and the basket's reach are on
// the screen, and the basket follows the finger. Near balls keep the thrower's own scale of a
// pixel (which the checked-in drags rely on); far ones widen the view and the drag with it.
TEST_F(Reverse, EveryBallIsFramedWithItsFlightAndTheBasketsReachAndTheBasketFollowsTheFinger) {
    engine::Screen::SetResolution(1080, 1920);
    swish::AdaptiveCamera* view = swish::AdaptiveCamera::instance.get();
    ASSERT_NE(view, nullptr);
    engine::Camera* cam = engine::Camera::main();
    GameObject* pole = gc->pole.get();
    ASSERT_TRUE(cam && pole);
    engine::testing::InputInjector input;
    struct Site {
        Vector3 at;
        bool ownScale;
    };
    for (Site s : {Site{{4.9f, 2.2f, 0}, true}, Site{{14, 3.5f, 0}, false}, Site{{28, 4.4f, 0}, false}}) {
        SCOPED_TRACE(s.at.x);
        pole->transform()->SetPosition(Vector3::zero());
        thrower->resetCurrentBallIfNotThrow();
        thrower->newBallPosition = s.at;
        thrower->spawnBall();
        ASSERT_TRUE(world->RunUntil([&] {
            GameObject* b = thrower->currentBall.get();
            return b && !thrower->needBall && Vector3::Distance(b->transform()->position(), s.at) < 1e-4f &&
                   !view->NeedResize();
        }, 200));
        if (s.ownScale) EXPECT_FLOAT_EQ(thrower->dragPerPixel, ReverseShooter::DragPerPixel);
        if (s.at.x > 20) EXPECT_GT(thrower->dragPerPixel, ReverseShooter::DragPerPixel);
        swish::testing::ExpectInView(*cam, swish::testing::ReverseViewPoints(*thrower, pole->transform()->position()));
        swish::testing::ExpectTheRingFollowsTheFinger(*thrower, *cam, input, [&] { world->Frame(); }, {540, 1000},
                                                      {40, -50});
    }
}

}  // namespace
}  // namespace modes_test
