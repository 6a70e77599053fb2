/*
 * Plays music, effects, voice lines and the count-down tick through four audio sources found among
 * the object's children, and saves the volumes in the player preferences. Awake keeps the first
 * controller across scene loads and runs Init, which has to find the sources before anything can
 * be heard; playing or stopping on a missing source does nothing. One-shot effects and the looping
 * wind sound share one source, which decides how the loop may be ended. The voice volume is the
 * product of its own multiplier and the effects volume, so a change to either recomputes it.
 */
#include "src/common/sound_controller.h"

#include "src/common/common_util.h"
#include "src/common/random_util.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"

namespace swish {

using engine::PlayerPrefs;

namespace {
engine::AudioSource* SourceOf(engine::GameObject* root, const char* name) {
    engine::GameObject* go = CommonUtil::getChildByName(root, name, true);
    // A missing child is logged and gives null, which Init stores and the later methods test for.
    if (!go) {
        engine::Log::Warn("SoundController.Init no child object {0}", name);
        return nullptr;
    }
    return go->GetComponent<engine::AudioSource>();
}
}  // namespace

void SoundController::Awake() {
    // A second controller, such as one from a scene loaded again, destroys its own object before
    // touching the shared pointer, so the first one carries on undisturbed.
    if (instance && instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    instance = this;
    // The root is kept rather than this object alone, because a child would go away with its
    // parent.
    engine::KeepAcrossLoads(transform()->root()->gameObject());
    if (!inited) Init();
}

void SoundController::OnDestroy() {
    // A destroyed duplicate gets here too; the test stops it from clearing the pointer to the
    // surviving controller.
    if (instance.get() == this) instance = nullptr;
}

void SoundController::Init() {
    bgAudioSource = SourceOf(gameObject(), "Music");
    soundAudioSource = SourceOf(gameObject(), "Sound");
    voiceAudioSource = SourceOf(gameObject(), "Voice");
    countNumberAudioSource = SourceOf(gameObject(), "CountNumber");
    // The second argument is the default, so volumes are full until the player has saved others.
    const float music = PlayerPrefs::GetFloat(PREF_MUSIC_VOL, 1);
    const float sound = PlayerPrefs::GetFloat(PREF_SOUND_VOL, 1);
    voiceVolMul = PlayerPrefs::GetFloat(PREF_VOICE_VOL, 1);
    if (bgAudioSource) bgAudioSource->SetVolume(music);
    if (soundAudioSource) soundAudioSource->SetVolume(sound);
    // With a voice multiplier of 0.5 and a sound volume of 0.8, the voice source is set to 0.4.
    if (voiceAudioSource) voiceAudioSource->SetVolume(voiceVolMul * sound);
    // Cleared first, so that running Init again leaves no stale names. When two clips share a
    // name, the later one stays in the index.
    bgMusicsDic.clear();
    for (const auto& clip : bgMusics)
        if (clip) bgMusicsDic[clip->name] = clip;
    inited = true;
}

// ---- volumes ----

float SoundController::getBgVolume() const { return bgAudioSource ? bgAudioSource->volume() : 0.f; }

void SoundController::setBgVolume(float vol) {
    if (bgAudioSource) bgAudioSource->SetVolume(vol);
    // Saved even without a source, so the choice takes effect when Init next reads it.
    PlayerPrefs::SetFloat(PREF_MUSIC_VOL, vol);
}

void SoundController::setSoundVolume(float vol) {
    if (soundAudioSource) soundAudioSource->SetVolume(vol);
    // Voice lines follow the effects volume, so they are rescaled here by the multiplier that
    // setVoiceVolume stored.
    if (voiceAudioSource) voiceAudioSource->SetVolume(voiceVolMul * vol);
    PlayerPrefs::SetFloat(PREF_SOUND_VOL, vol);
}

void SoundController::setVoiceVolume(float vol) {
    PlayerPrefs::SetFloat(PREF_VOICE_VOL, vol);
    voiceVolMul = vol;
    // The effects level is read back from its source, as it has no field of its own here. Without
    // that source 1 stands in, and the voice volume is simply vol.
    if (voiceAudioSource) voiceAudioSource->SetVolume((soundAudioSource ? soundAudioSource->volume() : 1.f) * vol);
}

// ---- music ----

void SoundController::PlayMusic(const Clip& music) {
    if (!bgAudioSource) return;
    // There is no test for the same clip already playing, so a repeated call goes through Play
    // again.
    bgAudioSource->clip = music;
    bgAudioSource->SetLoop(true);
    bgAudioSource->Play();
}

SoundController::Clip SoundController::getBgMusicClipByName(const std::string& name) const {
    // The whole name: "bg1" must not pick "bg10".
    auto it = bgMusicsDic.find(name);
    return it == bgMusicsDic.end() ? nullptr : it->second;
}

void SoundController::PlayBgMusicWithName(const std::string& name) {
    // An unknown name leaves the current music as it is, and nothing is logged.
    if (Clip c = getBgMusicClipByName(name)) PlayMusic(c);
}

void SoundController::StopMusic() {
    if (!bgAudioSource || !bgAudioSource->isPlaying()) return;
    bgAudioSource->Stop();
    // Lets go of the clip and the loop flag; PlayMusic sets both again before the next start.
    bgAudioSource->clip.reset();
    bgAudioSource->SetLoop(false);
}

void SoundController::PauseMusic() {
    if (bgAudioSource) bgAudioSource->Pause();
}

void SoundController::UnPauseMusic() {
    if (bgAudioSource) bgAudioSource->UnPause();
}

// ---- sounds ----

void SoundController::PlayOneShot(const Clip& clip, float volumeScale) {
    // A null clip is skipped silently, so a clip field left unset makes no sound and causes no
    // error.
    if (soundAudioSource && clip) soundAudioSource->PlayOneShot(clip, volumeScale);
}

void SoundController::PlaySoundByName(const std::string& name, float volumeScale) {
    // The name is relative to the Sounds folder: "goal" loads "Sounds/goal". The load is requested
    // on each call, as no clip is kept here.
    Clip clip = engine::Resources::Load<engine::AudioClip>("Sounds/" + name);
    if (!clip) {
        engine::Log::Warn("SoundController.PlaySoundByName no clip Sounds/{0}", name);
        return;
    }
    PlayOneShot(clip, volumeScale);
}

void SoundController::PlayRandomClip(const Clips& clips, float volumeScale) {
    // This test is needed because RandInt(0, 0) returns 0, which would index past the end of an
    // empty set.
    if (clips.empty()) {
        engine::Log::Error("SoundController.PlayRandomClip: empty clip set");
        return;
    }
    PlayOneShot(clips[static_cast<std::size_t>(RandomUtil::RandInt(0, static_cast<int32_t>(clips.size())))],
                volumeScale);
}

void SoundController::StopSound() {
    // Stopping here silences the whole effects source, the wind loop included; stopBallInWind ends
    // the loop without calling Stop.
    if (!soundAudioSource || !soundAudioSource->isPlaying()) return;
    soundAudioSource->Stop();
    soundAudioSource->clip.reset();
    soundAudioSource->SetLoop(false);
}

void SoundController::playBallInWind() {
    if (!soundAudioSource) return;
    // Repeated calls while the wind is blowing return here, so the loop is not started over each
    // time.
    if (soundAudioSource->isPlaying() && soundAudioSource->clip == ballInWind) return;
    soundAudioSource->clip = ballInWind;
    soundAudioSource->SetLoop(true);
    soundAudioSource->Play();
}

void SoundController::stopBallInWind() {
    if (!soundAudioSource) return;
    // Returns only when the source is idle and holds some other clip. A source that is playing, or
    // that still holds the wind clip, goes on to the reset.
    if (!soundAudioSource->isPlaying() && soundAudioSource->clip != ballInWind) return;
    // Looping off first, so the running pass ends on its own; Stop would also cut the
    // one-shots (goal sounds) that share this source.
    soundAudioSource->SetLoop(false);
    soundAudioSource->clip.reset();
}

// ---- voice lines ----

void SoundController::playLoss() {
    if (voiceAudioSource && loss) voiceAudioSource->PlayOneShot(loss);
}

void SoundController::playOneShotAfter(const Clip& clip, float time) { StartRoutine(OneShotAfter(clip, time)); }

// The clip is taken by value because the coroutine resumes after playOneShotAfter has returned,
// when a reference to the caller's clip could be dangling.
engine::Routine SoundController::OneShotAfter(Clip clip, float time) {
    // Waits in real time, so slowing or pausing the game clock does not stretch the delay. With a
    // time of zero or less the clip plays without waiting.
    if (time > 0) co_await engine::WaitRealSeconds(time);
    // Tested after the wait, since the source may have changed in the meantime.
    if (voiceAudioSource && clip) voiceAudioSource->PlayOneShot(clip);
}

// ---- count-down tick ----

void SoundController::playCountNumber() {
    // Counts the users of the tick, so overlapping count-downs share one sound: after two starts,
    // the first stop leaves 1 and the tick goes on, and the second reaches 0 and ends it.
    ++countNumberNum;
    if (countNumberAudioSource && !countNumberAudioSource->isPlaying()) countNumberAudioSource->Play();
}

void SoundController::stopCountNumber() {
    // A surplus stop must not take the count below 0; from -1, the next start would only reach 0
    // and leave the count out of step.
    if (countNumberNum > 0) --countNumberNum;
    if (countNumberAudioSource && countNumberAudioSource->isPlaying() && countNumberNum == 0)
        countNumberAudioSource->Stop();
}

// The names match those that Reflect registers for fields holding a single clip. The list is kept
// by hand, so a clip field added there needs an entry here as well.
const std::vector<std::string>& SoundController::ClipFieldNames() {
    static const std::vector<std::string> names = {
        "homeMusic", "homeLevelMusic", "dunkMusic", "ballInWind", "goal", "goalClear", "goalClearSpecial",
        "yeah", "cool", "great", "good", "loss", "bonusOpen", "newRecord", "gameOver", "button", "tictac",
        "star", "bonusTime", "levelStart", "buy", "collectGem", "completeNewRecord"};
    return names;
}

// The same for fields holding several clips. bgMusics belongs here too, although its clips are
// looked up by name and not drawn at random.
const std::vector<std::string>& SoundController::ClipSetFieldNames() {
    static const std::vector<std::string> names = {
        "bgMusics", "ballImpactFloor", "ballImpactNet", "ballImpactRing", "ballImpactSheet", "ballImpactPole",
        "ballWoofs", "ballImpactObstacle", "ballReceives", "dunks"};
    return names;
}

void SoundController::Reflect(engine::ClassBuilder<SoundController>& c) {
    using S = SoundController;
    // Members are found from outside by these strings, so a C++ member can be renamed freely while
    // its string stays the same. Lambdas wrap the methods that take const references, so that
    // clips, clip sets and names arrive by value.
    c.base<engine::Component>()
        .staticField("instance", &S::instance)
        .field("bgMusics", &S::bgMusics)
        .field("homeMusic", &S::homeMusic)
        .field("homeLevelMusic", &S::homeLevelMusic)
        .field("dunkMusic", &S::dunkMusic)
        .field("ballImpactFloor", &S::ballImpactFloor)
        .field("ballImpactNet", &S::ballImpactNet)
        .field("ballImpactRing", &S::ballImpactRing)
        .field("ballImpactSheet", &S::ballImpactSheet)
        .field("ballImpactPole", &S::ballImpactPole)
        .field("ballWoofs", &S::ballWoofs)
        .field("ballImpactObstacle", &S::ballImpactObstacle)
        .field("ballReceives", &S::ballReceives)
        .field("dunks", &S::dunks)
        .field("ballInWind", &S::ballInWind)
        .field("goal", &S::goal)
        .field("goalClear", &S::goalClear)
        .field("goalClearSpecial", &S::goalClearSpecial)
        .field("yeah", &S::yeah)
        .field("cool", &S::cool)
        .field("great", &S::great)
        .field("good", &S::good)
        .field("loss", &S::loss)
        .field("bonusOpen", &S::bonusOpen)
        .field("newRecord", &S::newRecord)
        .field("gameOver", &S::gameOver)
        .field("button", &S::button)
        .field("tictac", &S::tictac)
        .field("star", &S::star)
        .field("bonusTime", &S::bonusTime)
        .field("levelStart", &S::levelStart)
        .field("buy", &S::buy)
        .field("collectGem", &S::collectGem)
        .field("completeNewRecord", &S::completeNewRecord)
        .field("voiceVolMul", &S::voiceVolMul)
        .field("countNumberNum", &S::countNumberNum)
        .method("getBgVolume", &S::getBgVolume)
        .method("setBgVolume", &S::setBgVolume)
        .method("setSoundVolume", &S::setSoundVolume)
        .method("setVoiceVolume", &S::setVoiceVolume)
        .method("PlayMusic", +[](S* s, Clip clip) { s->PlayMusic(clip); })
        .method("getBgMusicClipByName", +[](S* s, std::string n) { return s->getBgMusicClipByName(n); })
        .method("PlayBgMusicWithName", +[](S* s, std::string n) { s->PlayBgMusicWithName(n); })
        .method("StopMusic", &S::StopMusic)
        .method("PauseMusic", &S::PauseMusic)
        .method("UnPauseMusic", &S::UnPauseMusic)
        .method("PlayOneShot", +[](S* s, Clip clip, float v) { s->PlayOneShot(clip, v); })
        .method("PlaySoundByName", +[](S* s, std::string n, float v) { s->PlaySoundByName(n, v); })
        .method("PlayRandomClip", +[](S* s, Clips clips, float v) { s->PlayRandomClip(clips, v); })
        .method("playGoal", &S::playGoal)
        .method("playClearGoal", &S::playClearGoal)
        .method("playClearSpecialGoal", &S::playClearSpecialGoal)
        .method("playNewRecord", &S::playNewRecord)
        .method("playTictac", &S::playTictac)
        .method("playGameOver", &S::playGameOver)
        .method("playButton", &S::playButton)
        .method("StopSound", &S::StopSound)
        .method("playBallInWind", &S::playBallInWind)
        .method("stopBallInWind", &S::stopBallInWind)
        .method("playLoss", &S::playLoss)
        .method("playYeah", &S::playYeah)
        .method("playCool", &S::playCool)
        .method("playGreat", &S::playGreat)
        .method("playGood", &S::playGood)
        .method("playCountNumber", &S::playCountNumber)
        .method("stopCountNumber", &S::stopCountNumber);
}

}  // namespace swish
