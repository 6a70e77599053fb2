#pragma once
// Shared set-up of the home scene tests: the progression fixture (database, configuration in
// memory, pinned device and server clocks) with the run-wide services the boot scene keeps (sound,
// dialogs, analytics, advertisements, account), the stage limits of the real configuration, and
// the script host's slots replaced by a recorder: every call into Lua is kept (the scene entry is
// "SceneManager.LoadScene" with the scene name) and the boot flag is the test's to set.
#include "tests/progression/progression_fixture.h"

#include "src/common/event_controller.h"
#include "src/common/game_links.h"
#include "src/common/sound_controller.h"
#include "src/common/ui_controller.h"
#include "src/config/template_util.h"
#include "src/shop/bplayer_config.h"
#include "src/data/data_levels.h"
#include "src/main/menu_controller.h"
#include "src/network/profile_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/audio/audio_backend.h"
#include "engine/platform/ads.h"
#include "engine/testing/ui_driver.h"
#include "engine/platform/analytics.h"
#include "engine/scene/player_prefs.h"
#include "engine/scene/resources.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas.h"

#include <string>
#include <vector>

namespace swish::testing {

class HomeFixture : public ProgressionFixture {
protected:
    struct LuaCall {
        std::string module, func;
        std::vector<engine::Value> args;
    };

    void SetUp() override {
        ProgressionFixture::SetUp();
        engine::UIScreen::SetSize(1080, 1920);
        engine::AdsSdk::SetShowSeconds(0);
        engine::Instantiate("Services/SoundController");
        engine::Instantiate("Services/UIController");
        engine::GameObject::Create("EventController")->AddComponent<EventController>();
        ads = engine::GameObject::Create("AdController")->AddComponent<AdController>();
        profile = engine::GameObject::Create("ProfileController")->AddComponent<ProfileController>();
        ProfileController::configLoaded = [] { return false; };
        profile->userInited = true;
        for (auto [code, limit] : std::vector<std::pair<int, int>>{
                 {9801, 2}, {9802, 6}, {9803, 9}, {9804, 11}, {9805, 14}, {9601, 16}})
            config->stageLimits.Set(code, limit);
        config->dunkStages = {2, 4, 6, 30, 40};
        UseThePlayerTemplates();
        DataPlayer& player = DataPlayer::getInstance();
        player.isOpenDunk = true;
        player.createTime = DateTime::NowLocal().AddDays(-3);
        savedCallLua_ = GameLinks::Get().callLua;
        savedLuaReady_ = GameLinks::Get().luaReady;
        GameLinks::Get().callLua = [this](std::string_view m, std::string_view f, std::span<const engine::Value> a) {
            lua.push_back({std::string(m), std::string(f), {a.begin(), a.end()}});
            return GameLinks::LuaResults(std::vector<engine::Value>{});
        };
        GameLinks::Get().luaReady = [this] { return luaReady; };
        ui = std::make_unique<engine::testing::UIDriver>(world);
        engine::Analytics::Clear();
        engine::NullAudioBackend::ClearCalls();
        world.Frames(2);  // the services' first frames: the advertisements load
    }
    void TearDown() override {
        ui.reset();
        GameLinks::Get().callLua = savedCallLua_;
        GameLinks::Get().luaReady = savedLuaReady_;
        ProfileController::configLoaded = nullptr;
        engine::Time::SetTimeScale(1);
        ProgressionFixture::TearDown();
    }

    // The showcase's carousel: the four authored players, as the configuration registers them.
    void UseThePlayerTemplates() {
        config->playerPrefabs.clear();
        config->playersCfg.clear();
        config->bplayersConfig.clear();
        for (int id = 1; id <= 4; ++id) {
            auto t = engine::Resources::Load<engine::Template>("Templates/Players/player_" + std::to_string(id));
            ASSERT_TRUE(t) << id;
            auto cfg = template_util::ReadComponent<BplayerConfig>(*t, "BplayerConfig");
            ASSERT_TRUE(cfg) << id;
            cfg->playerId = id;
            config->playerPrefabs.push_back(t);
            config->playersCfg.Set(id, cfg);
            config->bplayersConfig.push_back(cfg);
        }
    }

    // The home scene as the game loads it; the controller has run its creation and first frame.
    MenuController* LoadHome() {
        EXPECT_TRUE(world.LoadScene("Menu")) << world.log().Text();
        world.Frames(2);
        menu = MenuController::instance.get();
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Passes the first n day levels.
    static void PassLevels(int n) {
        for (int level = 1; level <= n; ++level) DataLevels::getInstance().Pass(level, 100, 3);
    }
    // The scenes handed to the scripts' loader, in order.
    std::vector<std::string> Entered() const {
        std::vector<std::string> out;
        for (const auto& c : lua)
            if (c.module == "SceneManager" && c.func == "LoadScene" && !c.args.empty()) out.push_back(c.args[0].asString());
        return out;
    }
    int LuaCalls(const std::string& module, const std::string& func) const {
        int n = 0;
        for (const auto& c : lua) n += c.module == module && c.func == func;
        return n;
    }
    static int ButtonSounds() {
        int n = 0;
        for (const auto& c : engine::NullAudioBackend::Calls()) n += c.op == "Play" && c.oneShot && c.clip == "button";
        return n;
    }
    // Any object by its path among the scene roots, inactive ones too.
    engine::GameObject* Find(const std::string& path) { return ui->Find(path); }
    bool Shown(const std::string& path) {
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // The message of the newest message dialog ("" when none is up).
    std::string Message() {
        std::string text;
        for (MessageDialog* d : engine::FindObjectsOfType<MessageDialog>())
            if (d->message && !d->closed()) text = d->message->text;
        return text;
    }

    std::unique_ptr<engine::testing::UIDriver> ui;
    AdController* ads = nullptr;
    ProfileController* profile = nullptr;
    MenuController* menu = nullptr;
    std::vector<LuaCall> lua;
    bool luaReady = false;

private:
    decltype(GameLinks::callLua) savedCallLua_;
    decltype(GameLinks::luaReady) savedLuaReady_;
};

}  // namespace swish::testing
