#pragma once
// Shared set-up of the settings and profile tests: the saved-state fixture (database in the
// World's folder, an in-memory configuration with the ten avatars, device clock pinned) with
// every type registered and every module installed, the foundation services the screens call
// (sound, dialogs, analytics, settings), the UI driver, a fake web transport, and helpers that
// open the settings panel from its template.
#include "tests/data/data_test_util.h"

#include "app/engine_setup.h"
#include "src/common/event_controller.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/custom_config.h"
#include "src/data/data_player.h"
#include "src/main/avatar_grid_item.h"
#include "src/main/panel_settings.h"
#include "src/main/setting_controller.h"

#include "engine/audio/audio_backend.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/scene_loader.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/screen.h"
#include "engine/view/sprite.h"

#include <memory>
#include <string>

namespace swish::testing {

class SettingsFixture : public DataFixture {
protected:
    static constexpr const char* kPanel = "/PanelSettings";

    void SetUp() override {
        DataFixture::SetUp();
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        CustomConfig::Reset();
        engine::UIScreen::SetSize(1080, 1920);
        for (int id = 1; id <= 10; ++id) config->avatarsCfg.Set(id, AvatarConfig{id, id == 1 ? 0 : 20 * id});
        Start();
        fake = std::make_shared<engine::FakeHttpTransport>();
        engine::HttpClient::Default().SetTransport(fake);
        sound = engine::Instantiate("Services/SoundController")->GetComponent<SoundController>();
        engine::Instantiate("Services/UIController");
        engine::GameObject::Create("EventController")->AddComponent<EventController>();
        settings = engine::GameObject::Create("SettingController")->AddComponent<SettingController>();
        ui = std::make_unique<engine::testing::UIDriver>(world);
        world.Frame();
    }
    void TearDown() override {
        ui.reset();
        engine::HttpClient::Default().SetTransport(nullptr);
        SettingController::shootCamType = ShootCamPosType::RIGHT;
        DataFixture::TearDown();
    }

    // The settings panel from its template, started (its grid built and the cells started).
    PanelSettings* OpenPanel() {
        engine::GameObject* go = engine::Instantiate("UI/PanelSettings");
        EXPECT_NE(go, nullptr) << world.log().Text();
        world.Frames(2);
        return go ? go->GetComponent<PanelSettings>() : nullptr;
    }
    static std::string At(const std::string& child) { return std::string(kPanel) + "/Frame/" + child; }
    AvatarGridItem* Cell(int index) {
        engine::GameObject* grid = ui->Find(At("AvatarsNode/AvatarsScrollView"));
        return grid->transform()->GetChild(index)->gameObject()->GetComponent<AvatarGridItem>();
    }
    // One-shots of a clip recorded by the null audio backend.
    static int OneShots(const std::string& clip) {
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls())
            if (c.op == "Play" && c.oneShot && c.clip == clip) ++n;
        return n;
    }
    int LogCount(const std::string& line) { return world.log().Count(line); }

    std::shared_ptr<engine::FakeHttpTransport> fake;
    SoundController* sound = nullptr;
    SettingController* settings = nullptr;
    std::unique_ptr<engine::testing::UIDriver> ui;
};

}  // namespace swish::testing
