/*
 * Decodes WAV files into stereo float samples and mixes voices into an output buffer. The controls
 * change voices under one mutex, and Mix holds the same mutex while it advances them, so control
 * and output can run on different threads. Mix erases a voice that has ended, after which calls
 * with its id do nothing or return a default. Positions count frames at the mixer's rate, so
 * samples should be decoded at that rate.
 */
#include "engine/render/audio_mixer.h"

#include "engine/log/log.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine::render {

std::shared_ptr<const Pcm> DecodeWav(const std::filesystem::path& file, int rate) {
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buf, &len)) {
        Log::Warn("AudioMixer.DecodeWav: '{0}' cannot be read ({1}); it plays silent", file.string(), SDL_GetError());
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, rate) < 0) {
        Log::Warn("AudioMixer.DecodeWav: '{0}' has a format that cannot be converted ({1})", file.string(), SDL_GetError());
        SDL_FreeWAV(buf);
        return nullptr;
    }
    // Conversion works in place and may need up to len_mult times the input size, so the room is
    // reserved beforehand.
    std::vector<Uint8> work(static_cast<size_t>(len) * (cvt.len_mult > 0 ? cvt.len_mult : 1));
    std::memcpy(work.data(), buf, len);
    SDL_FreeWAV(buf);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(len);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Warn("AudioMixer.DecodeWav: '{0}' conversion failed ({1})", file.string(), SDL_GetError());
        return nullptr;
    }
    int outBytes = cvt.needed ? cvt.len_cvt : static_cast<int>(len);
    auto pcm = std::make_shared<Pcm>();
    // Dividing and multiplying by 2 drops an incomplete frame: 20 bytes are 5 samples, of which 4
    // are kept.
    pcm->samples.resize(static_cast<size_t>(outBytes) / sizeof(float) / 2 * 2);
    std::memcpy(pcm->samples.data(), work.data(), pcm->samples.size() * sizeof(float));
    return pcm;
}

// Start time and delay are left out because they matter only in Play, so Update cannot move a
// running voice. Play calls this without the lock, Update with it.
void AudioMixer::Apply(Voice& v, const VoiceParams& p) {
    v.volume = std::clamp(p.volume, 0.f, 1.f);
    v.pitch = p.pitch;
    v.loop = p.loop;
    v.mute = p.mute;
    v.ignoreListenerPause = p.ignoreListenerPause;
    v.ignoreListenerVolume = p.ignoreListenerVolume;
}

int AudioMixer::Play(const VoiceParams& params, std::shared_ptr<const Pcm> pcm, float silentSeconds) {
    Voice v;
    // Must come before pcm is moved away. Without samples the voice still runs for silentSeconds:
    // 2 seconds at a rate of 48000 last 96000 frames.
    v.lengthFrames = pcm ? static_cast<double>(pcm->frames()) : std::max(0.f, silentSeconds) * rate_;
    v.pcm = std::move(pcm);
    v.delayFrames = std::max(0.f, params.delaySeconds) * rate_;
    // A start beyond the end is pulled back to the end, so a voice that does not loop finishes
    // without sounding.
    v.position = std::clamp<double>(params.startTime * rate_, 0, v.lengthFrames);
    Apply(v, params);
    std::lock_guard lock(mutex_);
    int id = nextId_++;
    voices_.emplace(id, std::move(v));
    return id;
}

void AudioMixer::Stop(int voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(voice);
}

void AudioMixer::SetPaused(int voice, bool paused) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void AudioMixer::Update(int voice, const VoiceParams& params) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(voice); it != voices_.end()) Apply(it->second, params);
}

// A voice waiting out its delay or held by the paused master still counts as playing. Only its own
// pause or its removal makes this false.
bool AudioMixer::IsPlaying(int voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    return it != voices_.end() && !it->second.paused;
}

float AudioMixer::Time(int voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.f : static_cast<float>(it->second.position / rate_);
}

void AudioMixer::SetTime(int voice, float seconds) {
    std::lock_guard lock(mutex_);
    if (auto it = voices_.find(voice); it != voices_.end())
        it->second.position = std::clamp<double>(seconds * rate_, 0, it->second.lengthFrames);
}

void AudioMixer::SetMaster(float volume, bool paused) {
    std::lock_guard lock(mutex_);
    master_ = std::clamp(volume, 0.f, 1.f);
    masterPaused_ = paused;
}

int AudioMixer::activeVoices() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioMixer::Mix(float* out, int frames) {
    // Voices are added on top of each other, so the buffer must start silent. Frame f occupies
    // out[2f] and out[2f + 1], left and right.
    std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
    std::lock_guard lock(mutex_);
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = it->second;
        bool finished = false;
        // A paused master holds every voice that does not ignore the listener's pause.
        if (!v.paused && (!masterPaused_ || v.ignoreListenerPause)) {
            // A gain of 0 skips the adding but not the advance below, so a muted voice keeps its
            // timing.
            const float gain = v.mute ? 0.f : v.volume * (v.ignoreListenerVolume ? 1.f : master_);
            // Zero or negative pitch gives a step of 0, which holds the position; there is no
            // backward playback.
            const double step = v.pitch > 0 ? v.pitch : 0;
            for (int f = 0; f < frames; ++f) {
                // The delay counts output frames, so pitch does not change it, and a remainder
                // below one frame is ignored.
                if (v.delayFrames >= 1) {
                    v.delayFrames -= 1;
                    continue;
                }
                if (v.position >= v.lengthFrames) {
                    // Keeping the overshoot holds loops in time: with length 100 and step 1.5,
                    // position 100.5 continues at 0.5. A voice of length 0 ends even when looping.
                    if (v.loop && v.lengthFrames > 0) v.position = std::fmod(v.position, v.lengthFrames);
                    else {
                        finished = true;
                        break;
                    }
                }
                if (v.pcm && gain > 0) {
                    // Linear interpolation between neighbouring frames (pitch resamples).
                    size_t i = static_cast<size_t>(v.position);
                    // The last frame blends into the first when looping, otherwise into itself, so
                    // nothing past the samples is read.
                    size_t j = i + 1 < v.pcm->frames() ? i + 1 : (v.loop ? 0 : i);
                    float t = static_cast<float>(v.position - i);
                    const float* s = v.pcm->samples.data();
                    out[f * 2] += gain * (s[i * 2] + (s[j * 2] - s[i * 2]) * t);
                    out[f * 2 + 1] += gain * (s[i * 2 + 1] + (s[j * 2 + 1] - s[i * 2 + 1]) * t);
                }
                v.position += step;
            }
            // Catches a voice that reached its end on the very last frame of this block, so it
            // does not linger as playing until the next Mix.
            if (!finished && !v.loop && v.position >= v.lengthFrames && v.delayFrames < 1) finished = true;
        }
        if (finished) it = voices_.erase(it);
        else ++it;
    }
    // The sum may leave the valid range: two voices at 0.7 make 1.4, cut to 1.
    for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::render
