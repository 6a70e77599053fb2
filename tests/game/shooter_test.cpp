// The shot solver, the worked throw, the thrower's pool and its touch states.
#include "tests/game/game_fixture.h"

#include "src/common/generic_dictionary.h"
#include "src/common/notification_center.h"

#include "engine/physics/cloth.h"
#include "engine/testing/input_injector.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <numbers>

namespace game_test {

// ---------------------------------------------------------------------------------------------
// Shot solver

TEST_F(GameTest, HintForceMatchesTheWorkedValuesAndItsDefaults) {
    Vector3 v = ShootHint::hintForce({0, 2, 0}, {0, 3.05f, 6}, 2);
    EXPECT_NEAR(v.x, 4.204f, 2e-3);
    EXPECT_NEAR(v.y, 7.736f, 2e-3);
    EXPECT_EQ(v.z, 0);

    struct Case {
        Vector3 start, target;
        float h;
        float apex;  // expected apex above the target
    };
    // Any negative h asks for the default apex max(2, 0.36 D).
    for (const Case& c : {Case{{0, 2, 0}, {0, 3.05f, 10}, -1, 3.6f}, Case{{0, 2, 0}, {0, 3.05f, 4}, -1, 2.0f},
                          Case{{0, 2, 0}, {0, 3.05f, 10}, -7.5f, 3.6f}, Case{{1, 2, 1}, {1, 3.05f, 1}, 0.5f, 0.5f}}) {
        Vector3 f = ShootHint::hintForce(c.start, c.target, c.h);
        float g = 9.81f;
        float t1 = f.y / g;
        // The flight peaks `apex` above the target and crosses the target's height at distance D.
        EXPECT_NEAR(c.start.y + f.y * t1 - 0.5f * g * t1 * t1, c.target.y + c.apex, 1e-3);
        float t2 = std::sqrt(2 * c.apex / g);
        float D = std::hypot(c.target.x - c.start.x, c.target.z - c.start.z);
        EXPECT_NEAR(f.x * (t1 + t2), D, 1e-3);
    }
    // Straight above: only a vertical speed. h = 0: the ball peaks at the target's height.
    EXPECT_EQ(ShootHint::hintForce({1, 2, 1}, {1, 3.05f, 1}, 0.5f).x, 0);
    Vector3 flat = ShootHint::hintForce({0, 2, 0}, {0, 3, 5}, 0);
    EXPECT_NEAR(flat.y, std::sqrt(2 * 9.81f * 1.0f), 1e-3);
    EXPECT_NEAR(flat.x, 5 / (flat.y / 9.81f), 1e-3);
}

TEST_F(GameTest, HintForceWithTheApexBelowTheStartIsZeroAndLogged) {
    Vector3 v = ShootHint::hintForce({0, 6, 0}, {0, 3.05f, 4}, 0.5f);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_TRUE(world->log().Contains("ShootHint.hintForce apex"));
}

// ---------------------------------------------------------------------------------------------
// The worked throw: from (0, 2.5, 0) at a ring at (0, 3.05, 6), zero aim offset

class WorkedThrow : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        gc = GameObject::Create("GameController")->AddComponent<GameController>();
        gc->isPlaying = true;
        ring = GameObject::Create("ring");
        ring->SetTag("ring");
        ring->transform()->SetPosition({0, 3.05f, 6});
        ASSERT_NE(engine::Instantiate("Templates/AimMeter_Hold"), nullptr);
        s = GameObject::Create("Shooter")->AddComponent<Shooter>();
        ASSERT_NE(s->aimMeter.get(), nullptr);
        s->SetRing(ring);
        s->newBallPosition = {0, 2.5f, 0};
        fig = GameObject::Create("figure")->AddComponent<BasketballPlayer>();
        fig->shooter = s;
        gc->player = fig;
        gc->shooter = s;
        s->spawnBall(0, 0);
        world->Frame();
        ASSERT_TRUE(s->currentBall);
        ASSERT_EQ(fig->ballInHand.get(), s->currentBall.get());
    }
    GameController* gc = nullptr;
    Shooter* s = nullptr;
    BasketballPlayer* fig = nullptr;
};

