// What a contact or trigger callback may do to the world (collision.h): destroy, deactivate and
// create bodies, each seen by the next step, also within one frame that runs two steps.
#include "physics_fixture.h"

#include <functional>

namespace physics_test {
namespace {

// Runs `act` in its first OnTriggerEnter or OnCollisionEnter.
class Actor : public Component {
public:
    std::function<void(Component&)> act;
    void OnTriggerEnter(Collider&) override { Once(); }
    void OnCollisionEnter(const Collision&) override { Once(); }

private:
    void Once() {
        if (!act) return;
        auto a = std::move(act);
        act = nullptr;
        a(*this);
    }
};

class Callbacks : public PhysicsTest {
protected:
    // Two fixed steps in every frame, so a change made in the first is met in the second.
    void SetUp() override {
        MakeWorld();
        world->SetFrameDelta(0.04);
    }
    // A zone that hears the ball's Enter first (made first, it has the smaller ids), records it
    // and then acts, and a resting ball inside it.
    Rigidbody* BallInZone(std::function<void(Component&)> act) {
        GameObject* zone = Zone("Zone", Vector3(0, 0, 0), Vector3(1, 1, 1));
        Record(zone);
        zone->AddComponent<Actor>()->act = std::move(act);
        Rigidbody* ball = Ball("Ball", Vector3(0, 0, 0));
        ball->useGravity = false;
        Record(ball->gameObject());
        return ball;
    }
};

TEST_F(Callbacks, DestroyedBodyHearsNothingMoreAndItsPairEndsSilently) {
    for (bool immediate : {false, true}) {
        MakeWorld();
        world->SetFrameDelta(0.04);
        events.clear();
        Ref<GameObject> ball;
        ball = BallInZone([&](Component&) {
            if (immediate) DestroyImmediate(ball.get());
            else Destroy(ball.get());
        })->gameObject();
        world->Frames(3);
        EXPECT_EQ(events, std::vector<std::string>{"Zone:TriggerEnter:Ball"}) << (immediate ? "DestroyImmediate" : "Destroy");
        EXPECT_FALSE(ball);
    }
}

TEST_F(Callbacks, DeactivatedBodyLeavesAtOnceAndTheOtherSideHearsItsExitNextStep) {
    Ref<GameObject> ball;
    ball = BallInZone([&](Component&) { ball->SetActive(false); })->gameObject();
    world->Frame();  // two steps: Enter in the first, Exit in the second
    EXPECT_EQ(events, (std::vector<std::string>{"Zone:TriggerEnter:Ball", "Zone:TriggerExit:Ball"}));
    world->Frames(2);
    EXPECT_EQ(events.size(), 2u);
    // Back in the world, it is met again from the next step.
    events.clear();
    ball->SetActive(true);
    world->Frame();
    EXPECT_EQ(Count("Zone:TriggerEnter:Ball"), 1);
    EXPECT_EQ(Count("Ball:TriggerEnter:Zone"), 1);
}

TEST_F(Callbacks, BodyCreatedInACallbackMovesAndIsReportedFromTheNextStep) {
    Rigidbody* made = nullptr;
    BallInZone([&](Component&) {
        made = Ball("Made", Vector3(0.35f, 0, 0));
        made->SetVelocity(Vector3(0, -1, 0));
        Record(made->gameObject());
    });
    world->Frame();
    ASSERT_NE(made, nullptr);
    // Made after the first step's simulation: only the second step moved it and found it.
    EXPECT_NEAR(made->transform()->position().y, -0.02f - 0.5f * 9.81f * kDt * kDt, 1e-4f);
    EXPECT_EQ(Count("Zone:TriggerEnter:Made"), 1);
    EXPECT_EQ(Count("Made:TriggerEnter:Zone"), 1);
    EXPECT_LT(IndexOf("Ball:TriggerEnter:Zone"), IndexOf("Made:TriggerEnter:Zone"));
}

TEST_F(Callbacks, OtherSideDestroyedMidDeliveryStopsTheDelivery) {
    // The first component of the falling ball destroys the floor at once; the ball's second
    // component must not be called with the gone floor.
    world->SetFrameDelta(0.02);
    GameObject* floor = Floor(0);
    Rigidbody* ball = Ball("Ball", Vector3(0, 0.3f, 0));
    ball->gameObject()->AddComponent<Actor>()->act = [&](Component&) { DestroyImmediate(floor); };
    Record(ball->gameObject());
    ASSERT_TRUE(world->RunUntil([&] { return FindObjectsOfType<BoxCollider>().empty(); }, 100));
    world->Frames(2);
    EXPECT_EQ(Count("Ball:CollisionEnter:Floor"), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_LT(ball->transform()->position().y, 0.1f) << "and the ball falls on";
}

}  // namespace
}  // namespace physics_test
