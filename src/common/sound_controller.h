#pragma once
// SoundController: the game's one sound service — background music, short sounds, voice lines
// and a looping count-down tick, each on its own audio source (the child objects "Music",
// "Sound", "Voice" and "CountNumber"), with three volumes kept in player preferences
// ("music_vol", "sound_vol", "voice_vol", each 1 when absent). The clips are assigned to the
// service's object in the scene; PlaySoundByName loads "Sounds/<name>" itself. One instance for
// the whole run, kept across scene loads; a second one destroys itself. Main thread only.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/meta.h"
#include "engine/core/object.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace swish {

class SoundController : public engine::Component {
public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using Clips = std::vector<Clip>;

    static inline engine::Ref<SoundController> instance;

    static constexpr const char* PREF_MUSIC_VOL = "music_vol";
    static constexpr const char* PREF_SOUND_VOL = "sound_vol";
    static constexpr const char* PREF_VOICE_VOL = "voice_vol";

    std::map<std::string, Clip> bgMusicsDic;  // by clip name, built from bgMusics at start
    Clips bgMusics;
    Clip homeMusic, homeLevelMusic, dunkMusic;
    // Clip sets; the ball picks one at random per contact (floor, net, ring, board sheet,
    // pole, obstacle), per throw (woofs), per catch (receives) and per dunk.
    Clips ballImpactFloor, ballImpactNet, ballImpactRing, ballImpactSheet, ballImpactPole, ballWoofs,
        ballImpactObstacle, ballReceives, dunks;
    Clip ballInWind;  // looped while a ball flies
    Clip goal, goalClear, goalClearSpecial, yeah, cool, great, good, loss, bonusOpen, newRecord, gameOver, button,
        tictac, star, bonusTime, levelStart, buy, collectGem, completeNewRecord;

    engine::Ref<engine::AudioSource> bgAudioSource, soundAudioSource, voiceAudioSource, countNumberAudioSource;
    float voiceVolMul = 1;   // voice setting; the voice source plays at voiceVolMul x sound volume
    bool inited = false;
    int32_t countNumberNum = 0;  // callers that want the tick; never below 0

    // ---- volumes ----
    float getBgVolume() const;
    void setBgVolume(float vol);
    void setSoundVolume(float vol);
    void setVoiceVolume(float vol);

    // ---- music ----
    void PlayMusic(const Clip& music);
    // The clip whose name is exactly `name`, or null.
    Clip getBgMusicClipByName(const std::string& name) const;
    void PlayBgMusicWithName(const std::string& name);
    void StopMusic();
    void PauseMusic();
    void UnPauseMusic();

    // ---- sounds (one-shots on the sound source) ----
    void PlayOneShot(const Clip& clip, float volumeScale = 1);
    void PlaySoundByName(const std::string& name, float volumeScale = 1);
    void PlayRandomClip(const Clips& clips, float volumeScale = 1);
    void playGoal() { PlayOneShot(goal); }
    void playClearGoal() { PlayOneShot(goalClear); }
    void playClearSpecialGoal() { PlayOneShot(goalClearSpecial); }
    void playNewRecord() { PlayOneShot(newRecord); }
    void playTictac() { PlayOneShot(tictac); }
    void playGameOver() { PlayOneShot(gameOver); }
    void playButton() { PlayOneShot(button); }
    void StopSound();
    void playBallInWind();
    void stopBallInWind();

    // ---- voice lines (voice source) ----
    void playLoss();
    // After `time` seconds of real time (at once for 0 or less); each call is independent.
    void playYeah(float time) { playOneShotAfter(yeah, time); }
    void playCool(float time) { playOneShotAfter(cool, time); }
    void playGreat(float time) { playOneShotAfter(great, time); }
    void playGood(float time) { playOneShotAfter(good, time); }
    void playOneShotAfter(const Clip& clip, float time);

    // ---- count-down tick (count-number source; clip and loop set in the scene) ----
    void playCountNumber();
    void stopCountNumber();

    // Every clip name and clip set the service holds, for content checks.
    static const std::vector<std::string>& ClipFieldNames();
    static const std::vector<std::string>& ClipSetFieldNames();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::ClassBuilder<SoundController>& c);

private:
    engine::Routine OneShotAfter(Clip clip, float time);
    void Init();
};

}  // namespace swish