TEST_F(WorkedThrow, ImpulseTargetAndHeading) {
    s->aimMeter->SetError(0);  // an exact aim: no landing offset
    auto* rb = s->currentBall->GetComponent<engine::Rigidbody>();
    float mass = rb->mass;
    s->shootBall();
    EXPECT_TRUE(s->isBallThrown);
    EXPECT_EQ(fig->ballInHand.get(), nullptr);
    Ball* ball = s->currentBall->GetComponent<Ball>();
    EXPECT_TRUE(ball->thrown);
    EXPECT_NEAR(ball->dstPos.x, 0, 1e-5);
    EXPECT_NEAR(ball->dstPos.y, 3.05f, 1e-5);
    EXPECT_NEAR(ball->dstPos.z, 6.0996f, 1e-3);
    // The impulse (0, 7.5366 m, 4.1787 m) leaves the ball with that velocity.
    Vector3 v = rb->velocity();
    EXPECT_NEAR(v.x, 0, 1e-4);
    EXPECT_NEAR(v.y, 7.5366f, 2e-3);
    EXPECT_NEAR(v.z, 4.1787f, 2e-3);
    EXPECT_TRUE(world->log().Contains(fmt::format("[0]Shooter.throwBall ({:.2f}, {:.2f}, {:.2f})", 4.1787f * mass,
                                                  7.5366f * mass, 0.f)));
    // Gravity from the next fixed step on; the speed along z is kept.
    world->Frames(3);
    EXPECT_NEAR(rb->velocity().z, 4.1787f, 2e-3);
    EXPECT_LT(rb->velocity().y, 7.5366f);
}

TEST_F(WorkedThrow, SpinGrowsWithDistanceAndSaturatesAtTheBodysCap) {
    EXPECT_FLOAT_EQ(Shooter::SpinTorque(2), 8);
    EXPECT_FLOAT_EQ(Shooter::SpinTorque(3), 8);
    EXPECT_FLOAT_EQ(Shooter::SpinTorque(4.5f), 9.8f);
    EXPECT_FLOAT_EQ(Shooter::SpinTorque(6), 11.6f);
    EXPECT_FLOAT_EQ(Shooter::SpinTorque(10), 11.6f);

    s->aimMeter->SetError(0);
    s->shootBall();
    auto* rb = s->currentBall->GetComponent<engine::Rigidbody>();
    world->Frames(3);
    // Heading 2 pi (along +z): the torque (-T, 0, 0) spins the ball backwards about -x, and one
    // step of 9.8 N m exceeds the default cap, so the spin leaves at the cap.
    Vector3 w = rb->angularVelocity();
    EXPECT_LT(w.x, 0);
    EXPECT_NEAR(w.magnitude(), rb->maxAngularVelocity, 0.05f);
}

// ---------------------------------------------------------------------------------------------
// Pool and hand-out, in the court

TEST_F(GameTest, TwoSpawnRequestsInOneFrameGiveOneBallWithTheLaterIndexes) {
    LoadCourt();
    Shooter* s = shooter();
    world->Frame();
    s->spawnBall(1, 2);
    s->spawnBall(3, 4);
    EXPECT_TRUE(s->Balls.empty());
    world->Frame();
    ASSERT_EQ(s->Balls.size(), 1u);
    Ball* ball = s->currentBall->GetComponent<Ball>();
    EXPECT_EQ(ball->siteIdx, 3);
    EXPECT_EQ(ball->idxInSite, 4);
    EXPECT_EQ(ball->ballId, 1);
    EXPECT_EQ(figure()->ballInHand.get(), s->currentBall.get());
    EXPECT_FALSE(s->needBall);
    world->Frame();
    EXPECT_EQ(s->Balls.size(), 1u);
}

TEST_F(GameTest, BallIdsRiseForEveryHandOutPooledOrNew) {
    LoadCourt();
    Shooter* s = shooter();
    std::vector<int> heard;
    s->_OnAddBall.Add(this, "ids", [&heard](int64_t, GameObject* b) { heard.push_back(b->GetComponent<Ball>()->ballId); });
    s->spawnBall(0, 0);
    world->Frame();
    GameObject* first = s->currentBall.get();
    first->SetActive(false);  // back in the pool
    s->spawnBall(0, 0);
    world->Frame();
    EXPECT_EQ(s->currentBall.get(), first);  // reused
    s->spawnBall(0, 0);                       // the first is live: a new ball
    world->Frame();
    EXPECT_NE(s->currentBall.get(), first);
    EXPECT_EQ(heard, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s->Balls.size(), 2u);
}

