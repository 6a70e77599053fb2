// The yardstick of the hour-long court session: bare Bullet stepping the same bodies for an hour
// of simulated time. The court's static colliders are read from the gameFree scene (each Bullet
// object shares the collider's own shape), and a match ball (0.12 m, 0.6 kg, Bullet's own
// continuous detection, as the ball template asks) is thrown every 3 s from the figure's release
// point with the thrower's solved speed and spin, and taken out of the world 4 s later, when the
// game's ball has faded back into its pool. Reported: CPU microseconds per 60 fps frame (a 50 Hz
// physics step every 1.2 frames), for comparison with the game's own frame.
#include "app/engine_setup.h"
#include "src/common/register.h"
#include "src/game/shoot_hint.h"

#include "engine/anim/register.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/register.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/testing/world.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <ctime>
#include <deque>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using engine::Vector3;

constexpr double kStep = 0.02;                  // seconds, the engine's fixed step
constexpr int kSteps = 60 * 60 * 50;            // one hour
constexpr int kThrowEvery = 150;                // steps (3 s)
constexpr int kBallLife = 200;                  // steps (4 s) from the throw until the ball is pooled
constexpr double kFramesPerStep = 60.0 * kStep;  // 60 fps frames per physics step
constexpr float kBallRadius = 0.12f, kBallMass = 0.6f;
const Vector3 kRelease(5.72f, 2.54f, 0);        // where the figure lets the ball go

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

// The court scene loaded by the engine, for its colliders and the ring's place; only the
// modules a scene file needs are installed (nothing runs: no step is taken).
struct Court {
    std::unique_ptr<engine::testing::World> world;
    Court() {
        world = std::make_unique<engine::testing::World>(engine::testing::WorldOptions{});
        engine::Log::SetLevel(engine::LogLevel::Warn);
        swish_app::RegisterAllTypes();
        engine::InstallSceneModule();
        engine::InstallViewModule();
        engine::InstallPhysicsModule();
        engine::InstallAnimModule();
        engine::InstallUIModule();
        swish::InstallCommonModule();
    }
};

// A bare Bullet world holding the court's static colliders and the thrown balls.
struct BareCourt {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btRigidBody>> statics;
    btSphereShape sphere{kBallRadius};
    std::vector<std::unique_ptr<btRigidBody>> pool;
    std::deque<std::pair<btRigidBody*, int>> live;  // ball, step it leaves the world
    btVector3 launch, spin;

    explicit BareCourt(const Vector3& ring) {
        world.setGravity(btVector3(0, -9.81f, 0));
        for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
            if (c->attachedRigidbody()) continue;  // the ball in the figure's hand
            engine::Transform* t = c->transform();
            Vector3 p = t->TransformPoint(c->localCenter());
            engine::Quaternion q = t->rotation();
            // Static geometry the usual way: mass-0 bodies, which Bullet keeps asleep.
            auto obj = std::make_unique<btRigidBody>(0, nullptr, c->shape());
            obj->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p)));
            obj->setFriction(c->effectiveMaterial().dynamicFriction);
            obj->setRestitution(c->effectiveMaterial().bounciness);
            if (c->isTrigger()) obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addRigidBody(obj.get());
            statics.push_back(std::move(obj));
        }
        // The thrower's perfect shot: its aim point 0.1 m past the ring, its apex and spin.
        float d = Vector3::Distance(ring, kRelease);
        Vector3 target = ring + Vector3(0.1f * (ring.x - kRelease.x) / d, 0, 0.1f * (ring.z - kRelease.z) / d);
        Vector3 v = swish::ShootHint::hintForce(kRelease, target, 1.8f + 0.36f * d - std::pow(d, 0.27f));
        float a = std::atan2(kRelease.x - target.x, kRelease.z - target.z) + std::numbers::pi_v<float>;
        launch = btVector3(v.x * std::sin(a), v.y, v.x * std::cos(a));
        spin = btVector3(-std::cos(a), 0, std::sin(a)) * 7.0f;  // the clamp of the thrower's spin
        btVector3 inertia;
        sphere.calculateLocalInertia(kBallMass, inertia);
        for (int i = 0; i < 2; ++i) {
            btRigidBody::btRigidBodyConstructionInfo info(kBallMass, nullptr, &sphere, inertia);
            info.m_friction = 0.5f;
            info.m_restitution = 0.75f;
            info.m_linearSleepingThreshold = 0.15f;  // the template's
            info.m_angularSleepingThreshold = 0.35f;
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCcdMotionThreshold(kBallRadius);
            rb->setCcdSweptSphereRadius(0.9f * kBallRadius);
            pool.push_back(std::move(rb));
        }
    }
    void Throw(int step) {
        btRigidBody* rb = nullptr;
        for (auto& b : pool)
            if (!b->isInWorld()) rb = b.get();
        if (!rb) return;
        rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kRelease)));
        rb->setInterpolationWorldTransform(rb->getWorldTransform());
        rb->setLinearVelocity(launch);
        rb->setAngularVelocity(spin);
        world.addRigidBody(rb);
        rb->activate(true);
        live.emplace_back(rb, step + kBallLife);
    }
    void Step(int step) {
        if (step % kThrowEvery == 0) Throw(step);
        while (!live.empty() && live.front().second <= step) {
            world.removeRigidBody(live.front().first);
            live.pop_front();
        }
        world.stepSimulation(static_cast<btScalar>(kStep), 0, static_cast<btScalar>(kStep));
    }
};

double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

void BM_BareBulletHour(benchmark::State& state) {
    Court court;
    if (!court.world->LoadScene("gameFree")) {
        state.SkipWithError("scene gameFree did not load");
        return;
    }
    Vector3 ring = engine::GameObject::FindWithTag("ring")->transform()->position();
    double cpu = 0;
    std::size_t statics = 0;
    for (auto _ : state) {
        BareCourt bare(ring);
        statics = bare.statics.size();
        double start = CpuSeconds();
        for (int s = 0; s < kSteps; ++s) bare.Step(s);
        cpu += CpuSeconds() - start;
    }
    double frames = static_cast<double>(state.iterations()) * kSteps * kFramesPerStep;
    state.counters["cpu_us_per_frame"] = cpu / frames * 1e6;
    state.counters["court_colliders"] = static_cast<double>(statics);
    state.counters["cpu_us_per_step"] = cpu / (static_cast<double>(state.iterations()) * kSteps) * 1e6;
}
BENCHMARK(BM_BareBulletHour)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
