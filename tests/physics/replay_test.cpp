// A recorded run of a small court: every step's poses, velocities, sleep states and callbacks
// must come out to the bit as they were recorded. The step may be made cheaper, never different:
// a change here means the simulation changed and needs a reason, not a new number.
#include "physics_fixture.h"

#include "engine/physics/physics_internal.h"

#include <cstring>
#include <map>

namespace physics_test {
namespace {

constexpr float kBallRadius = 0.12f;
const Vector3 kRim(0, 3.05f, 4);

// FNV-1a over the bits of everything a script can read after a step.
struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
    }
    void Floats(std::initializer_list<float> fs) {
        for (float f : fs) Bytes(&f, sizeof f);
    }
};

class Replay : public PhysicsTest {
protected:
    GameObject* Solid(const std::string& name, Vector3 pos, Vector3 size, float bounciness) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetMaterial(Material(bounciness));
        return go;
    }

    void BuildCourt() {
        Floor(0, Material(0.8f));
        Solid("Board", Vector3(0, 3.4f, 4.425f), Vector3(1.83f, 1.07f, 0.05f), 0.6f);
        Solid("Pole", Vector3(0, 1.5f, 4.9f), Vector3(0.15f, 3, 0.15f), 0.45f);
        GameObject* rim = GameObject::Create("Rim");
        rim->transform()->SetPosition(kRim);
        auto* torus = rim->AddComponent<TorusCollider>();
        torus->SetRingRadius(0.2386f);
        torus->SetTubeRadius(0.01f);
        torus->SetMaterial(Material(0.55f));
        Zone("Goal", kRim - Vector3(0, 0.1f, 0), Vector3(0.3f, 0.05f, 0.3f));
        Zone("PlayZone", Vector3(0, 2, 2), Vector3(8, 4, 8));
    }

    // A continuous ball thrown from in front of the hoop at a point around the ring, arriving
    // after `flight` seconds.
    Rigidbody* Throw(int i, Vector3 target, float flight) {
        Vector3 from(0.2f * static_cast<float>(i % 5) - 0.4f, 2.0f, 0);
        Rigidbody* b = Ball("Ball" + std::to_string(i), from, kBallRadius, 0.6f, Material(0.75f));
        b->collisionDetectionMode = CollisionDetectionMode::Continuous;
        Vector3 g = Physics::gravity();
        b->SetVelocity((target - from) / flight - g * (0.5f * flight));
        b->SetAngularVelocity(Vector3(-3, 0.1f * static_cast<float>(i), 0));
        Record(b->gameObject());
        return b;
    }

    // Fingerprints after every 100th step of a session: a held kinematic ball swaying, turning on
    // the spot, then dropped; a throw every 20 steps over a grid of targets across and along the ring.
    std::vector<uint64_t> Run() {
        BuildCourt();
        Rigidbody* held = Ball("Held", Vector3(0.5f, 1.4f, -0.4f));
        held->isKinematic = true;
        Record(held->gameObject());
        std::vector<Rigidbody*> bodies{held};
        std::vector<Vector3> targets;
        for (float along : {0.4f, 0.15f, -0.1f, -0.35f, -0.6f})
            for (float across : {-0.3f, 0.0f, 0.3f}) targets.push_back(kRim + Vector3(across, 0, along));
        Fingerprint f;
        std::vector<uint64_t> marks;
        int thrown = 0;
        for (int step = 1; step <= 1200; ++step) {
            if (step == 320) held->isKinematic = false;  // let go: it falls among the others
            if (step < 300) held->MovePosition(Vector3(0.5f + 0.002f * static_cast<float>(step % 40), 1.4f, -0.4f));
            else if (step < 320) held->MoveRotation(Quaternion::Euler(Vector3(0, 9.0f * static_cast<float>(step - 300), 0)));
            if (step % 20 == 0 && thrown < static_cast<int>(targets.size())) {
                bodies.push_back(Throw(thrown, targets[static_cast<std::size_t>(thrown)], 0.8f + 0.02f * static_cast<float>(thrown % 4)));
                ++thrown;
            }
            // Two seconds after its throw a ball is slowed down, so that it comes to rest and sleeps.
            if (step % 20 == 0 && step >= 120 && step / 20 - 6 < thrown) {
                Rigidbody* old = bodies[static_cast<std::size_t>(step / 20 - 5)];
                old->drag = 0.3f;
                old->angularDrag = 0.8f;
            }
            events.clear();
            world->Frame();
            for (Rigidbody* b : bodies) {
                Vector3 p = b->transform()->position(), v = b->velocity(), w = b->angularVelocity();
                Quaternion q = b->transform()->rotation();
                f.Floats({p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z});
                bool sleeping = b->IsSleeping();
                f.Bytes(&sleeping, sizeof sleeping);
            }
            for (const std::string& e : events) {
                f.Bytes(e.data(), e.size() + 1);
                for (const char* what : {"CollisionEnter:Rim", "CollisionEnter:Board", "CollisionEnter:Ball", "TriggerEnter:Goal"})
                    if (e.find(what) != std::string::npos) ++seen[what];
            }
            if (step % 100 == 0) marks.push_back(f.h);
        }
        for (Rigidbody* b : bodies) seen["asleep"] += b->IsSleeping() ? 1 : 0;
        return marks;
    }

    std::map<std::string, int> seen;  // what the run went through
};

