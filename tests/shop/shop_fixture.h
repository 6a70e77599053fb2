#pragma once
// Shared set-up of the shop tests: a headless World on the manual clock (1/60 s frames) with
// every module the app installs, a fixed device clock, the analytics service (EventController)
// and an advertising stand-in whose showings close at once; a clean saved state after each test.
#include "app/engine_setup.h"
#include "src/common/event_controller.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"
#include "src/shop/ad_controller.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/platform/ads.h"
#include "engine/platform/analytics.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace shop_test {

using engine::GameObject;

// 2026-12-27 10:00:00 UTC, device at UTC+1.
inline constexpr int64_t kStartUtcMs = 1798365600000;
inline constexpr int kOffsetSeconds = 3600;

class ShopTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::WorldOptions options;
        options.frameDelta = 1.0 / 60;
        world = std::make_unique<engine::testing::World>(options);
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        engine::AdsSdk::SetShowSeconds(0);
        SetDeviceClock(0);
        GameObject::Create("EventController")->AddComponent<swish::EventController>();
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        swish::DBController::CloseForTests();
        world.reset();
        swish::ResetDataStoresForTests();
    }

    // The device clock reads start + ms from now on (a jump, as when the player sets it).
    static void SetDeviceClock(int64_t msAfterStart) { engine::WallClock::SetManual(kStartUtcMs + msAfterStart, kOffsetSeconds); }

    // The service with its scene values; its units are requested at the next frame.
    swish::AdController* MakeService(int32_t interstitialInterval = 60, int32_t rewardedInterval = 30) {
        auto* ads = GameObject::Create("AdController")->AddComponent<swish::AdController>();
        ads->interstitialInterval = interstitialInterval;
        ads->rewardedInterval = rewardedInterval;
        return ads;
    }
    // Made, started and every unit loaded (the stand-in fills in one frame by default).
    swish::AdController* MakeLoadedService(int32_t interstitialInterval = 60, int32_t rewardedInterval = 30) {
        swish::AdController* ads = MakeService(interstitialInterval, rewardedInterval);
        world->Frames(2);
        return ads;
    }

    // Runs body(shop) for the rewarded unit, then for the shop rewarded unit, each in a fresh world.
    template <class Body>
    void ForEachRewardedUnit(Body body) {
        for (bool shop : {false, true}) {
            SCOPED_TRACE(shop ? "shop rewarded" : "rewarded");
            TearDown();
            SetUp();
            body(shop);
        }
    }

    // The saved state over the world's data folder, with its tables.
    void OpenSavedState() {
        ASSERT_TRUE(swish::DBController::Open(world->dataDir())) << world->log().Text();
        ASSERT_TRUE(swish::DBController::initTables()) << world->log().Text();
    }

    int LogCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : world->log().Lines()) n += l.text == line;
        return n;
    }
    bool LogHas(const std::string& part) const { return world->log().Contains(part); }
    int Errors() const { return world->log().CountLevel(engine::LogLevel::Error); }
    // The "name" parameter of every analytics event of that name, in order.
    static std::vector<std::string> EventNames(const std::string& event) {
        std::vector<std::string> out;
        for (const auto& e : engine::Analytics::Events())
            if (e.name == event)
                for (const auto& [k, v] : e.params)
                    if (k == "name") out.push_back(v.asString());
        return out;
    }

    std::unique_ptr<engine::testing::World> world;
};

}  // namespace shop_test
