/*
 * Plays clips through SDL: TryCreate opens the output device and builds a mixer at its rate, then
 * SDL's audio thread calls Callback, which pulls frames from that mixer. The calls by voice number
 * go to the same mixer, so it is the state both threads share. Play first gets the samples through
 * PcmFor, whose cache Callback does not touch.
 */
#include "engine/render/sdl_audio.h"

#include "engine/log/log.h"

#include <SDL2/SDL.h>

namespace engine::render {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::TryCreate() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("SdlAudioBackend.TryCreate: no audio ({0}); sound stays off", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = b.get();
    b->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (b->device_ == 0) {
        Log::Info("SdlAudioBackend.TryCreate: no output device ({0}); sound stays off", SDL_GetError());
        return nullptr;  // the destructor closes the audio subsystem
    }
    // SDL opens the device paused, so the mixer exists before the first callback needs it. It
    // takes have.freq because the device may settle on a rate other than 48000; SDL converts the
    // sample format and channel count itself.
    b->mixer_ = std::make_unique<AudioMixer>(have.freq);
    SDL_PauseAudioDevice(b->device_, 0);
    Log::Info("SdlAudioBackend.TryCreate: {0} Hz stereo on '{1}'", have.freq, SDL_GetCurrentAudioDriver());
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    // mixer_ is destroyed after this body, so a callback still running here can finish with it.
    if (device_) SDL_CloseAudioDevice(device_);  // waits for the callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Callback(void* self, unsigned char* stream, int len) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    // A frame is two floats, so 8192 bytes make 1024 frames.
    int frames = len / static_cast<int>(2 * sizeof(float));
    if (b->mixer_) b->mixer_->Mix(reinterpret_cast<float*>(stream), frames);
    else SDL_memset(stream, 0, static_cast<size_t>(len));
}

std::shared_ptr<const Pcm> SdlAudioBackend::PcmFor(const AudioClip& clip) {
    if (clip.file.empty()) return nullptr;
    std::string key = clip.file.string();
    auto it = decoded_.find(key);
    if (it != decoded_.end()) return it->second;
    auto pcm = DecodeWav(clip.file, mixer_->rate());
    // A null result is stored as well, so a file that did not decode is not read again on the next
    // play.
    decoded_.emplace(key, pcm);
    return pcm;
}

int SdlAudioBackend::Play(const VoiceParams& params) {
    std::shared_ptr<const Pcm> pcm = params.clip ? PcmFor(*params.clip) : nullptr;
    return mixer_->Play(params, std::move(pcm), params.clip ? params.clip->length : 0.f);
}

void SdlAudioBackend::Stop(int voice) { mixer_->Stop(voice); }
void SdlAudioBackend::SetPaused(int voice, bool paused) { mixer_->SetPaused(voice, paused); }
void SdlAudioBackend::Update(int voice, const VoiceParams& params) { mixer_->Update(voice, params); }
bool SdlAudioBackend::IsPlaying(int voice) const { return mixer_->IsPlaying(voice); }
float SdlAudioBackend::Time(int voice) const { return mixer_->Time(voice); }
void SdlAudioBackend::SetTime(int voice, float seconds) { mixer_->SetTime(voice, seconds); }
void SdlAudioBackend::SetListener(const Vector3&, float volume, bool paused) { mixer_->SetMaster(volume, paused); }

}  // namespace engine::render
