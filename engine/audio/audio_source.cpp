/*
 * Turns a source's settings into voices of the current backend, and keeps the listener's volume
 * and pause for each runtime. A source has at most one main voice, whose id is in voice_ (0 for
 * none), and a list of one-shots that play over it. Setters store the value and push the whole set
 * to the main voice, so changes are heard while it plays. Stop ends both kinds, and disabling or
 * destroying the source goes through it. The main id stays after its clip has ended, so whether it
 * still plays is asked of the backend.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/game_object.h"
#include "engine/core/math/mathf.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

#include <algorithm>

namespace engine {

// A snapshot of the settings at the moment of the call, position included. Delay, start time and
// the one-shot flag keep their defaults; the play methods set what they need on the copy. A source
// without an object gets the origin and an empty owner.
VoiceParams AudioSource::Params() const {
    VoiceParams p;
    p.clip = clip;
    p.volume = volume_;
    p.pitch = pitch_;
    p.loop = loop_;
    p.mute = mute_;
    p.spatialBlend = spatialBlend;
    p.ignoreListenerPause = ignoreListenerPause_;
    p.ignoreListenerVolume = ignoreListenerVolume_;
    p.position = transform() ? transform()->position() : Vector3::zero();
    p.owner = gameObject() ? gameObject()->name() : std::string();
    return p;
}

// Reaches the main voice only: one-shots keep the settings they started with. With no voice
// nothing is sent, and the next Play picks the stored values up.
void AudioSource::PushParams() {
    if (voice_) AudioBackend::Current().Update(voice_, Params());
}

void AudioSource::SetVolume(float v) {
    volume_ = Mathf::Clamp01(v);
    PushParams();
}
void AudioSource::SetPitch(float p) {
    pitch_ = p;
    PushParams();
}
void AudioSource::SetLoop(bool on) {
    loop_ = on;
    PushParams();
}
void AudioSource::SetMute(bool on) {
    mute_ = on;
    PushParams();
}
void AudioSource::SetIgnoreListenerPause(bool on) {
    ignoreListenerPause_ = on;
    PushParams();
}
void AudioSource::SetIgnoreListenerVolume(bool on) {
    ignoreListenerVolume_ = on;
    PushParams();
}

bool AudioSource::isPlaying() const { return voice_ && AudioBackend::Current().IsPlaying(voice_); }

float AudioSource::time() const { return voice_ ? AudioBackend::Current().Time(voice_) : 0.f; }

// Acts on an existing voice and is not remembered: a position set before Play is lost.
void AudioSource::SetTime(float seconds) {
    if (voice_) AudioBackend::Current().SetTime(voice_, seconds);
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float delaySeconds) {
    if (!clip) {
        Log::Warn("AudioSource.Play: '{}' has no clip", gameObject() ? gameObject()->name() : "");
        return;
    }
    AudioBackend& b = AudioBackend::Current();
    // The old voice goes first, so playing again restarts the clip instead of doubling it.
    // One-shots play on.
    if (voice_) b.Stop(voice_);
    VoiceParams p = Params();
    p.delaySeconds = std::max(0.f, delaySeconds);
    voice_ = b.Play(p);
    paused_ = false;
}

// May run twice in a row, as on disable and then destroy: the second call finds no main voice and
// an empty list and does nothing.
void AudioSource::Stop() {
    AudioBackend& b = AudioBackend::Current();
    if (voice_) b.Stop(voice_);
    voice_ = 0;
    for (int v : oneShots_) b.Stop(v);
    oneShots_.clear();
    paused_ = false;
}

// Holds the main voice at its place; one-shots are left running.
void AudioSource::Pause() {
    if (voice_) AudioBackend::Current().SetPaused(voice_, true);
    paused_ = true;
}

void AudioSource::UnPause() {
    if (voice_) AudioBackend::Current().SetPaused(voice_, false);
    paused_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warn("AudioSource.PlayOneShot: no clip on '{}'", gameObject() ? gameObject()->name() : "");
        return;
    }
    AudioBackend& b = AudioBackend::Current();
    // Forget one-shots that ended, so the list stays short.
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(), [&](int v) { return !b.IsPlaying(v); }),
                    oneShots_.end());
    VoiceParams p = Params();
    p.clip = oneShot;
    p.loop = false;
    p.oneShot = true;
    // The source's volume is multiplied in once, here: 0.5 with a scale of 0.8 plays at 0.4, and a
    // later SetVolume does not change it. A negative scale counts as 0.
    p.volume = volume_ * std::max(0.f, volumeScale);
    // The id is kept so that Stop can end the voice.
    oneShots_.push_back(b.Play(p));
}

void AudioSource::PlayClipAtPoint(const std::shared_ptr<AudioClip>& c, const Vector3& position, float volume) {
    if (!c) {
        Log::Warn("AudioSource.PlayClipAtPoint: no clip");
        return;
    }
    VoiceParams p;
    p.clip = c;
    p.volume = Mathf::Clamp01(volume);
    p.oneShot = true;
    p.spatialBlend = 1;
    p.position = position;
    p.owner = "One shot audio";
    // The id is dropped: no source owns this voice, so it outlives whatever object asked for it
    // and no Stop of a source reaches it.
    AudioBackend::Current().Play(p);
}

void AudioSource::OnEnable() {
    // OnDisable stopped the voice, so enabling again starts the clip from its beginning. Testing
    // the clip here avoids the warning Play would log for a source that has none.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

// Properties go through the setters, so a reflected write is clamped and pushed like one from
// code. The clip is a plain field: a new one is heard from the next Play on. isPlaying has no
// setter and can only be read.
void AudioSource::Reflect(ClassBuilder<AudioSource>& c) {
    c.base<Component>()
        .field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .property("volume", &AudioSource::volume, &AudioSource::SetVolume)
        .property("pitch", &AudioSource::pitch, &AudioSource::SetPitch)
        .property("loop", &AudioSource::loop, &AudioSource::SetLoop)
        .property("mute", &AudioSource::mute, &AudioSource::SetMute)
        .property("ignoreListenerPause", &AudioSource::ignoreListenerPause, &AudioSource::SetIgnoreListenerPause)
        .property("ignoreListenerVolume", &AudioSource::ignoreListenerVolume, &AudioSource::SetIgnoreListenerVolume)
        .property("isPlaying", &AudioSource::isPlaying)
        .property("time", &AudioSource::time, &AudioSource::SetTime)
        .method("Play", &AudioSource::Play)
        .method("PlayDelayed", &AudioSource::PlayDelayed)
        .method("Stop", &AudioSource::Stop)
        .method("Pause", &AudioSource::Pause)
        .method("UnPause", &AudioSource::UnPause)
        .method("PlayOneShot", &AudioSource::PlayOneShot)
        .staticMethod("PlayClipAtPoint", &AudioSource::PlayClipAtPoint);
}

namespace {
struct ListenerState {
    float volume = 1;
    bool paused = false;
};
// Outside a runtime the values live in a process-wide state, apart from those of any runtime.
ListenerState& Listener() {
    static ListenerState outside;
    Runtime* rt = Runtime::Current();
    return rt ? rt->Service<ListenerState>() : outside;
}
}  // namespace

float AudioListener::volume() { return Listener().volume; }
void AudioListener::SetVolume(float v) {
    Listener().volume = Mathf::Clamp01(v);
    // The backend takes volume and pause in one call, so each setter sends the stored value of the
    // other along; otherwise changing the volume could end a pause.
    AudioBackend::Current().SetListener(Vector3::zero(), Listener().volume, Listener().paused);
}
bool AudioListener::pause() { return Listener().paused; }
void AudioListener::SetPause(bool paused) {
    Listener().paused = paused;
    AudioBackend::Current().SetListener(Vector3::zero(), Listener().volume, Listener().paused);
}

void AudioListener::Reflect(ClassBuilder<AudioListener>& c) {
    c.base<Component>()
        .staticMethod("volume", &AudioListener::volume)
        .staticMethod("SetVolume", &AudioListener::SetVolume)
        .staticMethod("pause", &AudioListener::pause)
        .staticMethod("SetPause", &AudioListener::SetPause);
}

}  // namespace engine
