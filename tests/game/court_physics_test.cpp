// The court's physics as a player meets it: a grid of throws around the ring, launched as the
// thrower launches them (solved speed, the thrower's spin) at targets moved across and along the
// throw, where no ball sinks into the rim and every goal is a ball whose centre came down through
// the ring plane inside the rim; a dip into the ring that is no goal; and the ball's bounce on the
// court's floor.
#include "tests/game/game_fixture.h"

#include <cmath>
#include <numbers>

namespace game_test {
namespace {

constexpr float kBallRadius = 0.12f;
constexpr float kRimRadius = 0.2386f, kTube = 0.01f;  // the pole template's ring
constexpr float kMaxSink = 0.01f;

class CourtPhysics : public GameTest {
protected:
    // What one throw did, from the ball's pose after every physics step.
    struct Flight {
        float deepest = 0;          // metres the ball sank into the rim's tube
        bool passedDown = false;    // its centre crossed the ring plane downwards inside the rim
        bool heard = false, goal = false;
        bool goalAfterPassing = false;
    };

    // How far a ball centre at p is inside the rim's tube (negative: clear of it).
    float SinkIntoRim(Vector3 p) const {
        Vector3 d = p - ringPos();
        float across = std::sqrt(d.x * d.x + d.z * d.z) - kRimRadius;
        return kBallRadius + kTube - std::sqrt(across * across + d.y * d.y);
    }

    // Notes a downward crossing of the ring plane between two poses, inside the rim.
    void Track(Flight& f, Vector3 from, Vector3 to) const {
        float plane = ringPos().y;
        if (from.y >= plane && to.y < plane) {
            float s = (from.y - plane) / (from.y - to.y);
            Vector3 at = from + (to - from) * s - ringPos();
            if (std::sqrt(at.x * at.x + at.z * at.z) < kRimRadius) f.passedDown = true;
        }
        f.deepest = std::max(f.deepest, SinkIntoRim(to));
    }