TEST_F(GameTest, ChangeBallReplacesTheBallInHandNextFrameAndLaterOnlyTheNextSpawn) {
    LoadCourt();
    Shooter* s = shooter();
    s->spawnBall(2, 3);
    world->Frame();
    GameObject* old = s->currentBall.get();
    s->ChangeBall(999);
    EXPECT_FALSE(old->activeSelf());
    world->Frame();
    ASSERT_TRUE(s->currentBall);
    EXPECT_EQ(s->currentBall->name(), "ball_999");
    EXPECT_EQ(s->currentBall->GetComponent<Ball>()->siteIdx, 2) << "the waiting ball's place";
    EXPECT_EQ(s->currentBall->GetComponent<Ball>()->idxInSite, 3);
    EXPECT_EQ(figure()->ballInHand.get(), s->currentBall.get());

    // Once thrown, a change of ball waits for the next spawn.
    s->aimMeter->SetError(0);
    s->shootBall();
    GameObject* thrown = s->currentBall.get();
    s->ChangeBall(1);
    EXPECT_FALSE(s->needBall);
    EXPECT_TRUE(thrown->activeSelf());
    s->spawnBall(0, 0);
    world->Frame();
    EXPECT_EQ(s->currentBall->name(), "ball_1");
}

TEST_F(GameTest, EachNetSeesAtMostFiveLiveBallsAndPooledSlotsAreReused) {
    LoadCourt();
    Shooter* s = shooter();
    engine::Cloth* net = s->net.get();  // the net of the pole the scene's start put on
    ASSERT_NE(net, nullptr);
    auto inNet = [net](GameObject* b) {
        auto* c = b->GetComponent<engine::SphereCollider>();
        return std::any_of(net->sphereColliders.begin(), net->sphereColliders.end(),
                           [c](const engine::ClothSphereColliderPair& p) { return p.first.get() == c; });
    };
    std::vector<GameObject*> balls;
    for (int i = 0; i < 6; ++i) {
        s->spawnBall(0, i);
        world->Frame();
        balls.push_back(s->currentBall.get());
    }
    ASSERT_EQ(net->sphereColliders.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(inNet(balls[i])) << i;
    EXPECT_FALSE(inNet(balls[5]));
    balls[1]->SetActive(false);  // pooled: its slot is free again
    s->UseBall(balls[5], false);
    EXPECT_TRUE(inNet(balls[5]));
    EXPECT_FALSE(inNet(balls[1]));
    EXPECT_EQ(net->sphereColliders[1].first.get(), balls[5]->GetComponent<engine::SphereCollider>());
}

// ---------------------------------------------------------------------------------------------
// Touch states: ready -> aiming -> rejected or thrown

class TouchStates : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt();
        s = shooter();
        fig = figure();
        Shooter::OnInvalidThrow.Add(this, "count", [this] { ++invalid; });
        s->spawnBall(0, 0);
        world->Frame();
        ASSERT_TRUE(fig->ballInHand);
    }
    // Frames until the figure has left its shot.
    void SettleFigure() {
        ASSERT_TRUE(world->RunUntil([this] {
            return !fig->shooting && !fig->animator()->GetCurrentAnimatorStateInfo(0).IsName("shoot");
        }, 300));
        world->Frame();
    }
    Shooter* s = nullptr;
    BasketballPlayer* fig = nullptr;
    int invalid = 0;
};

