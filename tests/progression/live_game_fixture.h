#pragma once
// The progression end-to-end tests' set-up: every module registered and installed as the app
// does it, the development servers in-process with their clock in the test's hands and the
// packed content as the resource server, and the real boot scene loaded on the manual clock
// (held while I/O is under way, tests/network/live_fixture.h).
#include "tests/network/live_fixture.h"

#include "app/engine_setup.h"
#include "src/data/data_player.h"
#include "src/data/db_controller.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace swish::testing {

class LiveGameFixture : public LiveFixture {
protected:
    devserver::Options ServerOptions() override {
        devserver::Options o;
        o.clock = [this] { return serverNow.load(); };
        o.resDir = std::string(SWISH_CONTENT_DIR) + "/packed";
        return o;
    }
    void SetUp() override {
        swish_app::RegisterAllTypes();
        swish_app::InstallAllModules();
        LiveFixture::SetUp();
        CustomConfig::resUrl = server.webHost() + "/" + CustomConfig::resAppName + "/streamingassets/";
        NetworkManagerC::uidSource = nullptr;  // the saved uid, as in the game
    }
    void TearDown() override {
        LiveFixture::TearDown();
        DBController::CloseForTests();  // the next test's boot opens its own folder and stores
    }
    // Loads the boot scene and runs frames until `ready` holds (and the player has a uid).
    bool BootUntil(const std::function<bool()>& ready) {
        if (!world.LoadScene("boot")) return false;
        net = NetworkManagerC::instance.get();
        return Pump([&] { return DataPlayer::getInstance().Uid() > 0 && ready(); });
    }
    std::vector<devserver::RecordedRequest> Named(const std::string& name) {
        std::vector<devserver::RecordedRequest> out;
        for (auto& r : server.Requests())
            if (r.name == name) out.push_back(r);
        return out;
    }

    std::atomic<int64_t> serverNow{1715000000};  // 2024-05-06 12:53:20 on the server
};

}  // namespace swish::testing
