#pragma once
// SdlAudioBackend: the AudioBackend of the window build. Clips are decoded from their .wav file
// on first play (and kept); a clip without data plays silent for its length. Mixing happens on
// SDL's audio thread through an AudioMixer.
#include "engine/audio/audio_backend.h"
#include "engine/render/audio_mixer.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace engine::render {

class SdlAudioBackend final : public AudioBackend {
public:
    // Opens the default output device; null (with the reason logged) when there is none, so
    // the caller keeps the null backend.
    static std::unique_ptr<SdlAudioBackend> TryCreate();
    ~SdlAudioBackend() override;

    int Play(const VoiceParams& params) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void Update(int voice, const VoiceParams& params) override;
    bool IsPlaying(int voice) const override;
    float Time(int voice) const override;
    void SetTime(int voice, float seconds) override;
    void Advance(double unscaledSeconds) override {}  // the device clock moves the voices
    void SetListener(const Vector3& position, float volume, bool paused) override;

    AudioMixer& mixer() { return *mixer_; }

private:
    SdlAudioBackend() = default;
    static void Callback(void* self, unsigned char* stream, int len);
    std::shared_ptr<const Pcm> PcmFor(const AudioClip& clip);

    unsigned int device_ = 0;
    std::unique_ptr<AudioMixer> mixer_;
    std::unordered_map<std::string, std::shared_ptr<const Pcm>> decoded_;  // by file
};

}  // namespace engine::render