TEST_F(TouchStates, ShortAimIsRejectedBeforeAndAtTheJumpButNeverAfterIt) {
    // Ready.
    EXPECT_TRUE(s->isShootValid);
    EXPECT_FALSE(s->isPressed);
    // Aiming.
    s->startTouch();
    EXPECT_TRUE(s->isPressed);
    EXPECT_TRUE(fig->shooting);
    EXPECT_TRUE(s->aimMeter->Aiming());
    // Released at once: error -1 before the jump -> rejected, ball kept.
    s->endAim();
    EXPECT_EQ(invalid, 1);
    EXPECT_FALSE(s->isShootValid);
    EXPECT_FALSE(s->endedAim);
    EXPECT_TRUE(fig->ballInHand);
    SettleFigure();
    EXPECT_FALSE(s->isBallThrown);  // the fail path skipped the release event

    // At the jump with the error still below -0.8: rejected too.
    s->isPressed = false;
    s->startTouch();
    EXPECT_TRUE(s->isShootValid);
    s->aimMeter->SetError(-0.85f);
    s->shootJumped();
    EXPECT_EQ(invalid, 2);
    EXPECT_FALSE(s->jumped);
    SettleFigure();
    EXPECT_FALSE(s->isBallThrown);

    // After the jump no release rejects the shot, whatever the error.
    s->isPressed = false;
    s->startTouch();
    s->aimMeter->SetError(-0.5f);
    s->shootJumped();
    EXPECT_TRUE(s->jumped);
    s->aimMeter->SetError(-0.95f);
    s->endAim();
    EXPECT_EQ(invalid, 2);
    EXPECT_TRUE(s->isShootValid);
    world->log().Clear();
    s->endAim();  // a second end of aim only logs
    EXPECT_TRUE(world->log().Contains("[0]Shooter.endAim already ended"));
    EXPECT_EQ(invalid, 2);
    s->shootBall();
    EXPECT_TRUE(s->isBallThrown);
    EXPECT_EQ(fig->ballInHand.get(), nullptr);
}

TEST_F(TouchStates, ResetOfAnUnthrownBallTakesItBackAndTheNextAimStartsClean) {
    s->startTouch();
    s->aimMeter->SetError(-0.2f);
    GameObject* ball = s->currentBall.get();
    s->resetCurrentBallIfNotThrow();
    EXPECT_FALSE(s->isPressed);
    EXPECT_FALSE(ball->activeSelf());
    EXPECT_EQ(fig->ballInHand.get(), nullptr);
    EXPECT_FLOAT_EQ(s->aimMeter->Error(), -1);
    s->shootBall();  // the release event of the running animation finds no ball
    EXPECT_FALSE(s->isBallThrown);
    SettleFigure();

    // The next ball's aim is judged afresh: ending it at once rejects it.
    s->spawnBall(0, 0);
    world->Frame();
    ASSERT_TRUE(fig->ballInHand);
    EXPECT_FALSE(s->endedAim);
    int before = invalid;
    s->isPressed = false;
    s->startTouch();
    s->endAim();
    EXPECT_EQ(invalid, before + 1);
}

TEST_F(TouchStates, SlowMotionLeavesAStoppedGamesTimeScaleAloneAndWarnsOnce) {
    s->enableSlomo = true;
    GameController::instance->isPlaying = false;
    engine::Time::SetTimeScale(0);  // the pause
    world->Frames(10);
    EXPECT_EQ(engine::Time::timeScale(), 0);
    GameController::instance->isPlaying = true;
    engine::Time::SetTimeScale(1);
    world->Frames(10);
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(world->log().Count("Shooter.enableSlomo Unsupported feature"), 1);
}

// Taps faster than the rejected shot's own animation: each accepted aim is rejected (released
// before -0.8) and must still end its shot, or the figure stays "shooting" and the next ball
// waits hidden for ever.
TEST_F(TouchStates, EveryRejectedAimOfRapidTapsEndsItsShot) {
    engine::testing::InputInjector input;
    const int taps = 60;
    for (int i = 0; i < taps; ++i) {
        input.TouchDown(0, {540, 700});
        world->Frame();
        input.TouchUp(0, {540, 700});
        world->Frame();
    }
    SettleFigure();
    const int accepted = world->log().Count("[0]Shooter.startTouch") - world->log().Count("startTouch no ballInHand");
    EXPECT_GT(invalid, taps / 2);
    EXPECT_EQ(world->log().Count("[0]Shooter.endShoot"), invalid);
    EXPECT_LE(invalid, accepted);
    EXPECT_FALSE(fig->shooting);
    EXPECT_FALSE(s->isBallThrown);
    // The ball is still in hand and the next real aim throws it.
    ASSERT_TRUE(fig->ballInHand);
    s->isPressed = false;
    s->startTouch();
    s->aimMeter->SetError(0);
    ASSERT_TRUE(world->RunUntil([&] { return s->isBallThrown; }, 120));
}

