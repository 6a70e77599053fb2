/*
 * Gives each test a fresh engine world and puts process-wide state back to a known start. The
 * constructor clears what an earlier test may have left, registers types, installs modules and
 * then swaps in the fake transport. The destructor undoes the links, wall clock and time scale.
 * Derived fixtures work through world() and http().
 */
#pragma once
// Shared set-up of the service tests: a World on the manual clock with the UI, tween, audio,
// view and platform modules, the common types registered, a fake web server, a fixed wall
// clock and empty game links.
#include "src/common/register.h"
#include "src/common/game_links.h"
#include "src/common/time_manager.h"
#include "src/config/register.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/register.h"
#include "engine/core/game_object.h"
#include "engine/net/fake_http.h"
#include "engine/net/http.h"
#include "engine/net/register.h"
#include "engine/platform/register.h"
#include "engine/testing/world.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/tween/register.h"
#include "engine/ui/register.h"
#include "engine/view/register.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace swish::testing {

// The directory is fixed at compile time by the SWISH_CONTENT_DIR macro.
inline std::filesystem::path ServicesContent() { return std::filesystem::path(SWISH_CONTENT_DIR); }

class ServicesTest : public ::testing::Test {
protected:
    explicit ServicesTest(std::filesystem::path content = ServicesContent())
        : world_(engine::testing::WorldOptions{std::move(content)}) {
        GameLinks::Reset();
        TimeManager::ResetForTests();
        engine::WallClock::SetManual(kStartUtcMs);
        RegisterCommonTypes();
        RegisterConfigTypes();
        engine::RegisterTweenTypes();
        engine::RegisterPlatformTypes();
        engine::InstallUIModule();
        engine::InstallTweenModule();
        engine::InstallAudioModule();
        engine::InstallViewModule();
        engine::InstallPlatformModule();
        engine::InstallNetModule();
        InstallCommonModule();
        // A new transport per test keeps handlers and recorded requests from carrying over.
        fake_ = std::make_shared<engine::FakeHttpTransport>();
        engine::HttpClient::Default().SetTransport(fake_);
        engine::NullAudioBackend::ClearCalls();
    }
    ~ServicesTest() override {
        // Links set by a test may capture its locals or fixture members, so they must not outlive
        // it.
        GameLinks::Reset();
        engine::WallClock::SetSystem();
        engine::Time::SetTimeScale(1);
    }

    engine::testing::World& world() { return world_; }
    engine::FakeHttpTransport& http() { return *fake_; }

    // 2024-03-01 12:00:00 UTC.
    static constexpr int64_t kStartUtcMs = 1709294400000;

    // Built in the initializer list, before the constructor body needs it. Members are destroyed
    // in reverse order after the destructor body, so the world outlasts fake_.
    engine::testing::World world_;
    std::shared_ptr<engine::FakeHttpTransport> fake_;
};

}  // namespace swish::testing
