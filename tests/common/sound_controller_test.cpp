/*
 * Checks SoundController by instantiating its service prefab and reading back its audio sources
 * and the calls recorded by the null audio backend. Volumes go through PlayerPrefs, so one test
 * rebuilds the service to see them restored. Others cover delayed voices, the counted tick,
 * looping clips and playback by name. A reflection test reads the clip fields through the type
 * registry, which catches an unassigned clip in the prefab. TearDown removes the surviving service
 * through its static instance.
 */
#include "services_fixture.h"

#include "src/common/sound_controller.h"

#include "engine/audio/audio_backend.h"
#include "engine/core/game_object.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/time.h"

#include <gtest/gtest.h>

#include <string>

namespace swish {
namespace {

class SoundControllerTest : public testing::ServicesTest {
protected:
    // Returns null when the prefab cannot be instantiated or has no SoundController on its root
    // object.
    SoundController* Make() {
        engine::GameObject* go = engine::Instantiate("Services/SoundController");
        return go ? go->GetComponent<SoundController>() : nullptr;
    }
    // One-shots of a clip recorded by the null backend.
    static int OneShots(const std::string& clip) {
        // Calls pile up from the fixture's ClearCalls onwards, so the result is a running total
        // for the test and not the number since the last check.
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && c.oneShot && c.clip == clip) ++n;
        return n;
    }
    void TearDown() override {
        // The hierarchy is destroyed from its root, which also covers a service object that has a
        // parent.
        if (SoundController* s = SoundController::instance.get()) engine::DestroyImmediate(s->transform()->root()->gameObject());
    }
};

TEST_F(SoundControllerTest, FirstRunVolumesAreFull) {
    SoundController* s = Make();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->inited);
    // Nothing has been stored in the preferences, so these are the defaults.
    EXPECT_FLOAT_EQ(s->getBgVolume(), 1);
    EXPECT_FLOAT_EQ(s->soundAudioSource->volume(), 1);
    EXPECT_FLOAT_EQ(s->voiceAudioSource->volume(), 1);
    EXPECT_EQ(s->bgMusicsDic.size(), 2u);
}

TEST_F(SoundControllerTest, VolumesCombineAndPersist) {
    // Stored before the service exists, so that it starts from this value.
    engine::PlayerPrefs::SetFloat("voice_vol", 0.8f);
    SoundController* s = Make();
    s->setSoundVolume(0.5f);
    EXPECT_FLOAT_EQ(s->soundAudioSource->volume(), 0.5f);
    // The voice source plays at the product of both volumes: 0.5 * 0.8 = 0.4. After the next two
    // calls it is 0.6 * 0.5 = 0.3.
    EXPECT_FLOAT_EQ(s->voiceAudioSource->volume(), 0.4f);
    s->setSoundVolume(0.6f);
    s->setVoiceVolume(0.5f);
    EXPECT_FLOAT_EQ(s->voiceAudioSource->volume(), 0.3f);
    s->setBgVolume(0.25f);

    // A restart: the preferences file is read afresh by a new service.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // The path is noted before Reset and set again afterwards, so the new service reads the file
    // just saved.
    const auto file = engine::PlayerPrefs::File();
    // The old service has to go first, because a second one destroys itself while the first is
    // alive.
    engine::DestroyImmediate(s->gameObject());
    engine::PlayerPrefs::Reset();
    engine::PlayerPrefs::SetFile(file);
    SoundController* again = Make();
    ASSERT_EQ(SoundController::instance.get(), again);
    EXPECT_FLOAT_EQ(again->soundAudioSource->volume(), 0.6f);
    // Again the product, 0.6 * 0.5. Storing the combined 0.3 as the voice volume would give 0.18
    // here.
    EXPECT_FLOAT_EQ(again->voiceAudioSource->volume(), 0.3f);
    EXPECT_FLOAT_EQ(again->getBgVolume(), 0.25f);
}

TEST_F(SoundControllerTest, DelayedVoiceRunsOnRealTime) {
    SoundController* s = Make();
    // A negative delay plays at once, with no frame in between.
    s->playYeah(-1);
    EXPECT_EQ(OneShots("yeah"), 1);
    // With scaled time stopped, a delay counted in game time would never end. The checks fall at
    // 0.25 s and 0.35 s of real time, on either side of the 0.3 s delay.
    engine::Time::SetTimeScale(0);
    s->playCool(0.3f);
    s->playCool(0.3f);  // independent: both play
    world().Seconds(0.25);
    EXPECT_EQ(OneShots("cool"), 0);
    world().Seconds(0.1);
    EXPECT_EQ(OneShots("cool"), 2);
}

