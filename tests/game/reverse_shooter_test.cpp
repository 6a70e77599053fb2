// The reverse thrower on the court: its own aim at a random point of the plane z = 0, the swing
// of the dots, the basket dragged by the pointer, the edge that drops a drag, and the launch.
#include "game_fixture.h"

#include "src/game/reverse_shooter.h"

#include "engine/testing/input_injector.h"
#include "engine/view/screen.h"

namespace game_test {
namespace {

// Swaps the court's own thrower for a reverse one and drives it with injected touches. Each helper
// runs one frame after its event, so a test can check the thrower's state straight after the call.
class ReverseTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt();
        // Pixel positions in the tests rest on this size: the edge band is a share of the screen,
        // so another width would move the border that a drag must not cross.
        engine::Screen::SetResolution(1080, 1920);
        GameController* gc = GameController::instance.get();
        GameObject::Find("Shooter")->SetActive(false);
        gc->shooter = nullptr;
        // The pole is the root of the ring's hierarchy, so dragging it carries the ring along.
        pole = ring->transform()->root()->gameObject();
        gc->pole = pole;
        GameObject* go = GameObject::Create("ReverseShooter");
        r = go->AddComponent<ReverseShooter>();
        r->ring = ring;
        r->newBallPosition = Vector3(7, 1.5f, 0);
        gc->rShooter = r;
        input = std::make_unique<engine::testing::InputInjector>();
        world->Frame();
    }
    void TearDown() override {
        input.reset();
        // The event is static and would keep its listeners into the next test.
        ReverseShooter::OnAddBall.Clear();
        GameTest::TearDown();
    }
    void Spawn() {
        // This only files a request; the ball is handed out during the frame that follows.
        r->spawnBall();
        world->Frame();
    }
    void Down(engine::Vector2 p) {
        input->TouchDown(0, p);
        world->Frame();
    }
    void Move(engine::Vector2 p) {
        input->TouchMove(0, p);
        world->Frame();
    }
    void Up(engine::Vector2 p) {
        input->TouchUp(0, p);
        world->Frame();
    }

    ReverseShooter* r = nullptr;
    GameObject* pole = nullptr;
    std::unique_ptr<engine::testing::InputInjector> input;
};

TEST_F(ReverseTest, EachBallIsAimedAtASeededPointOfThePlaneWithTheSolversSpeeds) {
    for (int i = 0; i < 12; ++i) {
        // Takes back the waiting ball, so that each pass gets a fresh hand-out with a newly drawn
        // target.
        r->resetCurrentBallIfNotThrow();
        Spawn();
        ASSERT_NE(r->currentBall, nullptr);
        EXPECT_GE(r->target.x, -2);
        EXPECT_LE(r->target.x, 2);
        EXPECT_GE(r->target.y, 4);
        EXPECT_LE(r->target.y, 7);
        EXPECT_EQ(r->target.z, 0);
        Vector3 b = r->currentBall->transform()->position();
        Vector3 want = ShootHint::hintForce(b, r->target, ReverseShooter::ApexHeight(b.x, r->target.x, r->target.y));
        EXPECT_NEAR(r->ThrowForce.x, want.x, 1e-4);
        EXPECT_NEAR(r->ThrowForce.y, want.y, 1e-4);
        EXPECT_NEAR(r->swingMax, 0.1f * std::abs(r->ThrowForce.y), 1e-5);
    }
    // A target high above a ball just beside it asks for a negative apex: the solver's default.
    EXPECT_LT(ReverseShooter::ApexHeight(0, 0, 7), 0);
    // The ball is 0.5 m beside the target and 6 m below it. A negative height makes the solver use
    // its default apex, max(2, 0.36 * 0.5) = 2 m above the target, so both calls must agree
    // exactly.
    Vector3 b(0.5f, 1, 0), t(0, 7, 0);
    EXPECT_EQ(ShootHint::hintForce(b, t, ReverseShooter::ApexHeight(b.x, t.x, t.y)), ShootHint::hintForce(b, t, -1));
}

TEST_F(ReverseTest, TwoRequestsGiveOneBallAndNoneWhileStoppedOrFollowingASpecialBall) {
    r->spawnBall();
    r->spawnBall();
    world->Frame();
    // Both requests are merged into one hand-out, so the next id moves from 1 to 2 and not to 3.
    EXPECT_EQ(r->Balls.size(), 1u);
    EXPECT_EQ(r->nextBallId, 2);
    world->Frames(3);
    EXPECT_EQ(r->nextBallId, 2);

    // A request made while the game is stopped stays pending instead of being lost. It also
    // outlasts the special ball's view and is served in the first frame when neither holds it
    // back.
    GameController::instance->isPlaying = false;
    r->resetCurrentBallIfNotThrow();
    r->spawnBall();
    world->Frames(3);
    EXPECT_TRUE(r->needBall);
    GameController::instance->isPlaying = true;
    AdaptiveCamera::instance->extraMode = true;
    world->Frames(3);
    EXPECT_TRUE(r->needBall);
    AdaptiveCamera::instance->extraMode = false;
    world->Frame();
    EXPECT_FALSE(r->needBall);
    EXPECT_EQ(r->nextBallId, 3);
}

