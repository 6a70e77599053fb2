// The same set-up run twice gives the same bits.
#include "physics_fixture.h"

#include <cstring>

namespace physics_test {
namespace {

// Run rebuilds the whole scene in a new world and returns the final poses as raw bits, so the test
// is two calls and one vector comparison. Each ball adds seven words, so a mismatch at index 16
// belongs to ball 2.
class Determinism : public PhysicsTest {
protected:
    std::vector<uint32_t> Run() {
        MakeWorld();
        Floor(0, Material(0.5f));
        GameObject* rim = GameObject::Create("Rim");
        rim->transform()->SetPosition(Vector3(0, 3.05f, 4));
        auto* torus = rim->AddComponent<TorusCollider>();
        torus->SetRingRadius(0.23f);
        torus->SetTubeRadius(0.01f);
        Zone("Zone", Vector3(0, 3, 4), Vector3(0.4f, 0.05f, 0.4f));
        std::vector<Rigidbody*> balls;
        // Neighbours start 0.25 apart with a diameter of 0.24, leaving a 1 cm gap, and each ball
        // gets its own velocity and spin.
        for (int i = 0; i < 12; ++i) {
            Rigidbody* b = Ball("Ball" + std::to_string(i), Vector3(-1.5f + 0.25f * i, 1.5f, 0), 0.12f, 0.6f,
                                Material(0.6f));
            b->SetVelocity(Vector3(0.1f * i - 0.5f, 6.5f + 0.1f * (i % 3), 4.0f));
            b->SetAngularVelocity(Vector3(0, 0.3f * i, 1));
            balls.push_back(b);
        }
        world->Frames(600);
        std::vector<uint32_t> bits;
        for (Rigidbody* b : balls) {
            Vector3 p = b->transform()->position();
            Quaternion q = b->transform()->rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) {
                uint32_t u;
                // Comparing bits is stricter than comparing floats: 0.0f and -0.0f differ, while a
                // NaN matches an identical NaN.
                std::memcpy(&u, &f, 4);
                bits.push_back(u);
            }
        }
        return bits;
    }
};

TEST_F(Determinism, SameSetupTwiceGivesBitIdenticalPoses) {
    std::vector<uint32_t> first = Run();
    std::vector<uint32_t> second = Run();
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace physics_test
