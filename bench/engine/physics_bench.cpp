// One fixed physics step of a court (floor, board, pole, rim, four trigger zones) with 50 balls
// in flight: through the engine's physics layer, and through a bare Bullet world holding the
// same bodies. The ratio of the two is the cost of the layer (goal: under 1.25).
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/testing/world.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace engine;

constexpr int kBalls = 50;
constexpr int kStepsPerVolley = 60;  // balls are thrown again every 1.2 s, so they stay in flight
constexpr float kDt = 0.02f;
constexpr float kBallRadius = 0.12f;
constexpr float kRimRadius = 0.23f, kTubeRadius = 0.01f;
constexpr int kRimSegments = 24;
const Vector3 kRimCentre(0, 3.05f, 4.0f);

struct Launch {
    Vector3 pos, vel;
};

// Throws from a spread of spots towards the rim.
Launch LaunchOf(int i) {
    // The angle fans evenly from -1.2 to 1.2 rad over the volley, so kBalls must be at least 2.
    // Distance cycles through 3.0 to 6.2 m with period 5 and flight time through 0.9 to 1.2 s with
    // period 7, giving 35 pairs before one repeats.
    float angle = -1.2f + 2.4f * i / (kBalls - 1);
    float dist = 3.0f + (i % 5) * 0.8f;
    Vector3 pos(kRimCentre.x + std::sin(angle) * dist, 1.8f, kRimCentre.z - std::cos(angle) * dist);
    Vector3 flat = Vector3(kRimCentre.x - pos.x, 0, kRimCentre.z - pos.z);
    float t = 0.9f + 0.05f * (i % 7);  // flight time to the rim
    Vector3 vel = flat / t;
    // Solves rise = vy * t - g * t^2 / 2 for vy. For i = 0 the rise is 1.25 m and t is 0.9 s, so
    // vy = (1.25 + 3.97) / 0.9, about 5.80 m/s, beside 3.0 / 0.9 = 3.33 m/s along the ground.
    vel.y = (kRimCentre.y - pos.y + 0.5f * 9.81f * t * t) / t;
    return {pos, vel};
}

struct Box {
    // Sizes are full edge lengths; BareCourt halves them for Bullet.
    Vector3 centre, size;
    bool trigger;
};
const Box kBoxes[] = {
    {{0, -0.5f, 0}, {30, 1, 30}, false},               // court
    {{0, 3.5f, 4.6f}, {1.8f, 1.05f, 0.05f}, false},    // board
    {{0, 1.5f, 5.2f}, {0.2f, 3.0f, 0.2f}, false},      // pole
    {{0, 3.1f, 4.0f}, {0.35f, 0.05f, 0.35f}, true},    // trigger1
    {{0, 2.95f, 4.0f}, {0.3f, 0.05f, 0.3f}, true},     // trigger2
    {{0, 2.7f, 4.0f}, {0.3f, 0.2f, 0.3f}, true},       // trigger3
    {{0, 2.0f, 0}, {30, 4, 30}, true},                 // PlayZone
};

// ---- through the engine ----

struct EngineCourt {
    std::unique_ptr<testing::World> world;
    // Borrowed pointers, filled before the first Throw. Ball i gets LaunchOf(i) here and in
    // BareCourt, which keeps the two volleys alike.
    std::vector<Rigidbody*> balls;
    PhysicsWorld* physics = nullptr;

    EngineCourt() {
        testing::WorldOptions o;
        o.frameDelta = 0.02;
        world = std::make_unique<testing::World>(o);
        InstallPhysicsModule();
        for (const Box& b : kBoxes) {
            GameObject* go = GameObject::Create(b.trigger ? "Zone" : "Solid");
            go->transform()->SetPosition(b.centre);
            auto* box = go->AddComponent<BoxCollider>();
            box->SetSize(b.size);
            box->SetIsTrigger(b.trigger);
        }
        GameObject* rim = GameObject::Create("Rim");
        rim->transform()->SetPosition(kRimCentre);
        auto* torus = rim->AddComponent<TorusCollider>();
        torus->SetRingRadius(kRimRadius);
        torus->SetTubeRadius(kTubeRadius);
        torus->SetSegments(kRimSegments);
        for (int i = 0; i < kBalls; ++i) {
            GameObject* go = GameObject::Create("Ball");
            auto* rb = go->AddComponent<Rigidbody>();
            rb->mass = 0.6f;
            rb->angularDrag = 0.05f;
            go->AddComponent<SphereCollider>()->SetRadius(kBallRadius);
            balls.push_back(rb);
        }
        // Kept so that the benchmark can step physics directly, with no engine frame around it in
        // the measured time.
        physics = &Runtime::Get().activeScene()->Data<PhysicsWorld>();
        Throw();
    }
    // Reuses the same 50 bodies for each volley. The spin has to be cleared because contacts in
    // the last flight may have left some.
    void Throw() {
        for (int i = 0; i < kBalls; ++i) {
            Launch l = LaunchOf(i);
            balls[i]->transform()->SetPosition(l.pos);
            balls[i]->SetVelocity(l.vel);
            balls[i]->SetAngularVelocity(Vector3::zero());
        }
    }
};

// ---- bare Bullet, the same bodies ----

struct BareCourt {
    // Declaration order matters: the dispatcher is built from the config, and the world from all
    // four objects above it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet bodies and compound shapes hold raw pointers to their shapes, so the shapes need an
    // owner of their own here.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> balls;

