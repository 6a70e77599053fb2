/*
 * Steps particle counts through time. Update works out a step and, while the system has no bursts,
 * only notes it in held_ as part of a run of equal steps. CatchUp later replays the runs through
 * Simulate, each with the settings it was noted with, so changing a field doesn't alter steps
 * already taken. Code that depends on the live count or cycle time must call CatchUp before it
 * touches state_, lives_, time_ or emitCarry_.
 */
#include "engine/view/particle_system.h"

#include "engine/core/game_object.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Held runs of steps before they are made anyway: a steady clock adds one with each change of
// the settings, an uneven one with each frame.
constexpr std::size_t kMostHeldRuns = 4096;
}  // namespace

template <class F>
void ParticleSystem::ForTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

// Restarts the cycle from time 0 for a stopped system, or for one paused after its emission had
// ended. A system paused in mid-emission keeps time_ and emitCarry_ and goes on where it was.
void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.PlaysOnRegardless()) return;
        p.CatchUp();
        if (p.state_ == State::Playing) return;
        if (p.state_ == State::Stopped || !p.emitting_) {
            p.time_ = 0;
            p.emitCarry_ = 0;
            p.emitting_ = true;
            p.EmitInCycle(-1, 0, p.Current());  // bursts at time 0
        }
        p.state_ = State::Playing;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.CatchUp();
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForTree(withChildren, [behavior](ParticleSystem& p) {
        p.CatchUp();
        p.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.lives_.Clear();
        // With particles still alive the state is Playing, even if it was Paused, so that later
        // updates let them run out; Simulate sets Stopped once the count is 0.
        p.state_ = p.lives_.count() == 0 ? State::Stopped : State::Playing;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.CatchUp();
        p.lives_.Clear();
        if (p.state_ == State::Playing && !p.emitting_) p.state_ = State::Stopped;
    });
}

// Filled by position, so the order must match the members of Settings; two swapped floats would
// still compile. simulationSpeed and useUnscaledTime are absent because Update has already worked
// them into dt.
ParticleSystem::Settings ParticleSystem::Current() const {
    return {duration, startLifetime, emissionRate, emissionRateMultiplier, maxParticles, loop, emissionEnabled};
}

// Must compare every member of Settings: one left out would let Update count a step into a run
// that has other settings.
bool ParticleSystem::RunsWith(const Settings& s) const {
    return s.emissionRate == emissionRate && s.emissionRateMultiplier == emissionRateMultiplier &&
           s.startLifetime == startLifetime && s.maxParticles == maxParticles && s.duration == duration &&
           s.loop == loop && s.emissionEnabled == emissionEnabled;
}

bool ParticleSystem::PlaysOnRegardless() const {
    if (state_ != State::Playing || !emitting_) return false;
    // Simulate ends emission only for a step without loop or with a duration that isn't above 0.
    // If no held run is like that, the replay can't stop the system and Play needn't force it.
    for (const HeldSteps& run : held_)
        if (!run.with.loop || !(run.with.duration > 0)) return false;
    return true;
}

void ParticleSystem::Emit(int count) {
    CatchUp();
    EmitWith(count, Current());
}

void ParticleSystem::EmitWith(int count, const Settings& s) {
    // With maxParticles 1000 and 995 alive, a count of 20 adds 5. The bound of 0 covers a
    // maxParticles set below the number alive.
    int room = std::max(0, s.maxParticles - lives_.count());
    lives_.Add(s.startLifetime, std::min(count, room));
}

// Bursts whose time lies in (from, to] of the cycle.
void ParticleSystem::EmitInCycle(double from, double to, const Settings& s) {
    // The lower end is exclusive, so callers pass -1 to include a burst at time 0.
    for (const auto& b : bursts)
        if (b.time > from && b.time <= to) EmitWith(b.count, s);
}

void ParticleSystem::Simulate(double dt, const Settings& s, bool withBursts) {
    lives_.Step(static_cast<float>(dt));
    if (emitting_ && s.emissionEnabled) {
        // Rate 10, multiplier 1 and dt 0.25 bring the carry to 2.5: 2 are emitted and 0.5 stays;
        // the next step reaches 3.0 and emits 3.
        emitCarry_ += s.emissionRate * s.emissionRateMultiplier * dt;
        // Whole particles due: for a carry of zero or more, as floor gives them, without the call.
        const int n = emitCarry_ >= 0 && emitCarry_ < 2147483647.0 ? static_cast<int>(emitCarry_)
                                                                   : static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= n;
        if (n > 0) EmitWith(n, s);
    }
    if (emitting_) {
        double before = time_;
        time_ += dt;
        if (withBursts && !bursts.empty()) EmitInCycle(before, std::min(time_, static_cast<double>(s.duration)), s);
        if (time_ >= s.duration) {
            if (s.loop && s.duration > 0) {
                // With duration 5, time_ 4.9 and dt 0.3, the call above covered (4.9, 5]; time_
                // wraps from 5.2 to 0.2 and the next call covers the new cycle from its start to
                // 0.2.
                time_ = std::fmod(time_, static_cast<double>(s.duration));
                if (withBursts) EmitInCycle(-1, time_, s);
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

// Each held step is made as its update would have made it: only while the system still plays.
void ParticleSystem::CatchUp() {
    if (held_.empty()) return;
    std::vector<HeldSteps> steps;
    steps.swap(held_);
    // Bursts are off in the replay: steps are held only while there are none, so bursts added
    // since mustn't fire for them.
    for (const HeldSteps& run : steps)
        for (int64_t i = 0; i < run.count && state_ == State::Playing; ++i) Simulate(run.dt, run.with, false);
    steps.clear();
    held_.swap(steps);  // keeps the room for the next steps
}

// Playing as of the last step made: a held step after the one that stops it is made as nothing.
void ParticleSystem::Update() {
    if (state_ != State::Playing) return;
    double dt = (useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()) * simulationSpeed;
    if (!(dt > 0)) return;
    if (bursts.empty()) {
        // Only the last run is compared, which keeps the order: 60 equal frames make one run with
        // count 60, while steps of a, b, a make three runs.
        if (!held_.empty() && held_.back().dt == dt && RunsWith(held_.back().with)) {
            ++held_.back().count;  // a steady clock, the settings unchanged
            return;
        }
        if (held_.size() < kMostHeldRuns) return held_.push_back({dt, 1, Current()});
    }
    // Reached with bursts present or the list full. Older steps must come before this one, and
    // they may stop the system, hence the second state check.
    CatchUp();
    if (state_ != State::Playing) return;
    if (!bursts.empty()) return Simulate(dt, Current(), true);
    held_.push_back({dt, 1, Current()});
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
// Leaves behavior to its C++ default, StopEmitting; a zero value would mean StopEmittingAndClear.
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
