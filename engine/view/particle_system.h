#pragma once
// ParticleSystem: emits short-lived particles. Headless it simulates only how many particles
// live (emission rate, bursts, lifetime, max count) so tests and game code can read the state.
// Frames nobody looks at are held: an update notes its step and the settings it ran with, and
// the steps are made, one by one as they would have been, when anything reads the state or acts
// on the system in a way that depends on it (a camera drawing it reads its count every frame;
// playing a looping system that plays on changes nothing). Steps of a system with bursts are
// made at once.
#include "engine/core/component.h"
#include "engine/view/particle_lives.h"
#include "engine/view/renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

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
    bool isPlaying() const { return Settled().state_ == State::Playing; }
    bool isPaused() const { return Settled().state_ == State::Paused; }
    bool isStopped() const { return Settled().state_ == State::Stopped; }
    bool isEmitting() const { return isPlaying() && emitting_; }
    int particleCount() const { return Settled().lives_.count(); }
    float time() const { return static_cast<float>(Settled().time_); }  // seconds into the cycle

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
    // What a step reads of the fields (a system with bursts is never held).
    struct Settings {
        float duration, startLifetime, emissionRate, emissionRateMultiplier;
        int maxParticles;
        bool loop, emissionEnabled;
    };
    // Steps of one length and settings in a row, not made yet.
    struct HeldSteps {
        double dt;
        int64_t count;
        Settings with;
    };
    Settings Current() const;
    // The fields hold these settings.
    bool RunsWith(const Settings& s) const;
    template <class F> void ForTree(bool withChildren, F&& f);
    // Makes the held steps, with the settings they were noted with.
    void CatchUp();
    const ParticleSystem& Settled() const {
        if (!held_.empty()) const_cast<ParticleSystem*>(this)->CatchUp();
        return *this;
    }
    void Simulate(double dt, const Settings& s, bool withBursts);
    void EmitWith(int count, const Settings& s);
    void EmitInCycle(double from, double to, const Settings& s);
    // Plays on through any held steps: emitting in a loop never stops.
    bool PlaysOnRegardless() const;

    State state_ = State::Stopped;
    bool emitting_ = false;
    double time_ = 0;
    double emitCarry_ = 0;
    ParticleLives lives_;
    std::vector<HeldSteps> held_;
};

// Draw settings of a particle system (material, sort order).
class ParticleSystemRenderer : public Renderer {
public:
    static void Reflect(ClassBuilder<ParticleSystemRenderer>& c);
};

}  // namespace engine