    // Launches from `from` at the thrower's aim point (0.1 m past the ring) moved by `offset`,
    // with the thrower's apex, impulse and spin, and follows the ball until well after its result.
    Flight Shoot(Vector3 from, Vector3 offset) {
        Vector3 r = ringPos();
        float d = Vector3::Distance(r, from);
        Vector3 target = r + offset + Vector3(0.1f * (r.x - from.x) / d, 0, 0.1f * (r.z - from.z) / d);
        float apex = 1.8f + 0.36f * d - std::pow(d, 0.27f);
        Vector3 v = ShootHint::hintForce(from, target, apex);
        float a = std::atan2(from.x - target.x, from.z - target.z) + std::numbers::pi_v<float>;
        Ball* ball = Launch(from, {v.x * std::sin(a), v.y, v.x * std::cos(a)});
        float torque = Shooter::SpinTorque(d);
        ball->GetComponent<engine::Rigidbody>()->AddTorque(Vector3(-torque * std::cos(a), 0, torque * std::sin(a)));

        Flight f;
        Vector3 last = from;
        auto judged = [&](bool goal) {
            f.heard = true;
            f.goal = goal;
            // The judging step's pose: the crossing may belong to this very step.
            Track(f, last, ball->transform()->position());
            f.goalAfterPassing = goal && f.passedDown;
        };
        ball->_OnGoal.Add(this, "grid", [&](BallResultData) { judged(true); });
        ball->_OnFail.Add(this, "grid", [&](BallResultData) { judged(false); });
        int after = 0;
        for (int i = 0; i < 600 && after < 90; ++i) {
            world->Frame();
            Vector3 p = ball->transform()->position();
            Track(f, last, p);
            last = p;
            if (f.heard) ++after;
        }
        ball->_OnGoal.Remove(this, "grid");
        ball->_OnFail.Remove(this, "grid");
        ball->gameObject()->SetActive(false);
        return f;
    }
};

TEST_F(CourtPhysics, NoBallSinksIntoTheRimAndEveryGoalCameDownThroughTheRing) {
    LoadCourt();
    // The figure's release point, and one at 45 degrees closer in.
    const Vector3 spots[] = {{5.72f, 2.54f, 0}, {3.2f, 2.54f, 3.2f}};
    int throws = 0, goals = 0, rimTouched = 0;
    for (Vector3 from : spots) {
        Vector3 along = Vector3(ringPos().x - from.x, 0, ringPos().z - from.z).normalized();
        Vector3 across = Vector3::Cross(Vector3::up(), along);
        for (int i = -3; i <= 3; ++i) {
            for (int j = 4; j >= -6; --j) {
                Vector3 offset = across * (0.1f * i) + along * (0.1f * j);
                Flight f = Shoot(from, offset);
                std::string at = "from (" + std::to_string(from.x) + ", " + std::to_string(from.z) + ") across " +
                                 std::to_string(0.1f * i) + " along " + std::to_string(0.1f * j);
                ++throws;
                ASSERT_TRUE(f.heard) << at;
                EXPECT_LE(f.deepest, kMaxSink) << at;
                if (f.goal) {
                    ++goals;
                    EXPECT_TRUE(f.goalAfterPassing) << at << ": a goal whose centre never came down through the ring";
                }
                if (f.deepest > -0.005f) ++rimTouched;
            }
        }
    }
    RecordProperty("throws", throws);
    RecordProperty("goals", goals);
    RecordProperty("rimTouched", rimTouched);
    // The grid spans makes and misses, and many of its throws meet the rim.
    EXPECT_GT(goals, 10);
    EXPECT_LT(goals, throws);
    EXPECT_GT(rimTouched, throws / 5);
}

// A ball carried straight down into the ring to a given height of its centre above the ring
// plane, then back up and away: only a ball whose centre went below the plane may be a goal.
TEST_F(CourtPhysics, ABallThatDipsIntoTheRingAndComesBackOutIsNoGoal) {
    LoadCourt();
    for (float dip : {0.10f, 0.07f, 0.04f, 0.01f}) {
        Ball* ball = Launch(ringPos() + Vector3(0.02f, 0.6f, 0.01f), Vector3::zero());
        auto* rb = ball->GetComponent<engine::Rigidbody>();
        rb->isKinematic = true;
        bool goal = false;
        ball->_OnGoal.Add(this, "dip", [&](BallResultData) { goal = true; });
        Vector3 top = ball->transform()->position();
        auto carry = [&](float fromY, float toY) {
            const int frames = 30;
            for (int i = 1; i <= frames; ++i) {
                float y = fromY + (toY - fromY) * static_cast<float>(i) / frames;
                ball->transform()->SetPosition(Vector3(top.x, ringPos().y + y, top.z));
                world->Frame();
            }
        };
        carry(0.6f, dip);
        carry(dip, 0.6f);
        EXPECT_FALSE(goal) << "centre " << dip << " m above the ring plane";
        ball->_OnGoal.Remove(this, "dip");
        ball->gameObject()->SetActive(false);
    }
}

// A match ball dropped from 1.8 m (its underside) onto the court comes back to 1.2-1.4 m (its
// top), as the rule for match balls has it, and bounces out to rest.
TEST_F(CourtPhysics, BallDroppedOnTheFloorReboundsLikeABasketballAndComesToRest) {
    LoadCourt();
    GameObject* go = Shooter::createBall(Shooter::BallTemplateOf(1));
    go->transform()->SetPosition(Vector3(3, 1.8f + kBallRadius, 3));
    go->SetActive(true);
    go->GetComponent<Ball>()->SetEnabled(false);  // only the body: a judged ball would fade away
    auto* rb = go->GetComponent<engine::Rigidbody>();
    rb->isKinematic = false;
    bool bounced = false;
    float top = 0;
    for (int i = 0; i < 120; ++i) {
        world->Frame();
        float y = go->transform()->position().y;
        if (rb->velocity().y > 0) bounced = true;
        if (bounced) top = std::max(top, y + kBallRadius);
        if (bounced && rb->velocity().y < 0) break;
    }
    EXPECT_GE(top, 1.2f);
    EXPECT_LE(top, 1.4f);
    ASSERT_TRUE(world->RunUntil([&] { return rb->IsSleeping(); }, 60 * 15)) << "at rest within 15 s";
    EXPECT_NEAR(go->transform()->position().y, kBallRadius, 0.01f);
}

}  // namespace
}  // namespace game_test
