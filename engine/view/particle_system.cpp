#include "engine/view/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) return;
        if (p.state_ == State::Stopped || !p.emitting_) {
            p.time_ = 0;
            p.emitCarry_ = 0;
            p.emitting_ = true;
            p.EmitInCycle(-1, 0);  // bursts at time 0
        }
        p.state_ = State::Playing;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.lives_.Clear();
        p.state_ = p.lives_.count() == 0 ? State::Stopped : State::Playing;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.lives_.Clear();
        if (p.state_ == State::Playing && !p.emitting_) p.state_ = State::Stopped;
    });
}

void ParticleSystem::Emit(int count) {
    int room = std::max(0, maxParticles - particleCount());
    lives_.Add(startLifetime, std::min(count, room));
}

// Bursts whose time lies in (from, to] of the cycle.
void ParticleSystem::EmitInCycle(double from, double to) {
    for (const auto& b : bursts)
        if (b.time > from && b.time <= to) Emit(b.count);
}

void ParticleSystem::Simulate(double dt) {
    lives_.Step(static_cast<float>(dt));
    if (emitting_ && emissionEnabled) {
        emitCarry_ += emissionRate * emissionRateMultiplier * dt;
        // Whole particles due: for a carry of zero or more, as floor gives them, without the call.
        const int n = emitCarry_ >= 0 && emitCarry_ < 2147483647.0 ? static_cast<int>(emitCarry_)
                                                                   : static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= n;
        if (n > 0) Emit(n);
    }
    if (emitting_) {
        double before = time_;
        time_ += dt;
        if (!bursts.empty()) EmitInCycle(before, std::min(time_, static_cast<double>(duration)));
        if (time_ >= duration) {
            if (loop && duration > 0) {
                time_ = std::fmod(time_, static_cast<double>(duration));
                EmitInCycle(-1, time_);
            } else {
                emitting_ = false;
            }
        }
    }
    if (!emitting_ && lives_.count() == 0) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    if (state_ != State::Playing) return;
    double dt = (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * simulationSpeed;
    if (dt > 0) Simulate(dt);
}

void ParticleBurst::Reflect(ClassBuilder<ParticleBurst>& c) {
    c.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
}

namespace {
// Scripts and messages leave trailing arguments out; these keep the C++ defaults (children too,
// stop emitting) instead of the registry's zero values.
void PlayAll(ParticleSystem* p) { p->Play(); }
void PauseAll(ParticleSystem* p) { p->Pause(); }
void StopAll(ParticleSystem* p) { p->Stop(); }
void StopTree(ParticleSystem* p, bool withChildren) { p->Stop(withChildren); }
void ClearAll(ParticleSystem* p) { p->Clear(); }
}  // namespace

void ParticleSystem::Reflect(ClassBuilder<ParticleSystem>& c) {
    c.base<Component>()
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("startColor", &ParticleSystem::startColor)
        .field("maxParticles", &ParticleSystem::maxParticles)
        .field("emissionEnabled", &ParticleSystem::emissionEnabled)
        .field("emissionRate", &ParticleSystem::emissionRate)
        .field("emissionRateMultiplier", &ParticleSystem::emissionRateMultiplier)
        .field("bursts", &ParticleSystem::bursts)
        .field("simulationSpeed", &ParticleSystem::simulationSpeed)
        .field("useUnscaledTime", &ParticleSystem::useUnscaledTime)
        .property("isPlaying", &ParticleSystem::isPlaying)
        .property("isPaused", &ParticleSystem::isPaused)
        .property("isStopped", &ParticleSystem::isStopped)
        .property("isEmitting", &ParticleSystem::isEmitting)
        .property("particleCount", &ParticleSystem::particleCount)
        .property("time", &ParticleSystem::time)
        .method("Play", &PlayAll)
        .method("Play", &ParticleSystem::Play)
        .method("Pause", &PauseAll)
        .method("Pause", &ParticleSystem::Pause)
        .method("Stop", &StopAll)
        .method("Stop", &StopTree)
        .method("Stop", &ParticleSystem::Stop)
        .method("Clear", &ClearAll)
        .method("Clear", &ParticleSystem::Clear)
        .method("Emit", &ParticleSystem::Emit);
}

void ParticleSystemRenderer::Reflect(ClassBuilder<ParticleSystemRenderer>& c) { c.base<Renderer>(); }

}  // namespace engine