TEST_F(TouchStates, SlowMotionNearTheRingLowersAndPutsBackOnlyItsOwnScale) {
    s->enableSlomo = true;
    auto throwAndWatch = [&](const std::function<void()>& whileSlow) {
        s->isPressed = false;
        s->startTouch();
        s->aimMeter->SetError(0);
        bool lowered = false;
        EXPECT_TRUE(world->RunUntil([&] {
            if (!lowered && engine::Time::timeScale() < 1) {
                lowered = true;
                EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
                Vector3 p = s->currentBall->transform()->position();
                EXPECT_LT((p - ringPos()).magnitude(), s->transSlomoDist);
                if (whileSlow) whileSlow();
            }
            Ball* b = s->currentBall->GetComponent<Ball>();
            return lowered && (b->goaled || b->failed);
        }, 400));
        world->Frames(5);
    };
    // Lowered near the ring, put back once the ball has scored.
    throwAndWatch({});
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);

    // A scale another component set meanwhile (a pause, a replay) is left standing.
    SettleFigure();
    s->spawnBall(0, 0);
    ASSERT_TRUE(world->RunUntil([&] { return fig->ballInHand && !fig->shooting; }, 120));
    throwAndWatch([] { engine::Time::SetTimeScale(0.5f); });
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(TouchStates, TheSwingMarkerSwingsBetweenItsEndsFastestInTheMiddleAndStopsAtTheThrow) {
    GameObject* marker = GameObject::Create("Swing");
    marker->SetActive(false);
    s->swingIndicator = marker;
    world->Frame();
    EXPECT_FALSE(marker->activeSelf());  // shown only while swinging
    s->isSwing = true;
    float lo = 0, hi = 0, fastest = 0, fastestAt = 0;
    for (int i = 0; i < 600; ++i) {
        float z0 = marker->transform()->localPosition().z;
        world->Frame();
        float z = marker->transform()->localPosition().z;
        lo = std::min(lo, z), hi = std::max(hi, z);
        if (std::abs(z - z0) > fastest) fastest = std::abs(z - z0), fastestAt = z0;
    }
    EXPECT_TRUE(marker->activeSelf());
    EXPECT_NEAR(lo, -1, 0.05f);
    EXPECT_NEAR(hi, 1, 0.05f);
    EXPECT_NEAR(fastest, 1.f / 60, 1e-3f);  // cos(0) per second at the centre
    EXPECT_LT(std::abs(fastestAt), 0.1f);
    // The throw stops it where it is.
    s->isPressed = false;
    s->startTouch();
    s->aimMeter->SetError(0);
    ASSERT_TRUE(world->RunUntil([&] { return s->isBallThrown; }, 60));
    float held = marker->transform()->localPosition().z;
    world->Frames(10);
    EXPECT_EQ(marker->transform()->localPosition().z, held);
    s->isSwing = false;
    world->Frame();
    EXPECT_FALSE(marker->activeSelf());
}

TEST(ShootDataJson, KeepsItsThreeKeysInOrder) {
    ShootData d;
    d.angle = 12.5f;
    EXPECT_EQ(d.ToJson(), R"({"angle":12.5,"power_x":0.0,"power_z":0.0})");
}

TEST_F(GameTest, TrajectoryPointsStopAtTheDotCountAndAtOneHundredSteps) {
    DotConfig dots;
    dots.name = "dot";
    DotConfig line;  // no name: a line style, which starts at the start point
    std::vector<Vector3> points, angles;
    Shooter::TrajectoryPoints(points, angles, dots, {0, 2, 0}, {0, 3, 6}, {4, 7, 0}, 15);
    EXPECT_EQ(points.size(), 15u);
    EXPECT_EQ(angles.size(), 15u);
    points.clear();
    angles.clear();
    Shooter::TrajectoryPoints(points, angles, line, {0, 2, 0}, {0, 3, 6}, {4, 7, 0}, 15);
    EXPECT_EQ(points.size(), 16u);
    EXPECT_TRUE(angles.empty());
    points.clear();
    Shooter::TrajectoryPoints(points, angles, dots, {0, 2, 0}, {0, 3, 6}, {0.1f, 0.5f, 0}, 1000);
    EXPECT_LE(points.size(), 100u);
}

}  // namespace game_test
