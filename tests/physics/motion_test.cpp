// Free flight, drag, torque, bounce, rest and sleep.
#include "physics_fixture.h"

#include <cmath>

namespace physics_test {
namespace {

class Motion : public PhysicsTest {};

TEST_F(Motion, LaunchFollowsTheDragFreeParabolaToAMillimetre) {
    Rigidbody* ball = Ball("Ball", Vector3(0, 1, 0));
    ball->drag = 0;
    const Vector3 v0(3.0f, 8.0f, -1.5f);
    ball->SetVelocity(v0);
    const Vector3 g = Physics::gravity();
    float worst = 0;
    for (int n = 1; n <= 75; ++n) {  // 1.5 s
        world->Frame();
        float t = n * kDt;
        Vector3 want = Vector3(0, 1, 0) + v0 * t + g * (0.5f * t * t);
        float err = (ball->transform()->position() - want).magnitude();
        worst = std::max(worst, err);
        ASSERT_LT(err, 1e-3f) << "step " << n;
    }
    EXPECT_NEAR(ball->velocity().y, v0.y + g.y * 1.5f, 1e-3f);
    RecordProperty("worstErrorMetres", std::to_string(worst));
}

TEST_F(Motion, DragSlowsByOnePlusDragTimesDtEachStep) {
    struct Case {
        bool gravity;
        float drag;
    };
    for (Case c : {Case{false, 2.0f}, Case{true, 2.0f}, Case{false, 0.5f}}) {
        MakeWorld();
        Rigidbody* ball = Ball("Ball", Vector3(0, 50, 0));
        ball->useGravity = c.gravity;
        ball->drag = c.drag;
        ball->SetVelocity(Vector3(6, 0, 0));
        world->Frame();  // the first step applies the velocity set before it
        Vector3 v = ball->velocity();
        for (int n = 0; n < 50; ++n) {
            world->Frame();
            Vector3 want = v / (1 + c.drag * kDt) + (c.gravity ? Physics::gravity() * kDt : Vector3::zero());
            Vector3 got = ball->velocity();
            ASSERT_NEAR(got.x, want.x, 1e-5f * std::fabs(want.x) + 1e-6f) << "gravity " << c.gravity << " step " << n;
            ASSERT_NEAR(got.y, want.y, 1e-4f) << "gravity " << c.gravity << " step " << n;
            v = got;
        }
    }
}

TEST_F(Motion, ForceTorqueActsForExactlyOneStep) {
    Rigidbody* ball = Ball("Ball", Vector3(0, 5, 0), 0.12f, 0.6f);
    ball->useGravity = false;
    ball->angularDrag = 0;
    world->Frame();
    const float inertia = 0.4f * 0.6f * 0.12f * 0.12f;  // solid sphere
    EXPECT_NEAR(ball->inertiaTensor().y, inertia, 1e-6f);
    const Vector3 torque(0, 0.002f, 0.001f);
    ball->AddTorque(torque);
    world->Frame();
    Vector3 w = ball->angularVelocity();
    EXPECT_NEAR(w.y, torque.y * kDt / inertia, 1e-5f);
    EXPECT_NEAR(w.z, torque.z * kDt / inertia, 1e-5f);
    EXPECT_NEAR(w.x, 0, 1e-6f);
    world->Frames(10);
    EXPECT_NEAR(ball->angularVelocity().y, w.y, 1e-5f) << "the torque must not act again";

    // The same for the linear force, and the immediate modes.
    ball->AddForce(Vector3(1.2f, 0, 0));
    world->Frame();
    EXPECT_NEAR(ball->velocity().x, 1.2f / 0.6f * kDt, 1e-6f);
    ball->AddForce(Vector3(0.6f, 0, 0), ForceMode::Impulse);
    EXPECT_NEAR(ball->velocity().x, 1.2f / 0.6f * kDt + 1.0f, 1e-5f) << "an impulse acts at once";
    ball->AddForce(Vector3(0, 0, 2), ForceMode::VelocityChange);
    EXPECT_NEAR(ball->velocity().z, 2, 1e-6f);
    ball->AddForce(Vector3(0, 0, 5), ForceMode::Acceleration);
    world->Frame();
    EXPECT_NEAR(ball->velocity().z, 2 + 5 * kDt, 1e-5f);

    // Off the centre a force also turns the body: T = r x F.
    Rigidbody* other = Ball("Other", Vector3(3, 5, 0), 0.12f, 0.6f);
    other->useGravity = false;
    other->angularDrag = 0;
    world->Frame();
    other->AddForceAtPosition(Vector3(0, 0, 1), other->worldCenterOfMass() + Vector3(0.12f, 0, 0));
    world->Frame();
    EXPECT_NEAR(other->velocity().z, 1 / 0.6f * kDt, 1e-6f);
    EXPECT_NEAR(other->angularVelocity().y, -0.12f * kDt / inertia, 1e-4f);
}

TEST_F(Motion, MaxAngularVelocityClamps) {
    Rigidbody* ball = Ball("Ball", Vector3(0, 5, 0));
    ball->useGravity = false;
    ball->angularDrag = 0;
    EXPECT_FLOAT_EQ(ball->maxAngularVelocity, 7.0f);
    ball->SetAngularVelocity(Vector3(100, 0, 0));
    EXPECT_NEAR(ball->angularVelocity().magnitude(), 7.0f, 1e-4f);
    ball->AddTorque(Vector3(0, 50, 0));
    world->Frames(3);
    EXPECT_NEAR(ball->angularVelocity().magnitude(), 7.0f, 1e-4f);
    ball->maxAngularVelocity = 40;
    ball->AddTorque(Vector3(0, 50, 0), ForceMode::VelocityChange);
    world->Frame();
    EXPECT_NEAR(ball->angularVelocity().magnitude(), 40.0f, 1e-3f);
}

TEST_F(Motion, ConstraintsFreezeAxes) {
    Rigidbody* ball = Ball("Ball", Vector3(0, 5, 0));
    ball->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    ball->angularDrag = 0;
    world->Frame();
    ball->AddForce(Vector3(1, 1, 0), ForceMode::VelocityChange);
    ball->AddTorque(Vector3(1, 1, 1), ForceMode::VelocityChange);
    world->Frames(20);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, 5.0f) << "gravity and pushes do not move a frozen axis";
    EXPECT_GT(ball->transform()->position().x, 0.3f);
    EXPECT_NEAR(ball->angularVelocity().magnitude(), 0, 1e-6f);
}

// Peak height after the first bounce against e^2 h0. Contacts are found and solved at step
// boundaries: the ball is reflected up to one step of travel (v dt) below the touching point,
// and the solver reflects the normal speed after this step's gravity kick (v + g dt). Both
// raise the rebound, by at most e v dt and about e^2 v dt in height (v the impact speed), so
// the peak lies in [e^2 h0 - 1 cm, e^2 h0 + (e + e^2) v dt + 1 cm]: 18 cm at e = 0.8 from 2 m.
TEST_F(Motion, BounceHeightFollowsBounciness) {
    struct Case {
        float ballBounce, floorBounce;
        PhysicMaterialCombine ballMode;
        float expectedE;
    };
    const Case cases[] = {
        {0.8f, 0.8f, PhysicMaterialCombine::Average, 0.8f},
        {0.6f, 0.0f, PhysicMaterialCombine::Maximum, 0.6f},
        {0.9f, 0.5f, PhysicMaterialCombine::Multiply, 0.45f},
        {0.7f, 0.3f, PhysicMaterialCombine::Average, 0.5f},
    };
    const float h0 = 2.0f, r = 0.12f;
    for (const Case& c : cases) {
        MakeWorld();
        Floor(0, Material(c.floorBounce));
        Rigidbody* ball = Ball("Ball", Vector3(0, h0 + r, 0), r, 0.6f, Material(c.ballBounce, c.ballMode));
        bool falling = true, bounced = false;
        float peak = 0;
        for (int i = 0; i < 300; ++i) {
            world->Frame();
            float vy = ball->velocity().y;
            float y = ball->transform()->position().y - r;
            if (falling && vy > 0) falling = false, bounced = true;
            if (bounced) {
                peak = std::max(peak, y);
                if (vy < 0 && y < peak - 0.05f) break;
            }
        }
        const float e = c.expectedE, v = std::sqrt(2 * 9.81f * h0);
        const float want = e * e * h0;
        EXPECT_GE(peak, want - 0.01f) << "bounciness " << c.ballBounce << "/" << c.floorBounce;
        EXPECT_LE(peak, want + (e + e * e) * v * kDt + 0.01f) << "bounciness " << c.ballBounce << "/" << c.floorBounce;
    }
}

TEST_F(Motion, DroppedBallComesToRestAndSleeps) {
    Floor(0, Material(0.6f));
    Rigidbody* ball = Ball("Ball", Vector3(0, 1.5f, 0), 0.12f, 0.6f, Material(0.6f));
    ASSERT_TRUE(world->RunUntil([&] { return ball->IsSleeping(); }, 600)) << "asleep within 12 s";
    EXPECT_NEAR(ball->transform()->position().y, 0.12f, 0.01f);
    EXPECT_NEAR(ball->velocity().magnitude(), 0, 1e-6f);
    // It stays put while asleep, and wakes when pushed.
    Vector3 rest = ball->transform()->position();
    world->Frames(50);
    EXPECT_EQ(ball->transform()->position(), rest);
    ball->AddForce(Vector3(0, 3, 0), ForceMode::VelocityChange);
    EXPECT_FALSE(ball->IsSleeping());
    world->Frame();
    EXPECT_GT(ball->transform()->position().y, rest.y);
}

TEST_F(Motion, BallRestingOnRimFallsAsleep) {
    // A rim narrower than the ball: it settles in the ring like an egg in a cup.
    GameObject* rim = GameObject::Create("Rim");
    rim->transform()->SetPosition(Vector3(0, 3, 0));
    auto* torus = rim->AddComponent<TorusCollider>();
    torus->SetRingRadius(0.09f);
    torus->SetTubeRadius(0.01f);
    torus->SetSegments(24);
    // Resting height: the ball's centre is 0.12 + 0.01 from the tube's centre circle of 0.09.
    const float rest = 3.0f + std::sqrt(0.13f * 0.13f - 0.09f * 0.09f);
    Rigidbody* ball = Ball("Ball", Vector3(0.01f, rest + 0.05f, 0.005f), 0.12f, 0.6f, Material(0.2f));
    ASSERT_TRUE(world->RunUntil([&] { return ball->IsSleeping(); }, 1000)) << "asleep within 20 s";
    Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.y, rest, 0.01f) << "it rests on the rim";
    EXPECT_LT(Vector2(p.x, p.z).magnitude(), 0.02f);
}