TEST_F(SoundControllerTest, CountNumberTickIsReferenceCounted) {
    SoundController* s = Make();
    auto* tick = s->countNumberAudioSource.get();
    s->playCountNumber();
    s->playCountNumber();
    // Two starts need two stops: the count goes 2, 1, 0 and the tick ends at 0.
    s->stopCountNumber();
    EXPECT_TRUE(tick->isPlaying());
    s->stopCountNumber();
    EXPECT_FALSE(tick->isPlaying());
    // A surplus stop leaves the count at 0. If it fell to -1, the next start would only bring it
    // back to 0.
    s->stopCountNumber();
    EXPECT_EQ(s->countNumberNum, 0);
    s->playCountNumber();
    EXPECT_TRUE(tick->isPlaying());
}

TEST_F(SoundControllerTest, MusicByExactNameAndTheFlightLoop) {
    SoundController* s = Make();
    s->PlayBgMusicWithName("bg");  // "bg" is not "bg1"
    EXPECT_FALSE(s->bgAudioSource->isPlaying());
    s->PlayBgMusicWithName("bg2");
    EXPECT_TRUE(s->bgAudioSource->isPlaying());
    EXPECT_EQ(s->bgAudioSource->clip->name, "bg2");
    EXPECT_TRUE(s->bgAudioSource->loop());
    s->StopMusic();
    EXPECT_FALSE(s->bgAudioSource->isPlaying());
    EXPECT_FALSE(s->bgAudioSource->clip);

    // Drops the music calls recorded above, so the count below concerns the wind loop alone.
    engine::NullAudioBackend::ClearCalls();
    s->playBallInWind();
    // The loop is already running, so this call must not start it again.
    s->playBallInWind();
    int plays = 0;
    for (const auto& c : engine::NullAudioBackend::Calls())
        if (c.op == "Play" && !c.oneShot && c.clip == "in_wind") ++plays;
    EXPECT_EQ(plays, 1);
    s->stopBallInWind();
    // Stopping clears the clip and the loop flag as well, so neither stays behind on the sound
    // source.
    EXPECT_FALSE(s->soundAudioSource->clip);
    EXPECT_FALSE(s->soundAudioSource->loop());
}

TEST_F(SoundControllerTest, SoundsByNameAndRandomSets) {
    SoundController* s = Make();
    // The lookup name includes a folder, while the backend records the bare clip name.
    s->PlaySoundByName("vs/round_start", 1);
    EXPECT_EQ(OneShots("round_start"), 1);
    s->PlaySoundByName("missing", 1);  // nothing, logged
    for (int i = 0; i < 10; ++i) s->PlayRandomClip(s->ballImpactRing);
    // The choice is random, so the split between the two clips is unknown, but their sum must
    // match the ten calls.
    EXPECT_EQ(OneShots("impact_ring_1") + OneShots("impact_ring_2"), 10);
    s->playButton();
    EXPECT_EQ(OneShots("button"), 1);
}

TEST_F(SoundControllerTest, EveryClipAndClipSetIsAssigned) {
    SoundController* s = Make();
    const engine::ClassInfo* info = engine::Registry::Get().Find<SoundController>();
    ASSERT_NE(info, nullptr);
    // Reads a field by name through the registry. An unknown name is reported as a failure and
    // yields a nil value, so the loops below can go on.
    auto read = [&](const std::string& field) {
        for (const auto& f : info->fields)
            if (f.name == field) return f.get(engine::Instance(s));
        ADD_FAILURE() << "no field " << field;
        return engine::Value();
    };
    for (const auto& name : SoundController::ClipFieldNames()) EXPECT_FALSE(read(name).isNil()) << name;
    for (const auto& name : SoundController::ClipSetFieldNames()) {
        engine::Value v = read(name);
        // Must hold before v.array() is used. An empty set fails too, since there would be nothing
        // to pick from.
        ASSERT_TRUE(v.isArray()) << name;
        EXPECT_FALSE(v.array().empty()) << name;
        for (const auto& c : v.array()) EXPECT_FALSE(c.isNil()) << name;
    }
    EXPECT_EQ(world().log().CountLevel(engine::LogLevel::Error), 0);
}

TEST_F(SoundControllerTest, ASecondServiceDestroysItself) {
    SoundController* first = Make();
    engine::GameObject* second = engine::Instantiate("Services/SoundController");
    // Renamed so that Find can tell it from the first service, which comes from the same prefab.
    second->SetName("Second");
    world().Frame();
    EXPECT_EQ(SoundController::instance.get(), first);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
}

}  // namespace
}  // namespace swish