TEST_F(Replay, ThrowGridStepsAsRecordedToTheBit) {
    // Recorded with Bullet 3.24 (float build) on x86-64.
    const std::vector<uint64_t> recorded = {
        0x472289bba2ea4534ull,
        0x2a916460456f9f7full,
        0x0c70d3e6fbc5c621ull,
        0xcf38b3e46b167a15ull,
        0xb3ae11a096398587ull,
        0xf4675c9604f21cc0ull,
        0xec0ea07bf2070984ull,
        0x8984e8b67b2b6c17ull,
        0x310819e30c100746ull,
        0x7e274317f72f25c1ull,
        0xa71834c61663c5d7ull,
        0x4f64254bce3542f6ull,
    };
    std::vector<uint64_t> marks = Run();
    // The run goes through what the court's step has to get right.
    EXPECT_GT(seen["CollisionEnter:Rim"], 5);
    EXPECT_GT(seen["CollisionEnter:Board"], 0);
    EXPECT_GT(seen["CollisionEnter:Ball"], 0);
    EXPECT_GT(seen["TriggerEnter:Goal"], 0);
    EXPECT_GT(seen["asleep"], 10);
    if (marks != recorded)  // what this run gives, for a deliberate change of the simulation
        for (uint64_t m : marks) printf("        0x%016llxull,\n", static_cast<unsigned long long>(m));
    ASSERT_EQ(marks.size(), recorded.size());
    for (std::size_t i = 0; i < marks.size(); ++i)
        ASSERT_EQ(marks[i], recorded[i]) << "the run first differs before step " << (i + 1) * 100;
}

// The sweeps of continuous bodies meet the solids near them in the order the broadphase's own
// query gives them: the first of two equally early impacts decides a sub-step.
TEST_F(Replay, SolidsNearASweepComeInTheBroadphasesOrder) {
    BuildCourt();
    std::vector<Rigidbody*> balls;
    for (int i = 0; i < 40; ++i) {
        Solid("Block" + std::to_string(i), Vector3(0.37f * static_cast<float>(i % 7) - 1, 0.3f, 0.41f * static_cast<float>(i / 7)),
              Vector3(0.2f, 0.2f, 0.2f), 0.5f);
        balls.push_back(Ball("B" + std::to_string(i), Vector3(0.29f * static_cast<float>(i % 8) - 1, 1 + 0.1f * static_cast<float>(i % 3),
                                                             0.33f * static_cast<float>(i / 8))));
    }
    world->Frames(20);  // bodies in the moving set, blocks in the fixed one
    btDiscreteDynamicsWorld& bt = PhysicsWorld::For(balls[0]->gameObject()).bt();
    auto& broadphase = static_cast<btDbvtBroadphase&>(*bt.getBroadphase());
    auto* layers = static_cast<LayerDispatcher*>(bt.getDispatcher());
    struct Reference : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        const LayerDispatcher* layers = nullptr;
        std::vector<const btCollisionObject*> found;
        bool process(const btBroadphaseProxy* proxy) override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (o != self && o->hasContactResponse() && PairWanted(self, o) && layers->LayersCollide(self, o)) found.push_back(o);
            return true;
        }
    };
    int many = 0;
    for (Rigidbody* b : balls) {
        for (float reach : {0.2f, 0.6f, 1.5f}) {
            btVector3 c = b->body()->getWorldTransform().getOrigin();
            btVector3 lo = c - btVector3(reach, reach, reach), hi = c + btVector3(reach, 0.5f * reach, reach);
            Reference ref;
            ref.self = b->body();
            ref.layers = layers;
            broadphase.aabbTest(lo, hi, ref);
            std::vector<const btCollisionObject*> found;
            SolidsNear(broadphase, lo, hi, b->body(), layers, {}, found);
            ASSERT_EQ(found, ref.found) << b->name() << " reach " << reach;
            many += found.size() > 3 ? 1 : 0;
        }
    }
    EXPECT_GT(many, 20);  // the queries met many objects, in both sets
}

}  // namespace
}  // namespace physics_test
