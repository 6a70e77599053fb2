// The settings service and screen: the camera button's cycle and lock, the one live settings
// service, the selected player, and the volume sliders of the settings template.
#include "tests/main/settings_fixture.h"

#include "src/common/notification_center.h"
#include "src/data/data_bplayer.h"
#include "src/data/data_levels.h"
#include "src/game/shooter.h"
#include "src/main/setting_widgets.h"

#include "engine/core/transform.h"
#include "engine/ui/selectable.h"

namespace swish::testing {
namespace {

using S = ShootCamPosType;

// Runs the settings service and its screen as a player would: levels are passed, the panel is
// opened, a button or slider is used, and the result is read back from the service, the stored
// preferences, the notification bus and the audio sources. The service, sound service, UI driver
// and world come from the fixture. The helpers look widgets up by path and use the result
// unchecked, so OpenPanel has to run before them. Tests that stand for a restart or scene reload
// destroy the old objects before checking what their successors read.
class SettingsTest : public SettingsFixture {
protected:
    // A failed ASSERT in here leaves only this helper, and the calling test goes on. Calling it
    // again with a larger n repeats the lower levels, so Pass has to answer true for a level
    // already passed.
    static void PassDayLevels(int n) {
        for (int level = 1; level <= n; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
    }
    SwitchCam* CameraButton() { return ui->Find(At("CameraRow/ButtonCamera"))->GetComponent<SwitchCam>(); }
    engine::Slider* SliderOf(const std::string& row) {
        return ui->Find(At(row + "/Slider"))->GetComponent<engine::Slider>();
    }
};

// The first eight rows form the closed cycle, ending with RIGHT_HIGH back to LEFT. BOARD and
// BOARD_UNDER also lead to LEFT, but no row leads to them, so the button leaves these two and does
// not come back.
TEST_F(SettingsTest, TheCameraButtonMovesToTheNextPositionStoresItAndTellsTheShooterOnce) {
    PassDayLevels(3);
    OpenPanel();
    // A live thrower hears the change through the shot loop's copy of the setting.
    Shooter* shooter = engine::GameObject::Create("Shooter")->AddComponent<Shooter>();
    BusRecorder bus({NotificationCenter::SHOOT_CAM_CHANGE});
    struct Case {
        S from, to;
    } cases[] = {{S::LEFT, S::LEFT_LOW},     {S::LEFT_LOW, S::LEFT_HIGH},  {S::LEFT_HIGH, S::MIDDLE},
                 {S::MIDDLE, S::MIDDLE_HIGH}, {S::MIDDLE_HIGH, S::RIGHT}, {S::RIGHT, S::RIGHT_LOW},
                 {S::RIGHT_LOW, S::RIGHT_HIGH}, {S::RIGHT_HIGH, S::LEFT}, {S::BOARD, S::LEFT},
                 {S::BOARD_UNDER, S::LEFT}};
    for (const Case& c : cases) {
        settings->setShootCamPosType(c.from);
        // Cleared after the starting position is set, so that the single name counted below can
        // only come from the click.
        bus.names.clear();
        ASSERT_TRUE(ui->Click(At("CameraRow/ButtonCamera")));
        const int from = static_cast<int>(c.from);
        EXPECT_EQ(settings->shootCamType, c.to) << from;
        // The default of -1 shows up here if the click stored nothing.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("shoot_cam", -1), static_cast<int>(c.to)) << from;
        EXPECT_EQ(bus.names.size(), 1u) << from;
        EXPECT_EQ(shooter->camType, c.to) << from;
    }
}

TEST_F(SettingsTest, AFreshInstallStartsAtRightAndTheButtonGivesRightLowRightHighLeft) {
    EXPECT_EQ(settings->shootCamType, S::RIGHT);
    EXPECT_EQ(SettingController::shootCamType, S::RIGHT);
    // The starting position is a default in memory; reading it must not write the preference.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("shoot_cam"));
    PassDayLevels(3);
    OpenPanel();
    // Three presses go past the end of the cycle, so the wrap from RIGHT_HIGH to LEFT is covered
    // as well.
    for (S expected : {S::RIGHT_LOW, S::RIGHT_HIGH, S::LEFT}) {
        CameraButton()->Switch();
        EXPECT_EQ(settings->shootCamType, expected);
        EXPECT_EQ(SettingController::shootCamType, expected);
    }
}

TEST_F(SettingsTest, TheCameraStaysLockedWithAMessageUntilThreeDayLevelsArePassed) {
    PassDayLevels(2);  // highest open day level 3
    OpenPanel();
    BusRecorder bus({NotificationCenter::SHOOT_CAM_CHANGE});
    ASSERT_TRUE(ui->Click(At("CameraRow/ButtonCamera")));
    EXPECT_EQ(ui->TextOf("/MessageDialog/Frame/Message"), "Pass mission 3 to switch camera");
    EXPECT_EQ(settings->shootCamType, S::RIGHT);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("shoot_cam"));
    EXPECT_TRUE(bus.names.empty());

