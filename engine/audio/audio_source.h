#pragma once
// AudioSource plays clips through the current AudioBackend; AudioListener marks the ears.
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

#include <memory>

namespace engine {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool playOnAwake = true;  // plays when enabled (as the object wakes or is re-enabled)
    float spatialBlend = 0;   // 0 flat, 1 positioned at the object

    float volume() const { return volume_; }
    void SetVolume(float v);  // clamped to 0..1
    float pitch() const { return pitch_; }
    void SetPitch(float p);
    bool loop() const { return loop_; }
    void SetLoop(bool on);
    bool mute() const { return mute_; }
    void SetMute(bool on);
    // Keep playing while AudioListener is paused / ignore AudioListener's volume.
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    void SetIgnoreListenerPause(bool on);
    bool ignoreListenerVolume() const { return ignoreListenerVolume_; }
    void SetIgnoreListenerVolume(bool on);

    // Playing or waiting out a PlayDelayed; false while paused and after the clip ended.
    // One-shots do not count.
    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;
    void SetTime(float seconds);

    void Play();
    void PlayDelayed(float delaySeconds);  // real seconds
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever plays, at volume() * volumeScale; Stop ends it too.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

    // A one-shot at a world point, without a source (volume 0..1).
    static void PlayClipAtPoint(const std::shared_ptr<AudioClip>& clip, const Vector3& position, float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Reflect(ClassBuilder<AudioSource>& c);

private:
    VoiceParams Params() const;
    void PushParams();
    int voice_ = 0;
    std::vector<int> oneShots_;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, mute_ = false;
    bool ignoreListenerPause_ = false, ignoreListenerVolume_ = false;
    bool paused_ = false;
};

// The listener: one per scene, normally on the main camera.
class AudioListener : public Component {
public:
    // Master volume 0..1 and global pause of all sound.
    static float volume();
    static void SetVolume(float v);
    static bool pause();
    static void SetPause(bool paused);

    static void Reflect(ClassBuilder<AudioListener>& c);
};

}  // namespace engine
