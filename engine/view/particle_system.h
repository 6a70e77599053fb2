#pragma once
// ParticleSystem: emits short-lived particles. Headless it simulates only how many particles
// live (emission rate, bursts, lifetime, max count) so tests and game code can read the state.
#include "engine/core/component.h"
#include "engine/view/renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

// The remaining lifetimes of a system's live particles, in seconds, each particle dying in the
// very step it would if its own lifetime were counted down alone. Two lists, each ordered by
// death:
// - born on a steady clock: particles of one lifetime counted down by steps of one length all
//   pass through the same values, computed once as a table, so such a particle dies a known
//   number of steps after its birth and a step costs nothing per particle. A step of another
//   length turns them into
// - counted down: runs of equal remaining lifetime, shortest first. Every particle loses the
//   same time a step and rounding never swaps two values, so the order holds and the dead are
//   always the front runs: a step costs one subtraction per run.
class ParticleLives {
public:
    int count() const { return count_; }
    // n particles of life seconds (a lifetime that is not a number never runs out).
    void Add(float life, int n);
    // Takes dt seconds off every life and drops those at or below zero.
    void Step(float dt);
    void Clear();

private:
    struct Birth {
        int64_t step;  // steps_ when born
        int count;
    };
    void CountDown(float life, int n);
    bool UseTable(float life);
    void BuildTable(float life, float dt);
    void CountDownTheBorn();
    void DropDeadFront();

    std::vector<float> lives_;  // counted down: from head_ on, ascending
    std::vector<int> counts_;
    std::size_t head_ = 0;
    std::vector<Birth> born_;  // on the steady clock: from bornHead_ on, oldest first
    std::size_t bornHead_ = 0;
    std::vector<float> table_;  // tableLife_ after k steps of tableDt_, while above zero
    float tableLife_ = 0, tableDt_ = 0;
    int64_t steps_ = 0;
    float lastDt_ = 0;
    int sameDtSteps_ = 0;  // steps in a row of lastDt_
    int count_ = 0;  // also those of a lifetime that is not a number, never listed
};

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 1;
    static void Reflect(ClassBuilder<ParticleBurst>& c);
};

class ParticleSystem : public Component {
public:
    float duration = 5;          // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;     // starts when enabled
    float startLifetime = 5;     // seconds
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    int maxParticles = 1000;
    bool emissionEnabled = true;
    float emissionRate = 10;     // particles per second of simulation
    float emissionRateMultiplier = 1;
    std::vector<ParticleBurst> bursts;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;

    // Playing: emitting, or stopped emitting with particles still alive.
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const { return isPlaying() && emitting_; }
    int particleCount() const { return lives_.count(); }
    float time() const { return static_cast<float>(time_); }  // seconds into the cycle

    // Each acts on the particle systems of the children too unless withChildren is false.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);
    // Emits count particles now (also while stopped), up to maxParticles.
    void Emit(int count);

    void OnEnable() override;
    void Update() override;

    static void Reflect(ClassBuilder<ParticleSystem>& c);

private:
    enum class State { Stopped, Playing, Paused };
    template <class F> void ForTree(bool withChildren, F&& f);
    void Simulate(double dt);
    void EmitInCycle(double from, double to);

    State state_ = State::Stopped;
    bool emitting_ = false;
    double time_ = 0;
    double emitCarry_ = 0;
    ParticleLives lives_;
};

// Draw settings of a particle system (material, sort order).
class ParticleSystemRenderer : public Renderer {
public:
    static void Reflect(ClassBuilder<ParticleSystemRenderer>& c);
};

}  // namespace engine
