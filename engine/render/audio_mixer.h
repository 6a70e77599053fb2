#pragma once
// AudioMixer: the voices of the SDL audio output, mixed into interleaved float stereo. It is
// the one clock of those voices: positions move only as samples are mixed, so IsPlaying and
// Time agree with what the speakers play. Thread safe: the device callback mixes while the
// main thread starts, stops and updates voices.
#include "engine/audio/audio_backend.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::render {

// Decoded samples of one clip: interleaved stereo floats at the mixer's rate.
struct Pcm {
    std::vector<float> samples;
    size_t frames() const { return samples.size() / 2; }
};

// Decodes a .wav file (any format SDL reads) to stereo float at `rate`; null with a warning
// when it cannot be read.
std::shared_ptr<const Pcm> DecodeWav(const std::filesystem::path& file, int rate);

class AudioMixer {
public:
    explicit AudioMixer(int rate) : rate_(rate) {}
    int rate() const { return rate_; }

    // A voice of these samples; null samples (a clip without data) play silence for
    // `silentSeconds`, so the game still sees the clip run its length.
    int Play(const VoiceParams& params, std::shared_ptr<const Pcm> pcm, float silentSeconds);
    void Stop(int voice);
    void SetPaused(int voice, bool paused);
    void Update(int voice, const VoiceParams& params);
    bool IsPlaying(int voice) const;
    float Time(int voice) const;
    void SetTime(int voice, float seconds);
    void SetMaster(float volume, bool paused);
    int activeVoices() const;

    // Adds `frames` stereo frames into out (zeroed first); finished voices are dropped.
    void Mix(float* out, int frames);

private:
    struct Voice {
        std::shared_ptr<const Pcm> pcm;
        double lengthFrames;  // of the clip, at the mixer rate
        double position = 0;  // frames into the clip
        double delayFrames = 0;
        float volume = 1, pitch = 1;
        bool loop = false, mute = false, paused = false;
        bool ignoreListenerPause = false, ignoreListenerVolume = false;
    };
    static void Apply(Voice& v, const VoiceParams& p);

    mutable std::mutex mutex_;
    std::unordered_map<int, Voice> voices_;
    int nextId_ = 1;
    int rate_;
    float master_ = 1;
    bool masterPaused_ = false;
};

}  // namespace engine::render
