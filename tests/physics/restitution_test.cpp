// Bounces of a continuous ball at the speeds a throw reaches: the normal speed out over the
// normal speed in is the material's, against a board, a rim and a floor, and a ball never sinks
// into the thin rim before it is pushed back.
#include "physics_fixture.h"

#include <cmath>

namespace physics_test {
namespace {

enum class Target { Board, Rim, Floor };

const char* NameOf(Target t) { return t == Target::Board ? "board" : t == Target::Rim ? "rim" : "floor"; }

constexpr float kRadius = 0.12f;
constexpr float kRimRadius = 0.2386f, kTube = 0.01f;
const Vector3 kRimCentre(0, 3, 0);

class Restitution : public PhysicsTest {
protected:
    struct Measured {
        float ratio = 0;      // normal speed out / normal speed in
        float deepest = 0;    // metres the ball sank into the target at a step boundary
        bool bounced = false;
    };

    Rigidbody* ContinuousBall(Vector3 pos, float bounciness) {
        Rigidbody* rb = Ball("Ball", pos, kRadius, 0.6f, Material(bounciness, PhysicMaterialCombine::Average, 0.5f));
        rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
        rb->angularDrag = 0;
        return rb;
    }

    // The target at the origin of its kind; returns how deep a ball centre at p is inside it.
    std::function<float(Vector3)> Build(Target t, float bounciness) {
        auto m = Material(bounciness, PhysicMaterialCombine::Average, 0.5f);
        if (t == Target::Floor) {
            Floor(0, m);
            return [](Vector3 p) { return kRadius - p.y; };
        }
        GameObject* go = GameObject::Create(NameOf(t));
        if (t == Target::Board) {
            // A backboard sheet facing +x, its face at x = 0.
            go->transform()->SetPosition(Vector3(-0.025f, 3, 0));
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize(Vector3(0.05f, 1.07f, 1.83f));
            box->SetMaterial(m);
            return [](Vector3 p) { return kRadius - p.x; };
        }
        go->transform()->SetPosition(kRimCentre);
        auto* torus = go->AddComponent<TorusCollider>();
        torus->SetRingRadius(kRimRadius);
        torus->SetTubeRadius(kTube);
        torus->SetMaterial(m);
        return [](Vector3 p) {
            Vector3 d = p - kRimCentre;
            float across = std::sqrt(d.x * d.x + d.z * d.z) - kRimRadius;
            return kRadius + kTube - std::sqrt(across * across + d.y * d.y);
        };
    }

    // Throws a ball at the target so that it arrives at `speed` along the target's normal, and
    // measures the rebound.
    Measured Throw(Target t, float speed, float e) {
        MakeWorld();
        auto depth = Build(t, e);
        Vector3 normal;
        Rigidbody* ball = nullptr;
        float g = -Physics::gravity().y;
        if (t == Target::Floor) {
            normal = Vector3::up();
            const float h = 0.15f;  // the centre starts this far above its touching height
            ball = ContinuousBall(Vector3(0, kRadius + h, 0), e);
            ball->SetVelocity(Vector3(0, -std::sqrt(speed * speed - 2 * g * h), 0));
        } else if (t == Target::Board) {
            // From 0.4 m off the face, rising so that it comes down to the launch height there.
            normal = Vector3::right();
            const float gap = 0.4f, flight = gap / speed;
            ball = ContinuousBall(Vector3(kRadius + gap, 3, 0.1f), e);
            ball->SetVelocity(Vector3(-speed, 0.5f * g * flight, 0));
        } else {
            // Head on at the far side of the ring, along its radius, without gravity so the
            // ball meets the tube at its height.
            normal = Vector3::right();
            ball = ContinuousBall(kRimCentre + Vector3(kRimRadius + kTube + kRadius + 1.0f, 0, 0), e);
            ball->useGravity = false;
            ball->SetVelocity(Vector3(-speed, 0, 0));
        }
        Measured m;
        for (int i = 0; i < 200; ++i) {
            world->Frame();
            Vector3 p = ball->transform()->position();
            m.deepest = std::max(m.deepest, depth(p));
            float vn = Vector3::Dot(ball->velocity(), normal);
            if (vn <= 0 || depth(p) > -0.01f) continue;  // still coming, or still touching
            // Free flight again: the normal speed the ball had when it left the surface.
            if (t == Target::Floor) vn = std::sqrt(vn * vn + 2 * g * (p.y - kRadius));
            m.ratio = vn / speed;
            m.bounced = true;
            break;
        }
        return m;
    }
};

TEST_F(Restitution, ContinuousBallKeepsTheMaterialsBounceAtEverySpeed) {
    struct Case {
        Target target;
        float bounciness;  // ball and target alike, so the combined value is this
    };
    const Case cases[] = {{Target::Board, 0.675f}, {Target::Rim, 0.65f}, {Target::Floor, 0.78f}};
    for (const Case& c : cases) {
        for (float speed = 2; speed <= 12; speed += 2) {
            Measured m = Throw(c.target, speed, c.bounciness);
            printf("%s %g: ratio %g deepest %g\n", NameOf(c.target), speed, m.ratio, m.deepest);
            ASSERT_TRUE(m.bounced) << NameOf(c.target) << " at " << speed << " m/s";
            EXPECT_NEAR(m.ratio, c.bounciness, 0.1f * c.bounciness) << NameOf(c.target) << " at " << speed << " m/s";
            EXPECT_LT(m.deepest, 0.01f) << NameOf(c.target) << " at " << speed << " m/s: sank into it";
        }
    }
}

}  // namespace
}  // namespace physics_test