TEST_F(ReverseTest, TheDragMovesTheBasketWithinItsBoundsInThePlane) {
    Spawn();
    // Starts the pole off the plane to show that a drag also puts z back to 0.
    pole->transform()->SetPosition(Vector3(0, 0, 0.4f));
    Down({540, 900});
    Move({590, 930});  // +50, +30 pixels
    Vector3 p = pole->transform()->position();
    // At 0.02 m per pixel, 50 pixels give 1.0 m across and 30 give 0.6 m up, which is past the
    // upper bound of 0.5.
    EXPECT_NEAR(p.x, 1.0f, 1e-4);
    EXPECT_NEAR(p.y, 0.5f, 1e-4);  // 0.6 clamped
    EXPECT_EQ(p.z, 0);
    Move({340, 100});  // -250, -830 pixels
    p = pole->transform()->position();
    EXPECT_NEAR(p.x, -2.f, 1e-4);
    EXPECT_NEAR(p.y, -2.f, 1e-4);
    // 900 is still left of the border at 1047.6, so the pole stops at its bound while the drag
    // goes on.
    Move({900, 960});
    p = pole->transform()->position();
    EXPECT_NEAR(p.x, 1.5f, 1e-4);
    EXPECT_TRUE(r->isPressed);
    EXPECT_FALSE(r->isBallThrown);
}

TEST_F(ReverseTest, AtTheScreensEdgeTheDragIsDroppedAndANewPressStartsAgain) {
    Spawn();
    Down({540, 900});
    // 3 % of 1080 is 32.4 pixels: the border itself is still inside.
    Move({1080 * 0.97f, 900});
    EXPECT_TRUE(r->isPressed);
    EXPECT_FALSE(r->outOfscreen);
    // 1060 lies beyond 1047.6, so the press ends here and the release that follows has nothing to
    // throw.
    Move({1060, 900});
    EXPECT_FALSE(r->isPressed);
    EXPECT_TRUE(r->outOfscreen);
    Up({1060, 900});
    EXPECT_FALSE(r->isBallThrown);
    // The same ball waits for a new drag, which throws on release.
    Down({540, 900});
    EXPECT_TRUE(r->isPressed);
    Move({540, 1000});
    EXPECT_FALSE(r->outOfscreen);
    Up({540, 1000});
    EXPECT_TRUE(r->isBallThrown);
}

TEST_F(ReverseTest, TheBallFliesThroughItsTargetWhereverTheSwingStands) {
    std::vector<Vector3> launches;
    for (int run = 0; run < 2; ++run) {
        r->resetCurrentBallIfNotThrow();
        // Seeded before the hand-out, which draws the target, so both runs solve the same flight
        // and differ only in how long the dots have swung.
        RandomUtil::Seed(7);
        Spawn();
        // Let the dots swing to a different point of their swing each run.
        world->Frames(run == 0 ? 10 : 70);
        Down({540, 900});
        Up({540, 900});
        ASSERT_TRUE(r->isBallThrown);
        // Both velocities are read one frame after the release, so gravity has changed them
        // equally.
        world->Frame();
        launches.push_back(r->ballRigidbody->velocity());
    }
    EXPECT_LT((launches[0] - launches[1]).magnitude(), 1e-3);

    // The launch takes the solved speeds: the ball passes its target.
    Ball* ball = r->currentBall->GetComponent<Ball>();
    // Without a ring to score in and with the pole moved away, the ball's path depends on the
    // launch alone.
    ball->SetRing(nullptr);
    pole->transform()->SetPosition(Vector3(0, -10, 0));  // out of the way
    float closest = 1e9f;
    for (int i = 0; i < 200; ++i) {
        world->Frame();
        closest = std::min(closest, Vector3::Distance(r->currentBall->transform()->position(), r->target));
    }
    // The path is sampled once a frame. At 9 m/s and 60 frames a second the samples are 0.15 m
    // apart, so the nearest can lie 0.075 m from the true closest point.
    EXPECT_LT(closest, 0.15f);
}

TEST_F(ReverseTest, SpinGrowsWithTheDistance) {
    EXPECT_FLOAT_EQ(ReverseShooter::SpinTorque(8), -30);
    EXPECT_FLOAT_EQ(ReverseShooter::SpinTorque(10), -30);
    // Past 10 m the torque grows by 1.5 per metre: 30 + 5 * 1.5 = 37.5. At 25 m that would give
    // 52.5, but it is held at 45.
    EXPECT_FLOAT_EQ(ReverseShooter::SpinTorque(15), -37.5f);
    EXPECT_FLOAT_EQ(ReverseShooter::SpinTorque(25), -45);
}

TEST_F(ReverseTest, AnotherThrowerIgnoresThePointerAndNoPoleMeansNoDrag) {
    // With this uid the thrower still gets its ball, but neither press nor release acts on it.
    r->uid = 5;
    Spawn();
    EXPECT_NE(r->currentBall, nullptr);
    Down({540, 900});
    EXPECT_FALSE(r->isPressed);
    Up({540, 900});
    EXPECT_FALSE(r->isBallThrown);

    // The same waiting ball answers the pointer once the uid is 0. Without a pole the drag moves
    // nothing, yet the release still throws.
    r->uid = 0;
    GameController::instance->pole = nullptr;
    Vector3 at = pole->transform()->position();
    Down({540, 900});
    Move({700, 1100});
    EXPECT_EQ(pole->transform()->position(), at);
    Up({700, 1100});
    EXPECT_TRUE(r->isBallThrown);
}

TEST_F(ReverseTest, TheSceneFindsItUnderEitherName) {
    EXPECT_EQ(ReverseShooter::Find(), r);
    r->gameObject()->SetName("rShooter");
    EXPECT_EQ(ReverseShooter::Find(), r);
    // The lookup goes by the object's name, so the component is not found under another one even
    // though it still exists.
    r->gameObject()->SetName("Other");
    EXPECT_EQ(ReverseShooter::Find(), nullptr);
}

}  // namespace
}  // namespace game_test