TEST_F(Motion, SleepThresholdsAreSettable) {
    Floor(0);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0.12f, 0));
    ball->sleepThreshold = 0;  // nothing is slow enough
    ball->sleepAngularThreshold = 0;
    world->Frames(200);
    EXPECT_FALSE(ball->IsSleeping());
    ball->sleepThreshold = 0.1f;
    ball->sleepAngularThreshold = 0.1f;
    Physics::SetSleepTime(0.2f);
    world->Frames(20);
    EXPECT_TRUE(ball->IsSleeping());
    ball->WakeUp();
    EXPECT_FALSE(ball->IsSleeping());
    ball->Sleep();
    EXPECT_TRUE(ball->IsSleeping());
}

TEST_F(Motion, KinematicBodyFollowsMovePositionAndPushes) {
    Rigidbody* pusher = Ball("Pusher", Vector3(0, 5, 0), 0.2f, 1.0f);
    pusher->isKinematic = true;
    Rigidbody* ball = Ball("Ball", Vector3(0.45f, 5, 0));
    ball->useGravity = false;
    world->Frame();
    for (int i = 1; i <= 20; ++i) {
        pusher->MovePosition(Vector3(0.05f * i, 5, 0));
        world->Frame();
    }
    EXPECT_NEAR(pusher->transform()->position().x, 1.0f, 1e-5f);
    EXPECT_GT(ball->velocity().x, 0.5f) << "a kinematic body pushes dynamic ones";
}

}  // namespace
}  // namespace physics_test
