#pragma once
// The audio output behind a small interface: the null backend (headless and tests) keeps the
// play state on the unscaled clock and records every call; the window build plugs in a real
// output. One backend per runtime, reached through AudioBackend::Current().
#include "engine/audio/audio_clip.h"
#include "engine/core/math/math.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

// What a voice plays: a source's clip or a one-shot.
struct VoiceParams {
    std::shared_ptr<AudioClip> clip;
    float volume = 1;  // 0..1, already multiplied by the source's volume for one-shots
    float pitch = 1;   // playback rate
    bool loop = false;
    bool mute = false;
    bool oneShot = false;
    float delaySeconds = 0;  // real seconds before it starts
    float startTime = 0;     // seconds into the clip
    float spatialBlend = 0;  // 0 flat, 1 positioned
    bool ignoreListenerPause = false;   // plays on while the listener is paused
    bool ignoreListenerVolume = false;  // the listener's volume does not scale it
    Vector3 position;
    std::string owner;  // object name, for records and logs
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts a voice and returns its id (> 0).
    virtual int Play(const VoiceParams& params) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    // Volume, pitch, loop, mute and position of a playing voice changed.
    virtual void Update(int voice, const VoiceParams& params) = 0;
    // Playing (or waiting out its delay), not paused, not finished.
    virtual bool IsPlaying(int voice) const = 0;
    // Seconds into the clip.
    virtual float Time(int voice) const = 0;
    virtual void SetTime(int voice, float seconds) = 0;
    // Advances the clock by real seconds (the module calls it once a frame).
    virtual void Advance(double unscaledSeconds) = 0;
    // Listener placement and master volume.
    virtual void SetListener(const Vector3& position, float volume, bool paused) = 0;

    // The current runtime's backend (a NullAudioBackend unless one was set).
    static AudioBackend& Current();
    static void SetCurrent(std::unique_ptr<AudioBackend> backend);
};

// One recorded backend call.
struct AudioCall {
    std::string op;  // "Play", "Stop", "Pause", "UnPause", "Update", "SetTime", "End"
    int voice = 0;
    std::string clip;  // clip name
    float volume = 1, pitch = 1;
    bool loop = false, mute = false, oneShot = false;
    bool ignoreListenerPause = false, ignoreListenerVolume = false;
    float delaySeconds = 0;
    Vector3 position;
    std::string owner;
    double atSeconds = 0;  // backend clock (real seconds since it was made)
};

class NullAudioBackend final : public AudioBackend {
public:
    int Play(const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void Update(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) const override;
    float Time(int voice) const override;
    void SetTime(int voice, float seconds) override;
    void Advance(double unscaledSeconds) override;
    void SetListener(const Vector3& position, float volume, bool paused) override;

    const std::vector<AudioCall>& calls() const { return calls_; }
    // The calls of the current runtime's null backend (empty when another backend is set).
    static const std::vector<AudioCall>& Calls();
    static void ClearCalls();
    // Voices not yet finished or stopped.
    int activeVoices() const { return static_cast<int>(voices_.size()); }

private:
    struct Voice {
        int id;
        VoiceParams params;
        double delayLeft;
        double time;
        bool paused = false;
    };
    Voice* Find(int id);
    const Voice* Find(int id) const;
    void Record(const char* op, int id, const VoiceParams& p);

    std::vector<Voice> voices_;
    std::vector<AudioCall> calls_;
    int nextId_ = 1;
    double clock_ = 0;
    bool listenerPaused_ = false;
};

}  // namespace engine
