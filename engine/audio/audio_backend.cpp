/*
 * Picks the backend that sound calls go to, and implements the null one, which plays nothing but
 * keeps voices as if it did. Play adds a voice, the calls on its id change or drop it, and Advance
 * moves the clock and the voices on and removes those that end. Calls that take effect on a voice
 * are logged with the clock's value, so a run can be checked afterwards. An id that is unknown or
 * has ended is ignored, and queries on it give false or 0.
 */
#include "engine/audio/audio_backend.h"

#include "engine/core/runtime.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
struct AudioState {
    std::unique_ptr<AudioBackend> backend;
};
// Outside a runtime (static set-up code) calls go to a process-wide null backend.
NullAudioBackend& Fallback() {
    static NullAudioBackend b;
    return b;
}
}  // namespace

// The null backend is made on first use, so a runtime that never set one still gets a working
// reference, and setting a null pointer brings the default back at the next call.
AudioBackend& AudioBackend::Current() {
    Runtime* rt = Runtime::Current();
    if (!rt) return Fallback();
    auto& s = rt->Service<AudioState>();
    if (!s.backend) s.backend = std::make_unique<NullAudioBackend>();
    return *s.backend;
}

void AudioBackend::SetCurrent(std::unique_ptr<AudioBackend> backend) {
    Runtime::Get().Service<AudioState>().backend = std::move(backend);
}

// The pointer goes into the voices vector, so it holds only until a voice is added or removed.
NullAudioBackend::Voice* NullAudioBackend::Find(int id) {
    for (auto& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(int id) const {
    return const_cast<NullAudioBackend*>(this)->Find(id);
}

void NullAudioBackend::Record(const char* op, int id, const VoiceParams& p) {
    AudioCall c;
    c.op = op;
    c.voice = id;
    c.clip = p.clip ? p.clip->name : std::string();
    c.volume = p.volume;
    c.pitch = p.pitch;
    c.loop = p.loop;
    c.mute = p.mute;
    c.oneShot = p.oneShot;
    c.ignoreListenerPause = p.ignoreListenerPause;
    c.ignoreListenerVolume = p.ignoreListenerVolume;
    c.delaySeconds = p.delaySeconds;
    c.position = p.position;
    c.owner = p.owner;
    // Inside Advance the clock has already moved, so an End record carries the time at the end of
    // that step.
    c.atSeconds = clock_;
    calls_.push_back(std::move(c));
}

int NullAudioBackend::Play(const VoiceParams& params) {
    // Ids start at 1 and are not reused, which lets AudioSource keep 0 for no voice.
    int id = nextId_++;
    Record("Play", id, params);
    voices_.push_back({id, params, std::max(0.f, params.delaySeconds), std::max(0.f, params.startTime)});
    return id;
}

void NullAudioBackend::Stop(int voice) {
    if (Voice* v = Find(voice)) {
        // Recorded before the erase, because v dangles after it.
        Record("Stop", voice, v->params);
        voices_.erase(voices_.begin() + (v - voices_.data()));
    }
}

void NullAudioBackend::SetPaused(int voice, bool paused) {
    // Only a real change is recorded: pausing a paused voice leaves no second entry.
    if (Voice* v = Find(voice); v && v->paused != paused) {
        v->paused = paused;
        Record(paused ? "Pause" : "UnPause", voice, v->params);
    }
}

void NullAudioBackend::Update(int voice, const VoiceParams& params) {
    if (Voice* v = Find(voice)) {
        // The delay left and the time in the clip are not touched, so a change of volume during a
        // delay does not restart the wait.
        v->params.volume = params.volume;
        v->params.pitch = params.pitch;
        v->params.loop = params.loop;
        v->params.mute = params.mute;
        v->params.position = params.position;
        Record("Update", voice, v->params);
    }
}

bool NullAudioBackend::IsPlaying(int voice) const {
    const Voice* v = Find(voice);
    return v && !v->paused;
}

float NullAudioBackend::Time(int voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->time) : 0.f;
}

void NullAudioBackend::SetTime(int voice, float seconds) {
    if (Voice* v = Find(voice)) {
        v->time = std::max(0.f, seconds);
        Record("SetTime", voice, v->params);
    }
}

void NullAudioBackend::Advance(double dt) {
    clock_ += dt;
    std::vector<Voice> kept;
    for (auto& v : voices_) {
        // A paused listener holds every voice that does not ignore it.
        if (v.paused || (listenerPaused_ && !v.params.ignoreListenerPause)) {
            kept.push_back(v);
            continue;
        }
        double run = dt;
        if (v.delayLeft > 0) {
            // The delay eats its part of the step first and the clip gets the rest: with 0.3 s
            // left and a step of 0.5 s, the clip runs 0.2 s times the pitch. A negative pitch
            // counts as 0 and holds the clip in place.
            double wait = std::min(v.delayLeft, run);
            v.delayLeft -= wait;
            run -= wait;
        }
        v.time += run * std::max(0.f, v.params.pitch);
        float length = v.params.clip ? v.params.clip->length : 0.f;
        if (v.time >= length) {
            // A loop keeps its overshoot: 2.5 s into a 2 s clip becomes 0.5 s. The length test
            // keeps fmod from dividing by zero, so a looping voice of zero length ends instead.
            if (v.params.loop && length > 0) {
                v.time = std::fmod(v.time, static_cast<double>(length));
            } else {
                Record("End", v.id, v.params);
                continue;  // a finished voice is gone
            }
        }
        kept.push_back(v);
    }
    voices_ = std::move(kept);
}

void NullAudioBackend::SetListener(const Vector3&, float, bool paused) { listenerPaused_ = paused; }

const std::vector<AudioCall>& NullAudioBackend::Calls() {
    // Static, so that the reference returned for another backend stays valid.
    static const std::vector<AudioCall> none;
    auto* n = dynamic_cast<NullAudioBackend*>(&AudioBackend::Current());
    return n ? n->calls_ : none;
}

void NullAudioBackend::ClearCalls() {
    if (auto* n = dynamic_cast<NullAudioBackend*>(&AudioBackend::Current())) n->calls_.clear();
}

}  // namespace engine
