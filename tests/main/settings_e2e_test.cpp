// The settings screen end to end: the boot scene from a fresh data folder against the in-process
// development servers, into "Menu", through the screen by UI clicks (and by the input script a
// player's run replays), the profile upload the server stores, and a second boot that shows the
// same choices.
#include "tests/support/live_boot.h"

#include "src/common/sound_controller.h"
#include "src/data/data_levels.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/main/setting_controller.h"
#include "src/progression/login_reward_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_script.h"
#include "engine/platform/notifications.h"
#include "engine/scene/data_paths.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_pointer_source.h"
#include "engine/ui/selectable.h"
#include "engine/view/sprite.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace swish::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFrame = "/MenuUI/PanelSettings/Frame/";
std::string At(const std::string& child) { return kFrame + child; }

bool InMenu(LiveBoot& game) {
    return game.PumpUntil([] { return engine::SceneManager::activeSceneName() == "Menu"; });
}

// Signed in, in "Menu" with the day's login reward up, three day levels passed (the camera
// button unlocked).
void BootWithThreeLevels(LiveBoot& game) {
    ASSERT_TRUE(game.Boot());
    ASSERT_TRUE(InMenu(game));
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
    for (int level = 1; level <= 3; ++level) ASSERT_TRUE(DataLevels::getInstance().Pass(level, 100, 3));
    // The login's own snapshot has gone up: every later one is the screen's.
    ASSERT_TRUE(game.PumpUntil([&] { return game.server().Count("snapshot") >= 1; }));
}

