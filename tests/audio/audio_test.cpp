/*
 * Plays clips through audio sources in a test world and compares two views of the same sound: what
 * the source reports about itself and which calls NullAudioBackend recorded. A test makes a
 * speaker or loads a scene, starts playback, moves the clock with world.Seconds and then reads
 * both. The recorded calls are shared static state, and the tests expect exact counts, so a stray
 * Play during setup would break them.
 */
#include "engine/audio/audio_source.h"
#include "engine/audio/register.h"
#include "engine/core/game_object.h"
#include "engine/scene/resources.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class AudioTest : public ::testing::Test {
protected:
    // The content root is the fixture folder, so "sfx/beep" and the scene "gym" are looked up
    // below it.
    testing::World world{{.content = SWISH_FIXTURES_DIR "/audio"}};
    void SetUp() override { InstallAudioModule(); }

    // The object is active when the source is added, but the source has no clip yet and
    // playOnAwake is switched off, so playback begins when the test asks for it.
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop) {
        GameObject* go = GameObject::Create("Speaker");
        auto* s = go->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(clip);
        s->SetLoop(loop);
        return s;
    }
    // The comparison adds 1 or 0 for each call. The tests tell a voice that ran out ("End") from
    // one that was cut off ("Stop").
    int Count(const std::string& op) {
        int n = 0;
        for (const auto& c : NullAudioBackend::Calls()) n += c.op == op;
        return n;
    }
};

TEST_F(AudioTest, ClipsLoadFromWavHeaderAndStub) {
    auto beep = Resources::Load<AudioClip>("sfx/beep");
    ASSERT_TRUE(beep);
    EXPECT_EQ(beep->name, "beep");
    EXPECT_FLOAT_EQ(beep->length, 0.5f);  // the LIST chunk before data is skipped
    EXPECT_EQ(beep->frequency, 8000);
    auto crowd = Resources::Load<AudioClip>("sfx/crowd");
    ASSERT_TRUE(crowd);
    EXPECT_FLOAT_EQ(crowd->length, 2.5f);
    // A file that cannot be read gives a null clip and a log line naming the file.
    EXPECT_FALSE(Resources::Load<AudioClip>("sfx/broken"));
    EXPECT_TRUE(world.log().Contains("broken.wav"));
}

TEST_F(AudioTest, NonLoopingClipStopsAfterItsLengthOnRealTime) {
    AudioSource* s = MakeSource(AudioClip::Create("thud", 0.5f), false);
    Time::SetTimeScale(0);  // the sound clock is real time: a paused game still plays out
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    world.Seconds(0.45);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.45f, 0.02f);
    // 0.45 s and 0.1 s make 0.55 s, just past the clip's 0.5 s.
    world.Seconds(0.1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Count("End"), 1);
}

TEST_F(AudioTest, LoopingSourceStaysPlayingUntilStopped) {
    AudioSource* s = MakeSource(AudioClip::Create("wind", 0.3f), true);
    s->Play();
    world.Seconds(5);
    EXPECT_TRUE(s->isPlaying());
    // After 5 s the 0.3 s clip has gone round about 16 times; the time reported is the position
    // within the clip, not the total.
    EXPECT_LT(s->time(), 0.3f);
    EXPECT_EQ(Count("End"), 0);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Count("Stop"), 1);
}

TEST_F(AudioTest, PauseHoldsTimeAndDelayCountsAsPlaying) {
    AudioSource* s = MakeSource(AudioClip::Create("music", 10), false);
    s->PlayDelayed(0.5f);
    world.Seconds(0.25);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
    world.Seconds(0.5);
    float t = s->time();
    // 0.75 s have passed since the call and 0.5 s of them were the delay, which leaves 0.25 s of
    // sound.
    EXPECT_NEAR(t, 0.25f, 0.02f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    world.Seconds(1);
    EXPECT_FLOAT_EQ(s->time(), t);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, OneShotsAreRecordedWithTheirVolume) {
    AudioSource* s = MakeSource(AudioClip::Create("bgm", 10), false);
    s->SetVolume(0.5f);
    auto swish = AudioClip::Create("swish", 0.2f);
    s->PlayOneShot(swish, 0.8f);
    AudioSource::PlayClipAtPoint(swish, {1, 2, 3}, 0.25f);
    const auto& calls = NullAudioBackend::Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].op, "Play");
    EXPECT_TRUE(calls[0].oneShot);
    EXPECT_EQ(calls[0].clip, "swish");
    // A one-shot's volume is scaled by its source's: 0.5 * 0.8 = 0.4. The clip played at a point
    // has no such source and keeps its 0.25.
    EXPECT_FLOAT_EQ(calls[0].volume, 0.4f);
    EXPECT_EQ(calls[0].owner, "Speaker");
    EXPECT_FLOAT_EQ(calls[1].volume, 0.25f);
    EXPECT_EQ(calls[1].position, Vector3(1, 2, 3));
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the source's own playback
    world.Seconds(0.3);
    EXPECT_EQ(Count("End"), 2);
}

TEST_F(AudioTest, PlayOnAwakeAndDisableStops) {
    GameObject* go = GameObject::Create("Ambience");
    // The object is switched off first so that the clip can be set before the source wakes;
    // switching it on then starts the sound.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->clip = AudioClip::Create("birds", 3);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(Count("Stop"), 1);
}

TEST_F(AudioTest, SceneFileSourcePlaysOnAwakeWithItsClip) {
    ASSERT_TRUE(world.LoadScene("gym"));
    auto* s = GameObject::Find("Crowd")->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip);
    EXPECT_FLOAT_EQ(s->clip->length, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    ASSERT_EQ(NullAudioBackend::Calls().size(), 1u);
    EXPECT_FLOAT_EQ(NullAudioBackend::Calls()[0].volume, 0.7f);
    EXPECT_TRUE(NullAudioBackend::Calls()[0].loop);
}

// A source that ignores the listener's pause plays on while every other one holds; its flags
// reach the backend with each voice.
TEST_F(AudioTest, IgnoringTheListenersPauseKeepsASourcePlaying) {
    AudioSource* tick = MakeSource(AudioClip::Create("tick", 5), false);
    AudioSource* music = MakeSource(AudioClip::Create("music", 5), false);
    tick->SetIgnoreListenerPause(true);
    tick->SetIgnoreListenerVolume(true);
    tick->Play();
    music->Play();
    AudioListener::SetPause(true);
    world.Seconds(0.5);
    EXPECT_NEAR(tick->time(), 0.5f, 0.02f);
    // Music was started before the pause but no time passed in between, so it is held at 0 and has
    // played 0.25 s at the end.
    EXPECT_FLOAT_EQ(music->time(), 0);
    AudioListener::SetPause(false);
    world.Seconds(0.25);
    EXPECT_NEAR(music->time(), 0.25f, 0.02f);
    bool flagged = false;
    for (const auto& c : NullAudioBackend::Calls())
        if (c.op == "Play" && c.clip == "tick") flagged = c.ignoreListenerPause && c.ignoreListenerVolume;
    EXPECT_TRUE(flagged);
}

}  // namespace
}  // namespace engine
