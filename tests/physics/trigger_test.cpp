// Trigger callbacks: order and counts on both sides, swept through thin zones, kinematic
// bodies moved by their transform, moving and deactivated triggers.
#include "physics_fixture.h"

namespace physics_test {
namespace {

class Triggers : public PhysicsTest {
protected:
    // Enter once, then only Stays, then Exit once, for the given receiver and other.
    void ExpectOnePass(const std::string& who, const std::string& other, int minStays) {
        std::string enter = who + ":TriggerEnter:" + other, stay = who + ":TriggerStay:" + other,
                    exit = who + ":TriggerExit:" + other;
        EXPECT_EQ(Count(enter), 1) << who;
        EXPECT_EQ(Count(exit), 1) << who;
        EXPECT_GE(Count(stay), minStays) << who;
        int first = IndexOf(enter), last = LastIndexOf(exit);
        EXPECT_LT(first, last);
        if (Count(stay) > 0) {
            EXPECT_LT(first, IndexOf(stay));
            EXPECT_LT(LastIndexOf(stay), last);
        }
    }
};

TEST_F(Triggers, SlowBallEntersStaysAndExitsOnBothSides) {
    Record(Zone("Zone", Vector3(0, 0, 0), Vector3(1, 0.5f, 1)));
    Rigidbody* ball = Ball("Ball", Vector3(0, 1, 0));
    Record(ball->gameObject());
    ball->useGravity = false;
    ball->SetVelocity(Vector3(0, -1, 0));
    world->Frames(100);  // 2 m: through the 0.5 m zone and out
    ExpectOnePass("Ball", "Zone", 10);
    ExpectOnePass("Zone", "Ball", 10);
    // Stay comes every step while they overlap: (0.5 + 0.24) m at 1 m/s is 37 steps.
    EXPECT_NEAR(Count("Ball:TriggerStay:Zone"), 36, 2);
    EXPECT_EQ(Count("Ball:TriggerStay:Zone"), Count("Zone:TriggerStay:Ball"));
}

TEST_F(Triggers, FastBallCannotSkipAThinZone) {
    struct Case {
        float speed;
        float thickness;
    };
    for (Case c : {Case{15, 0.05f}, Case{30, 0.01f}, Case{15, 0.05f}}) {
        MakeWorld();
        events.clear();
        Record(Zone("Zone", Vector3(0, 0, 0), Vector3(1, c.thickness, 1)));
        Rigidbody* ball = Ball("Ball", Vector3(0.2f, 2.03f, 0.1f));
        Record(ball->gameObject());
        ball->useGravity = false;
        ball->SetVelocity(Vector3(0, -c.speed, 0));
        world->Frames(20);
        ASSERT_LT(ball->transform()->position().y, -2.0f);
        ExpectOnePass("Ball", "Zone", 0);
        ExpectOnePass("Zone", "Ball", 0);
    }
}

TEST_F(Triggers, ZonesCrossedInOneStepEnterInPathOrder) {
    // Two thin zones 10 cm apart, both met within one 0.4 m step: the upper one first, though
    // the lower one was made first (and has the smaller id).
    Record(Zone("Lower", Vector3(0, -0.05f, 0), Vector3(1, 0.02f, 1)));
    Record(Zone("Upper", Vector3(0, 0.05f, 0), Vector3(1, 0.02f, 1)));
    Rigidbody* ball = Ball("Ball", Vector3(0, 0.35f, 0), 0.03f);
    Record(ball->gameObject());
    ball->useGravity = false;
    ball->SetVelocity(Vector3(0, -20, 0));
    world->Frames(5);
    ASSERT_EQ(Count("Ball:TriggerEnter:Upper"), 1);
    ASSERT_EQ(Count("Ball:TriggerEnter:Lower"), 1);
    EXPECT_LT(IndexOf("Ball:TriggerEnter:Upper"), IndexOf("Ball:TriggerEnter:Lower"));
}

TEST_F(Triggers, KinematicBallCarriedByItsTransform) {
    Record(Zone("Zone", Vector3(0, 0, 0), Vector3(0.3f, 0.3f, 0.3f)));
    Rigidbody* ball = Ball("Ball", Vector3(-1, 0, 0));
    ball->isKinematic = true;
    Record(ball->gameObject());
    for (int i = 0; i < 100; ++i) {
        ball->transform()->SetPosition(Vector3(-1 + 0.02f * i, 0, 0));
        world->Frame();
    }
    ExpectOnePass("Ball", "Zone", 5);
    ExpectOnePass("Zone", "Ball", 5);
    // Carried fast past a thin zone, never overlapping it at any step, it is still seen.
    GameObject* thin = Zone("Thin", Vector3(0, 1, 0), Vector3(0.05f, 0.3f, 0.3f));
    Record(thin);
    events.clear();
    for (int i = 0; i < 8; ++i) {
        ball->transform()->SetPosition(Vector3(1.0f - 0.4f * i, 1, 0));  // ..., 0.2, -0.2, ...
        world->Frame();
    }
    ExpectOnePass("Ball", "Thin", 0);
    ExpectOnePass("Thin", "Ball", 0);
}

// Stands in for an animator track: the zone's transform moves a little every frame.
TEST_F(Triggers, MovingTriggerSweepsOverRestingBall) {
    GameObject* zone = Zone("Zone", Vector3(-1, 0, 0), Vector3(0.2f, 0.2f, 0.2f));
    Record(zone);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0, 0));
    ball->useGravity = false;
    Record(ball->gameObject());
    world->Frames(60);
    ASSERT_TRUE(ball->IsSleeping()) << "the ball does not have to be awake to be found";
    for (int i = 0; i < 100; ++i) {
        zone->transform()->SetPosition(Vector3(-1 + 0.02f * i, 0, 0));
        world->Frame();
    }
    ExpectOnePass("Ball", "Zone", 5);
    ExpectOnePass("Zone", "Ball", 5);
}

