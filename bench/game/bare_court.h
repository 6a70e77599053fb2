#pragma once
// Bare Bullet stepping the court's bodies: the yardstick of the game's frame. The court's static
// colliders are read from the scene loaded in the current runtime (each Bullet object shares the
// collider's own shape), and a match ball (0.12 m, 0.6 kg, Bullet's own continuous detection, as
// the ball template asks) is thrown every 3 s from the figure's release point with the thrower's
// solved speed and spin, and taken out of the world 4 s later, when the game's ball has faded
// back into its pool. A 50 Hz physics step comes every 1.2 frames of 60 fps.
#include "engine/core/math/math.h"

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

namespace bench_game {

constexpr double kStepSeconds = 0.02;                      // the engine's fixed step
constexpr double kFramesPerStep = 60.0 * kStepSeconds;     // 60 fps frames per physics step
constexpr int kStepsPerMinute = 60 * 50;

class BareCourt {
public:
    // The court of the current runtime's scene, its ring at `ring`.
    explicit BareCourt(const engine::Vector3& ring);
    // Physics step number `step` (counted from 0): a throw every 3 s, balls out after 4 s.
    void Step(int step);
    std::size_t statics() const { return statics_.size(); }

private:
    void Throw(int step);

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btRigidBody>> statics_;
    btSphereShape sphere_;
    std::vector<std::unique_ptr<btRigidBody>> pool_;
    std::deque<std::pair<btRigidBody*, int>> live_;  // ball, step it leaves the world
    btVector3 launch_, spin_;
};

// CPU seconds of `steps` bare steps of the court of the current runtime's scene.
double BareCourtSeconds(int steps, std::size_t* statics = nullptr);

}  // namespace bench_game
