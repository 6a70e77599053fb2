/*
 * Replays a court session in plain Bullet and measures the CPU time it takes. BareCourtSeconds
 * finds the object tagged "ring", builds a BareCourt round it and times only the steps, numbered
 * upwards from 0. The constructor copies the scene's colliders into static bodies, solves a single
 * launch and prepares the balls; each step then throws, retires and simulates. The scene must stay
 * loaded meanwhile, because the static bodies use the shapes of its colliders.
 */
#include "bench/game/bare_court.h"

#include "bench/game/bench_app.h"

#include "src/game/shoot_hint.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <cmath>
#include <numbers>

namespace bench_game {

using engine::Vector3;

namespace {
constexpr int kThrowEvery = 150;  // steps (3 s)
constexpr int kBallLife = 200;    // steps (4 s) from the throw until the ball is pooled
constexpr float kBallRadius = 0.12f, kBallMass = 0.6f;
const Vector3 kRelease(5.72f, 2.54f, 0);  // where the figure lets the ball go

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
}  // namespace

BareCourt::BareCourt(const Vector3& ring) : sphere_(kBallRadius) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
        if (c->attachedRigidbody()) continue;  // the balls and the one in the figure's hand
        engine::Transform* t = c->transform();
        Vector3 p = t->TransformPoint(c->localCenter());
        engine::Quaternion q = t->rotation();
        // Static geometry the usual way: mass-0 bodies, which Bullet keeps asleep.
        auto obj = std::make_unique<btRigidBody>(0, nullptr, c->shape());
        obj->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(p)));
        obj->setFriction(c->effectiveMaterial().dynamicFriction);
        obj->setRestitution(c->effectiveMaterial().bounciness);
        if (c->isTrigger()) obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_.addRigidBody(obj.get());
        statics_.push_back(std::move(obj));
    }
    // The thrower's perfect shot: its aim point 0.1 m past the ring, its apex and spin.
    float d = Vector3::Distance(ring, kRelease);
    Vector3 target = ring + Vector3(0.1f * (ring.x - kRelease.x) / d, 0, 0.1f * (ring.z - kRelease.z) / d);
    Vector3 v = swish::ShootHint::hintForce(kRelease, target, 1.8f + 0.36f * d - std::pow(d, 0.27f));
    // Adding pi turns the bearing from target to release into the heading of the throw. With the
    // release straight out along +x, a is 3 pi / 2 and the ball leaves along -x; spin_ is then (0,
    // 0, -7), which is backspin.
    float a = std::atan2(kRelease.x - target.x, kRelease.z - target.z) + std::numbers::pi_v<float>;
    launch_ = btVector3(v.x * std::sin(a), v.y, v.x * std::cos(a));
    spin_ = btVector3(-std::cos(a), 0, std::sin(a)) * 7.0f;  // the clamp of the thrower's spin
    btVector3 inertia;
    sphere_.calculateLocalInertia(kBallMass, inertia);
    // Two balls are enough: one thrown at step 0 leaves at 200, the next flies from 150 to 350,
    // and the first is free again for step 300.
    for (int i = 0; i < 2; ++i) {
        btRigidBody::btRigidBodyConstructionInfo info(kBallMass, nullptr, &sphere_, inertia);
        info.m_friction = 0.5f;
        info.m_restitution = 0.75f;
        info.m_linearSleepingThreshold = 0.15f;  // the template's
        info.m_angularSleepingThreshold = 0.35f;
        auto rb = std::make_unique<btRigidBody>(info);
        // Continuous detection starts once a ball moves more than 0.12 m in a step, which at 0.02
        // s means above 6 m/s.
        rb->setCcdMotionThreshold(kBallRadius);
        rb->setCcdSweptSphereRadius(0.9f * kBallRadius);
        pool_.push_back(std::move(rb));
    }
}

void BareCourt::Throw(int step) {
    btRigidBody* rb = nullptr;
    // Being out of the world is what marks a ball as free; if none is, the throw is skipped.
    for (auto& b : pool_)
        if (!b->isInWorld()) rb = b.get();
    if (!rb) return;
    rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(kRelease)));
    rb->setInterpolationWorldTransform(rb->getWorldTransform());
    rb->setLinearVelocity(launch_);
    rb->setAngularVelocity(spin_);
    world_.addRigidBody(rb);
    rb->activate(true);
    // Steps only rise and every ball lives equally long, so the front of the queue is the first to
    // leave.
    live_.emplace_back(rb, step + kBallLife);
}

void BareCourt::Step(int step) {
    if (step % kThrowEvery == 0) Throw(step);
    while (!live_.empty() && live_.front().second <= step) {
        world_.removeRigidBody(live_.front().first);
        live_.pop_front();
    }
    world_.stepSimulation(static_cast<btScalar>(kStepSeconds), 0, static_cast<btScalar>(kStepSeconds));
}

// Returns 0 and leaves *statics untouched when there is no ring.
double BareCourtSeconds(int steps, std::size_t* statics) {
    engine::GameObject* ring = engine::GameObject::FindWithTag("ring");
    if (!ring) return 0;
    BareCourt bare(ring->transform()->position());
    if (statics) *statics = bare.statics();
    const double start = bench_game::CpuSeconds();
    for (int s = 0; s < steps; ++s) bare.Step(s);
    return bench_game::CpuSeconds() - start;
}

}  // namespace bench_game