TEST_F(Triggers, DeactivatedTriggerLeavesTheWorld) {
    GameObject* zone = Zone("Zone", Vector3(0, 0, 0), Vector3(1, 1, 1));
    Record(zone);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0, 0));
    ball->useGravity = false;
    Record(ball->gameObject());
    world->Frames(5);
    EXPECT_EQ(Count("Ball:TriggerEnter:Zone"), 1);
    EXPECT_GE(Count("Ball:TriggerStay:Zone"), 3);

    zone->SetActive(false);
    events.clear();
    world->Frames(5);
    // The ball hears that it left; the inactive zone hears nothing.
    EXPECT_EQ(events, std::vector<std::string>{"Ball:TriggerExit:Zone"});

    events.clear();
    zone->SetActive(true);
    world->Frames(3);
    EXPECT_EQ(Count("Ball:TriggerEnter:Zone"), 1);
    EXPECT_EQ(Count("Zone:TriggerEnter:Ball"), 1);

    // A disabled collider behaves the same.
    events.clear();
    zone->GetComponent<BoxCollider>()->SetEnabled(false);
    world->Frames(3);
    EXPECT_EQ(Count("Ball:TriggerExit:Zone"), 1);
    EXPECT_EQ(Count("Ball:TriggerStay:Zone"), 0);
}

TEST_F(Triggers, StaticZoneAndStaticColliderMeetNothing) {
    Record(Zone("Zone", Vector3(0, 0, 0), Vector3(1, 1, 1)));
    GameObject* wall = GameObject::Create("Wall");
    wall->AddComponent<BoxCollider>();
    Record(wall);
    world->Frames(5);
    EXPECT_TRUE(events.empty()) << "trigger events need a body on one side";
}

TEST_F(Triggers, TriggerOnChildOfBodyReportsToBodyObjectToo) {
    Record(Zone("Zone", Vector3(0, 0, 0), Vector3(2, 0.2f, 2)));
    Rigidbody* ball = Ball("Ball", Vector3(0, 1, 0));
    ball->useGravity = false;
    Record(ball->gameObject());
    GameObject* sensor = GameObject::Create("Sensor", ball->transform());
    sensor->transform()->SetLocalPosition(Vector3(0, 0, 0));
    auto* s = sensor->AddComponent<SphereCollider>();
    s->SetRadius(0.3f);
    s->SetIsTrigger(true);
    EXPECT_EQ(s->attachedRigidbody(), ball);
    ball->SetVelocity(Vector3(0, -2, 0));
    world->Frames(60);
    // Ball:... appears for the ball's own sphere and for the sensor's trigger-trigger pair.
    EXPECT_EQ(Count("Zone:TriggerEnter:Sensor"), 1);
    EXPECT_EQ(Count("Zone:TriggerEnter:Ball"), 1);
    EXPECT_EQ(Count("Ball:TriggerEnter:Zone"), 2) << "the body's object hears its child trigger too";
}

TEST_F(Triggers, ExceptionInCallbackEndsOnlyThatCall) {
    // It takes itself off its object before it throws: the report still names its class.
    struct Thrower : Component {
        void OnTriggerEnter(Collider&) override {
            DestroyImmediate(this);
            throw std::runtime_error("boom");
        }
    };
    GameObject* zone = Zone("Zone", Vector3(0, 0, 0), Vector3(1, 1, 1));
    zone->AddComponent<Thrower>();
    Record(zone);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0, 0));
    ball->useGravity = false;
    world->Frames(2);
    EXPECT_EQ(Count("Zone:TriggerEnter:Ball"), 1) << "the next component still hears it";
    EXPECT_TRUE(world->log().Contains(LogLevel::Error, "Thrower.OnTriggerEnter threw: boom")) << world->log().Text();
}

}  // namespace
}  // namespace physics_test
