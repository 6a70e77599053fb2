#include "engine/view/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleLives::Add(float life, int n) {
    if (n <= 0) return;
    count_ += n;
    if (std::isnan(life)) return;  // counted, and never runs out
    if (head_ == lives_.size() || life > lives_.back()) {
        lives_.push_back(life);
        counts_.push_back(n);
    } else if (life == lives_.back()) {
        counts_.back() += n;
    } else {
        Insert(life, n);  // a lifetime shortened while particles of the longer one live
    }
}

void ParticleLives::Insert(float life, int n) {
    auto first = lives_.begin() + static_cast<std::ptrdiff_t>(head_);
    auto at = std::lower_bound(first, lives_.end(), life);
    const auto i = at - lives_.begin();
    if (*at == life) {
        counts_[static_cast<std::size_t>(i)] += n;
        return;
    }
    lives_.insert(at, life);
    counts_.insert(counts_.begin() + i, n);
}

void ParticleLives::Step(float dt) {
    float* l = lives_.data();
    const std::size_t end = lives_.size();
    std::size_t i = head_;
    // Unrolled: a step takes this loop once per run, all the cost there is.
    for (; i + 4 <= end; i += 4) {
        l[i] -= dt;
        l[i + 1] -= dt;
        l[i + 2] -= dt;
        l[i + 3] -= dt;
    }
    for (; i < end; ++i) l[i] -= dt;
    // An endless life minus an endless step is not a number and never runs out: those stay at
    // the back, where the endless ones were, and later lives go in front of them.
    DropDeadFront();
}

void ParticleLives::DropDeadFront() {
    while (head_ < lives_.size() && lives_[head_] <= 0) count_ -= counts_[head_++];
    if (head_ == lives_.size()) {
        lives_.clear();
        counts_.clear();
        head_ = 0;
    } else if (head_ >= 32 && 2 * head_ >= lives_.size()) {
        const auto dead = static_cast<std::ptrdiff_t>(head_);
        lives_.erase(lives_.begin(), lives_.begin() + dead);
        counts_.erase(counts_.begin(), counts_.begin() + dead);
        head_ = 0;
    }
}

void ParticleLives::Clear() {
    lives_.clear();
    counts_.clear();
    head_ = 0;
    count_ = 0;
}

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
        int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= n;
        Emit(n);
    }
    if (emitting_) {
        double before = time_;
        time_ += dt;
        EmitInCycle(before, std::min(time_, static_cast<double>(duration)));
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
