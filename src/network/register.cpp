#include "src/network/register.h"

#include "src/network/network_manager.h"
#include "src/network/profile_controller.h"
#include "src/common/seams/game_links.h"

#include "engine/core/component.h"

namespace swish {

void RegisterNetworkTypes() {
    engine::RegisterEnum<NetworkStatus>("NetworkStatus",
                                        {{"Disconnected", NetworkStatus::Disconnected},
                                         {"Connecting", NetworkStatus::Connecting},
                                         {"Loggedin", NetworkStatus::Loggedin}});
    engine::RegisterComponent<NetworkManagerC>("NetworkManagerC");
    engine::RegisterComponent<ProfileController>("ProfileController");
}

void InstallNetworkModule() {
    // The clock service asks for a clock round every 3 s while synced; the level entry stores
    // the level to play on the account component. Both may be gone (or not made yet).
    auto& links = GameLinks::Get();
    links.networkPresent = [] { return static_cast<bool>(NetworkManagerC::instance); };
    links.networkSynced = [] { return NetworkManagerC::instance && NetworkManagerC::instance->isSync; };
    links.timeReq = [] {
        if (NetworkManagerC::instance) NetworkManagerC::instance->TimeReq();
    };
    links.setLastPlayedLevel = [](int32_t level) {
        if (ProfileController::instance) ProfileController::instance->lastPlayedLevel = level;
    };
}

}  // namespace swish
