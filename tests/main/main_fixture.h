#pragma once
// Shared set-up of the widget tests: a headless World on the manual clock (1/60 s frames unless
// a test changes them) with every module the app installs, a seeded random generator, helpers
// that build a canvas, texts and the sound service's count-number tick in code, and a clean
// saved state and time scale after each test.
#include "app/engine_setup.h"
#include "src/common/random_util.h"
#include "src/common/sound_controller.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/view/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace main_test {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

class MainTest : public ::testing::Test {
protected:
    void SetUp() override { MakeWorld(1.0 / 60); }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        swish::DBController::CloseForTests();
        world.reset();
        swish::ResetDataStoresForTests();
    }

    void MakeWorld(double frameDelta) {
        engine::testing::WorldOptions options;
        options.frameDelta = frameDelta;
        world = std::make_unique<engine::testing::World>(options);
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        engine::UIScreen::SetSize(1080, 1920);
        swish::RandomUtil::Seed(20261227);
    }

    // The sound service with its looping count-number tick (the clip lasts 0.3 s).
    swish::SoundController* MakeSoundService() {
        GameObject* root = GameObject::Create("SoundController");
        auto* tick = GameObject::Create("CountNumber", root->transform())->AddComponent<engine::AudioSource>();
        tick->playOnAwake = false;
        tick->clip = engine::AudioClip::Create("count_number", 0.3f);
        tick->SetLoop(true);
        return root->AddComponent<swish::SoundController>();
    }

    static engine::RectTransform* MakeCanvas() {
        GameObject* go = engine::CreateUIObject("Canvas");
        go->AddComponent<engine::Canvas>();
        engine::Canvas::ForceUpdateCanvases();
        return engine::RectOf(go);
    }
    static engine::Text* MakeText(const std::string& name, engine::Transform* parent, std::string text = "") {
        GameObject* go = engine::CreateUIObject(name, parent);
        auto* t = go->AddComponent<engine::Text>();
        t->text = std::move(text);
        return t;
    }

    int LogCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : world->log().Lines()) n += l.text == line;
        return n;
    }
    int ErrorCount() const {
        int n = 0;
        for (const auto& l : world->log().Lines()) n += l.level == engine::LogLevel::Error;
        return n;
    }
    // What the widgets read of the advertisement service: false without one.
    static bool RewardedLoaded() {
        const swish::AdController* a = swish::AdController::instance.get();
        return a && a->isRewardedAdLoaded();
    }
    static bool ShopRewardedLoaded() {
        const swish::AdController* a = swish::AdController::instance.get();
        return a && a->isShopRewardedAdLoaded();
    }
    bool LogHas(const std::string& part) const { return world->log().Text().find(part) != std::string::npos; }

    std::unique_ptr<engine::testing::World> world;
};

}  // namespace main_test
