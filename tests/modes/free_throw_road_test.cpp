// The road of one throw in the free-throw scene, driven by an injected touch: the figure jumps
// and releases, the ball flies, is judged, fades and returns to the pool, and the free-throw
// mode hands the next ball to the figure. Then runs of throws with perfect aims and with aims at
// the meter's edges (each miss revived so the run goes on).
#include "tests/game/game_fixture.h"

#include "engine/testing/input_injector.h"

namespace game_test {

class Road : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        LoadCourt(/*withMode=*/true);
        mode = GameObject::Find("GameController")->GetComponent<ControllerFree>();
        gc = GameController::instance.get();
        injector = std::make_unique<engine::testing::InputInjector>();
        Ball::OnGoal.Add(this, "road", [this](BallResultData d) { results.push_back({true, d}); });
        Ball::OnFail.Add(this, "road", [this](BallResultData d) { results.push_back({false, d}); });
        holdFrames = PerfectHoldFrames();
    }
    void TearDown() override {
        injector.reset();
        GameTest::TearDown();
    }
    // Frames of holding whose error at the release lies closest to 0 (the meter counts the
    // touch-down frame, and the release frame's thrower runs before the meter).
    static int PerfectHoldFrames() {
        int best = 0;
        float bestErr = 2;
        for (int n = 1; n < 40; ++n) {
            float e = -1;
            for (int i = 0; i < n; ++i) e = AimMeterHold::Grow(e, 6, 1.0f / 60);
            if (std::abs(e) < bestErr) bestErr = std::abs(e), best = n;
        }
        return best;
    }
    bool WaitForBallInHand() {
        return world->RunUntil([this] {
            BasketballPlayer* f = figure();
            return f->ballInHand && !f->shooting && f->ballInHand->activeSelf();
        }, 600);
    }
    // Touch down, hold, release; `atRelease` may rewrite the ended aim before the ball leaves.
    void Throw(int frames, const std::function<void()>& atRelease = {}) {
        injector->TouchDown(0, {540, 700});
        world->Frames(frames);
        injector->TouchUp(0, {540, 700});
        world->Frame();
        if (atRelease) atRelease();
    }
    std::size_t WaitResult(std::size_t count) {
        world->RunUntil([&] { return results.size() >= count; }, 600);
        return results.size();
    }
    struct Heard {
        bool goal;
        BallResultData data;
    };
    ControllerFree* mode = nullptr;
    GameController* gc = nullptr;
    std::unique_ptr<engine::testing::InputInjector> injector;
    std::vector<Heard> results;
    int holdFrames = 0;
};

TEST_F(Road, OneInjectedTouchThrowsAndTheNextBallReachesTheHand) {
    ASSERT_TRUE(WaitForBallInHand());
    Shooter* s = shooter();
    GameObject* first = s->currentBall.get();
    Ball* ball = first->GetComponent<Ball>();
    EXPECT_EQ(ball->ballId, 1);
    Throw(holdFrames);
    ASSERT_TRUE(world->RunUntil([&] { return s->isBallThrown; }, 60));
    EXPECT_TRUE(world->log().Contains("[0]Shooter.startTouch"));
    EXPECT_TRUE(s->jumped || world->log().Contains("[0]Shooter.endShoot"));
    EXPECT_TRUE(world->log().Contains("[0]Shooter.shootBall err="));
    EXPECT_EQ(gc->numShoot, 1);
    ASSERT_EQ(WaitResult(1), 1u);
    EXPECT_TRUE(results[0].goal);
    EXPECT_EQ(results[0].data.ball.get(), first);
    // The next ball reaches the hand a second after the result, while the first still fades;
    // then the first returns to the pool and is handed out again after the next throw.
    ASSERT_TRUE(WaitForBallInHand());
    GameObject* second = s->currentBall.get();
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetComponent<Ball>()->ballId, 2);
    ASSERT_TRUE(world->RunUntil([&] { return !first->activeSelf(); }, 400));
    EXPECT_FALSE(ball->thrown);
    EXPECT_EQ(ball->_OnGoal.HandlerCount(), 0u);
    Throw(holdFrames);
    ASSERT_EQ(WaitResult(2), 2u);
    ASSERT_TRUE(WaitForBallInHand());
    EXPECT_EQ(s->currentBall.get(), first);
    EXPECT_EQ(ball->ballId, 3);
    EXPECT_EQ(s->Balls.size(), 2u);
}

TEST_F(Road, TwentyPerfectAimsScoreEveryThrow) {
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(WaitForBallInHand()) << i;
        Throw(holdFrames);
        ASSERT_EQ(WaitResult(static_cast<std::size_t>(i + 1)), static_cast<std::size_t>(i + 1)) << i;
        EXPECT_TRUE(results.back().goal) << "throw " << i;
    }
    EXPECT_EQ(gc->numGoal, 20);
    EXPECT_EQ(mode->score, 20);
}

TEST_F(Road, AimsAtTheMetersEdgesMissWhereTheirOffsetsPoint) {
    const float edges[] = {-0.79f, 1.0f, -0.79f, 1.0f};
    for (float edge : edges) {
        ASSERT_TRUE(WaitForBallInHand());
        Shooter* s = shooter();
        Throw(12, [&] { s->aimMeter->SetError(edge); });
        ASSERT_TRUE(world->RunUntil([&] { return s->isBallThrown; }, 60)) << edge;
        Ball* ball = s->currentBall->GetComponent<Ball>();
        Vector3 b = ball->startPos, r = ringPos();
        float d = Vector3::Distance(r, b);
        Vector3 aimed = r + Vector3(0.1f * (r.x - b.x) / d, 0, 0.1f * (r.z - b.z) / d);
        Vector3 offset = ball->dstPos - aimed;
        EXPECT_GT(offset.magnitude(), 0.5f) << edge;
        // Where the ball comes down through the ring's height, or first touches something.
        Vector3 cross;
        bool crossed = false;
        float prevY = ball->transform()->position().y;
        std::size_t before = results.size();
        world->RunUntil([&] {
            Vector3 p = ball->transform()->position();
            bool descending = prevY >= r.y && p.y < r.y && ball->thisRigidbody->velocity().y < 0;
            // This ball's own touches (earlier balls may still bounce on the floor meanwhile).
            bool touched = !ball->clear || ball->floored;
            if (!crossed && (descending || touched)) {
                crossed = true;
                cross = p;
            }
            prevY = p.y;
            return results.size() > before;
        }, 600);
        ASSERT_GT(results.size(), before);
        EXPECT_FALSE(results.back().goal) << edge;
        world->Frame();  // the mode's step after the miss opens the revive offer
        EXPECT_FALSE(gc->isPlaying) << edge;
        mode->DoRevive();
        EXPECT_TRUE(crossed) << edge;
        if (crossed) {
            Vector3 miss(cross.x - r.x, 0, cross.z - r.z);
            Vector3 dir(offset.x, 0, offset.z);
            EXPECT_GT(Vector3::Dot(miss, dir.normalized()), 0.5f * dir.magnitude()) << edge;
        }
    }
}

}  // namespace game_test