    BareCourt() {
        // Set before any body is added, since addRigidBody hands the world's gravity to each
        // dynamic body.
        world.setGravity(btVector3(0, -9.81f, 0));
        for (const Box& b : kBoxes) {
            // btBoxShape takes half extents: the board's 1.8 x 1.05 x 0.05 becomes 0.9 x 0.525 x
            // 0.025.
            auto shape = std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f);
            // Static geometry the usual way: mass-0 bodies, which Bullet keeps asleep.
            auto obj = std::make_unique<btRigidBody>(0, nullptr, shape.get());
            obj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.centre.x, b.centre.y, b.centre.z)));
            obj->setFriction(0.6f);
            // The flag is OR-ed in because mass 0 has already set the static flag, which must
            // survive. Overlaps are still detected, but the solver pushes nothing away.
            if (b.trigger) obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addRigidBody(obj.get());
            shapes.push_back(std::move(shape));
            statics.push_back(std::move(obj));
        }
        auto rim = std::make_unique<btCompoundShape>();
        // The rim is a 24-sided polygon of capsules. A capsule's height leaves out its round ends,
        // so with the chord as height (0.46 * sin 7.5 degrees, about 0.060 m) neighbouring
        // capsules share their end centres, which lie exactly on kRimRadius.
        float chord = 2 * kRimRadius * std::sin(3.14159265f / kRimSegments);
        for (int i = 0; i < kRimSegments; ++i) {
            float a = (i + 0.5f) * 2 * 3.14159265f / kRimSegments;
            // Distance from the centre to the middle of a chord, about 0.228 m, slightly inside
            // the 0.23 m ring.
            float rc = kRimRadius * std::cos(3.14159265f / kRimSegments);
            btVector3 tangent(-std::sin(a), 0, std::cos(a));
            // Bullet capsules stand along Y. Y cross tangent is the outward radial direction, and
            // a quarter turn about it lays the capsule along the tangent.
            btQuaternion q(btVector3(0, 1, 0).cross(tangent).normalized(), 3.14159265f / 2);
            auto cap = std::make_unique<btCapsuleShape>(kTubeRadius, chord);
            rim->addChildShape(btTransform(q, btVector3(rc * std::cos(a), 0, rc * std::sin(a))), cap.get());
            shapes.push_back(std::move(cap));
        }
        auto rimObj = std::make_unique<btRigidBody>(0, nullptr, rim.get());
        rimObj->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(kRimCentre.x, kRimCentre.y, kRimCentre.z)));
        rimObj->setFriction(0.6f);
        world.addRigidBody(rimObj.get());
        shapes.push_back(std::move(rim));
        statics.push_back(std::move(rimObj));
        auto sphere = std::make_unique<btSphereShape>(kBallRadius);
        btVector3 inertia;
        // One sphere and one inertia serve all the balls: 0.4 * 0.6 * 0.12^2, about 0.00346 on
        // each axis.
        sphere->calculateLocalInertia(0.6f, inertia);
        for (int i = 0; i < kBalls; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(0.6f, nullptr, sphere.get(), inertia);
            info.m_angularDamping = 0.05f;
            info.m_friction = 0.6f;
            // Bullet's own thresholds are higher (0.8 and 1.0) and would let slow balls sleep
            // sooner here than in the engine's court, which would skew the ratio.
            info.m_linearSleepingThreshold = 0.1f;  // the engine's defaults
            info.m_angularSleepingThreshold = 0.2f;
            auto rb = std::make_unique<btRigidBody>(info);
            world.addRigidBody(rb.get());
            balls.push_back(std::move(rb));
        }
        shapes.push_back(std::move(sphere));
        Throw();
    }
    void Throw() {
        for (int i = 0; i < kBalls; ++i) {
            Launch l = LaunchOf(i);
            btRigidBody* rb = balls[i].get();
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(l.pos.x, l.pos.y, l.pos.z)));
            // Bullet keeps a second, interpolated pose; it is moved as well so that both agree at
            // the release point.
            rb->setInterpolationWorldTransform(rb->getWorldTransform());
            rb->setLinearVelocity(btVector3(l.vel.x, l.vel.y, l.vel.z));
            rb->setAngularVelocity(btVector3(0, 0, 0));
            // Setting a velocity does not wake a sleeping body. The forced activation does, and it
            // restarts the sleep timer.
            rb->activate(true);
        }
    }
};

void BM_PhysicsStep_Engine(benchmark::State& state) {
    EngineCourt court;
    int step = 0;
    for (auto _ : state) {
        // The constructor has already thrown the first volley, so the first rethrow comes at the
        // 60th iteration, ahead of its step. Rethrows count in the measured time of both
        // benchmarks.
        if (++step % kStepsPerVolley == 0) court.Throw();
        court.physics->Step(kDt);
    }
    state.SetItemsProcessed(state.iterations());
}
// A fixed count of whole volleys, so every run simulates the same flights and contacts.
BENCHMARK(BM_PhysicsStep_Engine)->Unit(benchmark::kMicrosecond)->Iterations(50 * kStepsPerVolley);

void BM_PhysicsStep_BareBullet(benchmark::State& state) {
    BareCourt court;
    int step = 0;
    for (auto _ : state) {
        if (++step % kStepsPerVolley == 0) court.Throw();
        // With 0 substeps allowed, Bullet advances by exactly one step of kDt and keeps no time
        // remainder, so one iteration is one step.
        court.world.stepSimulation(kDt, 0, kDt);
    }
    state.SetItemsProcessed(state.iterations());
}
// The count must match the engine's benchmark, or the ratio would compare different flights.
BENCHMARK(BM_PhysicsStep_BareBullet)->Unit(benchmark::kMicrosecond)->Iterations(50 * kStepsPerVolley);

}  // namespace

BENCHMARK_MAIN();