// The day's login reward claimed and its panel closed, as a player does first.
void DismissLoginReward(LiveBoot& game) {
    ASSERT_TRUE(game.PumpUntil([] { return LoginRewardPanel::instance.get() != nullptr; }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClaim"));
    ASSERT_TRUE(game.PumpUntil([&] { return game.ui().Find("/LoginRewardPanel/Frame/ButtonClose")->activeInHierarchy(); }));
    ASSERT_TRUE(game.Click("/LoginRewardPanel/Frame/ButtonClose"));
    ASSERT_TRUE(game.PumpUntil([] { return !LoginRewardPanel::instance; }));
}

int Snapshots(LiveBoot& game) { return game.server().Count("snapshot"); }

// What the server keeps of the player's last snapshot.
std::map<std::string, std::string> StoredSnapshot(LiveBoot& game) {
    auto user = game.server().User(DataPlayer::getInstance().Uid());
    return user ? user->snapshot : std::map<std::string, std::string>{};
}

float SoundSlider(LiveBoot& game) { return game.ui().Find(At("Sound/Slider"))->GetComponent<engine::Slider>()->value(); }

// The choices the tour makes, as they read on the device.
void ExpectTheTourChoices(LiveBoot& game) {
    EXPECT_EQ(SettingController::instance->shootCamType, ShootCamPosType::RIGHT_LOW);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("shoot_cam", -1), static_cast<int>(ShootCamPosType::RIGHT_LOW));
    EXPECT_NEAR(engine::PlayerPrefs::GetFloat("sound_vol", 1), 0.5f, 0.02f);
    EXPECT_NEAR(SoundController::instance->soundAudioSource->volume(), 0.5f, 0.02f);
    EXPECT_EQ(DataPlayer::getInstance().Uname(), "Swisher");
    EXPECT_EQ(DataPlayer::getInstance().Avatar(), 4);
}

void ExpectTheServerHasTheProfile(LiveBoot& game, int snapshotsBefore) {
    ASSERT_TRUE(game.PumpUntil([&] { return Snapshots(game) == snapshotsBefore + 1; }, 300)) << game.Seen();
    ASSERT_TRUE(game.WaitIdle());
    game.PumpSeconds(0.5);
    EXPECT_EQ(Snapshots(game), snapshotsBefore + 1);
    auto stored = StoredSnapshot(game);
    EXPECT_EQ(stored["uname"], "Swisher");
    EXPECT_EQ(stored["avatar"], "4");
}

TEST(SettingsLive, TheScreenByClicksUploadsTheProfileAndASecondBootShowsTheSameChoices) {
    fs::path kept;
    {
        LiveBootOptions options = LiveBoot::Defaults();
        options.world.keepDataFolder = true;
        LiveBoot game(options);
        kept = game.world().dataDir();
        BootWithThreeLevels(game);
        // The home scene's start scheduled the reminders in the stand-in's file.
        EXPECT_EQ(engine::LocalNotifications::Scheduled().size(), 6u);
        const int before = Snapshots(game);
        DismissLoginReward(game);
        ASSERT_TRUE(game.Click("/MenuUI/ButtonSettings"));
        ASSERT_TRUE(game.ui().Find("/MenuUI/PanelSettings")->activeSelf());
        ASSERT_TRUE(game.Click(At("CameraRow/ButtonCamera")));
        ASSERT_TRUE(game.WaitIdle());
        const engine::Vector2 slider = game.ui().CenterOf(At("Sound/Slider"));
        game.ui().Drag({slider.x + 240, slider.y}, slider, 6);
        EXPECT_NEAR(SoundSlider(game), 0.5f, 0.02f);
        ASSERT_TRUE(game.Click(At("AvatarsNode/AvatarsScrollView/AvatarCell_4")));
        ASSERT_TRUE(game.Click(At("NicknameDisplay/ButtonEdit")));
        ASSERT_TRUE(game.Click(At("EditNicknameNode/InputNickname")));
        game.ui().Type(std::string(16, '\b') + "Swisher");
        ASSERT_TRUE(game.Click(At("EditNicknameNode/ButtonConfirm")));
        EXPECT_EQ(game.ui().TextOf(At("NicknameDisplay")), "Swisher");
        EXPECT_EQ(Snapshots(game), before) << "nothing goes up before the close";
        ASSERT_TRUE(game.Click(At("ButtonClose")));
        EXPECT_FALSE(game.ui().Find("/MenuUI/PanelSettings")->activeSelf());

        ExpectTheTourChoices(game);
        ExpectTheServerHasTheProfile(game, before);
        // However often the home scene loads, the reminder channel was registered once.
        ASSERT_TRUE(game.EnterScene("Menu"));
        EXPECT_EQ(game.world().log().Count("GameNotificationsManager.Start register channel channel_id"), 1);
        EXPECT_EQ(engine::LocalNotifications::Channels().size(), 1u);
        engine::PlayerPrefs::Save();
    }
    {
        LiveBoot game;
        engine::DataPaths::SetPersistentDataPath(kept);
        engine::PlayerPrefs::Reset();
        engine::PlayerPrefs::SetFile(kept / "prefs.json");
        ASSERT_TRUE(game.Boot());
        ASSERT_TRUE(InMenu(game));
        DismissLoginReward(game);
        ASSERT_TRUE(game.Click("/MenuUI/ButtonSettings"));
        ASSERT_TRUE(game.ui().Find("/MenuUI/PanelSettings")->activeSelf());
        game.PumpSeconds(0.1);
        ExpectTheTourChoices(game);
        EXPECT_NEAR(SoundSlider(game), 0.5f, 0.02f);
        EXPECT_EQ(game.ui().TextOf(At("NicknameDisplay")), "Swisher");
        auto* picture = game.ui().Find(At("ImageProfile"))->GetComponent<engine::Image>();
        EXPECT_EQ(picture->overrideSprite, engine::Resources::Load<engine::Sprite>("Sprites/avatars/4"));
    }
    std::error_code ec;
    fs::remove_all(kept, ec);
}

// The same tour as a player's input script, its times counted as in a player's run, where the
// login reward shows about 3.5 s in.
TEST(SettingsLive, TheTourInputScriptMakesTheSameChoices) {
    LiveBoot game;
    BootWithThreeLevels(game);
    const int before = Snapshots(game);
    // The script's pointer is the mouse that Input reports, as in a player's run.
    game.world().runtime().Service<engine::ui::EventRouter>().SetSource(std::make_shared<engine::ui::InputPointerSource>());
    engine::InputScript script = engine::LoadInputScript(SWISH_ROOT_DIR "/tests/main/settings_tour.input");
    const double start = game.world().runtime().time().unscaledTime - 3.5;
    for (auto& entry : script.entries) entry.seconds += start;
    auto player = engine::InstallInputScript(std::move(script));
    ASSERT_TRUE(game.PumpUntil([&] { return player->finished(); }, 1200));
    game.PumpSeconds(0.2);
    ExpectTheTourChoices(game);
    ExpectTheServerHasTheProfile(game, before);
}

}  // namespace
}  // namespace swish::testing