    engine::Destroy(ui->Find("/MessageDialog"));
    PassDayLevels(3);  // level 4 opens
    // The panel is still the one opened while the camera was locked, so the lock must be judged at
    // each press and not once on opening.
    CameraButton()->Switch();
    EXPECT_EQ(settings->shootCamType, S::RIGHT_LOW);
    // The recorder has been listening since before the refused click, so one name in total means
    // the refusal sent nothing.
    EXPECT_EQ(bus.names.size(), 1u);
}

TEST_F(SettingsTest, TheStoredCameraIsReadIntoBothCopiesAndASecondServiceGivesWay) {
    // The fixture's service has to go first, or the new one would be the second copy and give way.
    engine::DestroyImmediate(settings->gameObject());
    engine::PlayerPrefs::SetInt("shoot_cam", static_cast<int>(S::LEFT_HIGH));
    // A Ref can be tested after its object is destroyed, which the checks on first and second
    // depend on.
    engine::Ref<SettingController> first(engine::GameObject::Create("First")->AddComponent<SettingController>());
    world.Frame();
    EXPECT_EQ(SettingController::instance.get(), first.get());
    EXPECT_EQ(first->shootCamType, S::LEFT_HIGH);
    EXPECT_EQ(SettingController::shootCamType, S::LEFT_HIGH);

    // A copy of a reloaded scene: constructed and woken while the first one lives.
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("Second"));
    second->AddComponent<SettingController>();
    world.Frame();
    EXPECT_FALSE(second) << "the newer copy destroys its own object";
    EXPECT_TRUE(first);
    EXPECT_EQ(SettingController::instance.get(), first.get());
    EXPECT_EQ(engine::FindObjectsOfType<SettingController>().size(), 1u);

    // Once the first is gone, a new copy takes over.
    engine::DestroyImmediate(first->gameObject());
    auto* third = engine::GameObject::Create("Third")->AddComponent<SettingController>();
    // No frame has run since the component was added, so taking the free place happens during
    // AddComponent.
    EXPECT_EQ(SettingController::instance.get(), third);
}

TEST_F(SettingsTest, TheSelectedPlayerIsAnOwnedOneOrPlayerOne) {
    ASSERT_TRUE(DataBplayer::getInstance().unlockPlayer(2));
    struct Case {
        int stored;  // 0: nothing stored
        int read;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 1}};
    // Player 2 was unlocked above and 5 was not, so a stored 5 reads as 1 while the preference
    // itself stays 5.
    for (const Case& c : cases) {
        if (c.stored) engine::PlayerPrefs::SetInt("selected_player", c.stored);
        else engine::PlayerPrefs::DeleteKey("selected_player");
        EXPECT_EQ(settings->getSelectedPlayer(), c.read) << c.stored;
        // Reading keeps the preference as it was.
        EXPECT_EQ(engine::PlayerPrefs::GetInt("selected_player", 0), c.stored) << c.stored;
    }
    settings->setSelectedPlayer(7);  // not owned: nothing changes
    // The 5 is what the last row of the table left behind; a refused choice must not replace it.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("selected_player", 0), 5);
    settings->setSelectedPlayer(2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("selected_player", 0), 2);
    settings->setSelectedPlayer(1);  // always owned
    EXPECT_EQ(settings->getSelectedPlayer(), 1);
}

TEST_F(SettingsTest, TheSoundAndVoiceSlidersCombineAndShowTheSameAfterARestart) {
    OpenPanel();
    // Voice is set before Sound on purpose: the later Sound move must also bring the voice source
    // down, to 0.8 * 0.5 = 0.4.
    SliderOf("Voice")->SetValue(0.8f);
    SliderOf("Sound")->SetValue(0.5f);
    EXPECT_FLOAT_EQ(sound->soundAudioSource->volume(), 0.5f);
    EXPECT_FLOAT_EQ(sound->voiceAudioSource->volume(), 0.4f);
    SliderOf("Music")->SetValue(0.25f);
    // Music does not take part in the product; with Sound at 0.5 it still plays at 0.25.
    EXPECT_FLOAT_EQ(sound->getBgVolume(), 0.25f);

    // A restart: the preferences are read afresh by a new sound service and a new screen.
    ASSERT_TRUE(engine::PlayerPrefs::Save());
    // The file is noted before Reset so that the same one can be set again afterwards.
    const auto file = engine::PlayerPrefs::File();
    engine::DestroyImmediate(ui->Find(kPanel));
    engine::DestroyImmediate(sound->gameObject());
    engine::PlayerPrefs::Reset();
    engine::PlayerPrefs::SetFile(file);
    // The fixture's pointer is replaced because the service it pointed to was destroyed above.
    sound = engine::Instantiate("Services/SoundController")->GetComponent<SoundController>();
    OpenPanel();
    EXPECT_FLOAT_EQ(SliderOf("Sound")->value(), 0.5f);
    // The slider returns to its own 0.8, not to the combined 0.4 that the voice source plays at.
    EXPECT_FLOAT_EQ(SliderOf("Voice")->value(), 0.8f);
    EXPECT_FLOAT_EQ(SliderOf("Music")->value(), 0.25f);
    EXPECT_FLOAT_EQ(sound->soundAudioSource->volume(), 0.5f);
    EXPECT_FLOAT_EQ(sound->voiceAudioSource->volume(), 0.4f);
    EXPECT_FLOAT_EQ(sound->getBgVolume(), 0.25f);
}

TEST_F(SettingsTest, OnlyAMoveOfTheMusicSliderAfterItsFirstFillResumesPausedMusic) {
    // Stored before the panel opens, so the first fill really has a value to put into the slider.
    engine::PlayerPrefs::SetFloat("music_vol", 0.3f);
    sound->PlayMusic(sound->homeMusic);
    sound->PauseMusic();
    ASSERT_FALSE(sound->bgAudioSource->isPlaying());
    OpenPanel();
    EXPECT_FLOAT_EQ(SliderOf("Music")->value(), 0.3f);
    EXPECT_FALSE(sound->bgAudioSource->isPlaying()) << "the first fill leaves the music paused";
    // The flag is set once the fill is over; from then on a change of value counts as the player's
    // move and resumes the music.
    ASSERT_TRUE(ui->Find(At("Music"))->GetComponent<SettingMusic>()->inited);
    SliderOf("Music")->SetValue(0.6f);
    EXPECT_TRUE(sound->bgAudioSource->isPlaying());
    EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("music_vol", 0), 0.6f);
}

}  // namespace
}  // namespace swish::testing
